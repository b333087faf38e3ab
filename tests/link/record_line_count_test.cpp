// The records of a reply counted piece by piece: the same count wherever the
// reply is cut, at the 64-byte blocks the counter reads at once and across
// them.
#include "link/record_line_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::link {
namespace {

using namespace std::string_literals;

struct CountCase {
  const char* name;
  std::string text;
  std::uint64_t records;  // lines with a comma ended by a CR LF
};

const CountCase kCases[] = {
    {"Records", "765244800,DI1 ON\r\n765244801,DI1 OFF\r\n", 2},
    {"LinesWithoutCommaAndEmptyLines", "LOGGET\r\n\r\n7,a\r\nno comma\r\nEND\r\n", 1},
    {"SeveralCommasOneRecord", "1,a,b,,c\r\n,\r\n", 2},
    {"LoneCrAndLfEndNoLine", "1,a\n2,b\r3\r\nx\ny\r\n\r\r\n", 1},
    {"CrLfWithCommaLaterInTheLine", "abc\r\ndef,\r\n", 1},
    {"LastLineWithoutCrLf", "1,a\r\n2,b", 1},
    {"LineEndingInCr", "1,a\r", 0},
    {"NulBytesAreText", "1,a\0b\r\n\0\r\n2\0,c\r\n"s, 2},
    // Lines longer than a block, and line ends and commas on its last and
    // first bytes.
    {"LongLines",
     "1," + std::string(130, 'x') + "\r\n" + std::string(70, 'y') + "\r\n" + std::string(61, 'z') +
         ",\r\n" + std::string(63, 'w') + "\r\n,\r\n",
     3},
    {"CommaWithoutLineEndAcrossBlocks", std::string(100, 'a') + "," + std::string(100, 'b'), 0},
    {"Empty", "", 0},
};

std::uint64_t CountInPieces(std::string_view text, const std::vector<std::size_t>& cuts) {
  RecordLineCounter counter;
  std::uint64_t records = 0;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    records += counter.Take(text.substr(from, cut - from));
    from = cut;
  }
  return records + counter.Take(text.substr(from));
}

class RecordLineCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(RecordLineCountTest, SameCountWhereverTheTextIsCut) {
  const CountCase& c = GetParam();
  const std::size_t size = c.text.size();
  EXPECT_EQ(CountInPieces(c.text, {}), c.records);
  std::vector<std::size_t> everyByte;
  for (std::size_t cut = 1; cut < size; ++cut) {
    everyByte.push_back(cut);
  }
  EXPECT_EQ(CountInPieces(c.text, everyByte), c.records) << "a byte per piece";
  for (std::size_t first = 0; first <= size; ++first) {
    for (std::size_t second = first; second <= size; ++second) {
      ASSERT_EQ(CountInPieces(c.text, {first, second}), c.records)
          << "cut at " << first << " and " << second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Link, RecordLineCountTest, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace vantrel::link
