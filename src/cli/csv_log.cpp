// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/csv_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vardello {

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;
// The file's blocks are taken this far ahead of what is written: taken in one go, they cost
// the writes less than block by block as each write reaches them.
constexpr off_t kReserveAhead = off_t{32} << 20;

// The log file open now and the length of its whole rows, for the signal handler.
std::atomic<int> open_log_fd{-1};
std::atomic<long long> whole_rows_bytes{0};
static_assert(std::atomic<long long>::is_always_lock_free);

}  // namespace

CsvLog::~CsvLog() {
  // A destructor cannot report a failed last write, so a caller that needs to know calls Close
  // first.
  std::string ignored;
  Close(ignored);
}

bool CsvLog::Open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = path + ": cannot write the log: " + std::strerror(errno);
    return false;
  }
  fd_ = fd;
  path_ = path;
  buffer_.resize(kBufferBytes);
  const std::size_t header = std::strlen(kCsvHeader);
  std::memcpy(buffer_.data(), kCsvHeader, header);
  buffer_[header] = '\n';
  used_ = header + 1;
  open_log_fd.store(fd_);
  // Zero, because the header is still only in the buffer: a cut now leaves an empty file.
  whole_rows_bytes.store(0);
  return true;
}

void CsvLog::OpenStream(std::ostream& out) {
  // The stream is borrowed and must outlive the log. No descriptor is published, so CutBackForExit
  // leaves it alone.
  stream_ = &out;
  path_ = "standard output";
  buffer_.resize(kBufferBytes);
  const std::size_t header = std::strlen(kCsvHeader);
  std::memcpy(buffer_.data(), kCsvHeader, header);
  buffer_[header] = '\n';
  used_ = header + 1;
}

bool CsvLog::Reopen(const std::string& path, std::uint64_t bytes, std::uint64_t rows,
                    std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot reopen the log: " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Checked before the cut, because ftruncate would lengthen a shorter file with zero bytes.
  if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) < bytes) {
    error = path + ": the log holds fewer bytes than the checkpoint says it did (" +
            std::to_string(bytes) + "): it is not this run's log";
    ::close(fd);
    return false;
  }
  // Rows written after the checkpoint (and a torn last row) go: the resumed run writes them
  // again.
  if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0 ||
      ::lseek(fd, static_cast<off_t>(bytes), SEEK_SET) < 0) {
    error = path + ": cannot cut the log back to the checkpoint: " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  buffer_.resize(kBufferBytes);
  // No header is buffered here: the bytes kept are taken to begin with it.
  used_ = 0;
  rows_ = rows;
  flushed_bytes_ = bytes;
  open_log_fd.store(fd_);
  whole_rows_bytes.store(static_cast<long long>(bytes));
  return true;
}

void CsvLog::Write(int test, const CountedThrow& counted) {
  if (failed_) return;
  if (buffer_.size() - used_ < CsvRowMaker::kRoom && !Flush()) return;
  char* const at = buffer_.data() + used_;
  used_ += static_cast<std::size_t>(rows_maker_.Put(at, test, counted) - at);
  ++rows_;
}

void CsvLog::Write(int test, const ThrowBatch& batch) {
  const CountedThrow* counted = batch.counted;
  std::size_t k = 0;
  while (k < batch.size && !failed_) {
    if (buffer_.size() - used_ < CsvRowMaker::kRoom && !Flush()) return;
    // As many rows as surely fit, without a look at the room before each.
    const std::size_t fit = (buffer_.size() - used_) / CsvRowMaker::kRoom;
    const std::size_t end = std::min(batch.size, k + fit);
    rows_ += end - k;
    char* const begin = buffer_.data() + used_;
    char* const at = rows_maker_.PutBatch(begin, test, batch, k, end, counted);
    k = end;
    used_ += static_cast<std::size_t>(at - begin);
  }
}

void CsvLog::WriteFill(int test, const DiceRoll& dice) {
  if (failed_) return;
  if (buffer_.size() - used_ < CsvRowMaker::kRoom && !Flush()) return;
  char* const at = buffer_.data() + used_;
  used_ += static_cast<std::size_t>(PutFillRow(at, test, dice) - at);
  ++rows_;
}

void CsvLog::Reserve() {
  const auto end = static_cast<off_t>(flushed_bytes_ + used_);
  if (!reserving_ || end <= reserved_) return;
  // Beyond the end of the file, which keeps its length: a file system that cannot do it, or
  // has no room, is written as before (and the writes report a full disk).
  const off_t from = static_cast<off_t>(flushed_bytes_);
  if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, from, end - from + kReserveAhead) != 0) {
    reserving_ = false;
    return;
  }
  reserved_ = end + kReserveAhead;
}

void CsvLog::GiveBackReserve() {
  // Cutting the file to its own length frees the blocks taken beyond it.
  if (fd_ >= 0 && reserved_ > static_cast<off_t>(flushed_bytes_) &&
      ::ftruncate(fd_, static_cast<off_t>(flushed_bytes_)) == 0) {
    reserved_ = 0;
  }
}

void CsvLog::Fail(int error) { Fail(std::string(std::strerror(error != 0 ? error : EIO))); }

void CsvLog::Fail(const std::string& reason) {
  failed_ = true;
  error_ = path_ + ": cannot write the log: " + reason;
  used_ = 0;
  if (fd_ >= 0) {
    // What a failed write put in the file may end inside a row: cut it off.
    if (::ftruncate(fd_, static_cast<off_t>(flushed_bytes_)) == 0) {
      ::lseek(fd_, static_cast<off_t>(flushed_bytes_), SEEK_SET);
    }
  }
}

bool CsvLog::Flush() {
  if (failed_) return false;
  if (used_ == 0) return true;
  if (stream_ != nullptr) {
    errno = 0;
    stream_->write(buffer_.data(), static_cast<std::streamsize>(used_));
    stream_->flush();
    if (!*stream_) {
      Fail(errno);
      return false;
    }
  } else if (fd_ >= 0) {
    Reserve();
    std::size_t done = 0;
    while (done < used_) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(errno);
        return false;
      }
      if (n == 0) {
        Fail(ENOSPC);
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    // Writes to a file whose name (or folder) was removed succeed, into a file nobody can
    // open again: the rows would be lost without a word.
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_nlink == 0) {
      Fail(std::string("the file was removed"));
      return false;
    }
  } else {
    return true;
  }
  flushed_bytes_ += used_;
  used_ = 0;
  whole_rows_bytes.store(static_cast<long long>(flushed_bytes_));
  return true;
}

bool CsvLog::Close(std::string& error) {
  if (!IsOpen()) return true;
  Flush();
  if (fd_ >= 0) {
    GiveBackReserve();
    open_log_fd.store(-1);
    if (::close(fd_) != 0 && !failed_) Fail(errno);
    fd_ = -1;
  }
  stream_ = nullptr;
  if (failed_) {
    error = error_;
    return false;
  }
  return true;
}

void CsvLog::CutBackForExit() {
  const int fd = open_log_fd.load();
  if (fd >= 0) {
    // The header and rows written out are whole; only a write under way can tear a row.
    if (::ftruncate(fd, static_cast<off_t>(whole_rows_bytes.load())) != 0) {
      // Nothing more can be done on the way out.
    }
  }
}

ThrowLogger::ThrowLogger(Vardello& program, CsvLog& log, std::function<int()> test,
                         std::function<void()> failed)
    : program_(&program), log_(&log), test_(std::move(test)), failed_(std::move(failed)) {
  program.Range().fill_observer = [this](const DiceRoll& dice) {
    if (pending_fill_.empty()) fill_throw_ = program_->Settings().RollNumber;
    pending_fill_.push_back(dice);
  };
  program.throw_observer = [this](const CountedThrow& counted) {
    log_->Write(test_(), counted);
    WritePendingFill();
  };
  program.throw_batch_observer = [this](const ThrowBatch& batch) { Write(batch); };
}

void ThrowLogger::Write(const ThrowBatch& batch) {
  const std::int32_t at = fill_throw_ - batch.first_number;
  if (!pending_fill_.empty() && at >= 0 && static_cast<std::size_t>(at) < batch.size) {
    // The rows up to the throw that drew the fill, the fill, then the rest.
    ThrowBatch head = batch;
    head.size = static_cast<std::size_t>(at) + 1;
    ThrowBatch tail = batch;
    tail.first_number += at + 1;
    tail.cells += head.size;
    tail.size -= head.size;
    const auto in_head = static_cast<std::size_t>(
        std::count(head.cells, head.cells + head.size, ThrowBatch::kCounted));
    head.counted_size = std::min(in_head, batch.counted_size);
    tail.counted += head.counted_size;
    tail.counted_size -= head.counted_size;
    log_->Write(test_(), head);
    WritePendingFill();
    log_->Write(test_(), tail);
  } else {
    log_->Write(test_(), batch);
  }
  if (log_->Failed()) [[unlikely]] {
    failed_();
  }
}

void ThrowLogger::WritePendingFill() {
  const int test = test_();
  for (const DiceRoll& dice : pending_fill_) log_->WriteFill(test, dice);
  pending_fill_.clear();
  if (log_->Failed()) [[unlikely]] {
    failed_();
  }
}

}  // namespace vardello
