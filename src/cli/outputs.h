// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/whole_file.h"

namespace vardello {

// A file the run reads or writes, by the option that names it.
struct NamedFile {
  std::string option;  // "--log", "--replay", ...
  std::string path;    // "-": standard input or output
  bool input = false;
};

// Refuses, before anything runs, an output that names an input or another output: the same
// path, or (for files that exist) the same file by device and inode. A character device such as
// /dev/null may take any number of outputs. Two names of the one checkpoint (--checkpoint and
// --resume) are the one file on purpose. False with `error` set.
bool CheckNoOutputNamesAnother(const std::vector<NamedFile>& files, std::string& error);

// Refuses an output among `files` that is one of the per-replication files a run of
// replications first to last writes into `folder` (given by `option`, "--dump-dir"): the file
// "replication-NNNNNN.EXT" of a replication in the range, in that folder. False with `error`.
bool CheckNoOutputIsAReplicationFile(const std::vector<NamedFile>& files, const std::string& option,
                                     const std::string& folder, std::string_view extension,
                                     std::int64_t first, std::int64_t last, std::string& error);

// Removes the hidden temporaries that a write of the output `path` left behind when the run
// was killed (".NAME.XXXXXX" beside it): a resume of the run calls it for its own outputs,
// whose earlier run is gone.
void RemoveLeftTemporaries(const std::optional<std::string>& path);
// The same for the per-replication files "replication-NNNNNN.EXT" in `folder`: a resume of a
// run of replications calls it for its --dump-dir and --log-dir.
void RemoveLeftReplicationTemporaries(const std::optional<std::string>& folder,
                                      std::string_view extension);

// Checks that `path` can take the output `what` ("the dump", "the report"): its folder takes a
// new file, or it is a device that opens for writing. Nothing is left behind. False with
// `error` set as "PATH: cannot write WHAT: reason".
bool CanWrite(const std::string& path, std::string_view what, std::string& error);

}  // namespace vardello
