// How the facts that Linux reports for an interface map onto its row.
#include <net/if.h>
#include <net/if_arp.h>

#include <gtest/gtest.h>

#include "hostnet/adapters_linux.h"

namespace vantrel::hostnet {
namespace {

// IFF_UP says that the interface is switched on, IFF_RUNNING that it is ready to carry traffic.
// The status cases turn on these two.
constexpr unsigned kUpRunning = IFF_UP | IFF_RUNNING | IFF_BROADCAST | IFF_MULTICAST;

// A wired interface that has a hardware address and a known speed; the tests overwrite the one
// fact they are about.
LinuxInterfaceFacts Ethernet(const char* operstate, unsigned flags) {
  LinuxInterfaceFacts facts;
  facts.operstate = operstate;
  facts.flags = flags;
  facts.type = ARPHRD_ETHER;
  facts.addrLen = 6;
  facts.address = "42:30:d5:46:52:2b";
  facts.speedMbps = 1000;
  return facts;
}

TEST(LinuxInterfaceFactsTest, OperationalStatus) {
  struct Case {
    const char* operstate;
    unsigned flags;
    std::uint32_t status;
  };
  // "unknown" and an empty operstate leave the decision to the flags, and are operational only
  // when running. For "down", IFF_UP separates a lost connection from an interface switched off.
  // Without flags, "unknown" still gives disconnected where "down" gives non-operational.
  const Case cases[] = {
      {"up", kUpRunning, kOperStatusOperational},
      {"unknown", kUpRunning, kOperStatusOperational},  // driver without operstate
      {"", kUpRunning, kOperStatusOperational},         // no operstate file at all
      {"unknown", IFF_UP, kOperStatusDisconnected},     // up but not running
      {"unknown", 0, kOperStatusDisconnected},
      {"down", IFF_UP, kOperStatusDisconnected},  // cable unplugged
      {"down", 0, kOperStatusNonOperational},     // switched off
      {"lowerlayerdown", IFF_UP, kOperStatusDisconnected},
      {"dormant", IFF_UP, kOperStatusConnecting},
      {"notpresent", 0, kOperStatusNonOperational},
  };
  for (const Case& c : cases) {
    const InterfaceRow row = InterfaceRowFromLinuxFacts(3, "eth0", Ethernet(c.operstate, c.flags));
    EXPECT_EQ(row.operStatus, c.status) << '"' << c.operstate << "\" flags " << c.flags;
  }
}

TEST(LinuxInterfaceFactsTest, HardwareAddress) {
  LinuxInterfaceFacts ethernet = Ethernet("up", kUpRunning);
  EXPECT_EQ(InterfaceRowFromLinuxFacts(3, "eth0", ethernet).physAddrLen, 6u);

  // addrLen is still 6 from Ethernet, so the row's length of 0 has to come from the other facts
  // and cannot be a plain copy.
  LinuxInterfaceFacts loopback = Ethernet("unknown", kUpRunning | IFF_LOOPBACK);
  loopback.type = ARPHRD_LOOPBACK;
  loopback.address = "00:00:00:00:00:00";
  EXPECT_EQ(InterfaceRowFromLinuxFacts(1, "lo", loopback).physAddrLen, 0u);

  // A loopback flag alone is enough, whatever address the interface shows.
  LinuxInterfaceFacts flaggedLoopback = Ethernet("unknown", kUpRunning | IFF_LOOPBACK);
  EXPECT_EQ(InterfaceRowFromLinuxFacts(1, "lo", flaggedLoopback).physAddrLen, 0u);

  // A tunnel has no link-layer address at all, so here the reported length is itself 0.
  LinuxInterfaceFacts tunnel = Ethernet("unknown", kUpRunning | IFF_POINTOPOINT);
  tunnel.type = ARPHRD_NONE;
  tunnel.addrLen = 0;
  tunnel.address = "";
  EXPECT_EQ(InterfaceRowFromLinuxFacts(5, "tun0", tunnel).physAddrLen, 0u);

  // Type, flags and length are those of a good Ethernet interface; the zero address alone brings
  // the length to 0.
  LinuxInterfaceFacts zeroAddress = Ethernet("up", kUpRunning);
  zeroAddress.address = "00:00:00:00:00:00";
  EXPECT_EQ(InterfaceRowFromLinuxFacts(6, "eth1", zeroAddress).physAddrLen, 0u);
}

TEST(LinuxInterfaceFactsTest, SpeedInBitsPerSecond) {
  struct Case {
    long long mbps;
    std::uint64_t bitsPerSecond;
  };
  // Megabits are multiplied by 1000000. Both -1 and 0 give 0, the value that the adapter passes
  // accept as an unknown speed. 4294967295 is the largest number still converted; one more gives 0
  // as well.
  const Case cases[] = {
      {1000, 1000000000ull},
      {10, 10000000ull},
      {100000, 100000000000ull},
      {-1, 0},
      {0, 0},
      {4294967295ll, 4294967295000000ull},
      {4294967296ll, 0},
  };
  for (const Case& c : cases) {
    LinuxInterfaceFacts facts = Ethernet("up", kUpRunning);
    facts.speedMbps = c.mbps;
    EXPECT_EQ(InterfaceRowFromLinuxFacts(3, "eth0", facts).speed, c.bitsPerSecond) << c.mbps;
  }
}

}  // namespace
}  // namespace vantrel::hostnet
