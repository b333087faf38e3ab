// csv and jsonl are made from the records as the log rule cuts the reply:
// lines end at CR LF only, so a lone CR or LF stays inside a record's text.
#include "cli/log_formats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::cli {
namespace {

struct FormatCase {
  const char* name;
  std::string logText;  // the fetched text, cut at END
  std::string csv;      // the whole csv file
  std::string jsonl;    // the whole jsonl file
};

const FormatCase kCases[] = {
    {"LoneLfAndEmptyLineInsideOneRecord", "8,a\n\nb",
     "time,text\r\n2000/01/01 00:00:08,\"a\n\nb\"\r\n",
     "{\"time\":\"2000/01/01 00:00:08\",\"text\":\"a\\n\\nb\"}\n"},
    {"LoneCrInsideARecord", "1,x\ry\r\n2,z\r\n",
     "time,text\r\n2000/01/01 00:00:01,\"x\ry\"\r\n2000/01/01 00:00:02,z\r\n",
     "{\"time\":\"2000/01/01 00:00:01\",\"text\":\"x\\ry\"}\n"
     "{\"time\":\"2000/01/01 00:00:02\",\"text\":\"z\"}\n"},
    {"EmptyLinesAndLinesWithoutCommaCarryNothing", "LOGGET\r\n\r\n\r\n7,a\r\nno comma\r\n",
     "time,text\r\n2000/01/01 00:00:07,a\r\n",
     "{\"time\":\"2000/01/01 00:00:07\",\"text\":\"a\"}\n"},
    {"CommasAndQuotesInTheText", " 86400 , say \"hi\", DO2 \r\n",
     "time,text\r\n2000/01/02 00:00:00,\"say \"\"hi\"\", DO2\"\r\n",
     "{\"time\":\"2000/01/02 00:00:00\",\"text\":\"say \\\"hi\\\", DO2\"}\n"},
    {"EmptyTextAndMinusOne", "5,\t \r\n-1,x",
     "time,text\r\n2000/01/01 00:00:05,\r\n2136/02/07 06:28:15,x\r\n",
     "{\"time\":\"2000/01/01 00:00:05\",\"text\":\"\"}\n"
     "{\"time\":\"2136/02/07 06:28:15\",\"text\":\"x\"}\n"},
    {"NoRecords", "\r\n\n\r", "time,text\r\n", ""},
};

class LogFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LogFormatTest, CsvAndJsonLinesFromTheRecords) {
  const FormatCase& c = GetParam();
  std::string text = c.logText;
  std::string csv;
  ASSERT_TRUE(WriteLogFile(text, 0, LogFormat::kCsv, &csv));
  EXPECT_EQ(csv, c.csv);
  text = c.logText;
  std::string jsonl;
  ASSERT_TRUE(WriteLogFile(text, 0, LogFormat::kJsonLines, &jsonl));
  EXPECT_EQ(jsonl, c.jsonl);
}

TEST_P(LogFormatTest, CountIsTheNumberOfRecords) {
  const FormatCase& c = GetParam();
  std::size_t lines = 0;
  for (char ch : c.jsonl) {
    lines += ch == '\n' ? 1 : 0;
  }
  EXPECT_EQ(CountLogRecords(c.logText), lines);
}

// The fetch's record count is the writer's: every format counts each record
// it wrote once, whether the text comes whole or a line per run.
TEST_P(LogFormatTest, WriterCountsTheRecordsItWrote) {
  const FormatCase& c = GetParam();
  std::uint64_t records = 0;
  for (char ch : c.jsonl) {
    records += ch == '\n' ? 1 : 0;
  }
  std::vector<std::string_view> lineRuns;
  const std::string_view text = c.logText;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t crlf = text.find("\r\n", at);
    const std::size_t end = crlf == std::string_view::npos ? text.size() : crlf + 2;
    lineRuns.push_back(text.substr(at, end - at));
    at = end;
  }
  for (LogFormat format : {LogFormat::kText, LogFormat::kCsv, LogFormat::kJsonLines}) {
    for (const std::vector<std::string_view>& runs :
         {std::vector<std::string_view>{text}, lineRuns}) {
      std::FILE* file = std::tmpfile();
      ASSERT_NE(file, nullptr);
      LogFileWriter writer(format, 0, kDefaultDeviceCharset, file);
      for (std::string_view run : runs) {
        EXPECT_TRUE(writer.Write(run));
      }
      EXPECT_TRUE(writer.Finish());
      EXPECT_EQ(writer.Records(), records)
          << "format " << static_cast<int>(format) << ", " << runs.size() << " runs";
      std::fclose(file);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cli, LogFormatTest, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(LogFormat, TextIsTheWindowsLinesWithTheOffset) {
  std::string text = "86400,DI1 ON\r\n";
  std::string out;
  ASSERT_TRUE(WriteLogFile(text, 9, LogFormat::kText, &out));
  EXPECT_EQ(out, "2000/01/02 09:00:00 DI1 ON\r\n");
}

// jsonl texts are the unit's bytes decoded from its code page; bytes that do
// not decode are kept as {"hex": ...}, as export keeps a unit's texts.
TEST(LogFormat, JsonLinesDecodeTheDeviceCodePage) {
  std::string text = "1,\x93\x64\x8C\xB9\x4F\x4E\x81\x40\r\n2,\x81\r\n";
  std::string jsonl;
  ASSERT_TRUE(WriteLogFile(text, 0, LogFormat::kJsonLines, &jsonl, "CP932"));
  EXPECT_EQ(jsonl,
            "{\"time\":\"2000/01/01 00:00:01\",\"text\":\"電源ON　\"}\n"
            "{\"time\":\"2000/01/01 00:00:02\",\"text\":{\"hex\":\"81\"}}\n");
}

}  // namespace
}  // namespace vantrel::cli
