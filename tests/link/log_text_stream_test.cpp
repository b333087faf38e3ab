// A log handed on in runs while the reply arrives must be the very text the
// whole reply gives once cut at END, wherever the reply is cut into chunks
// and however small the runs.
#include "link/log_text_stream.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/log_transfer.h"
#include "link/reply_assembler.h"

namespace vantrel::link {
namespace {

using namespace std::string_literals;

struct StreamCase {
  const char* name;
  std::string reply;    // as the unit sends it
  std::string logText;  // the text cut at END, when the reply comes in one chunk
  // An OK ends the reply where it is found, and the rest of its chunk stays:
  // the text then depends on the chunks.
  bool dependsOnChunks = false;
};

const StreamCase kCases[] = {
    {"Records", "1,a\r\n2,b\r\n3,c\r\nEND\r\n", "1,a\r\n2,b\r\n3,c\r\n"},
    {"EndLineFirstDropsEverything", "END\r\n1,a\r\n2,b\r\nEND\r\n", ""},
    {"BackendIsARecord", "5,BACKEND\r\n6,x\r\nEND\r\n", "5,BACKEND\r\n6,x\r\n"},
    {"LoneCrAndLfStayInTheirRecord", "1,x\ry\r\n2,a\n\nb\r\n3,z\r\nEND\r\n",
     "1,x\ry\r\n2,a\n\nb\r\n3,z\r\n"},
    {"OkEndsTheReplyAndAnEarlierEndLineCuts", "1,a\r\n2,b\r\nEND\r\n3,c\r\nOK\r\n",
     "1,a\r\n2,b\r\n", true},
    {"OkInTheMiddle", "1,a\r\nOK\r\n2,b\r\n3,c\r\nEND\r\n", "1,a\r\n2,b\r\n3,c\r\n", true},
    {"NoTerminator", "1,a\r\n2,b\r\n3,c", "1,a\r\n2,b\r\n3,c"},
    {"NoTerminatorEndingInCrLf", "1,a\r\n2,b\r\n", "1,a\r\n2,b\r\n"},
    {"LongLine", "1," + std::string(300, 'x') + "\r\n2,y\r\nEND\r\n",
     "1," + std::string(300, 'x') + "\r\n2,y\r\n"},
    {"ShortReply", "END", "END"},
    {"EmptyLinesAndLinesWithoutComma", "\r\n\r\nLOGGET\r\n7,a\r\nno comma\r\nEND\r\n",
     "\r\n\r\nLOGGET\r\n7,a\r\nno comma\r\n"},
};

// Cuts the reply into chunks of random sizes (1 .. maxChunk bytes).
std::vector<std::string> RandomChunks(const std::string& reply, std::mt19937& random,
                                      std::size_t maxChunk) {
  std::vector<std::string> chunks;
  std::uniform_int_distribution<std::size_t> size(1, maxChunk);
  for (std::size_t at = 0; at < reply.size();) {
    const std::size_t n = std::min(size(random), reply.size() - at);
    chunks.push_back(reply.substr(at, n));
    at += n;
  }
  return chunks;
}

// The reply through the assembler with the stream as its drain, as the
// exchange feeds it; the runs joined.
struct Streamed {
  std::string text;
  std::vector<std::string> runs;
  std::size_t largestReply = 0;  // the most the reply buffer held after a chunk
};

Streamed Stream(const std::vector<std::string>& chunks, std::size_t run) {
  Streamed out;
  LogTextStream stream(
      [&](std::string_view piece) {
        out.runs.emplace_back(piece);
        out.text += piece;
        return true;
      },
      run);
  const ReplyDrain drain = [&](std::string_view settled) { return stream.Drain(settled); };
  std::string rest;
  ReplyAssembler assembler(&rest, &drain);
  for (const std::string& chunk : chunks) {
    const bool complete = assembler.TakeChunk(chunk.data(), chunk.size());
    out.largestReply = std::max(out.largestReply, rest.size());
    if (complete) {
      break;
    }
  }
  stream.Finish(rest, assembler.EndLinesFrom());
  EXPECT_EQ(stream.Bytes(), out.text.size());
  return out;
}

class LogTextStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(LogTextStreamTest, RunsJoinedAreTheCutText) {
  const StreamCase& c = GetParam();
  std::mt19937 random(7);
  for (std::size_t run : {std::size_t{1}, std::size_t{4}, std::size_t{9}, kLogStreamRun}) {
    for (std::size_t maxChunk : {std::size_t{1}, std::size_t{3}, std::size_t{16}}) {
      for (int round = 0; round < 50; ++round) {
        const std::vector<std::string> chunks = RandomChunks(c.reply, random, maxChunk);
        const Streamed streamed = Stream(chunks, run);
        if (!c.dependsOnChunks) {
          ASSERT_EQ(streamed.text, c.logText) << "run " << run << ", chunks up to " << maxChunk;
        }
        // Every run but the last ends after a CR LF: lines are never split.
        for (std::size_t i = 0; i + 1 < streamed.runs.size(); ++i) {
          ASSERT_TRUE(streamed.runs[i].ends_with("\r\n")) << streamed.runs[i];
        }
        // The same as the whole reply collected, then cut.
        std::string whole;
        ReplyAssembler assembler(&whole);
        for (const std::string& chunk : chunks) {
          if (assembler.TakeChunk(chunk.data(), chunk.size())) {
            break;
          }
        }
        CutLogText(whole, assembler.EndLinesFrom());
        ASSERT_EQ(streamed.text, whole);
      }
    }
  }
  EXPECT_EQ(Stream({c.reply}, 1).text, c.logText);
}

INSTANTIATE_TEST_SUITE_P(Link, LogTextStreamTest, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(LogTextStream, ALongLogIsNeverHeldWhole) {
  std::string reply;
  for (int i = 0; i < 20000; ++i) {
    reply += std::to_string(765244800 + i) + ",DI1 ON\r\n";
  }
  const std::string logText = reply;
  reply += "END\r\n";
  std::mt19937 random(11);
  const Streamed streamed = Stream(RandomChunks(reply, random, 1023), 4096);
  EXPECT_EQ(streamed.text, logText);
  // A run, the chunk that completed it and a line at most.
  EXPECT_LE(streamed.largestReply, 4096u + 1023u + 32u);
  EXPECT_GT(streamed.runs.size(), 50u);
}

TEST(LogTextStream, ARefusedRunDropsTheRest) {
  int calls = 0;
  LogTextStream stream(
      [&](std::string_view) {
        ++calls;
        return false;
      },
      4);
  const ReplyDrain drain = [&](std::string_view settled) { return stream.Drain(settled); };
  std::string rest;
  ReplyAssembler assembler(&rest, &drain);
  for (const std::string& chunk : {"1,a\r\n2,b\r\n"s, "3,c\r\n4,d\r\n"s, "5,e\r\nEND\r\n"s}) {
    if (assembler.TakeChunk(chunk.data(), chunk.size())) {
      break;
    }
  }
  // Taken bytes left the reply, and the cap still counts them.
  EXPECT_EQ(rest, "3,c\r\n4,d\r\n5,e\r\n");
  EXPECT_EQ(assembler.ReplySize(), std::string("1,a\r\n2,b\r\n3,c\r\n4,d\r\n5,e\r\n").size());
  stream.Finish(rest, assembler.EndLinesFrom());
  EXPECT_TRUE(stream.Failed());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vantrel::link
