// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/session_checkpoint.h"

#include <array>
#include <boost/crc.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/program_state.h"
#include "evidence/batch_means.h"
#include "session/headless_platform.h"
#include "session/results_document.h"

namespace vardello {

namespace {

// A checkpoint's first line is this text, a space and the format number. FramedCheckpoint writes
// it and ReadCheckpointBody compares it as a whole.
constexpr const char* kMagic = "vardello-sim checkpoint";
// 3: the counts and the queue keep the throws that repeat the one before; a checkpoint of an
// earlier format is refused by its first line.
constexpr int kFormatVersion = 3;
// Stands in the "run" field of a checkpoint of many replications. A checkpoint of a plain run has
// no such field, which is how IsReplicationCheckpoint tells them apart.
constexpr const char* kReplicationsRun = "replications";

// The checksum as eight lower-case hex digits with leading zeros kept, so that texts can be
// compared directly. The nine characters "123456789" give "cbf43926".
std::string Crc(std::string_view text) {
  boost::crc_32_type crc;
  crc.process_bytes(text.data(), text.size());
  std::array<char, 16> hex{};
  std::snprintf(hex.data(), hex.size(), "%08x", static_cast<unsigned>(crc.checksum()));
  return hex.data();
}

// Each optional number is written as a flag and a value, with 0 for a missing one, so the number
// of fields does not depend on the run. LoadFacts reads the same names in the same order; a change
// to one needs the same change in the other.
void SaveFacts(StateWriter& out, const RunFacts& f) {
  out.Bool("fact_seed_given", f.seed.has_value());
  out.Unsigned("fact_seed", f.seed.value_or(0));
  out.Bool("seed_from_clock", f.seed_from_clock);
  // The replay file as the command line named it, for the report.
  SaveOptionalText(out, "replay_file", f.replay_file);
  out.Bool("replay_total_known", f.replay_total.has_value());
  out.Unsigned("replay_total", f.replay_total.value_or(0));
  SaveOptionalText(out, "queue_size_text", f.queue_size_text);
  out.Unsigned("actions_run", f.actions_run);
  out.Ints("random_tests", std::vector<std::int64_t>(f.random_tests.begin(), f.random_tests.end()));
  SaveFaceWeights(out, f.face_weights);
  out.Bool("fact_checkpoints", f.checkpoints);
}

// Expects a fresh RunFacts: the test numbers are appended to f.random_tests and compared with its
// last entry. On failure f may be partly filled, so the caller must not use it.
bool LoadFacts(StateReader& in, RunFacts& f) {
  bool seed_given = false;
  std::uint64_t seed = 0;
  bool total_known = false;
  std::uint64_t total = 0;
  std::uint64_t actions_run = 0;
  std::vector<std::int64_t> random_tests;
  if (!in.Bool("fact_seed_given", seed_given) || !in.Unsigned("fact_seed", seed) ||
      !in.Bool("seed_from_clock", f.seed_from_clock) ||
      !LoadOptionalText(in, "replay_file", f.replay_file) ||
      !in.Bool("replay_total_known", total_known) ||
      !in.UnsignedIn("replay_total", total, kMostLoadedCount) ||
      !LoadOptionalText(in, "queue_size_text", f.queue_size_text) ||
      !in.UnsignedIn("actions_run", actions_run, 1000000) ||
      !in.Ints("random_tests", random_tests) || !LoadFaceWeights(in, f.face_weights) ||
      !in.Bool("fact_checkpoints", f.checkpoints)) {
    return false;
  }
  // The numbers of the random tests so far, in the order they ran.
  for (std::int64_t test : random_tests) {
    // The numbers must rise strictly: 1, 3, 4 is taken, while 1, 3, 3 is refused at the second 3.
    // The upper bound is checked before the number is narrowed to int.
    if (test < 1 || test > kMostLoadedIndex ||
        (!f.random_tests.empty() && test <= f.random_tests.back())) {
      return in.Fail("random_tests", "no test number");
    }
    f.random_tests.push_back(static_cast<int>(test));
  }
  // The flag decides, not the value, so a run with seed 0 is not taken for one without a seed.
  if (seed_given) f.seed = seed;
  if (total_known) f.replay_total = total;
  f.actions_run = actions_run;
  return true;
}

// The fields are in the order in which LoadPosition reads them. The test in hand is written even
// when in_test is false, so the layout stays the same.
void SavePosition(StateWriter& out, const CheckpointPosition& p) {
  out.Unsigned("action_in_hand", p.action);
  out.Int("tests_started", p.test);
  out.Bool("in_test", p.in_test);
  SaveTestInHand(out, p.test_in_hand);
  out.Unsigned("log_bytes", p.log_bytes);
  out.Unsigned("log_rows", p.log_rows);
  out.Unsigned("replay_consumed", p.replay_consumed);
}

// As with the facts, a failure can leave p partly filled.
bool LoadPosition(StateReader& in, CheckpointPosition& p) {
  std::uint64_t action = 0;
  if (!in.UnsignedIn("action_in_hand", action, 1000000) ||
      !in.IntIn("tests_started", p.test, 0, kMostLoadedIndex) || !in.Bool("in_test", p.in_test) ||
      !LoadTestInHand(in, p.test_in_hand) ||
      !in.UnsignedIn("log_bytes", p.log_bytes, kMostLoadedCount) ||
      !in.UnsignedIn("log_rows", p.log_rows, kMostLoadedCount) ||
      !in.UnsignedIn("replay_consumed", p.replay_consumed, kMostLoadedCount)) {
    return false;
  }
  p.action = action;
  return true;
}

}  // namespace

// The flag keeps a missing text apart from an empty one: both write an empty text, but only the
// second writes true before it.
void SaveOptionalText(StateWriter& out, std::string_view name,
                      const std::optional<std::string>& v) {
  out.Bool(std::string(name) + "_given", v.has_value());
  out.Text(name, v.value_or(""));
}

// v is touched only after both fields have been read, so a failure leaves it as it was.
bool LoadOptionalText(StateReader& in, std::string_view name, std::optional<std::string>& v) {
  bool given = false;
  std::string text;
  if (!in.Bool(std::string(name) + "_given", given) || !in.Text(name, text)) return false;
  v = given ? std::optional<std::string>(text) : std::nullopt;
  return true;
}

void SaveFaceWeights(StateWriter& out, const std::optional<std::array<double, 6>>& weights) {
  out.Bool("loaded", weights.has_value());
  // Six numbers follow the flag in either case, all of them 0 when the dice have no weights.
  for (double w : weights.value_or(std::array<double, 6>{})) out.Real("face_weight", w);
}

bool LoadFaceWeights(StateReader& in, std::optional<std::array<double, 6>>& weights) {
  bool loaded = false;
  std::array<double, 6> w{};
  if (!in.Bool("loaded", loaded)) return false;
  for (double& one : w) {
    if (!in.Real("face_weight", one)) return false;
  }
  // The check applies only to weights in use, because the six zeros saved for unweighted dice
  // would fail it. Written as !(one > 0), it also refuses a NaN, for which every comparison is
  // false; infinity is left to isfinite.
  if (loaded) {
    for (double one : w) {
      if (!(one > 0) || !std::isfinite(one)) return in.Fail("face_weight", "no positive weight");
    }
  }
  weights = loaded ? std::optional<std::array<double, 6>>(w) : std::nullopt;
  return true;
}

// The length counts the bytes of the body alone, while the checksum covers everything before its
// own line, the two head lines included. The checksum line follows the body directly, so a body
// "abc\n" has length 4 and "crc32" starts right after its line end.
std::string FramedCheckpoint(const std::string& body) {
  std::string text = std::string(kMagic) + " " + std::to_string(kFormatVersion) + "\n" + "length " +
                     std::to_string(body.size()) + "\n" + body;
  text += "crc32 " + Crc(text) + "\n";
  return text;
}

bool ReadCheckpointBody(const std::string& path, std::string& body, std::string& error) {
  const auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  // Opened as binary, so that no line end is translated and the byte count and the checksum hold.
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail(std::string("cannot open the checkpoint: ") + std::strerror(errno));
  std::string first;
  std::getline(file, first);
  const std::string magic = std::string(kMagic) + " ";
  if (first.rfind(magic, 0) != 0) return fail("not a checkpoint of vardello-sim");
  // The whole line is compared, not a parsed number, so "3" followed by anything else also counts
  // as another format.
  if (first != magic + std::to_string(kFormatVersion)) {
    return fail("a checkpoint of another format (" + first.substr(magic.size()) +
                "; this program reads " + std::to_string(kFormatVersion) + ")");
  }
  std::string length_line;
  std::getline(file, length_line);
  std::uint64_t length = 0;
  // The prefix is tested first, so the offset of 7, the size of "length ", lies within the line
  // when sscanf reads from there.
  if (length_line.rfind("length ", 0) != 0 ||
      std::sscanf(length_line.c_str() + 7, "%20lu", &length) != 1) {
    return fail("the checkpoint is damaged (its length line)");
  }
  // A checkpoint of many replications grows with them, so the length is bounded by the file
  // rather than by a fixed size: a damaged length is not a reason to reserve memory.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || length > size) return fail("the checkpoint is cut off");
  body.assign(length, '\0');
  file.read(body.data(), static_cast<std::streamsize>(length));
  // The test against the file size does not allow for the head. In a file of 100 bytes with a head
  // of 40, a length of 90 gets past it, but the read then yields only 60 bytes and is refused
  // here.
  if (static_cast<std::uint64_t>(file.gcount()) != length) {
    return fail("the checkpoint is cut off");
  }
  std::string crc_line;
  std::getline(file, crc_line);
  // A whole line has 14 characters, 6 for "crc32 " and 8 digits. If getline met the end of the
  // file before a line end, eof() is set, and the line counts as cut off even with all its digits
  // there.
  if (crc_line.rfind("crc32 ", 0) != 0 || crc_line.size() < 14 || file.eof()) {
    return fail("the checkpoint is cut off");
  }
  // getline dropped the line ends, so they are put back to get the very bytes that
  // FramedCheckpoint took its checksum of.
  const std::string head = first + "\n" + length_line + "\n" + body;
  if (crc_line.substr(6) != Crc(head)) {
    return fail("the checkpoint is damaged (its checksum does not match)");
  }
  if (file.peek() != std::char_traits<char>::eof()) {
    return fail("the checkpoint is damaged (bytes after its end)");
  }
  return true;
}

// The head goes ahead of all other fields, so that a checkpoint of another program version is
// refused before its state is read.
void SaveCheckpointHead(StateWriter& out, bool replications) {
  out.Text("program_version", ProgramVersion());
  if (replications) out.Text("run", kReplicationsRun);
}

std::optional<std::string> CheckpointHeadFault(StateReader& in, bool replications) {
  std::string version;
  std::string run;
  // The "run" field is asked for only when replications are expected, as SaveCheckpointHead writes
  // it only then.
  if (!in.Text("program_version", version) ||
      (replications && (!in.Text("run", run) || run != kReplicationsRun))) {
    return "the checkpoint is damaged";
  }
  // The versions must be the same text; a matching format number is not enough.
  if (version != ProgramVersion()) {
    return "a checkpoint of vardello-sim " + version + "; this is " + ProgramVersion();
  }
  return std::nullopt;
}

// The body is handed back together with its reader, because LoadSessionState needs both to find
// where the program's part begins. If the head is at fault, in is already set although the result
// is false.
bool OpenCheckpoint(const std::string& path, bool replications, std::string& body,
                    std::optional<StateReader>& in, std::string& error) {
  if (!ReadCheckpointBody(path, body, error)) return false;
  in.emplace(body);
  if (const std::optional<std::string> fault = CheckpointHeadFault(*in, replications)) {
    error = path + ": " + *fault;
    return false;
  }
  return true;
}

// The version is read only to get to the field after it and is not compared. A file that cannot be
// read gives false, and the reason is dropped.
bool IsReplicationCheckpoint(const std::string& path) {
  std::string body;
  std::string error;
  if (!ReadCheckpointBody(path, body, error)) return false;
  StateReader in(body);
  std::string version;
  std::string run;
  return in.Text("program_version", version) && in.Text("run", run) && run == kReplicationsRun;
}

// LoadSessionState reads the parts in this order. The program must stay last, since everything
// after the random throws is taken as its text.
void SaveSessionState(StateWriter& out, const RunFacts& facts, const CheckpointPosition& position,
                      const RandomThrowsState& random_throws, Vardello& app,
                      const RandomSource& random) {
  SaveFacts(out, facts);
  SavePosition(out, position);
  SaveRandomThrows(out, random_throws);
  SaveProgram(out, app, random);
}

bool LoadSessionState(StateReader& in, std::string_view body, bool replayed,
                      SessionCheckpoint& state, std::string& fault) {
  if (!LoadFacts(in, state.facts) || !LoadPosition(in, state.position) ||
      !LoadRandomThrows(in, state.random_throws)) {
    fault = in.Error();
    return false;
  }
  // These batches are thrown away; restoring them is only a test of whether the saved numbers
  // agree with each other.
  if (BatchMeans batches; !batches.Restore(state.random_throws.batches)) {
    fault = "its batch means do not hold together";
    return false;
  }
  // What the reader has not yet read is the tail of the body: with 1000 bytes in all and 700 left,
  // the program's text starts at offset 300. This has to happen before LoadProgram below moves the
  // reader on.
  state.program = std::string(body.substr(body.size() - in.Rest().size()));
  // Loaded once into a scratch program now, so that a checkpoint that does not load is refused
  // before any output is touched.
  std::ostringstream nowhere;
  HeadlessPlatform platform(nowhere);
  // The scratch source is of the kind the run used, either given throws or a seed.
  RandomSource random = replayed ? RandomSource::FromThrows({}) : RandomSource::FromSeed(0);
  Vardello scratch(platform, random);
  // The same preparation as in the Session constructor: the decimal separator is set before the
  // form loads, and the saved state comes after.
  scratch.Form().decimal_separator = '.';
  scratch.Form_Load();
  // Fields left over count as a fault too. The reader has no error of its own in that case, so a
  // text is supplied for it.
  if (!LoadProgram(in, scratch, random, state.replay_used) || !in.AtEnd()) {
    fault = in.Failed() ? in.Error() : std::string("more fields than this program saves");
    return false;
  }
  return true;
}

}  // namespace vardello
