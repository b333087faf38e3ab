// The start that the exchange and the connect sequence share: the port it is
// given, its failures with their trace lines, and the record released when
// it ends.
#include "link/connection_start.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "link/device_address.h"
#include "platform/socket.h"
#include "recording_context.h"
#include "test_addresses.h"

namespace vantrel::link {
namespace {

using testing::Loopback;
using testing::RecordingContext;

TEST(ConnectionStart, ConnectsToTheGivenPortAndReleasesItsRecordWhenItEnds) {
  std::uint32_t address = 0;
  ASSERT_TRUE(platform::ParseDottedIPv4(Loopback(58).c_str(), &address));
  int error = 0;
  platform::SocketHandle listener = platform::OpenTcpListener(address, 0, 4, &error);
  ASSERT_NE(listener, platform::kInvalidSocket) << error;
  const std::uint16_t port = platform::LocalPort(listener);
  ASSERT_NE(port, 0);
  ASSERT_NE(port, DEVICE_PORT);

  RecordingContext context(Loopback(58));
  platform::SocketHandle accepted = platform::kInvalidSocket;
  {
    ConnectionStart connection(context);
    StartFailure failure;
    ASSERT_TRUE(connection.CreateSocket(&failure));
    EXPECT_EQ(context.SocketRecord().RecordedHandle(), connection.Socket());
    ASSERT_TRUE(connection.Connect(port, &failure));
    accepted = platform::AcceptConnection(listener, &error);
    ASSERT_NE(accepted, platform::kInvalidSocket) << error;
  }
  // Gone: the record no longer holds the socket, and the peer reads the end.
  EXPECT_FALSE(context.SocketRecord().ShutDownHeldSocket());
  ASSERT_EQ(platform::SetReceiveTimeout(accepted, 5000), 0);
  char byte = 0;
  EXPECT_EQ(platform::Receive(accepted, &byte, 1), 0);
  EXPECT_EQ(context.Trace(), "");
  EXPECT_TRUE(context.Messages().empty());  // the caller posts, never the start
  platform::CloseSocket(accepted);
  platform::CloseSocket(listener);
}

// The codes and trace lines of each failure are the exchange's tests; here
// the record: neither failure leaves the socket held.
TEST(ConnectionStart, FailedStartsLeaveNoSocketHeld) {
  // Nothing listens on the second address: refused at once.
  for (const std::string& address : {std::string("nosuchhost.invalid"), Loopback(59)}) {
    SCOPED_TRACE(address);
    RecordingContext context(address);
    StartFailure failure;
    {
      ConnectionStart connection(context);
      ASSERT_TRUE(connection.CreateSocket(&failure));
      EXPECT_FALSE(connection.Connect(DEVICE_PORT, &failure));
    }
    EXPECT_NE(failure.code, 0);
    EXPECT_FALSE(context.SocketRecord().ShutDownHeldSocket());
  }
}

}  // namespace
}  // namespace vantrel::link
