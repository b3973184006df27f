// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/csv_log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

#include "cli/sim_process.h"

namespace vardello {
namespace {

// The log takes the file's blocks ahead of its writes; once closed, the file takes no more
// room than its rows, whether it was written from the start or resumed.
TEST(CsvLogTest, AClosedLogTakesNoRoomBeyondItsRows) {
  testing::ScratchDir dir;
  const std::string path = dir.File("log.csv");
  const auto write_rows = [](CsvLog& log, std::int32_t from, std::int32_t count) {
    for (std::int32_t n = from; n < from + count; ++n) {
      log.Write(1, CountedMiss(n, static_cast<int>(n % 216), 7));
    }
  };
  const auto expect_tight = [&] {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // A file system's block rounding, and no more.
    EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512,
              static_cast<std::uint64_t>(st.st_size) + (1u << 20));
  };
  std::uint64_t bytes = 0;
  {
    CsvLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, error)) << error;
    write_rows(log, 1, 300000);  // several buffers' worth
    ASSERT_TRUE(log.Close(error)) << error;
    bytes = log.FlushedBytes();
  }
  expect_tight();
  {
    CsvLog log;
    std::string error;
    ASSERT_TRUE(log.Reopen(path, bytes, 300000, error)) << error;
    write_rows(log, 300001, 300000);
    ASSERT_TRUE(log.Close(error)) << error;
  }
  expect_tight();
}

// The file is written in pieces that end inside a row; what it holds of whole rows is what the
// log says, and a flush between (as a checkpoint makes), the end, or a write that fails part of
// the way leave the file at a whole row with every row before it.
TEST(CsvLogTest, TheFileEndsAtAWholeRowWhereverItsWritesEnd) {
  testing::ScratchDir dir;
  const std::string path = dir.File("log.csv");
  std::string rows = std::string(kCsvHeader) + "\n";
  std::int32_t next = 1;
  const auto write_rows = [&](CsvLog& log, std::int32_t count) {
    for (const std::int32_t end = next + count; next < end; ++next) {
      const CountedThrow miss = CountedMiss(next, static_cast<int>(next % 216), 7);
      log.Write(1, miss);
      rows += PlainCsvRow(1, miss);
    }
  };
  const auto expect_whole_rows = [&](std::uint64_t bytes) {
    const std::string file = testing::ReadFile(path);
    ASSERT_GE(file.size(), bytes);
    ASSERT_GT(bytes, 0u);
    EXPECT_EQ(file[bytes - 1], '\n');
    EXPECT_EQ(file.compare(0, bytes, rows, 0, bytes), 0);
  };
  {
    CsvLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, error)) << error;
    write_rows(log, 50000);  // past the first piece
    expect_whole_rows(log.FlushedBytes());
    ASSERT_TRUE(log.Flush());
    EXPECT_EQ(log.FlushedBytes(), rows.size());
    EXPECT_EQ(testing::ReadFile(path), rows);
    write_rows(log, 100000);  // on from a flush between two pieces' ends
    expect_whole_rows(log.FlushedBytes());
    ASSERT_TRUE(log.Close(error)) << error;
    EXPECT_EQ(testing::ReadFile(path), rows);
  }

  // A file that may grow no further than a little way into a piece: the write that reaches it
  // is cut short and the next one fails.
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  const std::uint64_t limit = rows.size() + (1u << 20) + 1000;
  struct rlimit small = before;
  small.rlim_cur = limit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  CsvLog log;
  std::string error;
  const bool reopened = log.Reopen(path, rows.size(), static_cast<std::uint64_t>(next - 1), error);
  write_rows(log, 100000);
  // As the failed write left it, before the log is closed.
  const std::string file = testing::ReadFile(path);
  const bool closed = log.Close(error);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_TRUE(reopened) << error;
  EXPECT_FALSE(closed);
  EXPECT_NE(error.find("cannot write the log: File too large"), std::string::npos) << error;
  EXPECT_EQ(testing::ReadFile(path), file);
  EXPECT_LE(file.size(), limit);
  EXPECT_GT(file.size(), limit - 1000 - (1u << 20));
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.back(), '\n');
  EXPECT_EQ(rows.compare(0, file.size(), file), 0);
}

}  // namespace
}  // namespace vardello
