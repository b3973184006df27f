// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "format_inputs.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "cli/checkpoint.h"
#include "cli/merge.h"

namespace vardello::fuzz {

namespace {

// Files of this process for the readers that take a path, made once and removed when the
// process ends.
struct ScratchFiles {
  // Slot 0 holds the framed checkpoint and slot 1 the JSON text, so neither input function
  // overwrites the other's file.
  std::array<std::string, 2> paths;
  ScratchFiles() {
    for (std::string& path : paths) {
      // Made afresh for each path, since mkstemp writes the chosen name over the X's in place.
      std::string name = "/tmp/vardello-fuzz-XXXXXX";
      const int fd = mkstemp(name.data());
      if (fd < 0) std::abort();
      // The name is what is wanted: WriteFile and the readers open the file by path themselves.
      close(fd);
      path = name;
    }
  }
  ~ScratchFiles() {
    for (const std::string& path : paths) unlink(path.c_str());
  }
  // A copy's destructor would unlink files the original still uses.
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;
};

const std::string& ScratchFile(int which) {
  // Built on the first call. An abort skips static destructors, so the input that caused it stays
  // on disk.
  static const ScratchFiles files;
  return files.paths[static_cast<std::size_t>(which)];
}

// Truncates first, so that no tail of a longer earlier input is left behind the new bytes.
void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

// Runs the merge command on string streams and hands back its status and error text; what it
// prints as its result is dropped. The argv pointers borrow from `words`, which must stay
// unchanged during the call.
int Merge(const std::vector<std::string>& words, std::string& err) {
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream errors;
  const int status = RunMerge(static_cast<int>(argv.size()), argv.data(), {in, out, errors});
  err = errors.str();
  return status;
}

}  // namespace

void CheckpointInput(std::string_view body) {
  const std::string text = FramedCheckpoint(std::string(body));
  const std::string& path = ScratchFile(0);
  WriteFile(path, text);
  std::string error;
  CheckpointResume resume;
  if (!ReadCheckpoint(path, resume, error) && error.empty()) std::abort();
  ReplicationCheckpoint replications;
  // A message left by the first reader would otherwise hide a silent refusal by the second.
  error.clear();
  if (IsReplicationCheckpoint(path) && !ReadReplicationCheckpoint(path, replications, error) &&
      error.empty()) {
    std::abort();
  }
}

void MergeInput(std::string_view json_text) {
  const std::string& path = ScratchFile(1);
  WriteFile(path, json_text);
  // The last form names one file twice, so the merge meets the same content as two inputs.
  for (const std::vector<std::string>& words : {std::vector<std::string>{"merge", path},
                                                {"merge", "--allow-gaps", "--json", path},
                                                {"merge", "--allow-gaps", path, path}}) {
    std::string err;
    const int status = Merge(words, err);
    // Merged, or refused with a message.
    if (status != 0 && err.empty()) std::abort();
  }
}

std::string Mutated(std::string_view text, std::mt19937_64& random) {
  static const std::array<const char*, 14> kEdges = {"0",
                                                     "-1",
                                                     "1",
                                                     "2147483647",
                                                     "2147483648",
                                                     "-2147483649",
                                                     "9007199254740993",
                                                     "9223372036854775807",
                                                     "-9223372036854775808",
                                                     "18446744073709551615",
                                                     "99999999999999999999999",
                                                     "1e308",
                                                     "-0.5",
                                                     "x"};
  std::string out(text);
  if (out.empty()) return out;
  // `n` must not be zero, hence the early return for empty text.
  const auto pick = [&random](std::size_t n) {
    return static_cast<std::size_t>(random() % static_cast<std::uint64_t>(n));
  };
  // Six of the eight values fall to the number edit.
  switch (pick(8)) {
    case 0:  // a byte changed
      out[pick(out.size())] = static_cast<char>(random());
      return out;
    case 1:  // cut short
      // The new length is below the old one, so at least one byte goes, perhaps all.
      out.resize(pick(out.size()));
      return out;
    default: {
      // A run of digits (with its sign) somewhere after a random place set to an edge.
      std::size_t at = out.find_first_of("0123456789", pick(out.size()));
      // No digit from the random place on: take the first in the text. A place inside a number
      // changes just its tail: "1234" entered at the 3 keeps "12" before the edge value.
      if (at == std::string::npos) at = out.find_first_of("0123456789");
      if (at == std::string::npos) return out;
      // The point belongs to the run, so "0.25" can go whole, while an exponent's "e" ends it.
      std::size_t end = out.find_first_not_of("0123456789.", at);
      if (end == std::string::npos) end = out.size();
      // Taking the sign too makes "-5" into "-1" rather than "--1".
      if (at > 0 && out[at - 1] == '-') --at;
      out.replace(at, end - at, kEdges[pick(kEdges.size())]);
      return out;
    }
  }
}

}  // namespace vardello::fuzz
