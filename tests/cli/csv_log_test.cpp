// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/csv_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace vardello
