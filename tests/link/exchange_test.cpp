// ExchangeCommand over real loopback sockets against a scripted device.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "link/device_address.h"
#include "link/exchange.h"
#include "link/failure_text.h"
#include "link/messages.h"
#include "link/reply_assembler.h"
#include "no_descriptors.h"
#include "recording_context.h"
#include "scripted_peer.h"
#include "test_addresses.h"

namespace vantrel::link {
namespace {

using testing::Chunks;
using testing::Loopback;
using testing::PeerScript;
using testing::RecordingContext;
using testing::ScriptedPeer;
using namespace std::string_literals;

// A completion that the exchange posts on success, and its message.
constexpr ExchangeCompletion kDone = ExchangeCompletion::kClockReadDone;
constexpr unsigned kDoneMessage = WM_CLOCK_READ_DONE;

// replyBefore fills the reply string before the exchange, and expectedReply is compared with that
// string afterwards, even when wantReply is false and the exchange gets a null pointer instead.
struct ReplyCase {
  const char* name;
  int host;
  PeerScript script;
  bool wantReply;
  std::string replyBefore;
  std::string expectedReply;
};

class ExchangeReply : public ::testing::TestWithParam<ReplyCase> {};

// Every way a reply can end well, under either time limit: the reply text,
// one completion message, result 0.
TEST_P(ExchangeReply, EndsAsSuccessWithTheRightText) {
  const ReplyCase& c = GetParam();
  // One peer serves both rounds of the loop below, which is why two requests are expected at the
  // end.
  ScriptedPeer peer(Loopback(c.host), c.script);
  ASSERT_TRUE(peer.Listening());
  for (ReplyTimeLimit limit : {ReplyTimeLimit::kWholeReply, ReplyTimeLimit::kEachReceive}) {
    SCOPED_TRACE(limit == ReplyTimeLimit::kWholeReply ? "whole reply" : "each receive");
    RecordingContext context(Loopback(c.host));
    std::string reply = c.replyBefore;
    std::int32_t result = ExchangeCommand(context, kDone, "TIME\r\nEND\r\n\r\n",
                                          c.wantReply ? &reply : nullptr, limit);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(context.Messages().size(), 1u);
    EXPECT_EQ(context.Messages()[0].message, kDoneMessage);
    EXPECT_EQ(context.Messages()[0].wParam, 1);
    EXPECT_EQ(context.Messages()[0].lParam, 0);
    EXPECT_EQ(reply, c.expectedReply);
    EXPECT_EQ(context.Trace(), "");
  }
  ASSERT_EQ(peer.Requests().size(), 2u);
  EXPECT_EQ(peer.Requests()[0], "TIME\r\nEND\r\n\r\n");
  EXPECT_EQ(peer.Requests()[1], "TIME\r\nEND\r\n\r\n");
}

// A terminator line is cut out of the reply. OK is looked for before END: with both in one chunk,
// END stays as text. What follows a terminator in its chunk is kept, so a, OK, b gives a and b,
// but the next chunk with c is not read. OK with no line before it is no terminator: it stays in
// the reply, and the close ends the exchange. A close without data is a success too and leaves the
// old text. A NUL drops only the rest of its own chunk: ab, then c, gives abc.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeReply,
    ::testing::Values(
        ReplyCase{"TwoLinesThenOk", 10, Chunks({"a\r\nb\r\nOK\r\n"}, true), true, "", "a\r\nb\r\n"},
        ReplyCase{"TwoLinesThenEnd", 11, Chunks({"a\r\nb\r\nEND\r\n"}, true), true, "",
                  "a\r\nb\r\n"},
        ReplyCase{"OkAloneThenClose", 12, Chunks({"OK\r\n"}), true, "", "OK\r\n"},
        ReplyCase{"TerminatorSplitOverTwoChunks", 13, Chunks({"a\r\nb\r\nE", "ND\r\n"}, true), true,
                  "", "a\r\nb\r\n"},
        ReplyCase{"OkInTheMiddleEndsTheReply", 14, Chunks({"a\r\nOK\r\nb\r\n", "c\r\n"}, true),
                  true, "", "a\r\nb\r\n"},
        ReplyCase{"OkBeatsEndInOneChunk", 15, Chunks({"a\r\nEND\r\nb\r\nOK\r\n"}, true), true, "",
                  "a\r\nEND\r\nb\r\n"},
        ReplyCase{"CloseWithoutData", 16, Chunks({}), true, "kept", "kept"},
        ReplyCase{"NulDropsTheRestOfItsChunk", 17, Chunks({"ab\0zz"s, "c\r\nEND\r\n"}, true), true,
                  "", "abc\r\n"},
        ReplyCase{"NoReplyWantedEndsOnTheFirstChunk", 18, Chunks({"anything"}, true), false, "",
                  ""},
        ReplyCase{
            "TinyChunks", 19,
            Chunks({"T", "I", "M", "E", "\r", "\n", "1", "\r", "\n", "E", "N", "D", "\r", "\n"},
                   true),
            true, "", "TIME\r\n1\r\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A device that sends several 1023-byte segments at once: each segment is
// one receive of a 1023-byte loop, for the NUL rule, the terminators and the
// pieces shown to the observer.
struct SegmentsCase {
  const char* name;
  int host;
  std::vector<std::string> sends;
  std::string expectedReply;
  // Sizes of the pieces the observer must see, in order of arrival.
  std::vector<std::size_t> pieces;
};

TEST(ExchangeSegments, SeveralSegmentsInOneSendAreTakenOneByOne) {
  const std::string a1023(1023, 'a');
  // In the first case the first send is cut into 1023 a's, then bb, NUL and 1020 z's (again 1023
  // bytes), then the 3 bytes of c and its line end; the second send adds 8. The NUL costs the z's
  // but not the c in the next segment. In the second case a, END and their line ends take 8 bytes,
  // so 1015 p's fill the segment. END is met there, before the OK of the next segment is seen, so
  // the p's stay and nothing more is read.
  const SegmentsCase cases[] = {
      {"NulInTheMiddleSegment",
       56,
       {a1023 + "bb\0"s + std::string(1020, 'z') + "c\r\n", "d\r\nEND\r\n"},
       a1023 + "bbc\r\nd\r\n",
       {1023, 1023, 3, 8}},
      {"EndInTheFirstSegmentEndsTheReplyThere",
       57,
       {"a\r\nEND\r\n" + std::string(1015, 'p') + "b\r\nOK\r\n", "never\r\n"},
       "a\r\n" + std::string(1015, 'p'),
       {1023}},
  };
  for (const SegmentsCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer(Loopback(c.host), Chunks(c.sends, true));
    ASSERT_TRUE(peer.Listening());
    for (ReplyTimeLimit limit : {ReplyTimeLimit::kWholeReply, ReplyTimeLimit::kEachReceive}) {
      RecordingContext context(Loopback(c.host));
      std::string reply;
      std::vector<std::size_t> pieces;
      // The observer gets each segment as received: the one with the NUL counts 1023 bytes
      // although only bb of it reaches the reply.
      EXPECT_EQ(ExchangeCommand(context, kDone, "LOGGET\r\n0,1\r\nEND\r\n\r\n", &reply, limit,
                                [&](std::string_view piece) { pieces.push_back(piece.size()); }),
                0);
      ASSERT_EQ(context.Messages().size(), 1u);
      EXPECT_EQ(context.Messages()[0].message, kDoneMessage);
      EXPECT_EQ(reply, c.expectedReply);
      EXPECT_EQ(pieces, c.pieces);
    }
  }
}

struct FailureCase {
  const char* name;
  std::string address;
  int code;
  std::intptr_t detail;
  std::string trace;
};

class ExchangeFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ExchangeFailure, PostsItsCodeAndTraceLine) {
  const FailureCase& c = GetParam();
  RecordingContext context(c.address);
  std::string reply = "before";
  EXPECT_EQ(
      ExchangeCommand(context, kDone, "LOGDEL\r\nEND\r\n", &reply, ReplyTimeLimit::kWholeReply),
      kExchangeFailure);
  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].message, WM_EXCHANGE_FAILED);
  EXPECT_EQ(context.Messages()[0].wParam, c.code);
  EXPECT_EQ(context.Messages()[0].lParam, c.detail);
  EXPECT_EQ(context.Trace(), c.trace);
  // Both failures happen before anything is received, so the caller's string must stay untouched.
  EXPECT_EQ(reply, "before");
}

// The .invalid domain is reserved and never resolves. No peer is started for the second address,
// so its connect is refused.
INSTANTIATE_TEST_SUITE_P(Cases, ExchangeFailure,
                         ::testing::Values(FailureCase{"UnknownHost", "nosuchhost.invalid", 2, -1,
                                                       "アドレス解決失敗\r\n"},
                                           FailureCase{"Refused", Loopback(20), 3, 10061,
                                                       "接続失敗 err=10061\r\n"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// An IPv4 address in network byte order, from its four bytes.
std::optional<std::uint32_t> Address(unsigned char a, unsigned char b, unsigned char c,
                                     unsigned char d) {
  // Copying the bytes in memory order gives network byte order on any host, where shifting them
  // together would depend on its endianness.
  const unsigned char bytes[4] = {a, b, c, d};
  std::uint32_t address = 0;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

TEST(DeviceAddress, ResolvesClassicNotationAndHandsAllOnesToTheLookup) {
  EXPECT_EQ(ResolveDeviceAddress("127.0.0.1"), Address(127, 0, 0, 1));
  EXPECT_EQ(ResolveDeviceAddress("0x7f.1"), Address(127, 0, 0, 1));
  EXPECT_EQ(ResolveDeviceAddress("0300.0250.1"), Address(192, 168, 0, 1));
  EXPECT_EQ(ResolveDeviceAddress("localhost"), Address(127, 0, 0, 1));
  // The lookup, not the classic parser, answers for all ones.
  EXPECT_EQ(ResolveDeviceAddress("255.255.255.255"), Address(255, 255, 255, 255));
  EXPECT_EQ(ResolveDeviceAddress("nosuchhost.invalid"), std::nullopt);
  // Blanks are kept: a trailing blank still reads as the classic address.
  EXPECT_EQ(ResolveDeviceAddress("127.0.0.1 "), Address(127, 0, 0, 1));
}

TEST(Exchange, RefusedConnectReportsAtOnce) {
  RecordingContext context(Loopback(21));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ExchangeCommand(context, kDone, "BZTEST\r\n1000\r\nEND\r\n", nullptr,
                            ReplyTimeLimit::kWholeReply),
            kExchangeFailure);
  auto elapsed = std::chrono::steady_clock::now() - start;
  // Not the 3-second connect wait: the refusal ends it.
  EXPECT_LT(elapsed, std::chrono::milliseconds(2500));
  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].lParam, 10061);
}

TEST(Exchange, LargeRequestIsWrittenWhole) {
  PeerScript script;
  script.chunks = {"OK\r\n"};
  ScriptedPeer peer(Loopback(22), script);
  RecordingContext context(Loopback(22));
  std::string request;
  // Builds at least 4 MiB, since a single send may take only part of a request that large. The
  // running number makes each line different, so a lost or repeated stretch shows up in the
  // comparison.
  for (int i = 0; request.size() < 4u * 1024u * 1024u; ++i) {
    request += "PING1\r\nhost" + std::to_string(i) + "\r\n";
  }
  request += "NORESET\r\nEND\r\n";
  EXPECT_EQ(ExchangeCommand(context, ExchangeCompletion::kSettingsWritten, request, nullptr,
                            ReplyTimeLimit::kEachReceive),
            0);
  ASSERT_EQ(peer.Requests().size(), 1u);
  EXPECT_EQ(peer.Requests()[0], request);
}

TEST(Exchange, EachExchangeUsesANewConnectionAndRecordsItsSocket) {
  PeerScript script;
  script.chunks = {"OK\r\n"};
  ScriptedPeer peer(Loopback(23), script);
  RecordingContext context(Loopback(23));
  EXPECT_EQ(ExchangeCommand(context, ExchangeCompletion::kNone, "BZTEST\r\n1000\r\nEND\r\n",
                            nullptr, ReplyTimeLimit::kWholeReply),
            0);
  // The record still gives the handle after the exchange has closed its socket. It is not compared
  // with that of the second exchange, because the system may hand out the same number again.
  platform::SocketHandle first = context.SocketRecord().RecordedHandle();
  EXPECT_NE(first, platform::kInvalidSocket);
  EXPECT_EQ(ExchangeCommand(context, ExchangeCompletion::kNone, "BZTEST\r\n1000\r\nEND\r\n",
                            nullptr, ReplyTimeLimit::kWholeReply),
            0);
  EXPECT_EQ(peer.Connections(), 2);
  EXPECT_TRUE(context.Messages().empty());  // no completion message was asked for
  // Both exchanges closed their sockets: a disconnect now has nothing to end.
  EXPECT_FALSE(context.SocketRecord().EndRecordedConnection());
}

TEST(Exchange, DisconnectEndsARunningExchangeAsAReceiveFailure) {
  PeerScript script;
  script.holdOpen = true;  // silent device
  ScriptedPeer peer(Loopback(24), script);
  RecordingContext context(Loopback(24));
  std::int32_t result = 0;
  std::thread worker([&] {
    std::string reply;
    result = ExchangeCommand(context, kDone, "LOGGET\r\n0,10\r\nEND\r\n\r\n", &reply,
                             ReplyTimeLimit::kEachReceive);
  });
  bool ended = false;
  // Tries every 10 ms until there is a connection to end, for about 2 s at most, well inside the
  // 5000 ms receive time-out. The flag matters: a disconnect is reported with the same code,
  // number and trace line as a real time-out, so only ended tells the two apart.
  for (int i = 0; i < 200 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ended = context.SocketRecord().EndRecordedConnection();
  }
  // result belongs to the worker until this join; reading it earlier would be a data race.
  worker.join();
  EXPECT_TRUE(ended);
  EXPECT_EQ(result, kExchangeFailure);
  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].message, WM_EXCHANGE_FAILED);
  EXPECT_EQ(context.Messages()[0].wParam, 4);
  EXPECT_EQ(context.Messages()[0].lParam, 10060);
  EXPECT_EQ(context.Trace(), "受信タイムアウト\r\n");
}

// A reply past the cap is no time-out: it reports no buffer space (10055),
// as the parameter read does.
TEST(Exchange, ReplyWithoutEndIsBoundedAsNoBufferSpace) {
  PeerScript script;
  script.endlessChunk = std::string(64 * 1024, 'x');
  ScriptedPeer peer(Loopback(25), script);
  RecordingContext context(Loopback(25));
  std::string reply;
  EXPECT_EQ(ExchangeCommand(context, kDone, "LOGGET\r\n0,1\r\nEND\r\n\r\n", &reply,
                            ReplyTimeLimit::kEachReceive),
            kExchangeFailure);
  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].message, WM_EXCHANGE_FAILED);
  EXPECT_EQ(context.Messages()[0].wParam, 4);
  EXPECT_EQ(context.Messages()[0].lParam, 10055);
  EXPECT_EQ(context.Trace(),
            "受信データが上限 (268435456 バイト) を超えました\r\n"
            "通信失敗 err=10055\r\n");
  // Unlike the failures before a connection, this one leaves the received data in the caller's
  // string, already past the cap when the exchange gives up.
  EXPECT_GT(reply.size(), kMaxExchangeReply);
  EXPECT_EQ(FailureText(ExchangeFailed{4, 10055}), "通信エラー : 10055");
}

// The waits that cost real time, grouped here: each runs once.
TEST(ExchangeWaits, SilentAfterOkAloneFailsAfterTheReceiveTimeout) {
  PeerScript script;
  // OK with no line before it does not end the reply, and this device does not close either, so
  // the exchange waits on. The same bytes followed by a close are a success in OkAloneThenClose.
  script.chunks = {"OK\r\n"};
  script.holdOpen = true;
  ScriptedPeer peer(Loopback(30), script);
  RecordingContext context(Loopback(30));
  std::string reply;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(
      ExchangeCommand(context, kDone, "TIME\r\nEND\r\n\r\n", &reply, ReplyTimeLimit::kWholeReply),
      kExchangeFailure);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(4900));
  EXPECT_EQ(reply, "OK\r\n");
  EXPECT_EQ(context.Trace(), "受信タイムアウト\r\n");
  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].wParam, 4);
  EXPECT_EQ(context.Messages()[0].lParam, 10060);
}

// A device that trickles its reply, each piece well inside one receive
// time-out, the whole longer than one.
PeerScript TricklingTimeReply() {
  // Eight pieces with 900 ms between them: seven gaps make 6.3 s, longer than the 5000 ms limit,
  // while each single gap stays far below it.
  return Chunks({"TI", "ME", "\r\n", "12", "34", "\r\n", "OK", "\r\n"}, false, 900);
}

// The window's thread: the whole reply gets 5000 ms from the request
// written, then fails exactly as a receive time-out.
TEST(ExchangeWaits, TricklingReplyOnTheWholeReplyLimitFailsAfterTheReceiveTimeout) {
  ScriptedPeer peer(Loopback(32), TricklingTimeReply());
  RecordingContext context(Loopback(32));
  std::string reply;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(
      ExchangeCommand(context, kDone, "TIME\r\nEND\r\n\r\n", &reply, ReplyTimeLimit::kWholeReply),
      kExchangeFailure);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(4900));
  EXPECT_LT(elapsed, std::chrono::milliseconds(6000));  // not the 6.3 s the trickle takes
  EXPECT_EQ(context.Trace(), "受信タイムアウト\r\n");
  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].message, WM_EXCHANGE_FAILED);
  EXPECT_EQ(context.Messages()[0].wParam, 4);
  EXPECT_EQ(context.Messages()[0].lParam, 10060);
  // What arrived in time stays in the reply; the terminator never did.
  EXPECT_FALSE(reply.empty());
  // Checks that the reply is a prefix of the full text. With the first piece sent at once, the
  // sixth leaves after 4.5 s and OK only after 5.4 s, so at most both lines arrive in time; a slow
  // machine may see fewer pieces.
  EXPECT_EQ(std::string("TIME\r\n1234\r\n").rfind(reply, 0), 0u) << reply;
}

// A worker's exchange: each receive gets 5000 ms, the whole reply as long as
// data keeps coming.
TEST(ExchangeWaits, TricklingReplyOnTheEachReceiveLimitEndsWhole) {
  ScriptedPeer peer(Loopback(27), TricklingTimeReply());
  RecordingContext context(Loopback(27));
  std::string reply;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(
      ExchangeCommand(context, kDone, "TIME\r\nEND\r\n\r\n", &reply, ReplyTimeLimit::kEachReceive),
      0);
  // Shows that the exchange outlasted 5000 ms in total and stayed until the OK piece, instead of
  // ending early with a partial reply.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(6000));
  EXPECT_EQ(reply, "TIME\r\n1234\r\n");
  EXPECT_EQ(context.Trace(), "");
  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].message, kDoneMessage);
}

TEST(ExchangeWaits, NoAnswerToTheConnectTakesTheThreeSecondWaitOnce) {
  testing::SilentListener listener(Loopback(31));
  ASSERT_TRUE(listener.Ready());
  RecordingContext context(Loopback(31));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(
      ExchangeCommand(context, kDone, "TIME\r\nEND\r\n\r\n", nullptr, ReplyTimeLimit::kWholeReply),
      kExchangeFailure);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(2900));
  // Two waits of 3 s would take 6 s, so this bound proves that the connect is not tried a second
  // time.
  EXPECT_LT(elapsed, std::chrono::milliseconds(5500));
  EXPECT_EQ(context.Trace(), "接続失敗 err=10060\r\n");
  ASSERT_EQ(context.Messages().size(), 1u);
  // Code 3 sets this apart from a receive time-out, which carries the same 10060 under code 4.
  EXPECT_EQ(context.Messages()[0].wParam, 3);
  EXPECT_EQ(context.Messages()[0].lParam, 10060);
}

// Without a socket the exchange posts code 1 with the error number, and no trace line.
void ExchangeWithoutFileDescriptors() {
  // Has to precede the exchange, so that opening its socket fails with 10024. The descriptors are
  // gone for the whole process, hence the child process and the verdict by exit code.
  testing::DropAllDescriptors();
  RecordingContext context(Loopback(26));
  std::int32_t result =
      ExchangeCommand(context, kDone, "TIME\r\nEND\r\n\r\n", nullptr, ReplyTimeLimit::kWholeReply);
  auto m = context.Messages();
  bool ok = result == kExchangeFailure && m.size() == 1 && m[0].message == WM_EXCHANGE_FAILED &&
            m[0].wParam == 1 && m[0].lParam == 10024 && context.Trace().empty();
  // Leaves at once, without destructors or exit handlers that might need a descriptor.
  std::_Exit(ok ? 0 : 1);
}

TEST(ExchangeDeathTest, NoSocketPostsCodeOne) {
  if (const char* why = testing::WhyNoProcessWithoutDescriptors()) {
    GTEST_SKIP() << why;
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExchangeWithoutFileDescriptors(), ::testing::ExitedWithCode(0), "");
}

TEST(FailureText, GivesTheTextForEachCode) {
  // For an exchange the number is shown with codes 0, 1, 3 and 4, while 2, 5 and 6 give a fixed
  // text without it. A failed connect sequence shows code and detail together, so even its code 2
  // reads "2: -1" instead of the address text.
  EXPECT_EQ(FailureText(ExchangeFailed{0, 7}), "エラー : 7");
  EXPECT_EQ(FailureText(ExchangeFailed{1, 10024}), "Sエラー : 10024");
  EXPECT_EQ(FailureText(ExchangeFailed{2, -1}), "アドレスが誤りです。");
  EXPECT_EQ(FailureText(ExchangeFailed{3, 10060}), "接続エラー : 10060");
  EXPECT_EQ(FailureText(ExchangeFailed{4, 10060}), "通信エラー : 10060");
  EXPECT_EQ(FailureText(ExchangeFailed{5, 0}), "対応していないモデルです。");
  EXPECT_EQ(FailureText(ExchangeFailed{6, 1}), "通信エラー");
  EXPECT_EQ(FailureText(LinkConnectFailed{3, 10060}), "接続エラー : 3: 10060");
  EXPECT_EQ(FailureText(LinkConnectFailed{2, -1}), "接続エラー : 2: -1");
  EXPECT_EQ(FailureText(LinkBasicMode{}), "BASICモードでは使用できません。");
}

}  // namespace
}  // namespace vantrel::link
