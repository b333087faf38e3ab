// The adapter list box's entry text and the -n start option's lookup.
#include <string>

#include <gtest/gtest.h>

#include "hostnet/adapters.h"
#include "platform/socket.h"

namespace vantrel::hostnet {
namespace {

// Lets the tests write addresses as text. The description is the same everywhere because no check
// here looks at it.
AdapterEntry Entry(const char* dotted, std::string friendlyName) {
  AdapterEntry entry;
  platform::ParseDottedIPv4(dotted, &entry.ipv4Address);
  entry.friendlyName = std::move(friendlyName);
  entry.description = "description";
  return entry;
}

TEST(AdapterEntryTextTest, DottedAddressThenFriendlyNameInParentheses) {
  struct Case {
    const char* address;
    const char* name;
    const char* text;
  };
  // The name is put in as it stands: an empty one leaves bare parentheses, its own parentheses are
  // not escaped, and text beyond ASCII is unchanged.
  const Case cases[] = {
      {"192.168.1.5", "", "192.168.1.5 ()"},
      {"10.0.0.1", "eth0", "10.0.0.1 (eth0)"},
      {"0.0.0.0", "Wi-Fi", "0.0.0.0 (Wi-Fi)"},
      {"255.255.255.254", "ローカル エリア接続 2", "255.255.255.254 (ローカル エリア接続 2)"},
      {"172.16.200.9", "LAN (backup)", "172.16.200.9 (LAN (backup))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AdapterEntryText(Entry(c.address, c.name)), c.text) << c.address;
  }
}

class SelectAdapterByAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entries 0 and 2 share an address, to show which one wins. Entry 3 is filled in but lies
    // beyond the count of 3, so a lookup that ran past the count would find it.
    list.entries[0] = Entry("192.168.1.5", "first");
    list.entries[1] = Entry("10.0.0.1", "second");
    list.entries[2] = Entry("192.168.1.5", "third");
    list.entries[3] = Entry("172.16.0.1", "past the count");
    list.count = 3;
  }
  AdapterList list;
};

TEST_F(SelectAdapterByAddressTest, FirstMatchCounts) {
  EXPECT_EQ(SelectAdapterByAddress(list, "192.168.1.5"), 0);
  EXPECT_EQ(SelectAdapterByAddress(list, "10.0.0.1"), 1);
}

TEST_F(SelectAdapterByAddressTest, NoByteForByteMatchGivesMinusOne) {
  // Zero padding, a stray space and the short form 10.1 may mean a listed address but differ from
  // its text. The last one is entry 3's address.
  for (const char* text :
       {"10.0.0.2", "192.168.001.005", "192.168.1.5 ", " 10.0.0.1", "10.1", "", "172.16.0.1"}) {
    EXPECT_EQ(SelectAdapterByAddress(list, text), -1) << '"' << text << '"';
  }
}

TEST_F(SelectAdapterByAddressTest, EmptyListMatchesNothing) {
  // The entries stay filled; the count alone makes the list empty.
  list.count = 0;
  EXPECT_EQ(SelectAdapterByAddress(list, "192.168.1.5"), -1);
}

}  // namespace
}  // namespace vantrel::hostnet
