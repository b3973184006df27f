// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/checkpoint.h"

#include <array>
#include <boost/crc.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/program_state.h"
#include "core/state_io.h"
#include "session/headless_platform.h"

namespace vardello {

namespace {

constexpr const char* kMagic = "vardello-sim checkpoint";
// 3: the counts and the queue keep the throws that repeat the one before; a checkpoint of an
// earlier format is refused by its first line.
constexpr int kFormatVersion = 3;

std::string Crc(std::string_view text) {
  boost::crc_32_type crc;
  crc.process_bytes(text.data(), text.size());
  std::array<char, 16> hex{};
  std::snprintf(hex.data(), hex.size(), "%08x", static_cast<unsigned>(crc.checksum()));
  return hex.data();
}

void SaveOptional(StateWriter& out, std::string_view name, const std::optional<std::string>& v) {
  out.Bool(std::string(name) + "_given", v.has_value());
  out.Text(name, v.value_or(""));
}

bool LoadOptional(StateReader& in, std::string_view name, std::optional<std::string>& v) {
  bool given = false;
  std::string text;
  if (!in.Bool(std::string(name) + "_given", given) || !in.Text(name, text)) return false;
  v = given ? std::optional<std::string>(text) : std::nullopt;
  return true;
}

// A path as any folder reads it, so that a run can be resumed from elsewhere.
std::optional<std::string> Absolute(const std::optional<std::string>& path) {
  if (!path || *path == "-") return path;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(*path, ec);
  return ec ? path : std::optional<std::string>(absolute.string());
}

// Loaded dice: the weight of every face, or none.
void SaveWeights(StateWriter& out, const std::optional<std::array<double, 6>>& weights) {
  out.Bool("loaded", weights.has_value());
  for (double w : weights.value_or(std::array<double, 6>{})) out.Real("face_weight", w);
}

bool LoadWeights(StateReader& in, std::optional<std::array<double, 6>>& weights) {
  bool loaded = false;
  std::array<double, 6> w{};
  if (!in.Bool("loaded", loaded)) return false;
  for (double& one : w) {
    if (!in.Real("face_weight", one)) return false;
  }
  if (loaded) {
    for (double one : w) {
      if (!(one > 0) || !std::isfinite(one)) return in.Fail("face_weight", "no positive weight");
    }
  }
  weights = loaded ? std::optional<std::array<double, 6>>(w) : std::nullopt;
  return true;
}

void SaveOptions(StateWriter& out, const SimOptions& given) {
  SimOptions o = given;
  for (std::optional<std::string>* path : {&o.replay_path, &o.log_path, &o.dump_path,
                                           &o.report_path, &o.html_path, &o.checkpoint_path}) {
    *path = Absolute(*path);
  }
  out.Bool("seed_given", o.seed.has_value());
  out.Unsigned("seed", o.seed.value_or(0));
  SaveOptional(out, "replay", o.replay_path);
  SaveOptional(out, "queue_size", o.queue_size);
  out.Int("update_exponent", o.update_exponent);
  SaveOptional(out, "log", o.log_path);
  SaveOptional(out, "dump", o.dump_path);
  SaveOptional(out, "report", o.report_path);
  SaveOptional(out, "html", o.html_path);
  out.Bool("json", o.json);
  SaveOptional(out, "checkpoint", o.checkpoint_path);
  out.Real("checkpoint_every", o.checkpoint_every);
  SaveWeights(out, o.face_weights);
  out.Bool("checkpoints", o.checkpoints);
  out.Unsigned("actions", o.actions.size());
  for (const Action& a : o.actions) out.Text("action", a.text);
}

bool LoadOptions(StateReader& in, SimOptions& o) {
  bool seed_given = false;
  std::uint64_t seed = 0;
  std::uint64_t actions = 0;
  if (!in.Bool("seed_given", seed_given) || !in.Unsigned("seed", seed) ||
      !LoadOptional(in, "replay", o.replay_path) || !LoadOptional(in, "queue_size", o.queue_size) ||
      !in.IntIn("update_exponent", o.update_exponent, 0, 3) ||
      !LoadOptional(in, "log", o.log_path) || !LoadOptional(in, "dump", o.dump_path) ||
      !LoadOptional(in, "report", o.report_path) || !LoadOptional(in, "html", o.html_path) ||
      !in.Bool("json", o.json) || !LoadOptional(in, "checkpoint", o.checkpoint_path) ||
      !in.RealIn("checkpoint_every", o.checkpoint_every, 0.001, 1e9) ||
      !LoadWeights(in, o.face_weights) || !in.Bool("checkpoints", o.checkpoints) ||
      !in.Unsigned("actions", actions)) {
    return false;
  }
  if (seed_given) o.seed = seed;
  // The command line's own rules for what it takes.
  for (const auto& [name, path] :
       {std::pair{"replay", &o.replay_path}, std::pair{"log", &o.log_path},
        std::pair{"dump", &o.dump_path}, std::pair{"report", &o.report_path},
        std::pair{"html", &o.html_path}, std::pair{"checkpoint", &o.checkpoint_path}}) {
    if (*path && path->value().empty()) return in.Fail(name, "an empty file name");
  }
  if (o.checkpoint_path && *o.checkpoint_path == "-") {
    return in.Fail("checkpoint", "standard output");
  }
  if (o.queue_size && !IsOneLineUtf8(*o.queue_size)) {
    return in.Fail("queue_size", "not one line of UTF-8 text");
  }
  if (actions == 0) return in.Fail("actions", "none");
  if (actions > 1000000) return in.Fail("actions", "too many");
  for (std::uint64_t i = 0; i < actions; ++i) {
    std::string text;
    std::string error;
    if (!in.Text("action", text)) return false;
    std::optional<Action> action = ParseAction(text, error);
    if (!action) return in.Fail("action", error);
    o.actions.push_back(std::move(*action));
  }
  return true;
}

void SaveFacts(StateWriter& out, const RunFacts& f) {
  out.Bool("fact_seed_given", f.seed.has_value());
  out.Unsigned("fact_seed", f.seed.value_or(0));
  out.Bool("seed_from_clock", f.seed_from_clock);
  // The replay file as the command line named it, for the report.
  SaveOptional(out, "replay_file", f.replay_file);
  out.Bool("replay_total_known", f.replay_total.has_value());
  out.Unsigned("replay_total", f.replay_total.value_or(0));
  SaveOptional(out, "queue_size_text", f.queue_size_text);
  out.Unsigned("actions_run", f.actions_run);
  out.Ints("random_tests", std::vector<std::int64_t>(f.random_tests.begin(), f.random_tests.end()));
  SaveWeights(out, f.face_weights);
  out.Bool("fact_checkpoints", f.checkpoints);
}

bool LoadFacts(StateReader& in, RunFacts& f) {
  bool seed_given = false;
  std::uint64_t seed = 0;
  bool total_known = false;
  std::uint64_t total = 0;
  std::uint64_t actions_run = 0;
  std::vector<std::int64_t> random_tests;
  if (!in.Bool("fact_seed_given", seed_given) || !in.Unsigned("fact_seed", seed) ||
      !in.Bool("seed_from_clock", f.seed_from_clock) ||
      !LoadOptional(in, "replay_file", f.replay_file) ||
      !in.Bool("replay_total_known", total_known) ||
      !in.UnsignedIn("replay_total", total, kMostLoadedCount) ||
      !LoadOptional(in, "queue_size_text", f.queue_size_text) ||
      !in.UnsignedIn("actions_run", actions_run, 1000000) ||
      !in.Ints("random_tests", random_tests) || !LoadWeights(in, f.face_weights) ||
      !in.Bool("fact_checkpoints", f.checkpoints)) {
    return false;
  }
  // The numbers of the random tests so far, in the order they ran.
  for (std::int64_t test : random_tests) {
    if (test < 1 || test > kMostLoadedIndex ||
        (!f.random_tests.empty() && test <= f.random_tests.back())) {
      return in.Fail("random_tests", "no test number");
    }
    f.random_tests.push_back(static_cast<int>(test));
  }
  if (seed_given) f.seed = seed;
  if (total_known) f.replay_total = total;
  f.actions_run = actions_run;
  return true;
}

void SavePosition(StateWriter& out, const CheckpointPosition& p) {
  out.Unsigned("action_in_hand", p.action);
  out.Int("tests_started", p.test);
  out.Bool("in_test", p.in_test);
  SaveTestInHand(out, p.test_in_hand);
  out.Unsigned("log_bytes", p.log_bytes);
  out.Unsigned("log_rows", p.log_rows);
  out.Unsigned("replay_consumed", p.replay_consumed);
}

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

// The body of a checkpoint file, checked for its format line, length and checksum.
bool ReadCheckedBody(const std::string& path, std::string& body, std::string& error) {
  const auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail(std::string("cannot open the checkpoint: ") + std::strerror(errno));
  std::string first;
  std::getline(file, first);
  const std::string magic = std::string(kMagic) + " ";
  if (first.rfind(magic, 0) != 0) return fail("not a checkpoint of vardello-sim");
  if (first != magic + std::to_string(kFormatVersion)) {
    return fail("a checkpoint of another format (" + first.substr(magic.size()) +
                "; this program reads " + std::to_string(kFormatVersion) + ")");
  }
  std::string length_line;
  std::getline(file, length_line);
  std::uint64_t length = 0;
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
  if (static_cast<std::uint64_t>(file.gcount()) != length) {
    return fail("the checkpoint is cut off");
  }
  std::string crc_line;
  std::getline(file, crc_line);
  if (crc_line.rfind("crc32 ", 0) != 0 || crc_line.size() < 14 || file.eof()) {
    return fail("the checkpoint is cut off");
  }
  const std::string head = first + "\n" + length_line + "\n" + body;
  if (crc_line.substr(6) != Crc(head)) {
    return fail("the checkpoint is damaged (its checksum does not match)");
  }
  if (file.peek() != std::char_traits<char>::eof()) {
    return fail("the checkpoint is damaged (bytes after its end)");
  }
  return true;
}

constexpr const char* kReplicationsRun = "replications";

// What is wrong with the first fields of a checkpoint's body, if anything: the version of the
// program that wrote it and, for a run of replications, the word that says so.
std::optional<std::string> HeadFault(StateReader& in, bool replications) {
  std::string version;
  std::string run;
  if (!in.Text("program_version", version) ||
      (replications && (!in.Text("run", run) || run != kReplicationsRun))) {
    return "the checkpoint is damaged";
  }
  if (version != SimVersion()) {
    return "a checkpoint of vardello-sim " + version + "; this is " + std::string(SimVersion());
  }
  return std::nullopt;
}

}  // namespace

std::string FramedCheckpoint(const std::string& body) {
  std::string text = std::string(kMagic) + " " + std::to_string(kFormatVersion) + "\n" + "length " +
                     std::to_string(body.size()) + "\n" + body;
  text += "crc32 " + Crc(text) + "\n";
  return text;
}

std::string CheckpointText(const SimOptions& options, const RunFacts& facts,
                           const CheckpointPosition& position,
                           const RandomThrowsState& random_throws, Vardello& app,
                           const RandomSource& random) {
  StateWriter body;
  body.Text("program_version", SimVersion());
  SaveOptions(body, options);
  SaveFacts(body, facts);
  SavePosition(body, position);
  SaveRandomThrows(body, random_throws);
  SaveProgram(body, app, random);
  return FramedCheckpoint(body.Result());
}

bool ReadCheckpoint(const std::string& path, CheckpointResume& resume, std::string& error) {
  const auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  std::string body;
  if (!ReadCheckedBody(path, body, error)) return false;
  StateReader in(body);
  if (const std::optional<std::string> fault = HeadFault(in, false)) return fail(*fault);
  resume = CheckpointResume{};
  if (!LoadOptions(in, resume.options) || !LoadFacts(in, resume.facts) ||
      !LoadPosition(in, resume.position) || !LoadRandomThrows(in, resume.random_throws)) {
    return fail("the checkpoint does not read: " + in.Error());
  }
  if (BatchMeans batches; !batches.Restore(resume.random_throws.batches)) {
    return fail("the checkpoint does not read: its batch means do not hold together");
  }
  resume.program = std::string(body.substr(body.size() - in.Rest().size()));
  // Loaded once into a scratch program now, so that a checkpoint that does not load is refused
  // before any output is touched.
  std::ostringstream nowhere;
  HeadlessPlatform platform(nowhere);
  RandomSource random =
      resume.options.replay_path ? RandomSource::FromThrows({}) : RandomSource::FromSeed(0);
  Vardello scratch(platform, random);
  scratch.Form().decimal_separator = '.';
  scratch.Form_Load();
  if (!LoadProgram(in, scratch, random, resume.replay_used) || !in.AtEnd()) {
    return fail("the checkpoint does not read: " +
                (in.Failed() ? in.Error() : std::string("more fields than this program saves")));
  }
  if (resume.position.action >= resume.options.actions.size()) {
    return fail("the checkpoint does not read: its action is past the last one");
  }
  if (resume.facts.actions_run > resume.options.actions.size() ||
      resume.facts.random_tests.size() > static_cast<std::size_t>(resume.position.test) ||
      (!resume.facts.random_tests.empty() &&
       resume.facts.random_tests.back() > resume.position.test)) {
    return fail("the checkpoint does not read: field actions_run or random_tests: out of range");
  }
  return true;
}

void AppendReplicationRow(std::string& rows, const ReplicationResult& result) {
  StateWriter out;
  out.Ints("numbers", PackNumbers(result));
  out.Text("texts", PackTexts(result));
  rows += out.Result();
}

std::string ReplicationCheckpointText(const SimOptions& options, bool seed_from_clock,
                                      std::int64_t finished, const std::string& rows) {
  StateWriter body;
  body.Text("program_version", SimVersion());
  body.Text("run", kReplicationsRun);
  SaveOptions(body, options);
  body.Int("replication_first", options.replication_first);
  body.Int("replication_last", options.replication_last);
  body.Bool("replication_range_given", options.replication_range_given);
  body.Bool("jobs_given", options.jobs.has_value());
  body.Int("jobs", options.jobs.value_or(0));
  SaveOptional(body, "dump_dir", Absolute(options.dump_dir));
  SaveOptional(body, "log_dir", Absolute(options.log_dir));
  body.Bool("seed_from_clock", seed_from_clock);
  body.Int("finished", finished);
  return FramedCheckpoint(body.Result() + rows);
}

bool IsReplicationCheckpoint(const std::string& path) {
  std::string body;
  std::string error;
  if (!ReadCheckedBody(path, body, error)) return false;
  StateReader in(body);
  std::string version;
  std::string run;
  return in.Text("program_version", version) && in.Text("run", run) && run == kReplicationsRun;
}

bool ReadReplicationCheckpoint(const std::string& path, ReplicationCheckpoint& checkpoint,
                               std::string& error) {
  const auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  std::string body;
  if (!ReadCheckedBody(path, body, error)) return false;
  StateReader in(body);
  if (const std::optional<std::string> fault = HeadFault(in, true)) return fail(*fault);
  checkpoint = ReplicationCheckpoint{};
  SimOptions& o = checkpoint.options;
  bool jobs_given = false;
  int jobs = 0;
  std::int64_t finished = 0;
  if (!LoadOptions(in, o) ||
      !in.IntIn("replication_first", o.replication_first, 1, kMaxReplications) ||
      !in.IntIn("replication_last", o.replication_last, 1, kMaxReplications) ||
      !in.Bool("replication_range_given", o.replication_range_given) ||
      !in.Bool("jobs_given", jobs_given) || !in.IntAs("jobs", jobs) ||
      !LoadOptional(in, "dump_dir", o.dump_dir) || !LoadOptional(in, "log_dir", o.log_dir) ||
      !in.Bool("seed_from_clock", checkpoint.seed_from_clock) || !in.Int("finished", finished)) {
    return fail("the checkpoint does not read: " + in.Error());
  }
  if (jobs_given) o.jobs = jobs;
  if (!o.seed || o.replication_first < 1 || o.replication_last < o.replication_first ||
      o.replication_last > kMaxReplications || !o.Replicated() || jobs < 0 || jobs > kMaxJobs ||
      finished < 0 || finished > o.replication_last - o.replication_first + 1) {
    return fail("the checkpoint does not read: its replications are out of range");
  }
  // The rows are held to what one replication counts, as a merge holds its inputs' rows.
  ReplicationCounts sums;
  for (std::int64_t i = 0; i < finished; ++i) {
    std::vector<std::int64_t> numbers;
    std::string texts;
    ReplicationResult result;
    if (!in.Ints("numbers", numbers) || !in.Text("texts", texts)) {
      return fail("the checkpoint does not read: " + in.Error());
    }
    const std::string replication = std::to_string(o.replication_first + i);
    if (!UnpackResult(numbers, texts, result) || result.replication != o.replication_first + i ||
        !result.run || !result.finished) {
      return fail("the checkpoint does not read: replication " + replication +
                  " is not a finished result");
    }
    // An exit status, which a replication that ran to its end gives as 0 or a failure's.
    if (result.status < 0 || result.status > 255) {
      return fail("the checkpoint does not read: replication " + replication +
                  ": field status out of range");
    }
    if (const std::string fault = CountsFault(result.counts); !fault.empty()) {
      return fail("the checkpoint does not read: replication " + replication + ": field " + fault);
    }
    if (!AddWithinLoadedRange(sums, result.counts)) {
      return fail("the checkpoint does not read: replication " + replication +
                  ": the counts add up past 2^53, more than any run counts");
    }
    checkpoint.finished.push_back(std::move(result));
  }
  if (!in.AtEnd()) return fail("the checkpoint does not read: more fields than this program saves");
  return true;
}

}  // namespace vardello
