#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/socket.h"

namespace vantrel::platform {
namespace {

std::string Dotted(std::uint32_t address) {
  char text[32];
  FormatIPv4(address, text, sizeof text);
  return text;
}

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

TEST(SocketErrors, AreWindowsSocketsNumbers) {
  EXPECT_EQ(ToWsaError(ETIMEDOUT), 10060);
  EXPECT_EQ(ToWsaError(ECONNREFUSED), 10061);
  EXPECT_EQ(ToWsaError(EHOSTUNREACH), 10065);
  EXPECT_EQ(ToWsaError(ENETUNREACH), 10051);
  EXPECT_EQ(ToWsaError(ECONNRESET), 10054);
  EXPECT_EQ(ToWsaError(EMFILE), 10024);
  EXPECT_EQ(ToWsaError(EADDRINUSE), 10048);
}

// A send to a peer that has gone must report an error, not kill the process.
TEST(SocketLayer, SendToClosedPeerReportsErrorWithoutSignal) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ::close(pair[1]);
  const std::string data(65536, 'x');
  long result = 0;
  for (int i = 0; i < 8 && result >= 0; ++i) {
    result = Send(pair[0], data.data(), data.size());
  }
  EXPECT_EQ(result, -1);
  EXPECT_EQ(LastSocketError(), kWsaECONNRESET);
  ::close(pair[0]);
}

TEST(SocketLayer, ReceiveTimeoutIsReportedAs10060) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ASSERT_EQ(SetReceiveTimeout(pair[0], 50), 0);
  char buffer[16];
  EXPECT_EQ(Receive(pair[0], buffer, sizeof buffer), -1);
  EXPECT_EQ(LastSocketError(), kWsaETIMEDOUT);
  ::close(pair[0]);
  ::close(pair[1]);
}

}  // namespace
}  // namespace vantrel::platform
