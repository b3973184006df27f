// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/replay_reader.h"

#include <fcntl.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "core/utf8.h"

namespace vardello {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(char c) { return IsBlank(c) || c == ','; }

constexpr const char* kNotText = ": this is not a text file of throws";

std::string Quoted(std::string_view token) {
  constexpr std::size_t kShown = 24;
  std::string out = "'";
  if (token.size() <= kShown) {
    out.append(token);
  } else {
    // Cut at a character boundary so that the message stays UTF-8.
    std::size_t cut = 0;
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

// The dice of a line that is text, not blank and no comment. Returns the fault, or an empty
// text with `dice` set.
std::string ParseThrow(std::string_view line, std::array<std::int16_t, 3>& dice) {
  std::size_t i = 0;
  int count = 0;
  int commas_before = 0;  // commas since the previous die (or the start of the line)
  bool first = true;
  while (i < line.size()) {
    if (IsSeparator(line[i])) {
      if (line[i] == ',') {
        ++commas_before;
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
    if (token.size() != 1 || token[0] < '1' || token[0] > '6') {
      const std::string shown = token.size() <= 24 ? std::string(token) : Quoted(token);
      return "die " + std::to_string(count) + " is " + shown + ": a die shows 1 to 6";
    }
    if (count <= 3)
      dice[static_cast<std::size_t>(count - 1)] = static_cast<std::int16_t>(token[0] - '0');
  }
  if (commas_before > 0) return "a comma after the last die";
  if (count != 3) {
    return std::to_string(count) + (count == 1 ? " die" : " dice") +
           ": a throw is three dice 1 to 6";
  }
  return {};
}

// A row of a log the runner wrote (--log): its columns by the header's names, the dice in
// columns 3 to 5. Returns the fault, or an empty text with `dice` set.
std::string ParseLogRow(std::string_view line, std::array<std::int16_t, 3>& dice) {
  static constexpr std::array<std::string_view, kLogColumns> kNames = {
      "test",        "throw",      "die1",         "die2",  "die3",   "category",
      "subcategory", "map_number", "range_number", "first", "second", "hit"};
  const auto columns = static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
  if (columns != kLogColumns) {
    return std::to_string(columns) + (columns == 1 ? " column" : " columns") +
           ": a row of the log has " + std::to_string(kLogColumns) + ", as its header names them";
  }
  std::size_t column = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    const std::string_view field = line.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const std::string_view name = kNames[column];
    if (column >= 2 && column <= 4) {
      if (field.size() != 1 || field[0] < '1' || field[0] > '6') {
        return "column " + std::string(name) + " is " + Quoted(field) + ": a die shows 1 to 6";
      }
      dice[column - 2] = static_cast<std::int16_t>(field[0] - '0');
    } else {
      for (char c : field) {
        if (c < '0' || c > '9') {
          return "column " + std::string(name) + " is " + Quoted(field) +
                 ": a column of the log holds a whole number or nothing";
        }
      }
    }
    ++column;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return {};
}

bool IsDie(char c) { return c >= '1' && c <= '6'; }

// A log row in its usual form: twelve columns of digits (or nothing), each die one digit 1 to
// 6, and nothing else before the line ending at `end`. Anything else goes the long way.
bool QuickLogRow(const char* row, const char* end, std::array<std::int16_t, 3>& dice) {
  std::array<const char*, kLogColumns - 1> commas{};
  std::size_t count = 0;
  for (const char* p = row; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (static_cast<unsigned>(c - '0') <= 9) continue;
    if (c != ',' || count == commas.size()) return false;
    commas[count++] = p;
  }
  if (count != commas.size()) return false;
  // Columns 3 to 5 lie between the second and the fifth comma, one digit each.
  for (std::size_t k = 0; k < 3; ++k) {
    const char* die = commas[k + 1] + 1;
    if (commas[k + 2] != die + 1 || !IsDie(*die)) return false;
    dice[k] = static_cast<std::int16_t>(*die - '0');
  }
  return true;
}

#if defined(__SSE2__)
// The bits set in a 16-bit mask, without the processor's count instruction (which the
// baseline x86-64 lacks and a library call would stand in for).
unsigned Bits16(unsigned x) {
  x = x - ((x >> 1) & 0x5555u);
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return (x + (x >> 8)) & 0x1Fu;
}

unsigned Bits64(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

// Of sixteen bytes: the commas, the digits and the line endings as bits.
struct ChunkBits {
  unsigned commas;
  unsigned digits;
  unsigned newlines;
};

ChunkBits BitsOf(const char* chunk) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
  const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                       _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
  return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')))),
          static_cast<unsigned>(_mm_movemask_epi8(digits)),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))))};
}

// The dice of a log row whose every byte is a digit or one of its eleven commas, from its
// second comma on; false when they are not three single dice.
bool DiceAfterSecondComma(const char* second_comma, std::array<std::int16_t, 3>& dice) {
  // The row's bytes up to its line ending are digits and commas, so the checks stop there.
  const char* die = second_comma + 1;
  if (!IsDie(die[0]) || die[1] != ',' || !IsDie(die[2]) || die[3] != ',' || !IsDie(die[4]) ||
      die[5] != ',') {
    return false;
  }
  dice = {static_cast<std::int16_t>(die[0] - '0'), static_cast<std::int16_t>(die[2] - '0'),
          static_cast<std::int16_t>(die[4] - '0')};
  return true;
}

// QuickLogRow sixteen bytes at a time, for a row at `row` of a buffer whose text ends at `end`
// and whose memory ends at `room` (the bytes between may be stale): the row's line ending, or
// null when the row is not in its usual form (or its first sixteen bytes hold fewer than two
// commas) or its line ending is not in the text.
const char* WideLogRow(const char* row, const char* end, const char* room,
                       std::array<std::int16_t, 3>& dice) {
  if (room - row >= 48) {
    // A row of up to 47 bytes, the usual, at once and with no branch on its length.
    const ChunkBits a = BitsOf(row);
    const ChunkBits b = BitsOf(row + 16);
    const ChunkBits c = BitsOf(row + 32);
    const auto wide = [](unsigned x, unsigned y, unsigned z) {
      return std::uint64_t{x} | std::uint64_t{y} << 16 | std::uint64_t{z} << 32;
    };
    const std::uint64_t newlines = wide(a.newlines, b.newlines, c.newlines);
    if (newlines != 0) {
      const std::uint64_t in_row = (newlines & (0u - newlines)) - 1;
      const std::uint64_t commas = wide(a.commas, b.commas, c.commas) & in_row;
      const std::uint64_t digits = wide(a.digits, b.digits, c.digits);
      const std::uint64_t from_second = commas & (commas - 1);
      const char* const line_end = row + __builtin_ctzll(newlines);
      if (((commas | digits) & in_row) != in_row || Bits64(commas) != kLogColumns - 1 ||
          line_end >= end || !DiceAfterSecondComma(row + __builtin_ctzll(from_second), dice)) {
        return nullptr;
      }
      return line_end;
    }
  }
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i below_zero = _mm_set1_epi8('0' - 1);
  const __m128i above_nine = _mm_set1_epi8('9' + 1);
  const char* second_comma = nullptr;
  std::size_t commas = 0;
  for (std::size_t at = 0; at < kMaxThrowLineBytes; at += 16) {
    const char* const chunk = row + at;
    if (room - chunk < 16) return nullptr;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    const __m128i digits =
        _mm_and_si128(_mm_cmpgt_epi8(bytes, below_zero), _mm_cmplt_epi8(bytes, above_nine));
    const auto comma_bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
    const auto digit_bits = static_cast<unsigned>(_mm_movemask_epi8(digits));
    const auto newline_bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline)));
    // The bytes of the row in this chunk: all, or those before its line ending.
    const unsigned in_row = newline_bits != 0 ? (newline_bits & (0u - newline_bits)) - 1 : 0xFFFFu;
    if (((comma_bits | digit_bits) & in_row) != in_row) return nullptr;
    const unsigned row_commas = comma_bits & in_row;
    if (at == 0) {
      const unsigned from_second = row_commas & (row_commas - 1);
      if (from_second == 0) return nullptr;
      second_comma = chunk + __builtin_ctz(from_second);
    }
    commas += Bits16(row_commas);
    if (newline_bits == 0) continue;
    const char* const line_end = chunk + __builtin_ctz(newline_bits);
    if (line_end >= end || commas != kLogColumns - 1 ||
        line_end - row > static_cast<std::ptrdiff_t>(kMaxThrowLineBytes)) {
      return nullptr;
    }
    return DiceAfterSecondComma(second_comma, dice) ? line_end : nullptr;
  }
  return nullptr;
}
#endif

}  // namespace

ReplayReader::ReplayReader(std::istream& in, std::string name)
    : in_(&in), name_(std::move(name)), buffer_(std::make_unique<std::array<char, 1 << 16>>()) {
  line_.head.reserve(kMaxThrowLineBytes + 1);
}

bool ReplayReader::Fill() {
  if (at_end_) return false;
  errno = 0;
  in_->read(buffer_->data(), static_cast<std::streamsize>(buffer_->size()));
  const auto got = static_cast<std::size_t>(in_->gcount());
  if (in_->bad()) {
    error_ = name_ + ": cannot read: " + (errno != 0 ? std::strerror(errno) : "read error");
    at_end_ = true;
    return false;
  }
  begin_ = 0;
  end_ = got;
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  if (at_start_) {
    at_start_ = false;
    // The stream's read fills the whole buffer unless the input ends, so a mark at the start
    // is always within the first piece.
    if (got >= 3 && std::memcmp(buffer_->data(), "\xEF\xBB\xBF", 3) == 0) begin_ = 3;
  }
  return true;
}

// Checks one byte of a line as it goes by, so that a line of any length costs no memory. The
// faults are kept in the order the whole line would be judged in: a NUL byte first, then the
// first control character (or a stray carriage return), then text that is no UTF-8.
void ReplayReader::Take(unsigned char byte) {
  Line& l = line_;
  if (l.pending_cr) {
    // A carriage return followed by more of the line is no line ending.
    if (l.control_fault.empty()) {
      l.control_fault = "a carriage return inside the line (line endings must be LF or CRLF)";
    }
    l.pending_cr = false;
  }
  if (byte == 0) {
    l.nul = true;
  } else if (byte == '\r') {
    l.pending_cr = true;
  } else if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
    if (l.control_fault.empty()) {
      l.control_fault = "control character " + HexByte(byte) + kNotText;
    }
  }
  if (!l.not_utf8) {
    if (l.utf8_left > 0) {
      if (byte < l.utf8_low || byte > l.utf8_high) {
        l.not_utf8 = true;
      } else {
        --l.utf8_left;
        l.utf8_low = 0x80;
        l.utf8_high = 0xBF;
      }
    } else if (byte >= 0x80) {
      // The second byte's range is narrowed for the lead bytes that would otherwise allow
      // overlong forms, surrogates or values above U+10FFFF.
      if (byte >= 0xC2 && byte <= 0xDF) {
        l.utf8_left = 1;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        l.utf8_left = 2;
        if (byte == 0xE0) l.utf8_low = 0xA0;
        if (byte == 0xED) l.utf8_high = 0x9F;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        l.utf8_left = 3;
        if (byte == 0xF0) l.utf8_low = 0x90;
        if (byte == 0xF4) l.utf8_high = 0x8F;
      } else {
        l.not_utf8 = true;
      }
    }
  }
  if (l.first_non_blank == 0 && !IsBlank(static_cast<char>(byte)) && byte != '\r') {
    l.first_non_blank = static_cast<char>(byte);
  }
  if (l.head.size() <= kMaxThrowLineBytes) l.head.push_back(static_cast<char>(byte));
  ++l.length;
}

bool ReplayReader::Finish(DiceRoll& roll) {
  Line& l = line_;
  // Made only for a fault: most files have none, and a line costs no allocation.
  const auto at = [this] { return name_ + ":" + std::to_string(line_number_) + ": "; };
  bool got = false;
  if (l.nul) {
    error_ = at() + "a NUL byte" + kNotText;
  } else if (!l.control_fault.empty()) {
    error_ = at() + l.control_fault;
  } else if (l.not_utf8 || l.utf8_left > 0) {
    error_ = at() + "bytes that are not UTF-8 text" + kNotText;
  } else if (l.first_non_blank != 0 && l.first_non_blank != '#') {
    // The limit is on what stands before the line ending; a CRLF's CR may come on top.
    const std::size_t body = l.length - (l.pending_cr ? 1 : 0);
    if (body > kMaxThrowLineBytes) {
      error_ = at() + "a throw line longer than " + std::to_string(kMaxThrowLineBytes) + " bytes" +
               kNotText;
    } else {
      std::string_view text(l.head.data(), body);
      std::array<std::int16_t, 3> dice{};
      bool header = false;
      std::string fault;
      if (log_rows_) {
        fault = ParseLogRow(text, dice);
      } else if (throws_read_ == 0 && text == kLogHeader) {
        // A log the runner wrote: its rows hold the dice from here on.
        log_rows_ = true;
        header = true;
      } else {
        fault = ParseThrow(text, dice);
      }
      if (!fault.empty()) {
        error_ = at() + fault;
      } else if (!header) {
        for (int k = 1; k <= 3; ++k) roll(k) = dice[static_cast<std::size_t>(k - 1)];
        ++throws_read_;
        got = true;
      }
    }
  }
  std::string keep = std::move(l.head);  // its room, for the next line
  keep.clear();
  l = Line{};
  l.head = std::move(keep);
  ++line_number_;
  return got;
}

// At the start of a cache line, so that where its loop falls against the lines does not move
// with the code around it (it moved a replay's time by 2-3 %).
[[gnu::aligned(64)]] bool ReplayReader::Next(DiceRoll& roll) {
  if (Failed()) return false;
  for (;;) {
    if (begin_ == end_ && !Fill()) {
      if (Failed()) return false;
      // The last line needs no line ending.
      if (line_.length > 0) {
        const bool got = Finish(roll);
        return got;
      }
      return false;
    }
    const char* data = buffer_->data();
    while (begin_ < end_) {
      // A whole line in the buffer in its usual form ("1 2 3", with one blank, tab or comma
      // between the dice, or a log row) is taken at once; any other goes byte by byte below,
      // which names every fault exactly.
      if (line_.length == 0) {
        const char* row = data + begin_;
        const std::size_t left = end_ - begin_;
        if (!log_rows_) {
          if (left >= 6 && row[5] == '\n' && IsDie(row[0]) && IsDie(row[2]) && IsDie(row[4]) &&
              IsSeparator(row[1]) && IsSeparator(row[3])) {
            roll(1) = static_cast<std::int16_t>(row[0] - '0');
            roll(2) = static_cast<std::int16_t>(row[2] - '0');
            roll(3) = static_cast<std::int16_t>(row[4] - '0');
            begin_ += 6;
            ++line_number_;
            ++throws_read_;
            return true;
          }
        } else if (const char* wide = WideRow(row, data + end_, dice_ahead_)) {
          for (int k = 1; k <= 3; ++k) roll(k) = dice_ahead_[static_cast<std::size_t>(k - 1)];
          begin_ += static_cast<std::size_t>(wide - row) + 1;
          ++line_number_;
          ++throws_read_;
          return true;
        } else if (const void* found = std::memchr(row, '\n', left)) {
          const char* end = static_cast<const char*>(found);
          std::array<std::int16_t, 3> dice{};
          if (end - row <= static_cast<std::ptrdiff_t>(kMaxThrowLineBytes) &&
              QuickLogRow(row, end, dice)) {
            for (int k = 1; k <= 3; ++k) roll(k) = dice[static_cast<std::size_t>(k - 1)];
            begin_ += static_cast<std::size_t>(end - row) + 1;
            ++line_number_;
            ++throws_read_;
            return true;
          }
        }
      }
      // Plain text (printable ASCII and tabs) needs none of the checks of Take: it goes into
      // the line in one piece, up to the next byte that needs a look.
      if (!line_.pending_cr && line_.utf8_left == 0) {
        std::size_t run = begin_;
        char first = line_.first_non_blank;
        while (run < end_) {
          const char c = data[run];
          if ((c < 0x20 && c != '\t') || c > 0x7E) break;
          if (first == 0 && c != ' ' && c != '\t') first = c;
          ++run;
        }
        if (run > begin_) {
          line_.first_non_blank = first;
          const std::size_t room =
              kMaxThrowLineBytes + 1 - std::min(line_.head.size(), kMaxThrowLineBytes + 1);
          line_.head.append(data + begin_, std::min(room, run - begin_));
          line_.length += run - begin_;
          begin_ = run;
          if (begin_ == end_) break;
        }
      }
      const auto byte = static_cast<unsigned char>(data[begin_++]);
      if (byte == '\n') {
        if (Finish(roll)) return true;
        if (Failed()) return false;
        continue;
      }
      Take(byte);
    }
  }
}

const char* ReplayReader::WideRow(const char* row, const char* end,
                                  std::array<std::int16_t, 3>& dice) const {
#if defined(__SSE2__)
  return WideLogRow(row, end, buffer_->data() + buffer_->size(), dice);
#else
  (void)row;
  (void)end;
  (void)dice;
  return nullptr;
#endif
}

std::size_t ReplayReader::NextCells(std::int16_t* cells, std::size_t most) {
  std::size_t got = 0;
  DiceRoll roll;
  while (got < most && Next(roll)) {
    cells[got++] = static_cast<std::int16_t>(CellOfFaces(roll(1), roll(2), roll(3)));
  }
  return got;
}

std::unique_ptr<ReplayFile> ReplayFile::Open(const std::string& path, std::istream& standard_input,
                                             std::string& error) {
  std::unique_ptr<ReplayFile> file(new ReplayFile());
  file->path_ = path;
  if (path == "-") {
    file->in_ = &standard_input;
    file->standard_input_ = &standard_input == &std::cin;
    if (file->standard_input_) {
      // The program's own standard input waits for its lines in a way an interrupt ends.
      file->wakeable_ = std::make_unique<WakeableStream>(0, false);
      file->in_ = file->wakeable_.get();
    }
    file->reader_ = std::make_unique<ReplayReader>(*file->in_, path);
    return file;
  }
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) {
    error = path + ": is a directory, not a file of throws";
    return nullptr;
  }
  if (!ec && !std::filesystem::is_regular_file(status)) {
    // A pipe, a FIFO or a device is waited on in a way an interrupt ends; opened without
    // waiting, so that a FIFO with no writer yet does not hold the open.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      error = path + ": cannot open: " + std::strerror(errno);
      return nullptr;
    }
    file->wakeable_ = std::make_unique<WakeableStream>(fd, true);
    file->in_ = file->wakeable_.get();
    file->reader_ = std::make_unique<ReplayReader>(*file->in_, path);
    return file;
  }
  errno = 0;
  file->file_.open(path, std::ios::binary);
  if (!file->file_) {
    error = path + ": cannot open: " + (errno != 0 ? std::strerror(errno) : "unknown error");
    return nullptr;
  }
  file->in_ = &file->file_;
  if (std::filesystem::is_regular_file(status)) {
    // The checking pass: every line now, so that the run never meets a bad one.
    ReplayReader check(file->file_, path);
    DiceRoll roll;
    while (check.Next(roll)) {
    }
    if (check.Failed()) {
      error = check.Error();
      return nullptr;
    }
    file->total_ = check.ThrowsRead();
    file->file_.clear();
    file->file_.seekg(0);
    if (!file->file_) {
      error = path + ": cannot read it a second time from its start";
      return nullptr;
    }
  }
  file->reader_ = std::make_unique<ReplayReader>(file->file_, path);
  return file;
}

bool ReplayFile::Next(DiceRoll& roll) {
  if (reader_->Next(roll)) return true;
  // The program's own standard input goes through C stdio, which takes a failed read (of a
  // directory, say) for the end of the file: ask stdio, or the failure reads as the end.
  if (!reader_->Failed() && standard_input_ && !wakeable_ && std::ferror(stdin) != 0) {
    reader_->Fail(path_ + ": cannot read: " + (errno != 0 ? std::strerror(errno) : "read error"));
  }
  return false;
}

std::size_t ReplayFile::NextCells(std::int16_t* cells, std::size_t most) {
  if (!CheckedAhead()) return 0;  // read as it comes: one throw at a time, through Next
  return reader_->NextCells(cells, most);
}

bool ReadAllThrows(std::istream& in, std::string_view name, std::vector<DiceRoll>& throws,
                   std::string& error) {
  ReplayReader reader(in, std::string(name));
  DiceRoll roll;
  while (reader.Next(roll)) throws.push_back(roll);
  if (reader.Failed()) {
    error = reader.Error();
    return false;
  }
  return true;
}

}  // namespace vardello
