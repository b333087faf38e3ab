// How the Linux facts of one interface map onto an interface row.
#pragma once

#include <cstdint>
#include <string>

#include "hostnet/adapter_tables.h"

namespace vantrel::hostnet {

// What /sys/class/net/<name>/ tells about one interface.
struct LinuxInterfaceFacts {
  std::string operstate;     // "up", "down", "unknown", ...; empty when absent
  unsigned flags = 0;        // IFF_* bits
  int type = 0;              // ARPHRD_* link type
  unsigned addrLen = 0;      // length of the link-layer address in bytes
  std::string address;       // link-layer address, "aa:bb:cc:dd:ee:ff"
  long long speedMbps = -1;  // link speed in Mb/s; -1 when unknown or absent
};

// The interface row for these facts. Linux has no description apart from
// the interface's name, so the name serves as the description.
InterfaceRow InterfaceRowFromLinuxFacts(std::uint32_t index, const std::string& name,
                                        const LinuxInterfaceFacts& facts);

}  // namespace vantrel::hostnet
