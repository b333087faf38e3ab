/*
 * Checks IPv4 text parsing, the mapping of system errors to Winsock numbers and their texts, and
 * the behaviour of real TCP sockets on loopback. Parsing and error texts are tested on plain
 * values, while most socket tests start from a connected pair that opens a listener, connects,
 * accepts and closes both ends when it goes out of scope. A failed call is followed by a look at
 * the error number, which must be the same Winsock number on every platform.
 */
#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "hostnet/adapters.h"
#include "platform/socket.h"

namespace vantrel::platform {
namespace {

std::string Dotted(std::uint32_t address) {
  return hostnet::DottedIpv4(address);
}

// When parses is false, dotted is left empty and is not compared.
struct ParseCase {
  const char* text;
  bool parses;
  const char* dotted;
};

class ClassicNotation : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ClassicNotation, ParsesLikeInetAddr) {
  const ParseCase& c = GetParam();
  std::uint32_t address = 0;
  ASSERT_EQ(ParseClassicIPv4(c.text, &address), c.parses) << c.text;
  if (c.parses) {
    EXPECT_EQ(Dotted(address), c.dotted) << c.text;
  }
}

// The last part fills all bytes that remain: in 10.1.258 it covers two bytes, and 258 = 1 * 256 +
// 2 gives 10.1.1.2. The refused values 65536, 16777216 and 4294967296 are each one above what 16,
// 24 and 32 bits hold. A leading 0 means octal, so 0250 is 168 and 012 is 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassicNotation,
    ::testing::Values(ParseCase{"192.168.0.10", true, "192.168.0.10"},
                      ParseCase{"127.1", true, "127.0.0.1"},               // a.b: 8.24 bits
                      ParseCase{"10.1.258", true, "10.1.1.2"},             // a.b.c: 8.8.16 bits
                      ParseCase{"3232235530", true, "192.168.0.10"},       // a: 32 bits
                      ParseCase{"0xC0.0250.0.012", true, "192.168.0.10"},  // hex and octal parts
                      ParseCase{"0XFF.0.0.1", true, "255.0.0.1"}, ParseCase{"0x", false, ""},
                      ParseCase{"010", true, "0.0.0.8"},
                      ParseCase{"192.168.0.10 ", true, "192.168.0.10"},  // trailing blank
                      ParseCase{"1.2.3.4 junk", true, "1.2.3.4"},        // text after a blank
                      ParseCase{"255.255.255.255", true, "255.255.255.255"},
                      ParseCase{"", false, ""},
                      ParseCase{" 1.2.3.4", false, ""},  // a leading blank is not a digit
                      ParseCase{"1.2.3.4.5", false, ""}, ParseCase{"1.2.3.256", false, ""},
                      ParseCase{"256.1.1.1", false, ""}, ParseCase{"1.2.65536", false, ""},
                      ParseCase{"1.16777216", false, ""}, ParseCase{"4294967296", false, ""},
                      ParseCase{"08.1.1.1", false, ""},  // 8 is not an octal digit
                      ParseCase{"1..2", false, ""}, ParseCase{"1.2.3.", false, ""},
                      ParseCase{"1.2.3.4x", false, ""}, ParseCase{"device.local", false, ""}));

TEST(ClassicNotation, DottedFormIsStrict) {
  std::uint32_t address = 0;
  ASSERT_TRUE(ParseDottedIPv4("127.0.0.1", &address));
  EXPECT_EQ(Dotted(address), "127.0.0.1");
  ASSERT_TRUE(ParseDottedIPv4("255.255.255.255", &address));
  EXPECT_EQ(Dotted(address), "255.255.255.255");
  for (const char* text : {"127.1", "127.0.0.01", "1.2.3.256", "1.2.3.4 ", " 1.2.3.4", "1.2.3",
                           "1.2.3.4.5", "0x7f.0.0.1", "", "1..2.3", "1.2.3.1000"}) {
    EXPECT_FALSE(ParseDottedIPv4(text, &address)) << text;
  }
}

TEST(SocketErrors, AreWindowsSocketsNumbers) {
#ifdef _WIN32
  // The skip returns from the test, so the mapping checks below are compiled on Windows but not
  // run.
  GTEST_SKIP() << "Winsock's own numbers are the layer's numbers; nothing is mapped";
#endif
  EXPECT_EQ(ToWsaError(ETIMEDOUT), 10060);
  EXPECT_EQ(ToWsaError(ECONNREFUSED), 10061);
  EXPECT_EQ(ToWsaError(EHOSTUNREACH), 10065);
  EXPECT_EQ(ToWsaError(ENETUNREACH), 10051);
  EXPECT_EQ(ToWsaError(ECONNRESET), 10054);
  EXPECT_EQ(ToWsaError(EMFILE), 10024);
  EXPECT_EQ(ToWsaError(EADDRINUSE), 10048);
}

// One table gives both texts of a number; a number without plain words says
// so by its number.
TEST(SocketErrors, TextsComeFromOneTable) {
  EXPECT_STREQ(SocketErrorText(10048), "Address already in use");
  EXPECT_STREQ(SocketErrorText(10060), "Connection timed out");
  EXPECT_STREQ(SocketErrorText(12345), "socket error 12345");
  EXPECT_EQ(SocketErrorPlainText(10060), "no answer in time");
  EXPECT_EQ(SocketErrorPlainText(10061), "the connection was refused");
  EXPECT_EQ(SocketErrorPlainText(10024), "too many open files");
  // 10013 has no plain words, so the text falls back to the number, as it does for a negative one.
  EXPECT_EQ(SocketErrorPlainText(10013), "socket error 10013");
  EXPECT_EQ(SocketErrorPlainText(-1), "socket error -1");
}

// Two connected TCP sockets on loopback.
struct ConnectedPair {
  SocketHandle client = kInvalidSocket;
  SocketHandle server = kInvalidSocket;

  ConnectedPair() {
    std::uint32_t loopback = 0;
    ParseDottedIPv4("127.0.0.181", &loopback);
    int error = 0;
    // Port 0 lets the system pick a free port, which LocalPort then reads back for the connect.
    SocketHandle listener = OpenTcpListener(loopback, 0, 1, &error);
    client = CreateTcpSocket(&error);
    if (listener != kInvalidSocket && client != kInvalidSocket &&
        StartConnect(client, loopback, LocalPort(listener)) == 0) {
      // One thread can play both sides because the system holds the new connection in the
      // listener's queue until it is accepted.
      server = AcceptConnection(listener, &error);
    }
    // The accepted socket does not depend on the listener, which is no longer needed.
    CloseSocket(listener);
  }
  ~ConnectedPair() {
    CloseSocket(client);
    CloseSocket(server);
  }
  // The server handle is set only after the connect has succeeded, so checking it covers both
  // ends.
  bool Connected() const { return server != kInvalidSocket; }
};

// A send to a peer that has gone must report an error, not kill the process.
TEST(SocketLayer, SendToClosedPeerReportsErrorWithoutSignal) {
  ConnectedPair pair;
  ASSERT_TRUE(pair.Connected());
  CloseSocket(pair.server);
  // The destructor would otherwise close the same handle value again, and by then the system may
  // have given it to another socket.
  pair.server = kInvalidSocket;
  const std::string data(65536, 'x');
  long result = 0;
  // The first sends can succeed, because the peer's reset arrives only after data has reached it.
  // The loop stops at the first error and gives up after 64 rounds of 64 KiB, 4 MiB in all.
  for (int i = 0; i < 64 && result >= 0; ++i) {
    result = Send(pair.client, data.data(), data.size());
  }
  EXPECT_EQ(result, -1);
  // The peer's reset; Winsock may report it as the connection aborted.
  EXPECT_TRUE(LastSocketError() == kWsaECONNRESET || LastSocketError() == kWsaECONNABORTED)
      << LastSocketError();
}

TEST(SocketLayer, ReceiveTimeoutIsReportedAs10060) {
  ConnectedPair pair;
  ASSERT_TRUE(pair.Connected());
  // Nothing is ever sent to the client, so the receive can end only through this 50 ms limit.
  ASSERT_EQ(SetReceiveTimeout(pair.client, 50), 0);
  char buffer[16];
  EXPECT_EQ(Receive(pair.client, buffer, sizeof buffer), -1);
  EXPECT_EQ(LastSocketError(), kWsaETIMEDOUT);
}

TEST(SocketLayer, WaitReadableTellsWhichSocketIsReady) {
  ConnectedPair first;
  ConnectedPair second;
  ASSERT_TRUE(first.Connected());
  ASSERT_TRUE(second.Connected());
  const SocketHandle waited[2] = {first.server, second.server};
  // Both flags start as true, so the false expected for the first socket below must have been
  // written by WaitReadable.
  bool ready[2] = {true, true};
  EXPECT_EQ(WaitReadable(waited, ready, 2, 50), 0);
  ASSERT_EQ(Send(second.client, "x", 1), 1);
  EXPECT_EQ(WaitReadable(waited, ready, 2, 2000), 1);
  EXPECT_FALSE(ready[0]);
  EXPECT_TRUE(ready[1]);
  // The end of the stream is readable too.
  ShutdownSending(first.client);
  // Both count now: the byte sent to the second pair is still unread, and the first has reached
  // the end of its stream.
  EXPECT_EQ(WaitReadable(waited, ready, 2, 2000), 2);
  char buffer[4];
  // Zero means that the peer has finished sending, as opposed to -1 for an error.
  EXPECT_EQ(Receive(first.server, buffer, sizeof buffer), 0);
}

TEST(SocketLayer, ListenerPortIsExclusiveWhileOpenAndFreeAfterwards) {
  std::uint32_t address = 0;
  ParseDottedIPv4("127.0.0.180", &address);
  int error = 0;
  // The port is fixed because the test needs the same one three times; a loopback address of its
  // own keeps it apart from the other tests.
  SocketHandle first = OpenTcpListener(address, 9998, 4, &error);
  ASSERT_NE(first, kInvalidSocket) << error;
  SocketHandle second = OpenTcpListener(address, 9998, 4, &error);
  EXPECT_EQ(second, kInvalidSocket);
  EXPECT_EQ(error, kWsaEADDRINUSE);
  CloseSocket(second);
  CloseSocket(first);
  // Reopening at once must work: the port may not stay reserved after its listener is closed.
  SocketHandle again = OpenTcpListener(address, 9998, 4, &error);
  EXPECT_NE(again, kInvalidSocket) << error;
  CloseSocket(again);
}

}  // namespace
}  // namespace vantrel::platform
