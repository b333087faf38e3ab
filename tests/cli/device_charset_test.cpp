// The device code page conversions and the JSON form of a device text.
#include <gtest/gtest.h>

#include <string>

#include "cli/device_charset.h"
#include "cli/settings_document.h"

namespace vantrel::cli {
namespace {

struct CharsetCase {
  const char* name;
  const char* charset;
  std::string bytes;  // the device's bytes
  std::string utf8;   // the same text in UTF-8
};

void PrintTo(const CharsetCase& c, std::ostream* os) {
  *os << c.name;
}

class DeviceCharsetTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(DeviceCharsetTest, DecodesAndEncodesByteForByte) {
  const CharsetCase& c = GetParam();
  std::string utf8;
  std::string bytes;
  std::string error;
  ASSERT_TRUE(DecodeDeviceText(c.bytes, c.charset, &utf8, &error)) << error;
  EXPECT_EQ(utf8, c.utf8);
  ASSERT_TRUE(EncodeDeviceText(c.utf8, c.charset, &bytes, &error)) << error;
  EXPECT_EQ(bytes, c.bytes);
}

const CharsetCase kTexts[] = {
    // "電源ON　": 電 93 64, 源 8C B9, the ideographic space 81 40.
    {"ShiftJisText", "CP932", "\x93\x64\x8C\xB9ON\x81\x40",
     "\xE9\x9B\xBB\xE6\xBA\x90ON\xE3\x80\x80"},
    {"AliasShiftJis", "SHIFT_JIS", "\x93\x64\x8C\xB9", "\xE9\x9B\xBB\xE6\xBA\x90"},
    {"HalfWidthKatakana", "CP932", "\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2"},  // ｱｲ
    {"Ascii", "CP932", "ntp.example", "ntp.example"},
    {"Empty", "CP932", "", ""},
    {"Utf8", "UTF-8", "\xE9\x9B\xBB", "\xE9\x9B\xBB"},
};

INSTANTIATE_TEST_SUITE_P(Cli, DeviceCharsetTest, ::testing::ValuesIn(kTexts),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DeviceCharset, BytesThatDoNotDecodeAreAnErrorNotAReplacement) {
  std::string utf8 = "left";
  std::string error;
  EXPECT_FALSE(DecodeDeviceText("ab\x80\xFF", "CP932", &utf8, &error));
  EXPECT_NE(error.find("CP932"), std::string::npos) << error;
  // A lead byte with nothing after it.
  EXPECT_FALSE(DecodeDeviceText("\x93", "CP932", &utf8, &error));
  EXPECT_FALSE(DecodeDeviceText("\xE9\x9B", "UTF-8", &utf8, &error));
}

TEST(DeviceCharset, CharactersWithoutBytesAreAnError) {
  std::string bytes;
  std::string error;
  EXPECT_FALSE(EncodeDeviceText("\xE2\x82\xAC", "CP932", &bytes, &error));  // €
  EXPECT_NE(error.find("has no form in CP932"), std::string::npos) << error;
  EXPECT_FALSE(EncodeDeviceText("\xF0\x9F\x98\x80", "CP932", &bytes, &error));  // an emoji
}

TEST(DeviceCharset, KnowsCodePagesByName) {
  EXPECT_TRUE(IsKnownDeviceCharset("CP932"));
  EXPECT_TRUE(IsKnownDeviceCharset("SHIFT_JIS"));
  EXPECT_TRUE(IsKnownDeviceCharset("UTF-8"));
  EXPECT_FALSE(IsKnownDeviceCharset("NO-SUCH-CODE-PAGE"));
  EXPECT_FALSE(IsKnownDeviceCharset(""));
}

TEST(DeviceTextJson, TextWhenItComesBackTheSameElseHex) {
  EXPECT_EQ(DeviceTextJson("\x93\x64\x8C\xB9ON\x81\x40", "CP932"),
            Json("\xE9\x9B\xBB\xE6\xBA\x90ON\xE3\x80\x80"));
  EXPECT_EQ(DeviceTextJson("\x80\xFF", "CP932"), Json::parse(R"({"hex":"80FF"})"));
  // ED 40 decodes to U+7E8A, which CP932 encodes as FA 5C: kept as bytes.
  EXPECT_EQ(DeviceTextJson("\xED\x40", "CP932"), Json::parse(R"({"hex":"ED40"})"));
  EXPECT_EQ(DeviceTextJson("\x93\x64", "UTF-8"), Json::parse(R"({"hex":"9364"})"));
}

TEST(ParseJsonText, SaysLineAndColumn) {
  Json document;
  std::string error;
  ASSERT_TRUE(ParseJsonText(R"({"a": 1})", &document, &error));
  EXPECT_EQ(document["a"], 1);
  EXPECT_FALSE(ParseJsonText("{\n  \"a\": 1\n  \"b\": 2\n}", &document, &error));
  // The column of the last character read: the end of the token "b".
  EXPECT_EQ(error.rfind("parse error at line 3, column 5:", 0), 0u) << error;
}

}  // namespace
}  // namespace vantrel::cli
