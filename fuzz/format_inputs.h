// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <random>
#include <string>
#include <string_view>

// One input of each file format the programs read back, as the libFuzzer targets and the
// short forms in the test suite hand them over. Each reader must take any bytes and give a
// result or an error, never a crash, a hang or a sanitizer report; the functions abort when a
// reader gives neither.
namespace vardello::fuzz {

// The body of a checkpoint, framed with its format line, length and checksum as the program
// frames it, so that the fuzzer reaches the fields rather than the checksum; read as a plain
// run's checkpoint and as one of replications.
void CheckpointInput(std::string_view body);

// A --json output of replications, merged with itself and alone, with and without gaps.
void MergeInput(std::string_view json_text);

// A results file as vardello-report reads it, and its page made when it reads.
void ResultsInput(std::string_view json_text);

// A copy of `text` with one change: a value of a "name value" line or a number of a JSON
// document set to a number at some edge (0, -1, 2^31, 2^53, 2^63 - 1, 2^64 - 1, ...), a
// byte changed, or the text cut short.
std::string Mutated(std::string_view text, std::mt19937_64& random);

}  // namespace vardello::fuzz
