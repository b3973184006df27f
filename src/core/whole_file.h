// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace vardello {

// The file an output path names once its symbolic links are followed; the path itself when it
// does not exist yet (or its links lead nowhere).
std::filesystem::path OutputTarget(const std::string& path);

// The folder a new file in place of `target` is made in.
std::filesystem::path OutputFolder(const std::filesystem::path& target);

// Whether `path` exists as something that cannot be replaced by a renamed file: a device such
// as /dev/null, a pipe, a socket. Such an output is written in place.
bool IsSpecialFile(const std::string& path);

// A new empty file in the folder of `target`, under a name no other file has, with the mode a
// file written at `target` would have (a replaced file's own, else any new file's), for
// writing what is then renamed over `target`. Gives its open descriptor and sets `temporary`
// to its path; -1 with `error` set when none can be made.
int NewTemporaryBeside(const std::filesystem::path& target, std::string& temporary,
                       std::string& error);

// NewTemporaryBeside, made with the interrupts held back and noted at once, so that a second
// interrupt (RemoveUnfinishedOutput) removes it: no interrupt of this thread comes between the
// file and its note. ForgetTemporary ends the note once it is renamed or removed.
int NewNotedTemporaryBeside(const std::filesystem::path& target, std::string& temporary,
                            std::string& error);
void ForgetTemporary(const std::string& temporary);

// Writes `text` to `path` whole or not at all: into a temporary file in the same folder, synced,
// then renamed over `path` (over the file a symbolic link names, keeping the link). Something
// that is no regular file (a device, a pipe) cannot be replaced and is written in place. False
// with `error` set to the reason.
bool WriteWhole(const std::string& path, std::string_view text, std::string& error);

// As WriteWhole, for a text written bit by bit rather than held whole: `write` puts it into
// `out` and gives false, with `error` set, when it cannot. Not synced: a text a run ends with,
// which a resume writes again.
bool WriteWholeStreamed(const std::string& path,
                        const std::function<bool(std::ostream& out, std::string& error)>& write,
                        std::string& error);

// Removes the noted temporaries (those WriteWhole, WriteWholeStreamed and
// NewNotedTemporaryBeside are writing), so that a second interrupt leaves none behind.
// Async-signal-safe: a signal handler calls it.
void RemoveUnfinishedOutput();

}  // namespace vardello
