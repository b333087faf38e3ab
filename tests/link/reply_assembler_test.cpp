#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/exchange.h"

namespace vantrel::link {
namespace {

struct AssemblyCase {
  const char* name;
  std::vector<std::string> chunks;
  std::string expectedReply;
  int completesAfter;  // chunk index that completes the reply; -1: never
};

class ReplyAssembly : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(ReplyAssembly, CompletesAtTheRightChunkWithTheRightText) {
  const AssemblyCase& c = GetParam();
  std::string reply;
  ReplyAssembler assembler(&reply);
  int completedAt = -1;
  for (std::size_t i = 0; i < c.chunks.size(); ++i) {
    if (assembler.TakeChunk(c.chunks[i].data(), c.chunks[i].size())) {
      completedAt = static_cast<int>(i);
      break;
    }
  }
  EXPECT_EQ(completedAt, c.completesAfter);
  EXPECT_EQ(reply, c.expectedReply);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyAssembly,
    ::testing::Values(
        AssemblyCase{"OkTerminator", {"a\r\nb\r\nOK\r\n"}, "a\r\nb\r\n", 0},
        AssemblyCase{"EndTerminator", {"a\r\nb\r\nEND\r\n"}, "a\r\nb\r\n", 0},
        AssemblyCase{"OkAloneIsNoTerminator", {"OK\r\n"}, "OK\r\n", -1},
        AssemblyCase{"SplitInsideOk", {"a\r\nO", "K\r\n"}, "a\r\n", 1},
        AssemblyCase{"SplitAfterCr", {"a\r", "\nEND\r\n"}, "a\r\n", 1},
        AssemblyCase{"SplitInsideEndOverThreeChunks", {"x\r\nE", "N", "D\r\nrest"}, "x\r\nrest", 2},
        AssemblyCase{"OkInTheMiddleKeepsTheRestOfItsChunk",
                     {"a\r\nOK\r\nb\r\nc\r\n", "never read"},
                     "a\r\nb\r\nc\r\n",
                     0},
        AssemblyCase{"OkWinsOverAnEarlierEnd", {"a\r\nEND\r\nb\r\nOK\r\n"}, "a\r\nEND\r\nb\r\n", 0},
        AssemblyCase{
            "NulCutsTheRestOfTheChunk", {"ab\0cd\r\nEND\r\n"s, "e\r\nEND\r\n"}, "abe\r\n", 1},
        AssemblyCase{"BackendIsNotAnEndLine", {"5,BACKEND\r\n"}, "5,BACKEND\r\n", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyAssembly, WithoutReplyTheFirstChunkCompletes) {
  ReplyAssembler assembler(nullptr);
  EXPECT_TRUE(assembler.TakeChunk("\0", 1));
}

TEST(ReplyAssembly, TextAlreadyInTheReplyIsSearchedToo) {
  std::string reply = "x\r\nEN";
  ReplyAssembler assembler(&reply);
  EXPECT_TRUE(assembler.TakeChunk("D\r\n", 3));
  EXPECT_EQ(reply, "x\r\n");
}

// The incremental search must give exactly the result of a search of the
// whole text after every chunk, wherever the chunks are cut.
std::pair<int, std::string> FullSearchReference(const std::vector<std::string>& chunks) {
  std::string reply;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    reply += chunks[i].substr(0, chunks[i].find('\0'));
    std::size_t p = reply.find("\r\nOK\r\n");
    if (p != std::string::npos) {
      reply.erase(p, 4);
      return {static_cast<int>(i), reply};
    }
    p = reply.find("\r\nEND\r\n");
    if (p != std::string::npos) {
      reply.erase(p, 5);
      return {static_cast<int>(i), reply};
    }
  }
  return {-1, reply};
}

TEST(ReplyAssembly, MatchesAFullSearchForRandomCuts) {
  std::mt19937 random(20261215);
  const std::string alphabet = "\r\nOKEND,x";
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    int length = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      text += alphabet[random() % alphabet.size()];
    }
    std::vector<std::string> chunks;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t n = 1 + random() % 5;
      chunks.push_back(text.substr(at, n));
      at += n;
    }
    std::string reply;
    ReplyAssembler assembler(&reply);
    int completedAt = -1;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      if (assembler.TakeChunk(chunks[i].data(), chunks[i].size())) {
        completedAt = static_cast<int>(i);
        break;
      }
    }
    auto expected = FullSearchReference(chunks);
    ASSERT_EQ(completedAt, expected.first) << "text: " << ::testing::PrintToString(text);
    ASSERT_EQ(reply, expected.second) << "text: " << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace vantrel::link
