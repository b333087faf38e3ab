// The start that the exchange and the connect sequence share: the port it is
// given, its failures with their trace lines, and the record released when
// it ends.
#include "link/connection_start.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#endif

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

#ifndef _WIN32

// Failed connects, each recorded while a watch (a deadline's) shuts the
// recorded socket down without pause, and other threads that make and check
// sockets of their own meanwhile: a failed connect closes its socket only
// through the record, so no other socket is ever shut down, even one given
// the number a closed socket had.
TEST(ConnectionStart, AFailedConnectNeverLetsTheRecordReachAnotherSocket) {
  constexpr int kFailing = 6;
  constexpr int kOthers = 3;
  std::atomic<bool> stop{false};
  std::atomic<int> cut{0};
  std::atomic<long> checked{0};
  std::vector<std::thread> threads;
  std::vector<std::unique_ptr<RecordingContext>> contexts;
  for (int i = 0; i < kFailing; ++i) {
    // Nothing listens there: refused at once.
    contexts.push_back(std::make_unique<RecordingContext>(Loopback(59)));
    RecordingContext* context = contexts.back().get();
    threads.emplace_back([context, &stop] {
      while (!stop) {
        ConnectionStart connection(*context);
        StartFailure failure;
        if (connection.CreateSocket(&failure)) {
          connection.Connect(DEVICE_PORT, &failure);
        }
      }
    });
    threads.emplace_back([context, &stop] {
      while (!stop) {
        context->SocketRecord().ShutDownHeldSocket();
      }
    });
  }
  for (int i = 0; i < kOthers; ++i) {
    threads.emplace_back([&stop, &cut, &checked] {
      while (!stop) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
          continue;
        }
        // Nothing is sent on it: a read that ends (0) means a shutdown.
        for (int look = 0; look < 50; ++look) {
          char byte = 0;
          if (recv(pair[0], &byte, 1, MSG_DONTWAIT) == 0 ||
              recv(pair[1], &byte, 1, MSG_DONTWAIT) == 0) {
            ++cut;
            break;
          }
        }
        ++checked;
        close(pair[0]);
        close(pair[1]);
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  stop = true;
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_GT(checked.load(), 0);
  EXPECT_EQ(cut.load(), 0) << "of " << checked.load() << " sockets";
}

#endif

}  // namespace
}  // namespace vantrel::link
