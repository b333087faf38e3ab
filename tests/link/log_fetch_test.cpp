// FetchLogWorker and DeleteDeviceLog against a scripted device on loopback.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "link/log_transfer.h"
#include "link/messages.h"
#include "log_file_bytes.h"
#include "recording_context.h"
#include "scripted_peer.h"

namespace vantrel::link {
namespace {

using vantrel::testing::Chunks;
using vantrel::testing::PeerScript;
using vantrel::testing::PostedMessage;
using vantrel::testing::RecordingContext;
using vantrel::testing::ScriptedPeer;
using namespace std::string_literals;

// Takes the text by value because CutLogText shortens it in place, and the recorded message has to
// stay as it was posted. The cut comes before the conversion, as when the window saves a log.
std::string SavedBytes(std::string logText, std::int32_t offsetHours) {
  CutLogText(logText);
  return testing::LogFileBytes(std::move(logText), offsetHours);
}

// The third chunk starts with END and CR LF, yet in the joined text those bytes finish the record
// 5,BACKEND. A search for the END line that looked at one chunk alone would stop there and lose
// records 6 and 7.
TEST(LogFetch, TextArrivesWithTheMessage) {
  // Lines split across chunks; a record whose text ends in END in the middle.
  PeerScript script =
      Chunks({"86400,DI1 O", "N\r\n5,BACK", "END\r\n6,alarm, DO2\r\n", "7,x\r\nEND\r\n"});
  ScriptedPeer peer("127.0.0.87", script);
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.87");

  FetchLogWorker(context, 0, 250);

  // An ASSERT rather than an EXPECT, because the next line indexes the vector and must not run
  // when no request came.
  ASSERT_EQ(peer.Requests().size(), 1u);
  EXPECT_EQ(peer.Requests()[0], "LOGGET\r\n0,250\r\nEND\r\n\r\n");
  std::vector<PostedMessage> messages = context.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_LOG_RECEIVED);
  EXPECT_EQ(messages[0].wParam, 1);
  EXPECT_EQ(messages[0].lParam, 0);
  EXPECT_EQ(messages[0].text, "86400,DI1 ON\r\n5,BACKEND\r\n6,alarm, DO2\r\n7,x\r\n");
  // Time fields count seconds from 2000/01/01 00:00:00: 86400 is one whole day, and the offset of
  // 9 hours makes it 2000/01/02 09:00:00. Only the first comma divides a record, so "alarm, DO2"
  // keeps its own.
  EXPECT_EQ(SavedBytes(messages[0].text, 9),
            "2000/01/02 09:00:00 DI1 ON\r\n"
            "2000/01/01 09:00:05 BACKEND\r\n"
            "2000/01/01 09:00:06 alarm, DO2\r\n"
            "2000/01/01 09:00:07 x\r\n");
}

// The text reaches the window already cut at its first END line, wherever
// the exchange stopped.
TEST(LogFetch, TextArrivesCutAtItsFirstEndLine) {
  // Each row gives the chunks the peer sends and the exact text that has to be posted. In the row
  // that splits END over three chunks, the joined bytes are END, CR, X: the CR is not followed by
  // LF, so this is no END line and everything stays, even the unfinished record 2,b.
  const struct {
    std::vector<std::string> chunks;
    std::string text;
  } cases[] = {
      // END lines after the END terminator, in its chunk and in a later one.
      {{"1,a\r\n2,b\r\nEND\r\nEND\r\n3,c\r\n"}, "1,a\r\n2,b\r\n"},
      {{"1,a\r\nEND\r\n", "END\r\n"}, "1,a\r\n"},
      // The OK terminator wins over an END line before it in its chunk.
      {{"1,a\r\n", "2,b\r\nEND\r\n3,c\r\nOK\r\n"}, "1,a\r\n2,b\r\n"},
      {{"END\r\n1,a\r\nEND\r\n"}, ""},
      // The device closes without a terminator.
      {{"1,a\r\nE", "ND\r", "X\r\n2,b"}, "1,a\r\nEND\rX\r\n2,b"},
      {{"1,a\r\n5,BACKEND\r\n"}, "1,a\r\n5,BACKEND\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.chunks));
    ScriptedPeer peer("127.0.0.97", Chunks(c.chunks, false, 5));
    ASSERT_TRUE(peer.Listening());
    RecordingContext context("127.0.0.97");
    FetchLogWorker(context, 0, 3);
    std::vector<PostedMessage> messages = context.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_LOG_RECEIVED);
    // Compared without a call to CutLogText, so a worker that left the cut to the window would
    // fail here.
    EXPECT_EQ(messages[0].text, c.text);
  }
}

// A log sent several 1023-byte segments at a time: a NUL drops the rest of
// its segment only, the END line ends the text in its segment, and the
// progress counts the records of the segments taken, not of the one after.
TEST(LogFetch, SegmentsOfOneSendAreTakenAsSeparateReceives) {
  // The three parts are sized to fill one segment each: 2 + 1019 + 2, then 4 + 1019, then 4 + 1012
  // + 2 + 5 bytes, 1023 every time. The check on the sum guards this; a changed length would move
  // the segment borders and the NUL would drop other bytes.
  const std::string first = "1," + std::string(1019, 'a') + "\r\n";
  // The s suffix keeps the NUL in the string. As a plain literal it would end at the NUL and add
  // only three bytes.
  const std::string second = "2,b\0"s + std::string(1019, 'z');
  const std::string third = "\r\n4," + std::string(1012, 'c') + "\r\nEND\r\n";
  ASSERT_EQ(first.size() + second.size() + third.size(), 3u * 1023u);
  // All parts go into a single chunk, so the borders come from how the receiver divides the bytes
  // and not from separate sends. The record 9,never begins exactly at the fourth segment.
  ScriptedPeer peer("127.0.0.66", Chunks({first + second + third + "9,never\r\n"}, true));
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.66");
  LogFetchProgress progress;
  FetchLogWorker(context, 0, 4, &progress);
  std::vector<PostedMessage> messages = context.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_LOG_RECEIVED);
  EXPECT_EQ(messages[0].text, first + "2,b\r\n4," + std::string(1012, 'c') + "\r\n");
  // Records 1, 2 and 4. The second is counted only when the third segment brings its CR LF, the
  // END line has no comma, and 9,never would have made it four.
  EXPECT_EQ(progress.RecordsReceived(), 3);
  EXPECT_EQ(SavedBytes(messages[0].text, 0), "2000/01/01 00:00:01 " + std::string(1019, 'a') +
                                                 "\r\n" +
                                                 "2000/01/01 00:00:02 b\r\n"
                                                 "2000/01/01 00:00:04 " +
                                                 std::string(1012, 'c') + "\r\n");
}

// Room is made for every record asked for, but never beyond what an exchange
// collects: the largest count still fetches.
TEST(LogFetch, LargestCountFetches) {
  ScriptedPeer peer("127.0.0.96", Chunks({"1,a\r\nEND\r\n"}));
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.96");
  // This is the largest 32-bit int: a size worked out from it in int would overflow, and even a
  // few bytes reserved for each record would come to gigabytes.
  FetchLogWorker(context, 0, 2147483647);
  ASSERT_EQ(peer.Requests().size(), 1u);
  EXPECT_EQ(peer.Requests()[0], "LOGGET\r\n0,2147483647\r\nEND\r\n\r\n");
  std::vector<PostedMessage> messages = context.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "1,a\r\n");
}

// The worker neither clamps nor refuses the count; what a negative one means is left to the
// device.
TEST(LogFetch, NegativeCountIsSentUnchanged) {
  ScriptedPeer peer("127.0.0.88", Chunks({"END\r\n"}));
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.88");
  FetchLogWorker(context, 3, -1);
  ASSERT_EQ(peer.Requests().size(), 1u);
  EXPECT_EQ(peer.Requests()[0], "LOGGET\r\n3,-1\r\nEND\r\n\r\n");
  // A reply of the END line alone is empty once cut.
  std::vector<PostedMessage> messages = context.Messages();
  ASSERT_EQ(messages.size(), 1u);
  std::string text = messages[0].text;
  // Cutting a text without an END line changes nothing, so a second cut does no harm to a text the
  // worker has already cut.
  CutLogText(text);
  EXPECT_EQ(text, "");
}

// Two workers run at once against one peer and post to one context. If they shared a receive
// buffer, records of one reply would turn up in the other or be missing.
TEST(LogFetch, OverlappingFetchesKeepTheirOwnText) {
  std::vector<std::string> chunks;
  std::string whole;
  for (int i = 0; i < 8; ++i) {
    std::string record = std::to_string(i * 100) + ",event " + std::to_string(i) + "\r\n";
    chunks.push_back(record);
    whole += record;
  }
  chunks.push_back("END\r\n");
  ScriptedPeer peer("127.0.0.89", Chunks(chunks, false, 20));
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.89");

  std::thread first([&] { FetchLogWorker(context, 0, 8); });
  std::thread second([&] { FetchLogWorker(context, 0, 8); });
  // Both threads use the context by reference, so they must be finished before its messages are
  // read and before it goes out of scope.
  first.join();
  second.join();

  std::vector<PostedMessage> messages = context.Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const PostedMessage& m : messages) {
    EXPECT_EQ(m.message, WM_LOG_RECEIVED);
    EXPECT_EQ(m.text, whole);
  }
}

// A failed fetch also posts exactly one message, so the window hears of the end either way. wParam
// tells the kind of failure and lParam carries the error number that goes with it.
TEST(LogFetch, RefusedFetchPostsFailureAndNoText) {
  RecordingContext context("127.0.0.90");  // nothing listens here
  FetchLogWorker(context, 0, 250);
  std::vector<PostedMessage> messages = context.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_EXCHANGE_FAILED);
  EXPECT_EQ(messages[0].wParam, kFailConnect);
  EXPECT_EQ(messages[0].lParam, 10061);
  EXPECT_EQ(messages[0].text, "");
}

// Two whole records have arrived, but they are not posted. This differs from a device that closes
// without a terminator, whose text is delivered as it stands.
TEST(LogFetch, FetchThatStallsPostsFailureAndDropsItsPartialText) {
  // Part of the log, then silence: the receive time-out ends the fetch.
  PeerScript script = Chunks({"1,a\r\n2,b\r\n"}, true);
  ScriptedPeer peer("127.0.0.91", script);
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.91");
  FetchLogWorker(context, 0, 250);
  std::vector<PostedMessage> messages = context.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_EXCHANGE_FAILED);
  EXPECT_EQ(messages[0].wParam, kFailCommunication);
  EXPECT_EQ(messages[0].lParam, 10060);
  EXPECT_EQ(messages[0].text, "");
  EXPECT_EQ(context.Trace(), "受信タイムアウト\r\n");
}

struct ProgressCase {
  const char* name;
  std::vector<std::string> pieces;
  std::int64_t records;
};

// Take has to remember between calls whether the current line has had a comma and whether the last
// byte was a CR. In "1,a LF 2,b CR 3 CR LF" only the final pair ends a line, so its two commas
// make one record.
TEST(LogFetchProgress, CountsLinesWithACommaAtTheirCrLf) {
  const ProgressCase cases[] = {
      {"records", {"1,a\r\n2,b\r\n"}, 2},
      {"CR LF split across pieces", {"1,a\r", "\n2,b\r", "\n"}, 2},
      {"comma and line end in other pieces", {"1", ",", "a", "\r", "\n"}, 1},
      {"lines without a comma", {"LOGGET\r\n\r\nEND\r\n"}, 0},
      {"lone LF and CR end no line", {"1,a\n2,b\r3\r\n"}, 1},
      {"CR then another byte", {"1,a\r", "x\n"}, 0},
      {"last line without CR LF", {"1,a\r\n2,b"}, 1},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.name);
    LogFetchProgress progress;
    for (const std::string& piece : c.pieces) {
      progress.Take(piece);
    }
    EXPECT_EQ(progress.RecordsReceived(), c.records);
    // Take alone never marks the progress as ended, not even after an END line; that comes with
    // the fetch.
    EXPECT_FALSE(progress.Ended());
  }
}

// The echoed LOGGET line has no comma and is not counted, and record 2, split over both chunks, is
// counted once.
TEST(LogFetchProgress, FollowsTheFetchAndEndsLast) {
  ScriptedPeer peer("127.0.0.98", Chunks({"LOGGET\r\n1,a\r\n2,", "b\r\n3,c\r\nEND\r\n"}));
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.98");
  LogFetchProgress progress;
  FetchLogWorker(context, 0, 3, &progress);
  EXPECT_EQ(progress.RecordsReceived(), 3);
  EXPECT_TRUE(progress.Ended());
  EXPECT_TRUE(progress.TextPosted());
  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].message, WM_LOG_RECEIVED);

  RecordingContext refused("127.0.0.99");  // nothing listens here
  LogFetchProgress failed;
  FetchLogWorker(refused, 0, 3, &failed);
  EXPECT_TRUE(failed.Ended());
  // Ended is set after a failure too, so whoever watches the progress needs TextPosted to tell a
  // delivered log from a failed fetch.
  EXPECT_FALSE(failed.TextPosted());
  EXPECT_EQ(failed.RecordsReceived(), 0);
}

// Success is told by the return value alone. Unlike LOGGET, the request has no empty line after
// its END.
TEST(LogDelete, SendsLogDelAndPostsNothing) {
  ScriptedPeer peer("127.0.0.92", Chunks({"OK\r\n"}, true));
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.92");
  EXPECT_TRUE(DeleteDeviceLog(context));
  ASSERT_EQ(peer.Requests().size(), 1u);
  EXPECT_EQ(peer.Requests()[0], "LOGDEL\r\nEND\r\n");
  EXPECT_TRUE(context.Messages().empty());
}

// A failure is both returned and posted, with the same codes as a refused fetch.
TEST(LogDelete, FailurePostsItsCode) {
  RecordingContext context("127.0.0.93");  // nothing listens here
  EXPECT_FALSE(DeleteDeviceLog(context));
  std::vector<PostedMessage> messages = context.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_EXCHANGE_FAILED);
  EXPECT_EQ(messages[0].wParam, kFailConnect);
  EXPECT_EQ(messages[0].lParam, 10061);
}

}  // namespace
}  // namespace vantrel::link
