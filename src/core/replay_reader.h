// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dice.h"
#include "core/random_source.h"
#include "core/wake.h"

namespace vardello {

// The longest throw line, not counting its line ending. Three dice and their separators need
// five bytes; the room above that is for blanks. Blank lines and comment lines may be of any
// length: they are read through, never held.
inline constexpr std::size_t kMaxThrowLineBytes = 4096;

// The header of the log the runner writes (--log), one row per throw under it. A replay file
// whose first line (before any throw) is this header is read as such a log: the dice are its
// columns die1 to die3.
inline constexpr std::string_view kLogHeader =
    "test,throw,die1,die2,die3,category,subcategory,map_number,range_number,first,second,hit";
inline constexpr std::size_t kLogColumns = 12;

// Reads recorded throws from a stream, one line at a time, in constant memory: UTF-8 text (a
// byte-order mark at the start is skipped), LF or CRLF line endings, one throw per line as
// three dice 1 to 6 separated by blanks (spaces, tabs) and at most one comma between two dice;
// blank lines and lines whose first non-blank character is '#' are skipped. Any other line is
// a fault, named as "NAME:LINE: what is wrong"; a stream that cannot be read is one too,
// "NAME: cannot read: reason". A log the runner wrote is read too: after its header line, every
// line is a row of twelve columns, the dice in die1 to die3 (see kLogHeader).
class ReplayReader {
 public:
  ReplayReader(std::istream& in, std::string name);
  ReplayReader(const ReplayReader&) = delete;
  ReplayReader& operator=(const ReplayReader&) = delete;

  // The next throw into dice 1 to 3 of `roll`. False at the end of the stream and at a fault;
  // after a fault Error() says what it was and every later call is false too.
  bool Next(DiceRoll& roll);
  // Up to `most` next throws as their cells; fewer at the end or a fault.
  std::size_t NextCells(std::int16_t* cells, std::size_t most);

  bool Failed() const { return !error_.empty(); }
  // Past the header of a log the runner wrote.
  bool IsLog() const { return log_rows_; }
  const std::string& Error() const { return error_; }
  // Sets the fault from outside, for a stream whose read error only its owner can see.
  void Fail(std::string error) { error_ = std::move(error); }
  std::uint64_t ThrowsRead() const { return throws_read_; }
  const std::string& Name() const { return name_; }

 private:
  // What one line has shown so far; only its first bytes are kept.
  struct Line {
    std::string head;  // at most kMaxThrowLineBytes + 1 bytes (room for a CRLF's CR)
    std::size_t length = 0;
    bool nul = false;
    bool pending_cr = false;  // the last byte was CR: a line ending if LF or the end follows
    std::string control_fault;
    bool not_utf8 = false;
    int utf8_left = 0;  // continuation bytes still expected
    unsigned char utf8_low = 0x80;
    unsigned char utf8_high = 0xBF;
    char first_non_blank = 0;
  };

  bool Fill();
  // A log row in its usual form at `row`, its text up to `end` in the buffer, read sixteen
  // bytes at a time: its line ending with `dice` set, or null (then the usual way decides).
  const char* WideRow(const char* row, const char* end, std::array<std::int16_t, 3>& dice) const;
  void Take(unsigned char byte);
  // Ends the line: true with `roll` set when it held a throw; false when it was skipped or
  // was a fault (then error_ is set).
  bool Finish(DiceRoll& roll);

  std::istream* in_;
  std::string name_;
  std::unique_ptr<std::array<char, 1 << 16>> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_start_ = true;
  bool at_end_ = false;
  std::uint64_t line_number_ = 1;
  std::uint64_t throws_read_ = 0;
  bool log_rows_ = false;  // past a log's header: every line is a row of the log
  Line line_;
  std::string error_;
  std::array<std::int16_t, 3> dice_ahead_{};
};

// A replay file by its path, as the runner and the window open it. A regular file is read
// through once when it is opened, so that a bad line is named before any throw is used, and
// then read again from its start as the throws are needed; its throw count is known from the
// first pass. Standard input ("-"), a pipe or a device cannot be read twice: its lines are
// checked as they are read, so a bad line there ends the throws at that line, and Failed()
// then tells the end from the end of the input.
class ReplayFile : public ThrowStream {
 public:
  // Null with `error` set when the file cannot be opened or (a regular file) holds a bad line.
  static std::unique_ptr<ReplayFile> Open(const std::string& path, std::istream& standard_input,
                                          std::string& error);

  bool Next(DiceRoll& roll) override;
  std::size_t NextCells(std::int16_t* cells, std::size_t most) override;
  bool ReadAheadFreely() const override { return CheckedAhead(); }
  bool IsLog() const override { return reader_->IsLog(); }

  const std::string& Path() const { return path_; }
  // True when the whole file was checked when it was opened.
  bool CheckedAhead() const { return total_.has_value(); }
  // The number of throws in the file, when it was checked ahead.
  std::optional<std::uint64_t> TotalThrows() const { return total_; }
  std::uint64_t ThrowsRead() const { return reader_->ThrowsRead(); }
  bool Failed() const { return reader_->Failed(); }
  const std::string& Error() const { return reader_->Error(); }
  // True when the throws ended because the program was interrupted while it waited for them.
  bool CutByInterrupt() const { return wakeable_ && wakeable_->CutByWake(); }

 private:
  ReplayFile() = default;

  std::string path_;
  std::ifstream file_;
  std::istream* in_ = nullptr;
  bool standard_input_ = false;
  std::optional<std::uint64_t> total_;
  std::unique_ptr<WakeableStream> wakeable_;
  std::unique_ptr<ReplayReader> reader_;
};

// Every throw of a stream at once, for small inputs (the tests, the fuzzer): false with
// `error` set at the first fault.
bool ReadAllThrows(std::istream& in, std::string_view name, std::vector<DiceRoll>& throws,
                   std::string& error);

}  // namespace vardello
