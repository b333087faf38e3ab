/*
 * Checks how a parameter body is split into key and value pairs and how the resulting list is
 * walked. Lines ending in CR LF are taken two at a time, the first as key and the second as value,
 * with nothing trimmed. SplitParamBody fills a ParamList, whose iterators then yield the pairs in
 * body order. A table of bodies covers the splitting, and two further tests cover repeated walks
 * and lists without a whole pair.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/param_list.h"

namespace vantrel::link {
namespace {

// The name becomes part of the test's name, so it must be unique and hold no blanks or
// punctuation.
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
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The list holds the body and finds the pairs as it is walked: every walk
// gives the same pairs, and a list with no whole pair is empty.
TEST(ParamListWalk, EveryWalkGivesTheSamePairs) {
  ParamList list;
  // Seven lines: three pairs, then ODD, which has no value and is dropped. The lone LF stays
  // inside the value "h LF x".
  SplitParamBody("MODEL\r\n24\r\n\r\n\r\nPING1\r\nh\nx\r\nODD\r\n", list);
  for (int walk = 0; walk < 2; ++walk) {
    ParamList::Iterator at = list.begin();
    ASSERT_NE(at, list.end());
    EXPECT_EQ(at->key, "MODEL");
    EXPECT_EQ(at->value, "24");
    // The copy must still give the first pair after the original has moved on.
    ParamList::Iterator before = at++;
    EXPECT_EQ(before->key, "MODEL");
    ASSERT_NE(at, list.end());
    EXPECT_EQ(at->key, "");
    EXPECT_EQ(at->value, "");
    ++at;
    ASSERT_NE(at, list.end());
    EXPECT_EQ((*at).key, "PING1");
    EXPECT_EQ((*at).value, "h\nx");
    ++at;
    EXPECT_EQ(at, list.end());
  }
  EXPECT_FALSE(list.empty());
  list.clear();
  EXPECT_TRUE(list.empty());
}

TEST(ParamListWalk, NoWholePairIsEmpty) {
  // A pair needs two line ends. "KEY CR LF VALUE" has only one, so VALUE does not count as a line.
  for (const char* body : {"", "KEY", "KEY\r\n", "KEY\r\nVALUE", "\r\n"}) {
    ParamList list;
    SplitParamBody(body, list);
    EXPECT_TRUE(list.empty()) << body;
    EXPECT_EQ(list.begin(), list.end()) << body;
  }
}

}  // namespace
}  // namespace vantrel::link
