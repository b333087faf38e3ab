// How an adapter list entry is shown, and how the -n start option finds one.
#include <cstdio>
#include <cstring>

#include "hostnet/adapters.h"

namespace vantrel::hostnet {

std::string DottedIpv4(std::uint32_t networkOrderAddress) {
  unsigned char bytes[4];
  std::memcpy(bytes, &networkOrderAddress, sizeof bytes);
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}

std::string AdapterEntryText(const AdapterEntry& entry) {
  return DottedIpv4(entry.ipv4Address) + " (" + entry.friendlyName + ")";
}

int SelectAdapterByAddress(const AdapterList& list, const std::string& text) {
  for (int i = 0; i < list.count && i < MAX_ADAPTERS; ++i) {
    if (DottedIpv4(list.entries[i].ipv4Address) == text) {
      return i;
    }
  }
  return -1;
}

}  // namespace vantrel::hostnet
