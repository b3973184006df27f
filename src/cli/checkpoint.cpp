// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/checkpoint.h"

#include <filesystem>

#include "core/state_io.h"

namespace vardello {

namespace {

// A path as any folder reads it, so that a run can be resumed from elsewhere.
std::optional<std::string> Absolute(const std::optional<std::string>& path) {
  // A "-" passes through unchanged, since made absolute it would turn into a file called "-" in
  // the current folder.
  if (!path || *path == "-") return path;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(*path, ec);
  // With an error code nothing is thrown for a folder that can't be resolved; the path is then
  // kept as it was given.
  return ec ? path : std::optional<std::string>(absolute.string());
}

// Writes the options in the order in which LoadOptions reads them, for both kinds of checkpoint,
// so a field added, moved or renamed here has to change there too.
void SaveOptions(StateWriter& out, const SimOptions& given) {
  // The paths are rewritten in a copy; the caller's options keep them as the user gave them.
  SimOptions o = given;
  for (std::optional<std::string>* path : {&o.replay_path, &o.log_path, &o.dump_path,
                                           &o.report_path, &o.html_path, &o.checkpoint_path}) {
    *path = Absolute(*path);
  }
  // Two fields tell a seed of 0 (true, 0) from no seed at all (false, 0).
  out.Bool("seed_given", o.seed.has_value());
  out.Unsigned("seed", o.seed.value_or(0));
  SaveOptionalText(out, "replay", o.replay_path);
  SaveOptionalText(out, "queue_size", o.queue_size);
  out.Int("update_exponent", o.update_exponent);
  SaveOptionalText(out, "log", o.log_path);
  SaveOptionalText(out, "dump", o.dump_path);
  SaveOptionalText(out, "report", o.report_path);
  SaveOptionalText(out, "html", o.html_path);
  out.Bool("json", o.json);
  SaveOptionalText(out, "checkpoint", o.checkpoint_path);
  out.Real("checkpoint_every", o.checkpoint_every);
  SaveFaceWeights(out, o.face_weights);
  out.Bool("checkpoints", o.checkpoints);
  // The count goes first because LoadOptions uses it to know how many action fields follow. Each
  // action is saved as its text and parsed again on loading.
  out.Unsigned("actions", o.actions.size());
  for (const Action& a : o.actions) out.Text("action", a.text);
}

// On false the reason is in the reader's Error() and `o` may be half filled. Actions are appended,
// so `o` has to start out empty; both callers reset it first.
bool LoadOptions(StateReader& in, SimOptions& o) {
  bool seed_given = false;
  std::uint64_t seed = 0;
  std::uint64_t actions = 0;
  if (!in.Bool("seed_given", seed_given) || !in.Unsigned("seed", seed) ||
      !LoadOptionalText(in, "replay", o.replay_path) ||
      !LoadOptionalText(in, "queue_size", o.queue_size) ||
      !in.IntIn("update_exponent", o.update_exponent, 0, 3) ||
      !LoadOptionalText(in, "log", o.log_path) || !LoadOptionalText(in, "dump", o.dump_path) ||
      !LoadOptionalText(in, "report", o.report_path) ||
      !LoadOptionalText(in, "html", o.html_path) || !in.Bool("json", o.json) ||
      !LoadOptionalText(in, "checkpoint", o.checkpoint_path) ||
      !in.RealIn("checkpoint_every", o.checkpoint_every, 0.001, 1e9) ||
      !LoadFaceWeights(in, o.face_weights) || !in.Bool("checkpoints", o.checkpoints) ||
      !in.Unsigned("actions", actions)) {
    return false;
  }
  if (seed_given) o.seed = seed;
  // The command line's own rules for what it takes.
  for (const auto& [name, path] :
       {std::pair{"replay", &o.replay_path}, std::pair{"log", &o.log_path},
        std::pair{"dump", &o.dump_path}, std::pair{"report", &o.report_path},
        std::pair{"html", &o.html_path}, std::pair{"checkpoint", &o.checkpoint_path}}) {
    // An absent path is fine; only one that is present but empty is refused.
    if (*path && path->value().empty()) return in.Fail(name, "an empty file name");
  }
  // Absolute() leaves "-" alone, so it would arrive here as written.
  if (o.checkpoint_path && *o.checkpoint_path == "-") {
    return in.Fail("checkpoint", "standard output");
  }
  if (o.queue_size && !IsOneLineUtf8(*o.queue_size)) {
    return in.Fail("queue_size", "not one line of UTF-8 text");
  }
  // ReadCheckpoint needs a position below the number of actions, which no position could meet with
  // none.
  if (actions == 0) return in.Fail("actions", "none");
  // Checked before the loop, so that a damaged count can't drive it: 1000000 passes, 1000001 does
  // not.
  if (actions > 1000000) return in.Fail("actions", "too many");
  for (std::uint64_t i = 0; i < actions; ++i) {
    std::string text;
    std::string error;
    if (!in.Text("action", text)) return false;
    std::optional<Action> action = ParseAction(text, error);
    // ParseAction reports into its own string, so the reason is handed to the reader, where the
    // callers look for it.
    if (!action) return in.Fail("action", error);
    o.actions.push_back(std::move(*action));
  }
  return true;
}

}  // namespace

std::string CheckpointText(const SimOptions& options, const RunFacts& facts,
                           const CheckpointPosition& position,
                           const RandomThrowsState& random_throws, Vardello& app,
                           const RandomSource& random) {
  StateWriter body;
  // The flag tells a single run (false) from a set of replications (true); the matching read
  // function passes the same value to OpenCheckpoint.
  SaveCheckpointHead(body, false);
  SaveOptions(body, options);
  SaveSessionState(body, facts, position, random_throws, app, random);
  return FramedCheckpoint(body.Result());
}

// Returns false with `error` set, starting with the path; `resume` may then be partly filled and
// is only to be used after true.
bool ReadCheckpoint(const std::string& path, CheckpointResume& resume, std::string& error) {
  const auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  std::string body;
  std::optional<StateReader> opened;
  if (!OpenCheckpoint(path, false, body, opened, error)) return false;
  StateReader& in = *opened;
  resume = CheckpointResume{};
  if (!LoadOptions(in, resume.options)) return fail("the checkpoint does not read: " + in.Error());
  // The options have to be loaded by now, as reading the session state depends on whether there is
  // a replay path.
  if (std::string fault;
      !LoadSessionState(in, body, resume.options.replay_path.has_value(), resume, fault)) {
    return fail("the checkpoint does not read: " + fault);
  }
  // Actions are counted from 0: with three of them, positions 0 to 2 pass and 3 is refused.
  if (resume.position.action >= resume.options.actions.size()) {
    return fail("the checkpoint does not read: its action is past the last one");
  }
  // With position.test at 4, random tests 1, 3, 4 pass, while 1, 5 fail on the last entry and any
  // five entries fail on their number.
  if (resume.facts.actions_run > resume.options.actions.size() ||
      resume.facts.random_tests.size() > static_cast<std::size_t>(resume.position.test) ||
      (!resume.facts.random_tests.empty() &&
       resume.facts.random_tests.back() > resume.position.test)) {
    return fail("the checkpoint does not read: field actions_run or random_tests: out of range");
  }
  return true;
}

// `rows` is text already in saved form, and `finished` has to be the number of replications it
// holds, since the reader loads that many.
std::string ReplicationCheckpointText(const SimOptions& options, bool seed_from_clock,
                                      std::int64_t finished, const std::string& rows) {
  StateWriter body;
  SaveCheckpointHead(body, true);
  SaveOptions(body, options);
  body.Int("replication_first", options.replication_first);
  body.Int("replication_last", options.replication_last);
  body.Bool("replication_range_given", options.replication_range_given);
  body.Bool("jobs_given", options.jobs.has_value());
  body.Int("jobs", options.jobs.value_or(0));
  // SaveOptions makes only its own six paths absolute, so the two folders are done here.
  SaveOptionalText(body, "dump_dir", Absolute(options.dump_dir));
  SaveOptionalText(body, "log_dir", Absolute(options.log_dir));
  body.Bool("seed_from_clock", seed_from_clock);
  body.Int("finished", finished);
  // The rows are joined on before framing, so the frame is made over the whole body.
  return FramedCheckpoint(body.Result() + rows);
}

bool ReadReplicationCheckpoint(const std::string& path, ReplicationCheckpoint& checkpoint,
                               std::string& error) {
  const auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  std::string body;
  std::optional<StateReader> opened;
  if (!OpenCheckpoint(path, true, body, opened, error)) return false;
  StateReader& in = *opened;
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
      !LoadOptionalText(in, "dump_dir", o.dump_dir) ||
      !LoadOptionalText(in, "log_dir", o.log_dir) ||
      !in.Bool("seed_from_clock", checkpoint.seed_from_clock) || !in.Int("finished", finished)) {
    return fail("the checkpoint does not read: " + in.Error());
  }
  if (jobs_given) o.jobs = jobs;
  // Rules across fields, checked before `finished` sets how many rows to load. With replications 3
  // to 7 there are 5, so `finished` may be 0 to 5. Unlike for a single run, a seed is required,
  // even one taken from the clock.
  if (!o.seed || o.replication_first < 1 || o.replication_last < o.replication_first ||
      o.replication_last > kMaxReplications || !o.Replicated() || jobs < 0 || jobs > kMaxJobs ||
      finished < 0 || finished > o.replication_last - o.replication_first + 1) {
    return fail("the checkpoint does not read: its replications are out of range");
  }
  if (std::string fault;
      !LoadReplicationRows(in, o.replication_first, finished, checkpoint.finished, fault)) {
    return fail("the checkpoint does not read: " + fault);
  }
  // Anything left after the rows, such as one row more than `finished` says, refuses the file
  // instead of being dropped silently.
  if (!in.AtEnd()) return fail("the checkpoint does not read: more fields than this program saves");
  return true;
}

}  // namespace vardello
