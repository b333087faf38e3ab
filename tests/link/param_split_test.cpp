#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/connect_sequence.h"

namespace vantrel::link {
namespace {

struct SplitCase {
  const char* name;
  std::string body;
  std::vector<std::pair<std::string, std::string>> pairs;
};

class BodySplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(BodySplit, GivesThePairsInOrder) {
  ParamList list;
  SplitParamBody(GetParam().body, list);
  std::vector<std::pair<std::string, std::string>> got;
  for (const ParamPair& p : list) {
    got.emplace_back(p.key, p.value);
  }
  EXPECT_EQ(got, GetParam().pairs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodySplit,
    ::testing::Values(
        SplitCase{"TwoPairs", "MODEL\r\n24\r\nNEWOLD\r\n1\r\n", {{"MODEL", "24"}, {"NEWOLD", "1"}}},
        SplitCase{"OddLineCountDropsTheLastKey", "A\r\n1\r\nB\r\n", {{"A", "1"}}},
        SplitCase{"EmptyLinesAreEmptyKeysAndValues", "\r\n\r\nK\r\n\r\n", {{"", ""}, {"K", ""}}},
        SplitCase{"NothingIsTrimmed", " PING1 \r\n host \r\n", {{" PING1 ", " host "}}},
        SplitCase{"EndInsideTheBodyIsData", "END\r\nx\r\n", {{"END", "x"}}},
        SplitCase{"TextAfterTheLastLineBreakIsIgnored", "A\r\n1\r\ntail", {{"A", "1"}}},
        SplitCase{"EmptyBody", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel::link
