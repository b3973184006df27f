#include "cli/csv_log.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace vardello {

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;
constexpr std::size_t kLongestRow = 128;  // twelve short fields and their commas

char* Put(char* out, std::int64_t value) { return std::to_chars(out, out + 24, value).ptr; }

}  // namespace

CsvLog::~CsvLog() {
  std::string ignored;
  Close(ignored);
}

bool CsvLog::Open(const std::string& path, std::string& error) {
  errno = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error = path + ": cannot write the log: " + std::strerror(errno);
    return false;
  }
  path_ = path;
  buffer_.resize(kBufferBytes);
  used_ = 0;
  const std::size_t header = std::strlen(kCsvHeader);
  std::memcpy(buffer_.data(), kCsvHeader, header);
  buffer_[header] = '\n';
  used_ = header + 1;
  return true;
}

void CsvLog::Write(int test, const CountedThrow& counted) {
  if (buffer_.size() - used_ < kLongestRow) Flush();
  char* out = buffer_.data() + used_;
  out = Put(out, test);
  *out++ = ',';
  out = Put(out, counted.throw_number);
  for (int k = 1; k <= 3; ++k) {
    *out++ = ',';
    out = Put(out, counted.dice(k));
  }
  *out++ = ',';
  out = Put(out, counted.category.primary);
  *out++ = ',';
  if (counted.category.sub != kNoCategory) out = Put(out, counted.category.sub);
  *out++ = ',';
  if (!counted.range.feed) out = Put(out, counted.range.map_number);
  *out++ = ',';
  if (!counted.range.feed) out = Put(out, counted.range.range_number);
  *out++ = ',';
  *out++ = counted.range.first ? '1' : '0';
  *out++ = ',';
  *out++ = counted.range.second ? '1' : '0';
  *out++ = ',';
  *out++ = counted.range.hit ? '1' : '0';
  *out++ = '\n';
  used_ = static_cast<std::size_t>(out - buffer_.data());
}

void CsvLog::Flush() {
  if (file_ == nullptr || used_ == 0) return;
  if (std::fwrite(buffer_.data(), 1, used_, file_) != used_) failed_ = true;
  used_ = 0;
}

bool CsvLog::Close(std::string& error) {
  if (file_ == nullptr) return true;
  Flush();
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) failed_ = true;
  const int saved = errno;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) {
    error = path_ + ": writing the log failed: " + std::strerror(saved != 0 ? saved : errno);
    return false;
  }
  return true;
}

}  // namespace vardello
