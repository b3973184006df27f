// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "batch/replication_counts.h"

#include <cstddef>
#include <string>

#include "core/number_text.h"
#include "core/state_io.h"

namespace vardello {

namespace {

// Gathers the counts of one replication from the running program, sums them over replications, and
// turns a result into a flat list of whole numbers and one string of bytes for another process or
// a checkpoint. PackNumbers and PackTexts write that form and UnpackResult reads it back; both
// directions walk the counts through ForEachNumber, so its order is the format.
// LoadReplicationRows reads the rows that AppendReplicationRow wrote and passes each through
// UnpackResult, CountsFault and AddWithinLoadedRange in that order, as each check relies on the
// one before.
template <std::size_t N>
void AddArray(std::array<std::int64_t, N>& into, const std::array<std::int64_t, N>& from) {
  for (std::size_t i = 0; i < N; ++i) into[i] += from[i];
}

// The families in a fixed order, so packing and unpacking agree.
template <typename Counts, typename Visit>
void ForEachNumber(Counts& counts, Visit visit) {
  // One walk makes 373 visits: 1 + 12 + 216 + 36 + 38 + 65 + 5. Swapping two families keeps that
  // length, so UnpackResult would still accept a row packed in the old order and put its numbers
  // into the wrong fields.
  visit(counts.throws);
  for (auto& v : counts.categories) visit(v);
  for (auto& v : counts.cells_216) visit(v);
  for (auto& v : counts.map_numbers) visit(v);
  for (auto& v : counts.range_numbers) visit(v);
  for (auto& v : counts.gaps) visit(v);
  visit(counts.hits);
  visit(counts.first);
  visit(counts.second);
  visit(counts.both);
  visit(counts.repeats);
}

// The numbers PackNumbers puts ahead of the counts: replication, run, finished, status and the
// byte lengths of the two texts. It must match that list, since UnpackResult starts reading counts
// at this index.
constexpr std::size_t kHeaderNumbers = 6;

// Every count of a row with the name of its family, and whether the program lets it be below 0.
template <typename Visit>
void ForEachCount(const ReplicationCounts& c, Visit visit) {
  // CountsFault and AddWithinLoadedRange see only what is visited here, so a count left out would
  // escape their limits.
  visit("throws", c.throws, false);
  for (std::int64_t v : c.categories) visit("categories", v, false);
  for (std::int64_t v : c.cells_216) visit("cells_216", v, false);
  for (std::int64_t v : c.map_numbers) visit("map_numbers", v, false);
  for (std::int64_t v : c.range_numbers) visit("range_numbers", v, false);
  for (std::int64_t v : c.gaps) visit("gaps", v, false);
  visit("hits", c.hits, false);
  visit("first", c.first, true);
  visit("second", c.second, true);
  visit("both", c.both, true);
  visit("repeats", c.repeats, false);
}

// Adds the elements from `from` up to but not including `to`; the caller keeps `to` within N and
// the values small enough for the sum to fit.
template <std::size_t N>
std::int64_t Sum(const std::array<std::int64_t, N>& values, std::size_t from = 0,
                 std::size_t to = N) {
  std::int64_t sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += values[i];
  return sum;
}

}  // namespace

// A count added to the struct needs a line here too, or it drops out of the sums. Nothing here
// guards against overflow; AddWithinLoadedRange does that for counts read back.
void ReplicationCounts::Add(const ReplicationCounts& other) {
  throws += other.throws;
  AddArray(categories, other.categories);
  AddArray(cells_216, other.cells_216);
  AddArray(map_numbers, other.map_numbers);
  AddArray(range_numbers, other.range_numbers);
  AddArray(gaps, other.gaps);
  hits += other.hits;
  first += other.first;
  second += other.second;
  both += other.both;
  repeats += other.repeats;
}

ReplicationCounts CountsOf(Vardello& app) {
  ReplicationCounts counts;
  for (int i = 1; i <= 12; ++i)
    counts.categories[static_cast<std::size_t>(i - 1)] = app.Stats()(i).Count;
  const RangeTestState& state = app.Range().State();
  for (std::size_t c = 0; c < 216; ++c) counts.cells_216[c] = state.CellCounts[c][kCellAll];
  // The map and range tables are read from index 1 and stored from 0: map number 36 lands in
  // element 35, range number 38 in element 37.
  for (std::size_t n = 0; n < 36; ++n) counts.map_numbers[n] = state.MapIndexCounts[n + 1];
  for (std::size_t n = 0; n < 38; ++n) {
    counts.range_numbers[n] = state.Range38Counts[n + 1];
    // The throws are taken as the sum of the range numbers, so these two agree by construction
    // when CountsFault compares them later.
    counts.throws += state.Range38Counts[n + 1];
  }
  for (std::size_t g = 0; g < counts.gaps.size(); ++g) counts.gaps[g] = state.DeltaHistogram[g];
  counts.hits = state.HitCount;
  counts.repeats = state.Queue.Repeats();
  // First, Second and Both are kept by the window only as the numbers in their boxes: a whole
  // number as a rule, or whatever text was typed into the box, read as the window reads it.
  MainForm& form = app.Form();
  // An integer slot gives its value and an empty one 0. Any other form is read from the box's text
  // with the form's decimal separator, and the cast drops the fraction: 2.7 counts as 2.
  const auto counter = [&](int slot) -> std::int64_t {
    const HitsSlotValue& value = state.HitsPanel[static_cast<std::size_t>(slot)];
    if (value.form == HitsSlotValue::kInteger) return value.integer;
    if (value.form == HitsSlotValue::kEmpty) return 0;
    return static_cast<std::int64_t>(ReadNumber(form.Hits(slot).Text(), form.decimal_separator));
  };
  counts.first = counter(kSlotFirst);
  counts.second = counter(kSlotSecond);
  counts.both = counter(kSlotBoth);
  return counts;
}

// Replaces these counts rather than adding to them, and leaves the categories as they were.
void TakeRangeCounts(ReplicationCounts& counts, const RangeCounts& range) {
  counts.throws = range.throws;
  counts.hits = range.hits;
  counts.cells_216 = range.cells;
  counts.map_numbers = range.map_numbers;
  counts.range_numbers = range.range_numbers;
  counts.gaps = range.gaps;
  counts.repeats = range.repeats;
}

RangeCounts RangeCountsOf(const ReplicationCounts& counts) {
  RangeCounts range;
  range.throws = counts.throws;
  range.hits = counts.hits;
  range.range_numbers = counts.range_numbers;
  range.map_numbers = counts.map_numbers;
  range.cells = counts.cells_216;
  range.gaps = counts.gaps;
  range.repeats = counts.repeats;
  return range;
}

std::vector<std::int64_t> PackNumbers(const ReplicationResult& result) {
  std::vector<std::int64_t> numbers{result.replication,
                                    result.run ? 1 : 0,
                                    result.finished ? 1 : 0,
                                    result.status,
                                    static_cast<std::int64_t>(result.dump.size()),
                                    static_cast<std::int64_t>(result.messages.size())};
  // The visitor takes each number by a reference it could write through, so a const result has to
  // be copied before the walk.
  ReplicationCounts counts = result.counts;
  ForEachNumber(counts, [&numbers](std::int64_t& v) { numbers.push_back(v); });
  return numbers;
}

// No separator stands between the texts; the dump's length in the header marks the cut. A dump of
// 5 bytes and messages of 3 make 8 bytes, split again at 5.
std::string PackTexts(const ReplicationResult& result) { return result.dump + result.messages; }

bool UnpackResult(const std::vector<std::int64_t>& numbers, const std::string& texts,
                  ReplicationResult& result) {
  std::size_t expected = kHeaderNumbers;
  // This walk only counts the fields, giving 6 + 373 = 379 numbers for a whole result.
  ForEachNumber(result.counts, [&expected](std::int64_t&) { ++expected; });
  if (numbers.size() != expected) return false;
  const auto dump_size = static_cast<std::size_t>(numbers[4]);
  const auto messages_size = static_cast<std::size_t>(numbers[5]);
  if (numbers[4] < 0 || numbers[5] < 0 || dump_size + messages_size != texts.size()) return false;
  // Nothing in `result` is written before this point, so a refused row leaves it unchanged. Its
  // fits are not part of the packed form and stay as they were.
  result.replication = numbers[0];
  result.run = numbers[1] != 0;
  result.finished = numbers[2] != 0;
  result.status = static_cast<int>(numbers[3]);
  result.dump = texts.substr(0, dump_size);
  result.messages = texts.substr(dump_size);
  std::size_t next = kHeaderNumbers;
  ForEachNumber(result.counts, [&](std::int64_t& v) { v = numbers[next++]; });
  return true;
}

std::string CountsFault(const ReplicationCounts& c) {
  std::string fault;
  // Keeps only the first family out of range. This pass must come before the sums below: with each
  // count at most 2^53, even 216 cells add up to less than 2^61, so no sum can overflow.
  ForEachCount(c, [&fault](const char* family, std::int64_t v, bool may_be_negative) {
    if (fault.empty() &&
        (v > kMostLoadedCount || (v < 0 && !may_be_negative) || v < -kMostLoadedCount)) {
      fault = std::string(family) + " out of range";
    }
  });
  if (!fault.empty()) return fault;
  if (Sum(c.range_numbers) != c.throws) return "range_numbers do not add up to its throws";
  if (Sum(c.map_numbers) != c.throws) return "map_numbers do not add up to its throws";
  if (Sum(c.cells_216) != c.throws) return "cells_216 do not add up to its throws";
  if (c.hits > c.throws) return "hits above its throws";
  if (c.repeats > c.throws) return "repeats above its throws";
  if (Sum(c.gaps) > c.hits) return "gaps above its hits";
  // Rows 1 to 5 are elements 0 to 4, and their sum stands for the throws of the last test. Element
  // 5 is the Total row, which must stay 0.
  const std::int64_t last_test = Sum(c.categories, 0, 5);
  if (c.categories[5] != 0) return "categories: a count in the Total row";
  for (std::int64_t v : c.categories) {
    if (v > last_test) return "categories above the throws of the last test";
  }
  return "";
}

bool AddWithinLoadedRange(ReplicationCounts& sums, const ReplicationCounts& row) {
  // The sum is tried on a copy, so a refused row leaves `sums` as it was. With both sides already
  // within 2^53, the addition itself stays within 2^54 and cannot overflow before it is checked.
  ReplicationCounts next = sums;
  next.Add(row);
  bool within = true;
  ForEachCount(next, [&within](const char*, std::int64_t v, bool) {
    within = within && v <= kMostLoadedCount && v >= -kMostLoadedCount;
  });
  if (within) sums = next;
  return within;
}

void AppendReplicationRow(std::string& rows, const ReplicationResult& result) {
  // LoadReplicationRows must read the same names in the same order, numbers before texts.
  StateWriter out;
  out.Ints("numbers", PackNumbers(result));
  out.Text("texts", PackTexts(result));
  rows += out.Result();
}

bool LoadReplicationRows(StateReader& in, std::int64_t first, std::int64_t count,
                         std::vector<ReplicationResult>& finished, std::string& fault) {
  const auto fail = [&](std::string what) {
    fault = std::move(what);
    return false;
  };
  // The rows are held to what one replication counts, as a merge holds its inputs' rows.
  ReplicationCounts sums;
  for (std::int64_t i = 0; i < count; ++i) {
    std::vector<std::int64_t> numbers;
    std::string texts;
    ReplicationResult result;
    if (!in.Ints("numbers", numbers) || !in.Text("texts", texts)) return fail(in.Error());
    const std::string replication = std::to_string(first + i);
    // The numbers must run on without a gap: with `first` 5 and `count` 3 the rows have to be 5, 6
    // and 7. A repeated, missing or swapped row fails here.
    if (!UnpackResult(numbers, texts, result) || result.replication != first + i || !result.run ||
        !result.finished) {
      return fail("replication " + replication + " is not a finished result");
    }
    // An exit status, which a replication that ran to its end gives as 0 or a failure's.
    if (result.status < 0 || result.status > 255) {
      return fail("replication " + replication + ": field status out of range");
    }
    if (const std::string counts_fault = CountsFault(result.counts); !counts_fault.empty()) {
      // The fault begins with the family's name, so it reads on from "field".
      return fail("replication " + replication + ": field " + counts_fault);
    }
    if (!AddWithinLoadedRange(sums, result.counts)) {
      return fail("replication " + replication +
                  ": the counts add up past 2^53, more than any run counts");
    }
    // Rows are appended as they pass, so after a failure `finished` still holds those before the
    // bad one.
    finished.push_back(std::move(result));
  }
  return true;
}

}  // namespace vardello
