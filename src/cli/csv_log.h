#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/vardello.h"

namespace vardello {

inline constexpr const char* kCsvHeader =
    "test,throw,die1,die2,die3,category,subcategory,map_number,range_number,first,second,hit";

// The --log file: one row per counted throw, written through a large buffer because a long
// test logs hundreds of millions of rows.
class CsvLog {
 public:
  CsvLog() = default;
  CsvLog(const CsvLog&) = delete;
  CsvLog& operator=(const CsvLog&) = delete;
  ~CsvLog();

  // Creates (or truncates) the file and writes the header; false with `error` set when the
  // file cannot be opened.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }

  // `test` is 1 for the first test action, 2 for the second, ...
  void Write(int test, const CountedThrow& counted);

  // Writes out what is buffered and closes the file; false with `error` set when any write
  // failed.
  bool Close(std::string& error);

 private:
  void Flush();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace vardello
