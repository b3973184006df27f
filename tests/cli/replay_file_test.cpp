/*
 * Checks how replay text turns into dice throws and which message each bad input gets. Most tests
 * hand a string to ParseText, which runs the parser on it and returns the outcome, the throws and
 * the message together. Faults in the text are reported with the source name and line number,
 * while a path that cannot be opened is reported with the path and the reason. The last test goes
 * through ReadReplayFile, with real paths in a scratch folder and with "-", which reads the stream
 * passed in.
 */
#include "cli/replay_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/sim_process.h"

namespace vardello {
namespace {

struct Parsed {
  bool ok = false;
  std::vector<DiceRoll> throws;
  std::string error;
};

Parsed ParseText(const std::string& text) {
  Parsed p;
  std::istringstream in(text);
  // The name t.txt is only a label for the messages; the bytes come from the string stream.
  p.ok = ParseReplay(in, "t.txt", p.throws, p.error);
  return p;
}

TEST(ReplayFileTest, ReadsThrowsInEverySeparatorAndLineEnding) {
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

// Having no throws is a success for the parser, not an error.
TEST(ReplayFileTest, EmptyAndCommentOnlyFilesHoldNoThrows) {
  for (const char* text : {"", "\n\n", "# nothing\r\n  # here\n", "\xEF\xBB\xBF"}) {
    const Parsed p = ParseText(text);
    EXPECT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.throws.empty());
  }
}

// A # opens a comment only as the first character after leading blanks, and a carriage return is
// accepted only right before the line feed.
TEST(ReplayFileTest, BadLinesAreNamedWithTheirLineNumber) {
  struct Case {
    std::string line;
    const char* says;  // a part of the message
  };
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
    // The bad line comes third, after a throw and a comment, so the expected number 3 shows that
    // comment lines are counted too.
    const Parsed p = ParseText("1 1 1\n# comment\n" + c.line + "\n2 2 2\n");
    EXPECT_FALSE(p.ok) << c.line;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(p.error.rfind("t.txt:3: ", 0), 0u) << c.line << " -> " << p.error;
    EXPECT_NE(p.error.find(c.says), std::string::npos) << c.line << " -> " << p.error;
  }
}

TEST(ReplayFileTest, RefusesBinaryDataAndEndlessLines) {
  std::string nul = "1 2 3\n4 5";
  // Appended as a character, because a NUL within the literal would end the string there.
  nul += '\0';
  nul += "6\n";
  Parsed p = ParseText(nul);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, "t.txt:2: a NUL byte: this is not a text file of throws");

  // Bytes of a compressed or executable file: refused on the first line, not read on.
  std::string binary = "\x1f\x8b\x08";
  for (int i = 0; i < 100000; ++i) binary += static_cast<char>(0x80 + i % 97);
  p = ParseText(binary);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error.rfind("t.txt:1: ", 0), 0u) << p.error;

  // With the limit of 4096, 4091 blanks and the five bytes of "1 2 3" fill a line exactly. It
  // passes with either line ending, so the ending does not count towards the limit.
  const std::string at_limit = std::string(kMaxReplayLineBytes - 5, ' ') + "1 2 3";
  p = ParseText(at_limit + "\r\n" + at_limit + "\n");
  EXPECT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.throws.size(), 2u);

  // One byte too many is refused even in a blank line.
  p = ParseText("1 2 3\n" + std::string(kMaxReplayLineBytes + 1, ' ') + "\n");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, "t.txt:2: a line longer than 4096 bytes: this is not a text file of throws");
  p = ParseText(std::string(10'000'000, '1'));
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find("t.txt:1: a line longer than"), std::string::npos);
}

TEST(ReplayFileTest, FilesThatCannotBeReadSaySo) {
  testing::ScratchDir dir;
  std::istringstream no_input;
  std::vector<DiceRoll> throws;
  std::string error;
  // On Linux a directory can be opened for reading, so a failed open alone would not reveal it.
  EXPECT_FALSE(ReadReplayFile(dir.path(), no_input, throws, error));
  EXPECT_EQ(error, dir.path() + ": is a directory, not a file of throws");

  EXPECT_FALSE(ReadReplayFile(dir.File("missing"), no_input, throws, error));
  EXPECT_EQ(error, dir.File("missing") + ": cannot open: No such file or directory");

  // A path through a plain file cannot be opened, even by root.
  const std::string plain = dir.Write("plain", "1 2 3\n");
  EXPECT_FALSE(ReadReplayFile(plain + "/throws", no_input, throws, error));
  EXPECT_EQ(error, plain + "/throws: cannot open: Not a directory");

  if (geteuid() != 0) {  // root reads a file whatever its mode
    const std::string locked = dir.Write("locked", "1 2 3\n");
    chmod(locked.c_str(), 0);
    EXPECT_FALSE(ReadReplayFile(locked, no_input, throws, error));
    EXPECT_EQ(error, locked + ": cannot open: Permission denied");
  }

  std::istringstream piped("6 5 4\n");
  ASSERT_TRUE(ReadReplayFile("-", piped, throws, error)) << error;
  // The failed calls above used the same vector, so equality also shows that nothing of theirs is
  // left in it.
  EXPECT_EQ(throws, std::vector<DiceRoll>{MakeRoll(6, 5, 4)});
}

}  // namespace
}  // namespace vardello
