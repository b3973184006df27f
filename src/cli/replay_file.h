#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "core/dice.h"

namespace vardello {

// A line longer than this is no line of three dice: the file is refused there, rather than
// read on into memory.
inline constexpr std::size_t kMaxReplayLineBytes = 4096;

// Reads a file of recorded throws: UTF-8 text (a byte-order mark is skipped), LF or CRLF line
// endings, one throw per line as three dice 1 to 6 separated by blanks (spaces, tabs) and at
// most one comma between two dice; blank lines and lines whose first non-blank character is
// '#' are skipped. On any other line, or when the file cannot be read, returns false and sets
// `error` to "NAME:LINE: what is wrong" (or "NAME: what is wrong" when no line is to blame).
bool ParseReplay(std::istream& in, std::string_view name, std::vector<DiceRoll>& throws,
                 std::string& error);

// As ParseReplay, over the file at `path`; "-" reads `standard_input`.
bool ReadReplayFile(const std::string& path, std::istream& standard_input,
                    std::vector<DiceRoll>& throws, std::string& error);

}  // namespace vardello
