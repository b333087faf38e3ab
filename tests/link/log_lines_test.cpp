// The log text cut at its END line and turned into the bytes of the log file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "link/log_transfer.h"
#include "log_file_bytes.h"

namespace vantrel::link {
namespace {

using testing::LogFileBytes;

struct LinesCase {
  const char* name;
  std::string logText;
  std::int32_t offsetHours;
  std::string fileBytes;
};

TEST(LogLines, RecordsBecomeFileLines) {
  const LinesCase cases[] = {
      {"a record at 9 h", "86400,DI1 ON\r\n", 9, "2000/01/02 09:00:00 DI1 ON\r\n"},
      {"a record at 0 h", "86400,DI1 ON\r\n", 0, "2000/01/02 00:00:00 DI1 ON\r\n"},
      {"blanks around the fields, a comma in the text", "  86400 ,  alarm, DO2  \r\n", 0,
       "2000/01/02 00:00:00 alarm, DO2\r\n"},
      {"last line without CR LF", "5,x", 0, "2000/01/01 00:00:05 x\r\n"},
      {"LOGGET and an empty line are skipped", "LOGGET\r\n\r\n7,a\r\n", 0,
       "2000/01/01 00:00:07 a\r\n"},
      {"empty time field", ",no time\r\n", 0, "2000/01/01 00:00:00 no time\r\n"},
      {"time field -1", "-1,last\r\n", 0, "2136/02/07 06:28:15 last\r\n"},
      {"time field of the last device time", "4294967295,last\r\n", 0,
       "2136/02/07 06:28:15 last\r\n"},
      {"time field above 2^31", "2147483648,x\r\n", 0, "2068/01/19 03:14:08 x\r\n"},
      {"time fields beyond 32 bits wrap", "4294967296,x\r\n 4294967297 ,y\r\n", 0,
       "2000/01/01 00:00:00 x\r\n2000/01/01 00:00:01 y\r\n"},
      {"time fields of seven, eight and nine digits", "1234567,a\r\n12345678,b\r\n123456789,c\r\n",
       0, "2000/01/15 06:56:07 a\r\n2000/05/22 21:21:18 b\r\n2003/11/29 21:33:09 c\r\n"},
      {"a time field of seventeen digits wraps", "99999998430674951,x\r\n", 0,
       "2000/01/01 00:00:07 x\r\n"},
      {"time fields with a letter or a colon among their first eight bytes",
       "1234567x9,y\r\n1234567:9,z\r\n", 0, "2000/01/15 06:56:07 y\r\n2000/01/15 06:56:07 z\r\n"},
      {"time field with trailing letters", "12ab,x\r\n", 0, "2000/01/01 00:00:12 x\r\n"},
      {"time field with a plus sign", "+12,x\r\n", 0, "2000/01/01 00:00:12 x\r\n"},
      {"time field that is not a number", "abc,x\r\n", 0, "2000/01/01 00:00:00 x\r\n"},
      {"ideographic spaces are no white space", "3,\xE3\x80\x80text\xE3\x80\x80\r\n", 0,
       "2000/01/01 00:00:03 \xE3\x80\x80text\xE3\x80\x80\r\n"},
      {"the six white-space bytes are trimmed", "4,\t\v\f x y \r\f\v\t\r\n", 0,
       "2000/01/01 00:00:04 x y\r\n"},
      {"empty text", "4,  \t \r\n", 0, "2000/01/01 00:00:04 \r\n"},
      {"nothing after the comma", "4,", 0, "2000/01/01 00:00:04 \r\n"},
      {"lone CR and LF do not end a line", "1,a\rb\nc\r\n2,d\n3,e\r\n", 0,
       "2000/01/01 00:00:01 a\rb\nc\r\n2000/01/01 00:00:02 d\n3,e\r\n"},
      {"a lone CR far into a long text ends no line", "2,0123456789012345678901234\r5\r\n", 0,
       "2000/01/01 00:00:02 0123456789012345678901234\r5\r\n"},
      {"control bytes other than the six stay at the ends", "1,\x01a\x1f\r\n", 0,
       "2000/01/01 00:00:01 \x01a\x1f\r\n"},
      {"lines without a comma are skipped", "x\r\n1,a\r\nno comma\r\n\r\n2,b\r\n", 0,
       "2000/01/01 00:00:01 a\r\n2000/01/01 00:00:02 b\r\n"},
      {"bytes above ASCII pass unchanged", "1,\x83\x65\x83\x58\x83\x67 \xFF\x80\r\n", 0,
       "2000/01/01 00:00:01 \x83\x65\x83\x58\x83\x67 \xFF\x80\r\n"},
      {"offset across the year", "0,a\r\n86399,b\r\n", -1,
       "1999/12/31 23:00:00 a\r\n2000/01/01 22:59:59 b\r\n"},
      {"no records", "LOGGET\r\n\r\n", 0, ""},
      {"nothing at all", "", 0, ""},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LogFileBytes(c.logText, c.offsetHours), c.fileBytes);
  }
}

TEST(LogLines, CutAtTheEndLineOnly) {
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"END\r\n", ""},
      {"END\r\n5,a\r\n", ""},
      {"5,a\r\nEND\r\n7,b\r\n", "5,a\r\n"},
      {"5,a\r\nEND\r\n7,b\r\nEND\r\n", "5,a\r\n"},
      // Text that ends in END is no END line.
      {"5,BACKEND\r\n6,SEND\r\n7,WEEKEND\r\n", "5,BACKEND\r\n6,SEND\r\n7,WEEKEND\r\n"},
      {"5,BACKEND\r\nEND\r\n", "5,BACKEND\r\n"},
      {"5,a\nEND\r\n", "5,a\nEND\r\n"},  // a lone LF ends no line
      {"5,a\r\nEND", "5,a\r\nEND"},      // END without its CR LF
      {"5,a\r\nENDX\r\n", "5,a\r\nENDX\r\n"},
      {"5,a\r\n", "5,a\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    std::string text = c.before;
    CutLogText(text);
    EXPECT_EQ(text, c.after);
  }
}

TEST(LogLines, RecordsEndingInEndAreAllSaved) {
  std::string text = "4,APPEND\r\n5,BACKEND\r\n6,SEND\r\n7,WEEKEND\r\n8,DI1 ON\r\n";
  CutLogText(text);
  EXPECT_EQ(LogFileBytes(text, 0),
            "2000/01/01 00:00:04 APPEND\r\n"
            "2000/01/01 00:00:05 BACKEND\r\n"
            "2000/01/01 00:00:06 SEND\r\n"
            "2000/01/01 00:00:07 WEEKEND\r\n"
            "2000/01/01 00:00:08 DI1 ON\r\n");
}

// The file line of record "i,event i" at offset 0, with the date and time of
// day worked out here by hand: i seconds after 2000/01/01 00:00:00 (i stays
// within January).
std::string EventLine(int i) {
  char line[64];
  std::snprintf(line, sizeof line, "2000/01/%02d %02d:%02d:%02d event %d\r\n", 1 + i / 86400,
                i % 86400 / 3600, i % 3600 / 60, i % 60, i);
  return line;
}

// Empty when the texts are equal, else where they first differ and what
// stands there: a failure names the place instead of printing megabytes.
std::string Difference(const std::string& actual, const std::string& expected) {
  if (actual == expected) {
    return std::string();
  }
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  const std::size_t at = static_cast<std::size_t>(a - actual.begin());
  return "at byte " + std::to_string(at) + ": " + ::testing::PrintToString(actual.substr(at, 40)) +
         " instead of " + ::testing::PrintToString(expected.substr(at, 40));
}

// Logs large enough to be written in many pieces (and, from a megabyte on,
// by a thread of the writer's own), with a record longer than a whole piece.
TEST(LogLines, LargeLogsAreWrittenWhole) {
  for (int records : {20000, 200000}) {
    SCOPED_TRACE(records);
    std::string text = "LOGGET\r\n";
    std::string expected;
    for (int i = 0; i < records; ++i) {
      text += std::to_string(i) + ",event " + std::to_string(i) + "\r\n";
      expected += EventLine(i);
      if (i == records / 2) {
        const std::string longText(300 * 1024, 'L');
        text += "7," + longText + "\r\n";
        expected += "2000/01/01 00:00:07 " + longText + "\r\n";
      }
    }
    EXPECT_EQ(Difference(LogFileBytes(text, 0), expected), "");
  }
}

// A large log is made into lines in parts cut at line ends. Lines of 15
// bytes with a lone CR and a lone LF in their text, after a first line
// without a record of 2 to 16 bytes: every byte of a line falls on a cut
// somewhere, and no line may be split, lost or doubled at one.
TEST(LogLines, LinesStayWholeWhereverALargeLogIsCut) {
  for (int firstLength = 2; firstLength <= 16; ++firstLength) {
    SCOPED_TRACE(firstLength);
    std::string text(static_cast<std::size_t>(firstLength - 2), 'x');
    text += "\r\n";
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
      char line[32];
      std::snprintf(line, sizeof line, "%05d,a\rb\nc d\r\n", i % 86400);  // 15 bytes
      text += line;
      std::snprintf(line, sizeof line, "2000/01/01 %02d:%02d:%02d a\rb\nc d\r\n", i % 86400 / 3600,
                    i % 3600 / 60, i % 60);
      expected += line;
    }
    ASSERT_EQ(Difference(LogFileBytes(text, 0), expected), "");
  }
}

TEST(LogLines, LargeLogWriteFailureIsReported) {
  std::FILE* file = std::fopen("/dev/full", "wb");
  ASSERT_NE(file, nullptr);
  std::string text;
  for (int i = 0; i < 200000; ++i) {
    text += std::to_string(i) + ",event\r\n";
  }
  errno = 0;
  EXPECT_FALSE(WriteLogLines(text, 0, file));
  EXPECT_EQ(errno, ENOSPC);  // the reason reaches the caller's thread
  EXPECT_TRUE(text.empty());
  std::fclose(file);
}

TEST(LogLines, WriteFailureIsReported) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /dev/full, a device that refuses every write; Windows has none";
#else
  // Unbuffered, the first line fails at once; buffered, only at the flush.
  for (bool buffered : {false, true}) {
    SCOPED_TRACE(buffered ? "buffered" : "unbuffered");
    std::FILE* file = std::fopen("/dev/full", "wb");
    ASSERT_NE(file, nullptr);
    if (!buffered) {
      std::setvbuf(file, nullptr, _IONBF, 0);
    }
    std::string text = "1,a\r\n2,b\r\n";
    EXPECT_FALSE(WriteLogLines(text, 0, file));
    EXPECT_TRUE(text.empty());
    std::fclose(file);
  }
#endif
}

TEST(LogLines, WritingStopsAtTheFailedLine) {
#ifdef _WIN32
  GTEST_SKIP() << "needs fmemopen, a file in a fixed piece of memory; Windows has none";
#else
  // Room for one line and a half: the second line fails, the third is not tried.
  char memory[40] = {};
  std::FILE* file = fmemopen(memory, sizeof memory, "wb");
  ASSERT_NE(file, nullptr);
  std::setvbuf(file, nullptr, _IONBF, 0);
  std::string text = "1,a\r\n2,b\r\n3,c\r\n";
  EXPECT_FALSE(WriteLogLines(text, 0, file));
  std::fclose(file);
  EXPECT_EQ(std::string(memory, 23), "2000/01/01 00:00:01 a\r\n");
  EXPECT_EQ(std::string(memory, sizeof memory).find("00:00:03"), std::string::npos);
#endif
}

TEST(LogLines, LogGetRequest) {
  EXPECT_EQ(MakeLogGetRequest(0, 250), "LOGGET\r\n0,250\r\nEND\r\n\r\n");
  EXPECT_EQ(MakeLogGetRequest(0, 0), "LOGGET\r\n0,0\r\nEND\r\n\r\n");
  EXPECT_EQ(MakeLogGetRequest(0, -5), "LOGGET\r\n0,-5\r\nEND\r\n\r\n");
  EXPECT_EQ(MakeLogGetRequest(-2147483647 - 1, 2147483647),
            "LOGGET\r\n-2147483648,2147483647\r\nEND\r\n\r\n");
}

}  // namespace
}  // namespace vantrel::link
