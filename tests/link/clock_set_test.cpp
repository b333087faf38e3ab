// The clock-set payload in real time zones, and the datagram on a loopback socket.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "devsim_runner.h"
#include "link/clock_set.h"
#include "link/device_clock.h"
#include "link/messages.h"
#include "recording_context.h"
#include "scoped_time_zone.h"

namespace vantrel::link {
namespace {

using vantrel::testing::RecordingContext;

using vantrel::testing::ScopedTimeZone;

constexpr std::int64_t kSummerUtc = 1721012645;  // 2024-07-15 03:04:05 UTC
constexpr std::int64_t kWinterUtc = 1705287845;  // 2024-01-15 03:04:05 UTC

struct PayloadCase {
  std::int64_t now;
  std::int32_t offsetHours;
  const char* payload;
};

void ExpectPayloads(const PayloadCase* begin, const PayloadCase* end) {
  for (const PayloadCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(::testing::Message() << c->now << " at " << c->offsetHours << " h");
    std::string payload = MakeClockSetPayload(c->now, c->offsetHours);
    EXPECT_EQ(payload, c->payload);
    EXPECT_EQ(payload.size(), 18u);
  }
}

TEST(ClockSetPayload, ZoneWithoutDaylightSaving) {
  ScopedTimeZone zone("Asia/Tokyo");
  const PayloadCase cases[] = {
      {kSummerUtc, 9, "KVTM20240715030405"},   // the offset of the zone: UTC
      {kSummerUtc, 0, "KVTM20240715120405"},   // local time
      {kSummerUtc, -5, "KVTM20240715170405"},  // a negative offset adds hours
      {kWinterUtc, 9, "KVTM20240115030405"},  {kWinterUtc, 12, "KVTM20240115000405"},
      {kWinterUtc, 13, "KVTM20240114230405"},  // back into the day before
  };
  ExpectPayloads(std::begin(cases), std::end(cases));
}

TEST(ClockSetPayload, ZoneWithDaylightSaving) {
  ScopedTimeZone zone("Europe/Berlin");
  const PayloadCase cases[] = {
      // In summer the local conversion adds the summer hour and the offset does not.
      {kSummerUtc, 1, "KVTM20240715040405"},
      {kSummerUtc, 0, "KVTM20240715050405"},
      {kSummerUtc, -5, "KVTM20240715100405"},
      // In winter the standard offset gives UTC.
      {kWinterUtc, 1, "KVTM20240115030405"},
      {kWinterUtc, -2, "KVTM20240115060405"},
  };
  ExpectPayloads(std::begin(cases), std::end(cases));
}

// The local year is counted in 64 bits up to the last year the C library's
// broken-down time holds (tm_year INT_MAX), past the int range of the year.
TEST(ClockSetPayload, YearBeyondTheIntRange) {
  ScopedTimeZone zone("UTC");
  EXPECT_EQ(MakeClockSetPayload(INT64_C(67767976233532799), 0), "KVTM21474836471231235959");
  EXPECT_EQ(MakeClockSetPayload(INT64_C(67767976233532800), 0), "KVTM21474836480101000000");
  EXPECT_EQ(MakeClockSetPayload(INT64_C(67767976250478245), 0), "KVTM21474836480715030405");
  EXPECT_EQ(MakeClockSetPayload(INT64_C(67768036191676799), 0), "KVTM21474855471231235959");
  EXPECT_EQ(MakeClockSetPayload(INT64_C(67768036191676799) + 3600, 1), "KVTM21474855471231235959");
}

TEST(ClockSetPayload, FailedConversionLeavesTheKeywordAlone) {
  ScopedTimeZone zone("Asia/Tokyo");
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(MakeClockSetPayload(kMax, 0), "KVTM");  // a year beyond what the library holds
  EXPECT_EQ(MakeClockSetPayload(kMax, -1), "KVTM");
  EXPECT_EQ(MakeClockSetPayload(kMin, 1), "KVTM");
}

// A UDP socket bound to the clock-set port of one loopback address.
class DatagramReceiver {
 public:
  explicit DatagramReceiver(const char* address) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(CLOCK_SET_PORT);
    inet_pton(AF_INET, address, &sa.sin_addr);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  }
  ~DatagramReceiver() { ::close(fd_); }
  bool Bound() const { return bound_; }

  // The next datagram, or nothing within timeoutMs.
  std::optional<std::string> Receive(int timeoutMs) {
    pollfd pfd{fd_, POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) != 1) {
      return std::nullopt;
    }
    char buffer[2048];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0) {
      return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(n));
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

TEST(ClockSetDatagram, DeviceReceivesThePayloadExactly) {
  DatagramReceiver device("127.0.0.85");
  ASSERT_TRUE(device.Bound());
  // The dotted form and the classic short form of the same address.
  for (const char* address : {"127.0.0.85", "127.85"}) {
    SCOPED_TRACE(address);
    RecordingContext context(address);
    EXPECT_TRUE(SendClockSetDatagram(context, "KVTM20240715030405"));
    EXPECT_EQ(device.Receive(2000), "KVTM20240715030405");
    EXPECT_EQ(context.Trace(), "");
    EXPECT_TRUE(context.Messages().empty());
  }
  // A payload left with the keyword alone is sent as it is.
  RecordingContext context("127.0.0.85");
  EXPECT_TRUE(SendClockSetDatagram(context, "KVTM"));
  EXPECT_EQ(device.Receive(2000), "KVTM");
}

TEST(ClockSetDatagram, AddressThatDoesNotResolveFails) {
  for (const char* address : {"no such host", ""}) {
    SCOPED_TRACE(address);
    RecordingContext context(address);
    EXPECT_FALSE(SendClockSetDatagram(context, "KVTM20240715030405"));
    EXPECT_EQ(context.Trace(), "アドレス解決失敗\r\n");
    EXPECT_TRUE(context.Messages().empty());
  }
}

TEST(ClockSetDatagram, FailedSendIsTracedWithItsErrorNumber) {
  DatagramReceiver device("127.0.0.86");
  ASSERT_TRUE(device.Bound());
  RecordingContext context("127.0.0.86");
  // Larger than any datagram: the send fails with WSAEMSGSIZE.
  EXPECT_FALSE(SendClockSetDatagram(context, std::string(70000, 'x')));
  EXPECT_EQ(context.Trace(), "sendto err:10040\r\n");
  EXPECT_EQ(device.Receive(200), std::nullopt);
}

TEST(ClockSetDatagram, SimulatedDeviceTakesTheClockAndReadsItBack) {
  // A zone of UTC+9 with the offset 9: the device is set to UTC.
  ScopedTimeZone zone("Asia/Tokyo");
  testing::DevsimRunner device;
  ASSERT_TRUE(device.Start("127.0.0.94", {"--clock", "0"})) << device.failure();
  RecordingContext context("127.0.0.94");

  std::int64_t now = std::time(nullptr);
  ASSERT_TRUE(SendClockSetDatagram(context, MakeClockSetPayload(now, 9)));
  ASSERT_TRUE(device.WaitForStdout("clock set to")) << device.Stderr();
  DeviceClock clock;
  ReadDeviceClock(context, clock);

  ASSERT_EQ(context.Messages().size(), 1u) << context.Trace();
  EXPECT_EQ(context.Messages()[0].message, WM_CLOCK_READ_DONE);
  std::int64_t expected = now - DEVICE_EPOCH;
  EXPECT_GE(clock.timeBase, expected);
  EXPECT_LE(clock.timeBase, expected + 3);
}

}  // namespace
}  // namespace vantrel::link
