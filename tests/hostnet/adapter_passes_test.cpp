// The three passes over plain tables: which addresses are listed, under
// which names, and what happens at the limits of the list.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostnet/adapters.h"
#include "platform/socket.h"

namespace vantrel::hostnet {
namespace {

// Gives an address as ParseDottedIPv4 stores it, so tables and expectations agree without this
// test knowing the byte order.
std::uint32_t Ip(const char* dotted) {
  std::uint32_t address = 0;
  platform::ParseDottedIPv4(dotted, &address);
  return address;
}

// The address a.b.c.d of the number (a << 24 | b << 16 | c << 8 | d).
std::uint32_t IpOf(std::uint32_t number) {
  const std::string dotted =
      std::to_string(number >> 24) + "." + std::to_string((number >> 16) & 0xff) + "." +
      std::to_string((number >> 8) & 0xff) + "." + std::to_string(number & 0xff);
  return Ip(dotted.c_str());
}

// A usable interface: operational, with a hardware address, at 1 Gb/s.
InterfaceRow UsableInterface(std::uint32_t index, std::string description) {
  // Gives each field that the cases vary a passing value, so a case can spoil one and see the
  // effect of that field alone. The speed is 1000000000, which is not the 1073741824 that drops an
  // address.
  InterfaceRow row;
  row.index = index;
  row.recordReadable = true;
  row.operStatus = kOperStatusOperational;
  row.physAddrLen = 6;
  row.speed = 1000000000;
  row.description = std::move(description);
  return row;
}

// One wired adapter (index 7) with one address and its record.
HostTables OneAdapter() {
  // The interface, the address and the adapter record belong together through index 7 alone. Both
  // readable flags have to be set, as either one cleared empties the list.
  HostTables tables;
  tables.interfaces.readable = true;
  tables.interfaces.rows = {UsableInterface(7, "Gigabit Network Connection")};
  tables.addresses.readable = true;
  tables.addresses.rows = {{Ip("192.168.1.5"), 7}};
  tables.adapterRecords = {{7, "イーサネット"}};
  return tables;
}

// The part of an entry that the cases compare, with the address as dotted text so that a failure
// can be read.
struct Listed {
  std::uint32_t interfaceIndex;
  std::string address;
  std::string friendlyName;
  bool operator==(const Listed&) const = default;
};

// googletest finds this through the argument's namespace, so it has to stay beside Listed; the
// same holds for the PrintTo of PassCase.
void PrintTo(const Listed& e, std::ostream* os) {
  *os << "{" << e.interfaceIndex << ", " << e.address << ", \"" << e.friendlyName << "\"}";
}

std::vector<Listed> Enumerate(const HostTables& tables) {
  AdapterList list;
  // Leftovers of an earlier run must not survive.
  list.count = 2;
  // If the count stayed at 2, the cases that expect no address would get two entries back.
  list.entries[0].ipv4Address = Ip("10.9.9.9");
  list.entries[1].friendlyName = "stale";
  EnumerateAdaptersFromTables(tables, list);
  std::vector<Listed> listed;
  for (int i = 0; i < list.count; ++i) {
    const AdapterEntry& e = list.entries[i];
    listed.push_back({e.interfaceIndex, DottedIpv4(e.ipv4Address), e.friendlyName});
  }
  return listed;
}

// The name becomes part of the test's name, so it must be unique and made of ASCII letters, digits
// or underscores. The change is applied to the tables of OneAdapter, and the expected entries are
// compared in order.
struct PassCase {
  const char* name;
  std::function<void(HostTables&)> change;
  std::vector<Listed> expected;
};

void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.name;
}

class AdapterPassesTest : public ::testing::TestWithParam<PassCase> {};

// Builds new tables for each case, so no change carries over to the next.
TEST_P(AdapterPassesTest, ListsExactlyTheUsableAddresses) {
  HostTables tables = OneAdapter();
  GetParam().change(tables);
  EXPECT_EQ(Enumerate(tables), GetParam().expected);
}

// What the unchanged tables give; a case that expects it says that its change makes no difference.
const Listed kWired{7, "192.168.1.5", "イーサネット"};

// A single speed is refused: 1073741824 drops the address, while 1073741825, 0 and the usual
// 1000000000 keep it. An unreadable table, an unreadable record or an empty description costs the
// address, but a missing adapter record costs only the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdapterPassesTest,
    ::testing::Values(
        PassCase{"OneAdapterOneAddress", [](HostTables&) {}, {kWired}},
        PassCase{"OnlyLoopbackAddress",
                 [](HostTables& tables) {
                   tables.interfaces.rows.push_back(UsableInterface(1, "Loopback"));
                   tables.addresses.rows = {{Ip("127.0.0.1"), 1}, {Ip("127.0.0.1"), 7}};
                 },
                 {}},
        PassCase{
            "LoopbackSkippedOthersKept",
            [](HostTables& tables) {
              // Placed in front, so that the pass has to step over the loopback row and go on, not
              // stop at it.
              tables.addresses.rows.insert(tables.addresses.rows.begin(), {Ip("127.0.0.1"), 7});
            },
            {kWired}},
        PassCase{"OtherLoopbackNetAddressIsListed",
                 [](HostTables& tables) {
                   tables.addresses.rows = {{Ip("127.0.0.2"), 7}};
                 },
                 {{7, "127.0.0.2", "イーサネット"}}},
        PassCase{"DisconnectedWithAddress",
                 [](HostTables& tables) {
                   // The status alone drops the address here. Of the six statuses tried, only
                   // connected and operational let it through.
                   tables.interfaces.rows[0].operStatus = kOperStatusDisconnected;
                 },
                 {}},
        PassCase{"NonOperational",
                 [](HostTables& tables) {
                   tables.interfaces.rows[0].operStatus = kOperStatusNonOperational;
                 },
                 {}},
        PassCase{"Unreachable",
                 [](HostTables& tables) {
                   tables.interfaces.rows[0].operStatus = kOperStatusUnreachable;
                 },
                 {}},
        PassCase{"Connecting",
                 [](HostTables& tables) {
                   tables.interfaces.rows[0].operStatus = kOperStatusConnecting;
                 },
                 {}},
        PassCase{
            "Connected",
            [](HostTables& tables) { tables.interfaces.rows[0].operStatus = kOperStatusConnected; },
            {kWired}},
        PassCase{"TwoAddressesSameName",
                 [](HostTables& tables) {
                   // Entries follow the order of the address rows, and one adapter record names
                   // every address of its interface.
                   tables.addresses.rows.push_back({Ip("10.0.0.8"), 7});
                 },
                 {kWired, {7, "10.0.0.8", "イーサネット"}}},
        PassCase{"NoHardwareAddress",
                 [](HostTables& tables) { tables.interfaces.rows[0].physAddrLen = 0; },
                 {}},
        PassCase{"SpeedExactlyTwoToTheThirty",
                 [](HostTables& tables) { tables.interfaces.rows[0].speed = 1073741824; },
                 {}},
        PassCase{"SpeedJustAboveTwoToTheThirty",
                 [](HostTables& tables) { tables.interfaces.rows[0].speed = 1073741825; },
                 {kWired}},
        PassCase{"SpeedUnknown",
                 [](HostTables& tables) { tables.interfaces.rows[0].speed = 0; },
                 {kWired}},
        PassCase{"RecordUnreadable",
                 [](HostTables& tables) { tables.interfaces.rows[0].recordReadable = false; },
                 {}},
        PassCase{"InterfaceTableUnreadable",
                 [](HostTables& tables) { tables.interfaces.readable = false; },
                 {}},
        PassCase{"AddressTableUnreadable",
                 [](HostTables& tables) { tables.addresses.readable = false; },
                 {}},
        PassCase{"EmptyDescriptionDropsAddress",
                 [](HostTables& tables) { tables.interfaces.rows[0].description.clear(); },
                 {}},
        PassCase{"AddressOfUnknownInterface",
                 [](HostTables& tables) {
                   // No interface row has index 8, so nothing shows the address to be usable, and
                   // it is dropped.
                   tables.addresses.rows = {{Ip("192.168.1.5"), 8}};
                 },
                 {}},
        PassCase{"FirstInterfaceWithTheIndexCounts",
                 [](HostTables& tables) {
                   // The first row with index 7 now has an empty description, which drops the
                   // address. The second row would pass, but it is not consulted; if it were, the
                   // address would be listed.
                   tables.interfaces.rows.push_back(UsableInterface(7, "Second row, same index"));
                   tables.interfaces.rows[0].description.clear();
                 },
                 {}},
        PassCase{"IndicesLargerThanRowCount",
                 [](HostTables& tables) {
                   // Indices 12 and 40 in tables of two rows show that an index is a key to search
                   // for, not a position. The result follows the address rows, 40 before 12,
                   // although the interface rows have 12 first.
                   tables.interfaces.rows = {UsableInterface(12, "Wireless"),
                                             UsableInterface(40, "Wired")};
                   tables.addresses.rows = {{Ip("192.168.1.5"), 40}, {Ip("172.16.0.3"), 12}};
                   tables.adapterRecords = {{12, "Wi-Fi"}, {40, "イーサネット"}};
                 },
                 {{40, "192.168.1.5", "イーサネット"}, {12, "172.16.0.3", "Wi-Fi"}}},
        PassCase{"MissingAdapterRecord",
                 [](HostTables& tables) { tables.adapterRecords.clear(); },
                 {{7, "192.168.1.5", ""}}},
        PassCase{"EmptyFriendlyNameOfListedAdapter",
                 [](HostTables& tables) {
                   // An empty name keeps the address listed, just as a missing record does.
                   tables.adapterRecords = {{7, ""}};
                 },
                 {{7, "192.168.1.5", ""}}},
        PassCase{"EmptyFriendlyNameOfAdapterWithoutAddressGoesOn",
                 [](HostTables& tables) {
                   // The record of interface 3 has no name and no listed address. It comes first,
                   // so the name pass has to go on past it to reach the record of interface 7.
                   tables.adapterRecords.insert(tables.adapterRecords.begin(), {3, ""});
                 },
                 {kWired}},
        PassCase{"LaterRecordWithSameIndexWins",
                 [](HostTables& tables) {
                   // The opposite of the interface rows, where the first one counts: a later
                   // record replaces the name that an earlier one gave.
                   tables.adapterRecords.push_back({7, "LAN 2"});
                 },
                 {{7, "192.168.1.5", "LAN 2"}}}),
    [](const ::testing::TestParamInfo<PassCase>& testInfo) { return testInfo.param.name; });

TEST(AdapterPassesCapacityTest, KeepsTheFirst256AddressesOfManyInterfaces) {
  HostTables tables;
  tables.interfaces.readable = true;
  tables.addresses.readable = true;
  for (std::uint32_t i = 1; i <= 300; ++i) {
    tables.interfaces.rows.push_back(UsableInterface(i, "eth"));
    const std::uint32_t address = IpOf(0x0A000000u + i);  // 10.0.x.y
    tables.addresses.rows.push_back({address, i});
    tables.adapterRecords.push_back({i, "name " + std::to_string(i)});
  }
  AdapterList list;
  EnumerateAdaptersFromTables(tables, list);
  // Stops the test on a wrong count, before the loop compares entries against it.
  ASSERT_EQ(list.count, MAX_ADAPTERS);
  for (int i = 0; i < list.count; ++i) {
    // Positions start at 0, interface indices at 1.
    const std::uint32_t index = static_cast<std::uint32_t>(i + 1);
    EXPECT_EQ(list.entries[i].interfaceIndex, index);
    EXPECT_EQ(list.entries[i].ipv4Address, IpOf(0x0A000000u + index));
    EXPECT_EQ(list.entries[i].friendlyName, "name " + std::to_string(index));
  }
}

TEST(AdapterPassesCapacityTest, KeepsTheFirst256AddressesOfOneInterface) {
  HostTables tables = OneAdapter();
  tables.addresses.rows.clear();
  for (std::uint32_t i = 0; i < 1000; ++i) {
    tables.addresses.rows.push_back({IpOf(0xC0A80000u + i), 7});
  }
  AdapterList list;
  EnumerateAdaptersFromTables(tables, list);
  ASSERT_EQ(list.count, MAX_ADAPTERS);
  EXPECT_EQ(DottedIpv4(list.entries[MAX_ADAPTERS - 1].ipv4Address), "192.168.0.255");
  EXPECT_EQ(list.entries[MAX_ADAPTERS - 1].friendlyName, "イーサネット");
}

TEST(AdapterPassesCapacityTest, LongTextsAreCutTo255BytesOnACharacterBoundary) {
  HostTables tables = OneAdapter();
  // One byte a character, so this text is cut at exactly 255.
  tables.interfaces.rows[0].description = std::string(300, 'd');
  // The single byte in front matters: 255 is divisible by 3, so without it 85 whole characters
  // would fit and the cut would split none.
  std::string name = "a";
  for (int i = 0; i < 100; ++i) {
    name += "あ";  // three bytes each
  }
  tables.adapterRecords = {{7, name}};
  AdapterList list;
  EnumerateAdaptersFromTables(tables, list);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.entries[0].description, std::string(255, 'd'));
  // 255 bytes would split the 85th character; the name stops before it.
  EXPECT_EQ(list.entries[0].friendlyName, name.substr(0, 1 + 84 * 3));
}

}  // namespace
}  // namespace vantrel::hostnet
