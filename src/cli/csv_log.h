// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/vardello.h"
#include "cli/csv_row.h"
#include "core/replay_reader.h"

namespace vardello {

// The replay reader knows the header too, to read a log back.
inline constexpr const char* kCsvHeader = kLogHeader.data();

// The --log file: one row per counted throw, written through a large buffer because a long
// test logs hundreds of millions of rows. The buffer holds whole rows only, so the file always
// ends at a row boundary once the buffer is written out; when a write fails, the file is cut
// back to the rows written before it.
class CsvLog {
 public:
  CsvLog() = default;
  CsvLog(const CsvLog&) = delete;
  CsvLog& operator=(const CsvLog&) = delete;
  ~CsvLog();

  // Creates (or truncates) the file and writes the header; false with `error` set when the
  // file cannot be opened.
  bool Open(const std::string& path, std::string& error);
  // Writes to a stream (standard output) instead.
  void OpenStream(std::ostream& out);
  // Opens the file of a resumed run: cut back to `bytes` (what it held at the checkpoint) and
  // appended to. False with `error` set when it cannot be opened or is shorter than that.
  bool Reopen(const std::string& path, std::uint64_t bytes, std::uint64_t rows, std::string& error);
  bool IsOpen() const { return fd_ >= 0 || stream_ != nullptr; }

  // `test` is 1 for the first test action, 2 for the second, ... Does nothing once a write
  // has failed.
  void Write(int test, const CountedThrow& counted);
  // The same for each throw of a batch, in order.
  void Write(int test, const ThrowBatch& batch);
  // The row of a throw the range test's queue fill drew: the dice only, with no throw number
  // and no counts, since the fill counts nowhere.
  void WriteFill(int test, const DiceRoll& dice);

  // Writes out the buffered rows; false when a write failed (now or before).
  bool Flush();
  bool Failed() const { return failed_; }
  // "PATH: cannot write the log: reason", once a write failed.
  const std::string& Error() const { return error_; }
  // Rows so far (the header not counted), and the bytes in the file once flushed.
  std::uint64_t Rows() const { return rows_; }
  std::uint64_t FlushedBytes() const { return flushed_bytes_; }

  // Writes out what is buffered and closes the file; false with `error` set when any write
  // failed.
  bool Close(std::string& error);

  // For a second interrupt, from the signal handler: cuts the open log file back to the rows
  // written out whole. Safe to call from a signal handler.
  static void CutBackForExit();

 private:
  void Fail(int error);
  void Fail(const std::string& reason);
  // Takes the file's blocks ahead of a write out of the buffer; GiveBackReserve frees those
  // beyond the rows written, when the log is closed.
  void Reserve();
  void GiveBackReserve();

  int fd_ = -1;
  std::ostream* stream_ = nullptr;
  std::string path_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  CsvRowMaker rows_maker_;
  std::uint64_t rows_ = 0;
  std::uint64_t flushed_bytes_ = 0;
  bool failed_ = false;
  std::string error_;
  // The file's blocks are taken up to reserved_; reserving_ turns off when that fails.
  off_t reserved_ = 0;
  bool reserving_ = true;
};

// Writes every throw of a program to a log as it is made: the throws of the fast road in
// batches, the others one by one, and the queue fill's throws after the row of the throw
// whose step drew them, so that the log holds every throw in the order drawn and replays as
// the run went. `test` gives the test's number for the rows; `failed` is called after a write
// that failed. Installs the program's observers; lives as long as the program runs.
class ThrowLogger {
 public:
  ThrowLogger(Vardello& program, CsvLog& log, std::function<int()> test,
              std::function<void()> failed);
  ThrowLogger(const ThrowLogger&) = delete;
  ThrowLogger& operator=(const ThrowLogger&) = delete;
  // At the start of a test: a fill cut short (by a replay that ran out) has no throw to follow.
  void BeginTest() { pending_fill_.clear(); }

 private:
  void Write(const ThrowBatch& batch);
  void WritePendingFill();

  Vardello* program_;
  CsvLog* log_;
  std::function<int()> test_;
  std::function<void()> failed_;
  // The queue fill's throws drawn in the step of throw fill_throw_, not yet in the log.
  std::vector<DiceRoll> pending_fill_;
  std::int32_t fill_throw_ = 0;
};

}  // namespace vardello
