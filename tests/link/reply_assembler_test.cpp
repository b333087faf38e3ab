#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/log_transfer.h"
#include "link/reply_assembler.h"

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
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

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

// `text` cut at random into chunks of 1 to maxChunk bytes and assembled:
// completed at the chunk and with the reply that the full search gives.
void ExpectFullSearchResult(const std::string& text, std::size_t maxChunk, std::mt19937& random) {
  std::vector<std::string> chunks;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t n = 1 + random() % maxChunk;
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

TEST(ReplyAssembly, MatchesAFullSearchForRandomCuts) {
  std::mt19937 random(20261215);
  const std::string alphabet = "\r\nOKEND,x";
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    int length = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      text += alphabet[random() % alphabet.size()];
    }
    ASSERT_NO_FATAL_FAILURE(ExpectFullSearchResult(text, 5, random));
  }
}

// The same for replies of many lines in chunks of up to a whole receive, so
// that the search goes through long stretches at once.
TEST(ReplyAssembly, MatchesAFullSearchOnLongReplies) {
  std::mt19937 random(20270117);
  const std::string pieces[] = {
      "86400,DI1 ON\r\n", "7,alarm, DO2\r\n", "\r\n", "OK", "END", "\r", "\n", "O", "E", "x"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const std::size_t length = 1 + random() % 4000;
    while (text.size() < length) {
      // Mostly record lines, so that a terminator is rare and can stand anywhere.
      text += pieces[random() % 8 == 0 ? random() % std::size(pieces) : random() % 2];
    }
    ASSERT_NO_FATAL_FAILURE(ExpectFullSearchResult(text, 1100, random));
  }
}

// EndLinesFrom: no END line after a CR LF begins before it, so a cut that
// starts there gives exactly the cut of the whole text; and it lies within
// the last chunk and the terminator's length before it.
TEST(ReplyAssembly, EndLinesFromLeavesTheCutAsAWholeSearchMakesIt) {
  std::mt19937 random(20270116);
  const std::string pieces[] = {"\r\n", "END", "OK", "E", "ND", "\r", "\n", "x", ",", "5,a"};
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    int length = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      text += pieces[random() % std::size(pieces)];
    }
    // Mostly an empty reply, as a log fetch starts; now and then text held before.
    const char* held[] = {"", "", "held\r\nEN", "END\r\n"};
    std::string reply = held[round % 4];
    ReplyAssembler assembler(&reply);
    std::size_t lastChunk = 0;
    for (std::size_t at = 0; at < text.size();) {
      lastChunk = std::min<std::size_t>(1 + random() % 9, text.size() - at);
      if (assembler.TakeChunk(text.data() + at, lastChunk)) {
        break;
      }
      at += lastChunk;
    }
    SCOPED_TRACE(::testing::PrintToString(text));
    const std::size_t from = assembler.EndLinesFrom();
    EXPECT_LE(from, reply.size());
    if (held[round % 4][0] == '\0') {
      EXPECT_LE(reply.size(), from + lastChunk + 6);
    }
    std::size_t first = reply.find("\r\nEND\r\n");
    EXPECT_TRUE(first == std::string::npos || first >= from);
    std::string cutFrom = reply;
    std::string cutWhole = reply;
    CutLogText(cutFrom, from);
    CutLogText(cutWhole);
    ASSERT_EQ(cutFrom, cutWhole);
  }
}

// EndLinesFrom at the edges: a terminator whose last byte alone comes in the
// last chunk, and an END line right behind it.
TEST(ReplyAssembly, EndLinesFromStartsWhereATerminatorCanStillBegin) {
  const struct {
    std::vector<std::string> chunks;
    std::size_t endLinesFrom;
    std::string cut;
  } cases[] = {
      {{"1,a\r\nEND\r", "\nEND\r\nx"}, 3, "1,a\r\n"},
      {{"10,abcdef\r\n", "2,b\r\nEND\r\n"}, 5, "10,abcdef\r\n2,b\r\n"},
      {{"10,abcdef\r\n", "2,b"}, 5, "10,abcdef\r\n2,b"},
      {{"1,a\r\n", "END\r\n"}, 0, "1,a\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.chunks));
    std::string reply;
    ReplyAssembler assembler(&reply);
    for (const std::string& chunk : c.chunks) {
      assembler.TakeChunk(chunk.data(), chunk.size());
    }
    EXPECT_EQ(assembler.EndLinesFrom(), c.endLinesFrom);
    CutLogText(reply, assembler.EndLinesFrom());
    EXPECT_EQ(reply, c.cut);
  }
}

// Whole receives, taken as receives of 1023 bytes each: a NUL drops the rest
// of its 1023-byte segment only, a terminator ends the reply at its segment
// (the later segments are never taken), and every segment is one piece.
struct ReceiveCase {
  const char* name;
  std::vector<std::string> receives;
  std::string expectedReply;
  int completesAfter;  // receive index that completes the reply; -1: never
  std::vector<std::size_t> pieces;
};

class ReplyReceives : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(ReplyReceives, TakesEach1023ByteSegmentAsOneReceive) {
  const ReceiveCase& c = GetParam();
  std::string reply;
  ReplyAssembler assembler(&reply);
  std::vector<std::size_t> pieces;
  const ReceivedPieceObserver onPiece = [&](std::string_view piece) {
    pieces.push_back(piece.size());
  };
  int completedAt = -1;
  for (std::size_t i = 0; i < c.receives.size(); ++i) {
    const ReplyAssembler::Taken taken =
        assembler.TakeReceived(c.receives[i].data(), c.receives[i].size(), onPiece);
    ASSERT_NE(taken, ReplyAssembler::Taken::kTooLarge);
    if (taken == ReplyAssembler::Taken::kComplete) {
      completedAt = static_cast<int>(i);
      break;
    }
  }
  EXPECT_EQ(completedAt, c.completesAfter);
  EXPECT_EQ(reply, c.expectedReply);
  EXPECT_EQ(pieces, c.pieces);
}

const std::string k1023a(1023, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyReceives,
    ::testing::Values(
        ReceiveCase{"NulInTheMiddleSegment",
                    {k1023a + "bb\0"s + std::string(1020, 'z') + "c\r\nEND\r\n"},
                    k1023a + "bbc\r\n",
                    0,
                    {1023, 1023, 8}},
        ReceiveCase{"NulInTheMiddleSegmentThenAnotherReceive",
                    {k1023a + "b\0"s + std::string(1021, 'z') + "c", "d\r\nOK\r\n"},
                    k1023a + "bcd\r\n",
                    1,
                    {1023, 1023, 1, 7}},
        ReceiveCase{"NulOpensTheSecondSegment",
                    {k1023a + "\0"s + std::string(1022, 'z') + "c\r\nEND\r\n"},
                    k1023a + "c\r\n",
                    0,
                    {1023, 1023, 8}},
        ReceiveCase{"NulEndsTheFirstSegment",
                    {std::string(1022, 'a') + "\0"s + "b\r\nEND\r\n"},
                    std::string(1022, 'a') + "b\r\n",
                    0,
                    {1023, 8}},
        ReceiveCase{"TerminatorAcrossTwoSegments",
                    {std::string(1021, 'a') + "\r\nEND\r\nx"},
                    std::string(1021, 'a') + "\r\nx",
                    0,
                    {1023, 6}},
        ReceiveCase{"TerminatorInTheFirstSegmentDropsTheLaterOnes",
                    {"a\r\nOK\r\n" + std::string(1016, 'p') + "never\r\n"},
                    "a\r\n" + std::string(1016, 'p'),
                    0,
                    {1023}},
        ReceiveCase{"EndInAnEarlierSegmentBeatsOkInALaterOne",
                    {"a\r\nEND\r\n" + std::string(1015, 'p') + "b\r\nOK\r\n"},
                    "a\r\n" + std::string(1015, 'p'),
                    0,
                    {1023}},
        ReceiveCase{"TerminatorAcrossTwoReceives",
                    {k1023a + "\r\nE", "ND\r\n"},
                    k1023a + "\r\n",
                    1,
                    {1023, 3, 4}},
        ReceiveCase{
            "NoTerminator", {k1023a + k1023a + "x"}, k1023a + k1023a + "x", -1, {1023, 1023, 1}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ReplyReceives, WithoutReplyTheFirstSegmentCompletes) {
  ReplyAssembler assembler(nullptr);
  std::vector<std::string> pieces;
  const std::string received = std::string(1023, 'a') + "b";
  EXPECT_EQ(assembler.TakeReceived(received.data(), received.size(),
                                   [&](std::string_view piece) { pieces.emplace_back(piece); }),
            ReplyAssembler::Taken::kComplete);
  EXPECT_EQ(pieces, std::vector<std::string>{std::string(1023, 'a')});
}

// Random replies with NUL bytes, cut at random into receives of up to three
// and a half segments: the same reply, completed after the same bytes, as
// the full search after every receive of a loop of 1023-byte receives.
TEST(ReplyReceives, MatchA1023ByteLoopForRandomReceives) {
  std::mt19937 random(20261216);
  const std::string pieces[] = {
      "86400,DI1 ON\r\n", "7,x\r\n", "\r\n", "OK", "END", "\r", "\n", "\0"s, "O", "E"};
  for (int round = 0; round < 1500; ++round) {
    std::string text;
    const std::size_t length = 1 + random() % 6000;
    while (text.size() < length) {
      text += pieces[random() % 6 == 0 ? random() % std::size(pieces) : random() % 2];
    }
    std::vector<std::string> receives;
    std::vector<std::string> loopReceives;  // the same bytes, 1023 at most each
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t n = std::min<std::size_t>(1 + random() % 3600, text.size() - at);
      receives.push_back(text.substr(at, n));
      for (std::size_t s = 0; s < n; s += 1023) {
        loopReceives.push_back(text.substr(at + s, std::min<std::size_t>(1023, n - s)));
      }
      at += n;
    }
    std::string reply;
    std::string seen;
    ReplyAssembler assembler(&reply);
    bool completed = false;
    for (const std::string& received : receives) {
      const ReplyAssembler::Taken taken = assembler.TakeReceived(
          received.data(), received.size(), [&](std::string_view piece) { seen += piece; });
      if (taken == ReplyAssembler::Taken::kComplete) {
        completed = true;
        break;
      }
    }
    const auto expected = FullSearchReference(loopReceives);
    SCOPED_TRACE(::testing::PrintToString(text));
    ASSERT_EQ(completed, expected.first >= 0);
    ASSERT_EQ(reply, expected.second);
    // The pieces seen are the loop's receives up to the one that completed.
    std::string loopSeen;
    for (int i = 0; i < static_cast<int>(loopReceives.size()); ++i) {
      loopSeen += loopReceives[i];
      if (i == expected.first) {
        break;
      }
    }
    ASSERT_EQ(seen, loopSeen);
  }
}

// The cap is checked after every segment: a receive of three segments that
// passes it in its first stops there, with the buffer a reply this large
// has (the cap and one segment), not grown.
TEST(ReplyReceives, PastTheCapAtTheSegmentThatPassesIt) {
  std::string reply;
  ReserveReply(reply, kMaxExchangeReply - 1000);
  reply.assign(kMaxExchangeReply - 1000, 'x');
  ReplyAssembler assembler(&reply);
  const std::string received(3 * 1023, 'y');
  int pieces = 0;
  EXPECT_EQ(
      assembler.TakeReceived(received.data(), received.size(), [&](std::string_view) { ++pieces; }),
      ReplyAssembler::Taken::kTooLarge);
  EXPECT_EQ(pieces, 1);
  EXPECT_EQ(reply.size(), kMaxExchangeReply + 23);
  EXPECT_EQ(reply.capacity(), kMaxExchangeReply + 1023);
  EXPECT_EQ(reply.find_first_not_of('x'), kMaxExchangeReply - 1000);
}

struct GrowthCase {
  const char* name;
  std::size_t startRoom;  // reserved through ReserveReply, then filled
  std::size_t grownRoom;  // the capacity after one more chunk
};

class ReplyGrowth : public ::testing::TestWithParam<GrowthCase> {};

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kCapAndChunk = 256 * kMiB + 1023;

// A full buffer grows fourfold; one that would pass 1 MiB takes the whole
// cap and one chunk at once, so no large reply is copied on its way to the
// cap. Never past it.
TEST_P(ReplyGrowth, GrowsFourfoldAndPastOneMiBToTheCapAtOnce) {
  const GrowthCase& c = GetParam();
  std::string reply;
  ReserveReply(reply, c.startRoom);
  ASSERT_EQ(reply.capacity(), c.startRoom);
  reply.assign(c.startRoom - 100, 'x');  // all but the last bytes of its room
  const std::string chunk(1023, 'y');
  ReplyAssembler assembler(&reply);
  EXPECT_FALSE(assembler.TakeChunk(chunk.data(), chunk.size()));
  EXPECT_EQ(reply.capacity(), c.grownRoom);
  EXPECT_EQ(reply.size(), c.startRoom - 100 + 1023);
  EXPECT_EQ(reply.find_first_not_of('x'), c.startRoom - 100);
}

INSTANTIATE_TEST_SUITE_P(Rooms, ReplyGrowth,
                         ::testing::Values(GrowthCase{"SixtyFourKiB", 64 * 1024, 256 * 1024},
                                           GrowthCase{"AQuarterMiB", kMiB / 4, kMiB},
                                           GrowthCase{"HalfAMiB", kMiB / 2, kCapAndChunk},
                                           GrowthCase{"OneMiB", kMiB, kCapAndChunk}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Room asked for past 1 MiB is the cap and one chunk; up to it, what was
// asked; past the cap, what was asked (nothing rounds down).
TEST(ReplyGrowth, ReserveTakesTheWholeCapPastOneMiB) {
  const struct {
    std::size_t asked;
    std::size_t room;
  } cases[] = {{kMiB, kMiB},
               {kMiB + 1, kCapAndChunk},
               {200 * kMiB, kCapAndChunk},
               {kCapAndChunk + 1, kCapAndChunk + 1}};
  for (const auto& c : cases) {
    std::string reply;
    ReserveReply(reply, c.asked);
    EXPECT_EQ(reply.capacity(), c.room) << c.asked;
  }
}

#ifdef __linux__
// The flags of the mapping that holds address, from /proc/self/smaps.
std::string MappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  std::string line;
  while (std::getline(smaps, line)) {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> begin >> dash >> end && dash == '-') {
      inside = begin <= at && at < end;
    } else if (inside && line.starts_with("VmFlags:")) {
      return line;
    }
  }
  return "";
}

// A reply that outgrows 1 MiB moves to the cap's buffer, which asks for
// large pages.
TEST(ReplyAssembly, ReplyPastOneMiBMovesToABufferWithTheLargePageHint) {
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
    GTEST_SKIP() << "this kernel has no large pages";
  }
  std::string reply;
  ReserveReply(reply, kMiB);
  reply.assign(kMiB - 100, 'x');  // all but the last bytes of its room
  ASSERT_EQ(reply.capacity(), kMiB);
  const std::string chunk(1023, 'x');
  ReplyAssembler assembler(&reply);
  EXPECT_FALSE(assembler.TakeChunk(chunk.data(), chunk.size()));
  EXPECT_EQ(reply.size(), kMiB - 100 + 1023);
  EXPECT_EQ(reply.capacity(), kCapAndChunk);
  EXPECT_EQ(reply.find_first_not_of('x'), std::string::npos);
  EXPECT_NE(MappingFlags(reply.data() + reply.size()).find(" hg"), std::string::npos);
}
#endif

}  // namespace
}  // namespace vantrel::link
