// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/replay_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vardello {
namespace {

// Checks how dice throws are read from text: which lines hold throws, which are skipped, and how a
// bad one is reported. ParseText serves the tests of the line rules by giving a string to
// ReadAllThrows, while the later tests use ReplayFile::Open, with real files in a ScratchDir or a
// string stream in place of standard input. A regular file with a bad line is refused at opening.
// Input named "-" opens first, and its fault shows only when Next reaches the bad line.
struct Parsed {
  bool ok = false;
  std::vector<DiceRoll> throws;
  std::string error;
};

// The name t.txt only goes in front of the line number in messages; no such file is opened.
Parsed ParseText(const std::string& text) {
  Parsed p;
  std::istringstream in(text);
  p.ok = ReadAllThrows(in, "t.txt", p.throws, p.error);
  return p;
}

TEST(ReplayFileTest, ReadsThrowsInEverySeparatorAndLineEnding) {
  // The first three bytes are a UTF-8 byte order mark, which must be skipped or it would become
  // part of the first die. Blanks around a comma belong to that one separator, as in the line of
  // sixes.
  const Parsed p = ParseText(
      "\xEF\xBB\xBF"
      "3 5 1\n"
      "3,5,1\r\n"
      "  # a comment, 7 7 7\n"
      "\n"
      " \t \r\n"
      "3, 5, 1\n"
      "\t6\t6 ,\t6  \n"
      "#\n"
      "1 2 3");  // the last line needs no line ending
  ASSERT_TRUE(p.ok) << p.error;
  const std::vector<DiceRoll> expected = {MakeRoll(3, 5, 1), MakeRoll(3, 5, 1), MakeRoll(3, 5, 1),
                                          MakeRoll(6, 6, 6), MakeRoll(1, 2, 3)};
  EXPECT_EQ(p.throws, expected);
}

TEST(ReplayFileTest, EmptyAndCommentOnlyFilesHoldNoThrows) {
  // Having no throws is not an error at this level, even when the text is a byte order mark alone.
  for (const char* text : {"", "\n\n", "# nothing\r\n  # here\n", "\xEF\xBB\xBF"}) {
    const Parsed p = ParseText(text);
    EXPECT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.throws.empty());
  }
}

TEST(ReplayFileTest, BadLinesAreNamedWithTheirLineNumber) {
  struct Case {
    std::string line;
    const char* says;  // a part of the message
  };
  // When several dice are wrong the first is named: "0 3 7" reports die 1. Digits out of range are
  // a die with a wrong value, as in "12 3 4", but "-2" is no die at all. A '#' starts a comment
  // only at the front of a line, not behind a throw, and a carriage return is accepted only as
  // part of the line ending.
  const Case cases[] = {
      {"0 3 7", "die 1 is 0"},
      {"1 3 7", "die 3 is 7"},
      {"1 2", "2 dice"},
      {"4", "1 die"},
      {"1 2 3 4", "4 dice"},
      {"a b c", "'a' is not a die"},
      {"1 2 x3", "'x3' is not a die"},
      {"1 2 3 # why", "'#' is not a die"},
      {"12 3 4", "die 1 is 12"},
      {"1 -2 3", "'-2' is not a die"},
      {"1,,2,3", "two commas"},
      {",1,2,3", "comma before the first die"},
      {"1,2,3,", "comma after the last die"},
      {"1 2\r3", "carriage return"},
      {"1 2 3\x0c", "control character 0x0C"},
      {"1 2 \xC3\xA9", "'\xC3\xA9' is not a die"},
      {"1 2 \xFF", "not UTF-8"},
      {"1 2 \xC3", "not UTF-8"},
  };
  for (const Case& c : cases) {
    // The bad line is always the third, since the comment before it counts as a line too. The good
    // throw after it must not hide the fault.
    const Parsed p = ParseText("1 1 1\n# comment\n" + c.line + "\n2 2 2\n");
    EXPECT_FALSE(p.ok) << c.line;
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(p.error.rfind("t.txt:3: ", 0), 0u) << c.line << " -> " << p.error;
    EXPECT_NE(p.error.find(c.says), std::string::npos) << c.line << " -> " << p.error;
  }
}

// Lines in every form, many times over, so that lines lie across every boundary of the pieces
// the reader takes in: each is read as it would be alone.
TEST(ReplayFileTest, LinesAcrossTheReadersPiecesReadTheSame) {
  const std::vector<std::pair<std::string, bool>> forms = {
      {"1 2 3\n", true},   {"4,5,6\r\n", true},
      {"6\t1\t2\n", true}, {"# 7 7 7\n", false},
      {"\n", false},       {"  3 , 3 4\n", true},
      {"2,2,2\n", true},   {"5 \xC3\xA9t\xC3\xA9\n", false}};
  std::string text;
  std::vector<DiceRoll> expected;
  for (int i = 0; i < 60000; ++i) {
    const auto& [line, holds] = forms[static_cast<std::size_t>(i * 7 % 11 % forms.size())];
    if (!holds && line[0] == '5') {
      text += "# " + line;  // a comment may hold any text
      continue;
    }
    text += line;
    if (holds) {
      std::vector<int> dice;
      for (char c : line) {
        if (c >= '1' && c <= '6') dice.push_back(c - '0');
      }
      expected.push_back(MakeRoll(dice[0], dice[1], dice[2]));
    }
  }
  const Parsed p = ParseText(text + "0 1 1\n");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.throws, expected);
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_EQ(p.error, "t.txt:" + std::to_string(lines + 1) + ": die 1 is 0: a die shows 1 to 6");
}

// A log the runner wrote replays its dice columns; its rows are checked as strictly as lines.
TEST(ReplayFileTest, ReadsTheLogTheRunnerWrites) {
  const std::string header = std::string(kLogHeader) + "\n";
  const Parsed p = ParseText(header +
                             "1,1,2,6,3,5,10,8,8,0,0,0\n"
                             "# a comment\n"
                             "\n"
                             "1,2,6,5,1,1,,,,0,0,0\r\n"
                             "2,1,4,4,4,3,,12,13,1,0,1");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.throws,
            (std::vector<DiceRoll>{MakeRoll(2, 6, 3), MakeRoll(6, 5, 1), MakeRoll(4, 4, 4)}));

  struct Case {
    std::string row;
    const char* says;
  };
  const Case cases[] = {
      {"1,1,2,7,3,5,10,8,8,0,0,0", "column die2 is '7': a die shows 1 to 6"},
      {"1,1,2,,3,5,10,8,8,0,0,0", "column die2 is '': a die shows 1 to 6"},
      {"1,1,2,66,3,5,10,8,8,0,0,0", "column die2 is '66'"},
      {"1,1,2,6,3,x,10,8,8,0,0,0", "column category is 'x': a column of the log holds a whole"},
      {"1,1,2,6,3,5,10,8,8,0,0", "11 columns: a row of the log has 12, as its header names"},
      {"1,1,2,6,3,5,10,8,8,0,0,0,0", "13 columns"},
      {"2 6 3", "1 column:"},
      {"1,1,2,6,3,5,10,8,8,0,0,0\x01", "control character 0x01"},
  };
  for (const Case& c : cases) {
    const Parsed bad = ParseText(header + "1,1,1,1,1,2,,1,1,0,0,0\n" + c.row + "\n");
    EXPECT_FALSE(bad.ok) << c.row;
    EXPECT_EQ(bad.error.rfind("t.txt:3: ", 0), 0u) << c.row << " -> " << bad.error;
    EXPECT_NE(bad.error.find(c.says), std::string::npos) << c.row << " -> " << bad.error;
  }
  // The header is a header only before the first throw.
  const Parsed late = ParseText("1 2 3\n" + header);
  EXPECT_NE(late.error.find("t.txt:2: 'test' is not a die"), std::string::npos) << late.error;
}

// A log row is taken at once when it is in its usual form and byte by byte otherwise (a CRLF
// row always goes that way): rows of every length, each with a byte changed, read the same
// with either line ending, throws and faults alike.
TEST(ReplayFileTest, LogRowsReadTheSameEitherWay) {
  std::mt19937 random(17);
  const std::string bytes = ",,,0123456789 x\n";
  for (int round = 0; round < 4000; ++round) {
    std::vector<std::string> rows;
    for (int k = 0; k < 4; ++k) {
      std::string row = std::to_string(1 + random() % 12) + "," +
                        std::to_string(random() % (k == 2 ? 2000000000u : 1000u)) + ",";
      for (int die = 0; die < 3; ++die) row += std::to_string(1 + random() % 6) + ",";
      row += std::string(random() % 40, '7') + ",,3,38," + (random() % 2 ? "1" : "") + ",0,1";
      rows.push_back(row);
    }
    std::string& changed = rows[1 + random() % 3];
    changed[random() % changed.size()] = bytes[random() % bytes.size()];
    std::string lf = std::string(kLogHeader) + "\n";
    std::string crlf = std::string(kLogHeader) + "\r\n";
    for (const std::string& row : rows) {
      lf += row + "\n";
      crlf += row + "\r\n";
    }
    const Parsed a = ParseText(lf);
    const Parsed b = ParseText(crlf);
    ASSERT_EQ(a.error, b.error) << lf;
    ASSERT_EQ(a.throws, b.throws) << lf;
  }
}

TEST(ReplayFileTest, RefusesBinaryDataAndLongThrowLines) {
  std::string nul = "1 2 3\n4 5";
  // Appended as a character because a string literal assigned here would end at its first NUL.
  nul += '\0';
  nul += "6\n";
  Parsed p = ParseText(nul);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, "t.txt:2: a NUL byte: this is not a text file of throws");

  // Bytes of a compressed or executable file: refused on the first line.
  std::string binary = "\x1f\x8b\x08";
  // The bytes run from 0x80 to 0xE0 and so never hold a line feed: however long, the data is all
  // one line.
  for (int i = 0; i < 100000; ++i) binary += static_cast<char>(0x80 + i % 97);
  p = ParseText(binary);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error.rfind("t.txt:1: ", 0), 0u) << p.error;

  // Five bytes of throw behind the blanks make exactly 4096, the longest throw line allowed. The
  // line ending is not counted, as the first of the two lines ends in two more bytes and still
  // passes.
  const std::string at_limit = std::string(kMaxThrowLineBytes - 5, ' ') + "1 2 3";
  p = ParseText(at_limit + "\r\n" + at_limit + "\n");
  EXPECT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.throws.size(), 2u);

  // One blank more makes 4097 bytes, which is refused.
  p = ParseText("1 2 3\n" + std::string(kMaxThrowLineBytes - 4, ' ') + "1 2 3\n");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error,
            "t.txt:2: a throw line longer than 4096 bytes: this is not a text file of throws");
  p = ParseText(std::string(10'000'000, '1'));
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error.rfind("t.txt:1: a throw line longer than", 0), 0u) << p.error;
}

TEST(ReplayFileTest, BlankAndCommentLinesOfAnyLengthAreSkipped) {
  // A megabyte of blanks, a megabyte of comment (with UTF-8 cut across the reader's pieces),
  // and lines that end on every side of the reader's 64 KiB pieces.
  std::string text = std::string(1 << 20, ' ') + "\r\n1 2 3\n#";
  for (int i = 0; i < (1 << 20) / 2; ++i) text += "\xC3\xA9";
  text += "\n";
  std::vector<DiceRoll> expected = {MakeRoll(1, 2, 3)};
  for (int i = 0; i < 300; ++i) {
    // The lengths spread from 0 to below 70,000, so some pass 65,536: i = 70 gives 69,790. Even
    // steps make a blank line of tabs, odd ones a comment.
    text += std::string(static_cast<std::size_t>(i * 997 % 70000), i % 2 == 0 ? '\t' : '#');
    // The dice change with i, so a lost or misplaced throw shows up in the comparison: i = 7 gives
    // "2 4 2".
    text += "\n" + std::to_string(i % 6 + 1) + " 4 " + std::to_string((i / 6) % 6 + 1) + "\n";
    expected.push_back(MakeRoll(i % 6 + 1, 4, (i / 6) % 6 + 1));
  }
  Parsed p = ParseText(text);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.throws, expected);

  // A long comment still has to be text.
  p = ParseText("# " + std::string(100000, 'x') + "\xFF\n1 2 3\n");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, "t.txt:1: bytes that are not UTF-8 text: this is not a text file of throws");
}

// A fresh directory for one test's files, removed with its contents at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp replaces the six X characters in the buffer it is given and returns that buffer, so
    // the pattern must be a modifiable string.
    std::string pattern = ::testing::TempDir() + "replay_reader_XXXXXX";
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    // The calls that take an error code do not throw for file system errors, which would end the
    // program from a destructor. The owner's rights are restored first because a directory without
    // them could not be emptied.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the caller gets its path. Binary mode keeps line endings as given.
    std::ofstream(File(name), std::ios::binary) << bytes;
    return File(name);
  }

 private:
  std::string path_;
};

TEST(ReplayFileTest, ARegularFileIsCheckedWhenItIsOpened) {
  ScratchDir dir;
  std::istringstream no_input;
  std::string error;
  const std::string bad = dir.Write("bad", "1 2 3\n4 5 6\n\n4 5 7\n");
  EXPECT_EQ(ReplayFile::Open(bad, no_input, error), nullptr);
  EXPECT_EQ(error, bad + ":4: die 3 is 7: a die shows 1 to 6");

  const std::string good = dir.Write("good", "# two\n1 2 3\n4 5 6");
  std::unique_ptr<ReplayFile> file = ReplayFile::Open(good, no_input, error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_TRUE(file->CheckedAhead());
  EXPECT_EQ(file->TotalThrows(), 2u);
  // The checking pass consumed nothing: the throws come from the start.
  RandomSource source = RandomSource::FromThrowStream(*file);
  EXPECT_FALSE(source.ReplayAtEnd());
  EXPECT_FALSE(source.ReplayAtEnd());  // looking ahead takes no throw
  EXPECT_EQ(source.NextThrow(), MakeRoll(1, 2, 3));
  EXPECT_EQ(source.NextThrow(), MakeRoll(4, 5, 6));
  EXPECT_TRUE(source.ReplayAtEnd());
  EXPECT_THROW(source.NextThrow(), ReplayExhausted);
  EXPECT_EQ(source.ReplayConsumed(), 2u);
  // Running out of throws is not a failure of the file.
  EXPECT_FALSE(file->Failed());
}

TEST(ReplayFileTest, StandardInputIsCheckedAsItIsRead) {
  // It cannot be read twice: its good throws come first, then the bad line ends them, and the
  // fault tells that end from the end of the input.
  std::istringstream piped("6 5 4\n1 1 1\n1 1 x\n2 2 2\n");
  std::string error;
  std::unique_ptr<ReplayFile> file = ReplayFile::Open("-", piped, error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_FALSE(file->CheckedAhead());
  // The number of throws cannot be told before the stream has been read.
  EXPECT_FALSE(file->TotalThrows());
  std::vector<DiceRoll> throws;
  DiceRoll roll;
  while (file->Next(roll)) throws.push_back(roll);
  EXPECT_EQ(throws, (std::vector<DiceRoll>{MakeRoll(6, 5, 4), MakeRoll(1, 1, 1)}));
  EXPECT_TRUE(file->Failed());
  EXPECT_EQ(file->Error(),
            "-:3: 'x' is not a die: a throw is three dice 1 to 6 separated by "
            "spaces, tabs or commas");
  // A fault is final: the good throw behind the bad line is never given.
  EXPECT_FALSE(file->Next(roll));

  std::istringstream clean("6 5 4\n");
  file = ReplayFile::Open("-", clean, error);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->Next(roll));
  EXPECT_FALSE(file->Next(roll));
  EXPECT_FALSE(file->Failed());
}

TEST(ReplayFileTest, FilesThatCannotBeReadSaySo) {
  ScratchDir dir;
  std::istringstream no_input;
  std::string error;
  // Opening a directory for reading can succeed on Unix systems, so a failed open alone would not
  // catch this case.
  EXPECT_EQ(ReplayFile::Open(dir.path(), no_input, error), nullptr);
  EXPECT_EQ(error, dir.path() + ": is a directory, not a file of throws");

  EXPECT_EQ(ReplayFile::Open(dir.File("missing"), no_input, error), nullptr);
  // The part after "cannot open: " is the system's own text for the error.
  EXPECT_EQ(error, dir.File("missing") + ": cannot open: No such file or directory");

  // A path through a plain file cannot be opened, even by root.
  const std::string plain = dir.Write("plain", "1 2 3\n");
  EXPECT_EQ(ReplayFile::Open(plain + "/throws", no_input, error), nullptr);
  EXPECT_EQ(error, plain + "/throws: cannot open: Not a directory");

  if (geteuid() != 0) {  // root reads a file whatever its mode
    const std::string locked = dir.Write("locked", "1 2 3\n");
    // Mode 0 shuts out the owner as well. The file can still be removed afterwards, since that
    // depends on the rights of its directory.
    chmod(locked.c_str(), 0);
    EXPECT_EQ(ReplayFile::Open(locked, no_input, error), nullptr);
    EXPECT_EQ(error, locked + ": cannot open: Permission denied");
  }
}

}  // namespace
}  // namespace vardello
