// Prints the host's adapter list, one entry a line: the dotted address, a
// tab, the friendly name. The Windows build's list under Wine is checked
// against these addresses on the same machine.
#include <cstdio>

#include "hostnet/adapters.h"

int main() {
  using namespace vantrel::hostnet;
  static AdapterList list;
  EnumerateAdapters(list);
  for (int i = 0; i < list.count; ++i) {
    const AdapterEntry& entry = list.entries[i];
    std::printf("%s\t%s\n", DottedIpv4(entry.ipv4Address).c_str(), entry.friendlyName.c_str());
  }
  return 0;
}
