// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/random_throws_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace vardello {

namespace {

// A list of counts is saved with its length and read back only at that length.
template <std::size_t N>
void SaveArray(StateWriter& out, std::string_view name, const std::array<std::int64_t, N>& a) {
  out.Ints(name, std::vector<std::int64_t>(a.begin(), a.end()));
}

// The values go through a vector first, so `a` keeps its old contents when the list is refused,
// and the copy runs only on a list of N counts.
template <std::size_t N>
bool LoadArray(StateReader& in, std::string_view name, std::array<std::int64_t, N>& a) {
  std::vector<std::int64_t> values;
  if (!in.IntsIn(name, values, N, 0, kMostLoadedCount)) return false;
  std::copy(values.begin(), values.end(), a.begin());
  return true;
}

// The same names are written again for every RangeCounts in the state, so a name alone does not
// tell which one it belongs to. LoadCounts has to ask for them in exactly this order; a field
// added here needs its partner there, at the same place.
void SaveCounts(StateWriter& out, const RangeCounts& c) {
  out.Int("throws", c.throws);
  out.Int("hits", c.hits);
  SaveArray(out, "range_numbers", c.range_numbers);
  SaveArray(out, "map_numbers", c.map_numbers);
  SaveArray(out, "cells", c.cells);
  SaveArray(out, "gaps", c.gaps);
  out.Int("repeats", c.repeats);
}

// Stops at the first field that fails, with the earlier ones already stored in `c`. The callers
// pass the false on, so a half-read count is not used by them.
bool LoadCounts(StateReader& in, RangeCounts& c) {
  return in.IntIn("throws", c.throws, 0, kMostLoadedCount) &&
         in.IntIn("hits", c.hits, 0, kMostLoadedCount) &&
         LoadArray(in, "range_numbers", c.range_numbers) &&
         LoadArray(in, "map_numbers", c.map_numbers) && LoadArray(in, "cells", c.cells) &&
         LoadArray(in, "gaps", c.gaps) && in.IntIn("repeats", c.repeats, 0, kMostLoadedCount);
}

// The number of batches goes before the batches themselves, since LoadBatches must know how many
// sets of counts to ask for.
void SaveBatches(StateWriter& out, const BatchMeans::State& b) {
  out.Int("batch_size", b.batch_size);
  out.Int("next_doubling", b.next_doubling);
  SaveCounts(out, b.open);
  SaveCounts(out, b.total);
  out.Unsigned("batches", b.batches.size());
  for (const RangeCounts& batch : b.batches) SaveCounts(out, batch);
}

bool LoadBatches(StateReader& in, BatchMeans::State& b) {
  std::uint64_t batches = 0;
  // A batch size of 0 is refused, while next_doubling may be 0. The open batch is read before the
  // total, as SaveBatches writes them; both have the same fields, so swapping them would go
  // unnoticed here.
  if (!in.IntIn("batch_size", b.batch_size, 1, kMostLoadedCount) ||
      !in.IntIn("next_doubling", b.next_doubling, 0, kMostLoadedCount) || !LoadCounts(in, b.open) ||
      !LoadCounts(in, b.total) || !in.Unsigned("batches", batches)) {
    return false;
  }
  // Checked before the vector is sized, so that a damaged number cannot ask for a huge allocation.
  // The largest number accepted is 2 * kBatches - 1.
  if (batches >= 2 * BatchMeans::kBatches) return in.Fail("batches", "too many");
  b.batches.assign(batches, RangeCounts{});
  for (RangeCounts& batch : b.batches) {
    if (!LoadCounts(in, batch)) return false;
  }
  return true;
}

// Keeps the counts at the last sample along with the place in the test, so that a restored sampler
// can go on in the middle of a random test.
void SaveSampler(StateWriter& out, const RangeSampler::State& s) {
  SaveCounts(out, s.last);
  out.Int("stretch", s.stretch);
  out.Int("last_throw", s.last_throw);
  out.Bool("in_random_test", s.in_test);
  out.Int("sample_at", s.sample_at);
}

bool LoadSampler(StateReader& in, RangeSampler::State& s) {
  // Within a random test the next sample is due after the last one; outside, none is.
  if (!LoadCounts(in, s.last) || !in.IntIn("stretch", s.stretch, 1, kMostLoadedCount) ||
      !in.IntIn("last_throw", s.last_throw, 0, kMostLoadedIndex) ||
      !in.Bool("in_random_test", s.in_test) ||
      !in.IntIn("sample_at", s.sample_at, 0, std::numeric_limits<std::int32_t>::max())) {
    return false;
  }
  // With last_throw 5000 in a test, sample_at 5001 passes and 5000 is refused. Outside a test only
  // 0 passes, whatever last_throw is.
  if (s.in_test ? s.sample_at <= s.last_throw : s.sample_at != 0) {
    return in.Fail("sample_at", "not after the last sample of the test in hand");
  }
  return true;
}

// The verdict and the p-value method are saved as the numbers of their enumerators. Reordering
// either enum, or inserting a value in the middle, would change what files already written mean.
void SaveFinding(StateWriter& out, const Finding& f) {
  out.Text("key", f.key);
  out.Text("title", f.title);
  out.Int("throws", f.throws);
  out.Bool("against_fair_dice", f.against_fair_dice);
  out.Bool("tested", f.tested);
  out.Text("not_tested", f.not_tested);
  out.Text("statistic_name", f.statistic_name);
  out.Real("statistic", f.statistic);
  out.Real("df", f.degrees_of_freedom);
  out.Real("df2", f.degrees_of_freedom_2);
  out.Real("p_value", f.p_value);
  out.Real("upper_tail", f.upper_tail);
  out.Real("lower_tail", f.lower_tail);
  out.Int("verdict", static_cast<int>(f.verdict));
  out.Real("smallest_expected", f.smallest_expected);
  out.Int("p_method", static_cast<int>(f.method));
  out.Int("draws", f.draws);
  out.Unsigned("seed", f.seed);
  out.Real("value", f.value);
  out.Real("standard_error", f.standard_error);
  out.Real("reference", f.reference);
  out.Real("reference_error", f.reference_error);
  out.Real("design_effect", f.design_effect);
  out.Int("batches", f.batches);
}

bool LoadFinding(StateReader& in, Finding& f) {
  // Both enums are read as plain integers and cast only after their range is checked, so `f` does
  // not receive a value that no enumerator has.
  int verdict = 0;
  int method = 0;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // The upper bound for the design effect: any finite value passes, but infinity does not, unlike
  // the statistic and the smallest expected count.
  constexpr double kLargest = std::numeric_limits<double>::max();
  // The reals as the fits make them: a statistic (infinite where the counts leave no doubt),
  // degrees of freedom of a few hundred at most, p-values and tails as chances, the smallest
  // expected count (infinite where no cell has a chance), the figures against fair dice and
  // their errors as shares, a design effect as a ratio of variances. Never NaN.
  if (!in.Text("key", f.key) || !in.Text("title", f.title) ||
      !in.IntIn("throws", f.throws, 0, kMostLoadedCount) ||
      !in.Bool("against_fair_dice", f.against_fair_dice) || !in.Bool("tested", f.tested) ||
      !in.Text("not_tested", f.not_tested) || !in.Text("statistic_name", f.statistic_name) ||
      !in.RealBetween("statistic", f.statistic, -kInfinity, kInfinity) ||
      !in.RealIn("df", f.degrees_of_freedom, 0, 1e6) ||
      !in.RealIn("df2", f.degrees_of_freedom_2, 0, 1e6) || !in.RealIn("p_value", f.p_value, 0, 1) ||
      !in.RealIn("upper_tail", f.upper_tail, 0, 1) ||
      !in.RealIn("lower_tail", f.lower_tail, 0, 1) || !in.IntAs("verdict", verdict) ||
      !in.RealBetween("smallest_expected", f.smallest_expected, 0, kInfinity) ||
      !in.IntAs("p_method", method) || !in.IntIn("draws", f.draws, 0, kMostLoadedCount) ||
      !in.Unsigned("seed", f.seed) || !in.RealIn("value", f.value, 0, 1) ||
      !in.RealIn("standard_error", f.standard_error, 0, 1) ||
      !in.RealIn("reference", f.reference, 0, 1) ||
      !in.RealIn("reference_error", f.reference_error, 0, 1) ||
      !in.RealIn("design_effect", f.design_effect, 0, kLargest) ||
      !in.IntIn("batches", f.batches, 0, 2 * BatchMeans::kBatches)) {
    return false;
  }
  // Takes Normal and Failed as the first and last verdicts. One added after Failed would be saved
  // but refused here until this bound moves; the p-value methods below depend on Asymptotic and
  // Bound in the same way.
  if (verdict < static_cast<int>(Verdict::Normal) || verdict > static_cast<int>(Verdict::Failed)) {
    return in.Fail("verdict", "no verdict");
  }
  if (method < static_cast<int>(PMethod::Asymptotic) || method > static_cast<int>(PMethod::Bound)) {
    return in.Fail("p_method", "no way of finding a p-value");
  }
  f.verdict = static_cast<Verdict>(verdict);
  f.method = static_cast<PMethod>(method);
  return true;
}

// The number of findings goes ahead of them, as with the batches, and each finding carries its own
// "throws" besides the checkpoint's.
void SaveCheckpoint(StateWriter& out, const Checkpoint& c) {
  out.Int("checkpoint_throws", c.throws);
  out.Unsigned("findings", c.findings.size());
  for (const Finding& f : c.findings) SaveFinding(out, f);
}

bool LoadCheckpoint(StateReader& in, Checkpoint& c) {
  std::uint64_t findings = 0;
  if (!in.IntIn("checkpoint_throws", c.throws, 0, kMostLoadedCount) ||
      !in.Unsigned("findings", findings)) {
    return false;
  }
  // 1000 findings pass and 1001 do not; the test comes before the list is sized from the number
  // read.
  if (findings > 1000) return in.Fail("findings", "too many");
  c.findings.assign(findings, Finding{});
  for (Finding& f : c.findings) {
    if (!LoadFinding(in, f)) return false;
  }
  return true;
}

}  // namespace

// The order of the parts is the format: batches, sampler, then the number of checkpoints and each
// of them. LoadRandomThrows reads them back in step.
void SaveRandomThrows(StateWriter& out, const RandomThrowsState& state) {
  SaveBatches(out, state.batches);
  SaveSampler(out, state.sampler);
  out.Unsigned("checkpoints", state.checkpoints.size());
  for (const Checkpoint& c : state.checkpoints) SaveCheckpoint(out, c);
}

// Fills `state` as it reads, so after a false it may hold a mix of new and old parts and should be
// thrown away. The parts are checked one by one here; whether the batches fit together is left to
// BatchMeans::Restore, which can still refuse them.
bool LoadRandomThrows(StateReader& in, RandomThrowsState& state) {
  std::uint64_t checkpoints = 0;
  if (!LoadBatches(in, state.batches) || !LoadSampler(in, state.sampler) ||
      !in.Unsigned("checkpoints", checkpoints)) {
    return false;
  }
  // One at each doubling: far fewer than 64 in any run.
  if (checkpoints > 64) return in.Fail("checkpoints", "too many");
  // Replaces any checkpoints `state` held before, so that loading does not append to an earlier
  // list.
  state.checkpoints.assign(checkpoints, Checkpoint{});
  for (Checkpoint& c : state.checkpoints) {
    if (!LoadCheckpoint(in, c)) return false;
  }
  return true;
}

}  // namespace vardello
