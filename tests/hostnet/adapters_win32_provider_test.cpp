// The IP Helper provider on the real host. Under Wine the host's tables are
// the Linux machine's own, so the list must hold the addresses that the
// Linux provider lists on the same machine: the run passes them in
// VANTREL_HOST_ADAPTERS (dotted addresses separated by blanks).
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostnet/adapters.h"

namespace vantrel::hostnet {
namespace {

std::vector<std::string> Listed(const AdapterList& list) {
  std::vector<std::string> addresses;
  for (int i = 0; i < list.count; ++i) {
    addresses.push_back(DottedIpv4(list.entries[i].ipv4Address));
  }
  std::sort(addresses.begin(), addresses.end());
  return addresses;
}

TEST(Win32Provider, EntriesAreUsableAddressesWithTheirInterface) {
  static AdapterList list;
  EnumerateAdapters(list);
  ASSERT_GE(list.count, 0);
  ASSERT_LE(list.count, MAX_ADAPTERS);
  for (int i = 0; i < list.count; ++i) {
    const AdapterEntry& entry = list.entries[i];
    SCOPED_TRACE(AdapterEntryText(entry));
    EXPECT_NE(DottedIpv4(entry.ipv4Address), "127.0.0.1");
    EXPECT_FALSE(entry.description.empty());
    EXPECT_NE(entry.interfaceIndex, 0u);
    EXPECT_LE(entry.description.size(), kMaxAdapterTextBytes);
    EXPECT_LE(entry.friendlyName.size(), kMaxAdapterTextBytes);
  }
}

TEST(Win32Provider, ListsTheAddressesTheLinuxProviderListsOnThisMachine) {
  const char* expected = std::getenv("VANTREL_HOST_ADAPTERS");
  if (expected == nullptr) {
    GTEST_SKIP() << "VANTREL_HOST_ADAPTERS is not set: scripts/build-windows.sh sets it from the "
                    "Linux build's adapter list before it runs the tests under Wine";
  }
  std::vector<std::string> linuxAddresses;
  std::istringstream words(expected);
  for (std::string word; words >> word;) {
    linuxAddresses.push_back(word);
  }
  std::sort(linuxAddresses.begin(), linuxAddresses.end());
  static AdapterList list;
  EnumerateAdapters(list);
  EXPECT_EQ(Listed(list), linuxAddresses);
}

}  // namespace
}  // namespace vantrel::hostnet
