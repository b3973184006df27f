/*
 * Turns recorded throws in a text stream into dice rolls and stops at the first fault.
 * ReadReplayFile picks standard input or a file and hands the stream to ParseReplay, which reads
 * it in blocks and joins the pieces into lines. Each finished line goes to ParseLine, which
 * appends one roll, skips the line or returns a fault text; ParseReplay puts the name and line
 * number in front. Rolls from lines before a fault stay in the caller's vector.
 */
#include "cli/replay_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/utf8.h"

namespace vardello {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(char c) { return IsBlank(c) || c == ','; }

std::string Quoted(std::string_view token) {
  constexpr std::size_t kShown = 24;
  std::string out = "'";
  if (token.size() <= kShown) {
    out.append(token);
  } else {
    // Cut at a character boundary so that the message stays UTF-8.
    std::size_t cut = 0;
    // Steps over whole characters while they fit in 24 bytes: with 23 taken, a two-byte character
    // would reach 25 and is left out. A length of 0 must end the loop too, as `cut` would no
    // longer move.
    while (cut < kShown) {
      const std::size_t n = Utf8SequenceLength(token.substr(cut));
      if (n == 0 || cut + n > kShown) break;
      cut += n;
    }
    out.append(token.substr(0, cut));
    out += "...";
  }
  out += "'";
  return out;
}

std::string HexByte(unsigned char c) {
  std::array<char, 8> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "0x%02X", c);
  return buffer.data();
}

// Checks one line (without its line ending) and appends its throw, if it has one. Returns
// the fault, or an empty text when the line is good.
std::string ParseLine(std::string_view line, std::vector<DiceRoll>& throws) {
  // Strips one carriage return only, so "1 2 3\r\r" still fails in the loop below.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF
  for (char c : line) {
    // char may be signed: without the cast, bytes from 0x80 up could be negative and pass for
    // control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\r') {
      return "a carriage return inside the line (line endings must be LF or CRLF)";
    }
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      return "control character " + HexByte(byte) + ": this is not a text file of throws";
    }
  }
  if (!IsValidUtf8(line)) return "bytes that are not UTF-8 text: this is not a text file of throws";

  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size() || line[i] == '#') return {};

  std::array<std::int16_t, 3> dice{};
  int count = 0;
  int commas_before = 0;  // commas since the previous die (or the start of the line)
  bool first = true;
  while (i < line.size()) {
    if (IsSeparator(line[i])) {
      if (line[i] == ',') {
        ++commas_before;
        // Catches ",1 2 3". The next test catches "1,,2 3" and "1, ,2 3" alike, since blanks do
        // not reset commas_before.
        if (first) return "a comma before the first die";
        if (commas_before > 1) return "two commas with no die between them";
      }
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && !IsSeparator(line[end])) ++end;
    const std::string_view token = line.substr(i, end - i);
    i = end;
    ++count;
    first = false;
    commas_before = 0;
    bool digits = true;
    for (char c : token) digits = digits && c >= '0' && c <= '9';
    if (!digits) {
      return Quoted(token) +
             " is not a die: a throw is three dice 1 to 6 separated by spaces, tabs or commas";
    }
    // The token is all digits by now, so this refuses 0, 7 and 12, and also 01.
    if (token.size() != 1 || token[0] < '1' || token[0] > '6') {
      const std::string shown = token.size() <= 24 ? std::string(token) : Quoted(token);
      return "die " + std::to_string(count) + " is " + shown + ": a die shows 1 to 6";
    }
    // Further dice are still checked and counted but not stored, so "1 2 3 4" is reported as 4
    // dice and nothing is written past the array.
    if (count <= 3)
      dice[static_cast<std::size_t>(count - 1)] = static_cast<std::int16_t>(token[0] - '0');
  }
  if (commas_before > 0) return "a comma after the last die";
  if (count != 3) {
    return std::to_string(count) + (count == 1 ? " die" : " dice") +
           ": a throw is three dice 1 to 6";
  }
  throws.push_back(MakeRoll(dice[0], dice[1], dice[2]));
  return {};
}

}  // namespace

bool ParseReplay(std::istream& in, std::string_view name, std::vector<DiceRoll>& throws,
                 std::string& error) {
  const std::string prefix(name);
  std::array<char, 1 << 16> buffer{};
  std::string line;
  line.reserve(kMaxReplayLineBytes + 1);
  long line_number = 1;
  bool at_start = true;
  bool too_long = false;

  const auto fail = [&](const std::string& what) {
    error = prefix + ":" + std::to_string(line_number) + ": " + what;
    return false;
  };
  const auto finish_line = [&]() -> bool {
    // The limit is on what stands before the line ending; a CRLF's CR may come on top.
    if (too_long || (line.size() > kMaxReplayLineBytes && line.back() != '\r')) {
      return fail("a line longer than " + std::to_string(kMaxReplayLineBytes) +
                  " bytes: this is not a text file of throws");
    }
    // The line number moves on only after a good line, so `fail` names the line at fault.
    const std::string fault = ParseLine(line, throws);
    if (!fault.empty()) return fail(fault);
    line.clear();
    ++line_number;
    return true;
  };

  for (;;) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    // A short last block puts the stream in a failed state, yet its bytes count; the read after it
    // gets 0 and ends the loop.
    if (got == 0) break;
    std::string_view chunk(buffer.data(), got);
    if (at_start) {
      at_start = false;
      if (chunk.substr(0, 3) == "\xEF\xBB\xBF") chunk.remove_prefix(3);
    }
    while (!chunk.empty()) {
      const std::size_t newline = chunk.find('\n');
      const std::string_view piece = chunk.substr(0, newline);
      const std::size_t nul = piece.find('\0');
      if (nul != std::string_view::npos) {
        // Binary data: say so at once, whatever else the line holds.
        error = prefix + ":" + std::to_string(line_number) +
                ": a NUL byte: this is not a text file of throws";
        return false;
      }
      if (!too_long) {
        // A line may be spread over several blocks, so its length is summed here. Up to 4097 bytes
        // are kept, 4096 and a CR; beyond that the line stops growing and finish_line refuses it.
        if (line.size() + piece.size() > kMaxReplayLineBytes + 1) {
          too_long = true;
        } else {
          line.append(piece);
        }
      }
      if (newline == std::string_view::npos) break;
      if (!finish_line()) return false;
      chunk.remove_prefix(newline + 1);
    }
  }
  // Comes before the last line is parsed, so that a failed read is not reported as a faulty line.
  if (in.bad()) {
    error = prefix + ": cannot read: " + std::strerror(errno);
    return false;
  }
  // A last line without a line ending still counts; after a final LF nothing is left over.
  if (!line.empty() || too_long) return finish_line();
  return true;
}

bool ReadReplayFile(const std::string& path, std::istream& standard_input,
                    std::vector<DiceRoll>& throws, std::string& error) {
  if (path == "-") {
    errno = 0;
    if (!ParseReplay(standard_input, path, throws, error)) return false;
    // The program's own standard input goes through C stdio, which takes a failed read (of a
    // directory, say) for the end of the file: ask stdio, or the failure reads as no throws.
    if (&standard_input == &std::cin && std::ferror(stdin) != 0) {
      error = path + ": cannot read: " + (errno != 0 ? std::strerror(errno) : "read error");
      return false;
    }
    return true;
  }
  std::error_code ec;
  // On Linux, opening a directory for reading can succeed and fail only at the read, so it is
  // named here. A path that does not exist gives false and goes on to the open below, which
  // reports the reason.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a directory, not a file of throws";
    return false;
  }
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot open: " + (errno != 0 ? std::strerror(errno) : "unknown error");
    return false;
  }
  return ParseReplay(file, path, throws, error);
}

}  // namespace vardello
