// The host's tables on Linux: the interfaces from the kernel's name/index
// list and /sys/class/net, the IPv4 addresses from getifaddrs. Each
// interface's name is both its description and its friendly name.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "hostnet/adapters_linux.h"

namespace vantrel::hostnet {
namespace {

const char kSysClassNet[] = "/sys/class/net/";

// The first line of a /sys attribute, or false when it cannot be read (some
// attributes, such as the speed of a down interface, refuse to be read).
bool ReadAttribute(const std::string& name, const char* attribute, std::string* value) {
  std::ifstream file(kSysClassNet + name + "/" + attribute);
  if (!file || !std::getline(file, *value)) {
    return false;
  }
  return true;
}

long long ParseNumber(const std::string& text, long long fallback, int base = 10) {
  if (text.empty()) {
    return fallback;
  }
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, base);
  return end == text.c_str() ? fallback : value;
}

// True when the link-layer address has at least one non-zero byte.
bool HasNonZeroByte(const std::string& address) {
  for (char c : address) {
    if (c != '0' && c != ':') {
      return true;
    }
  }
  return false;
}

std::uint32_t OperStatusFromLinux(const LinuxInterfaceFacts& facts) {
  const bool adminUp = (facts.flags & IFF_UP) != 0;
  const bool running = (facts.flags & IFF_RUNNING) != 0;
  if (facts.operstate == "up") {
    return kOperStatusOperational;
  }
  // Drivers that track no operational state report "unknown" (or, on old
  // kernels, nothing); for them the up and running flags decide.
  if (facts.operstate == "unknown" || facts.operstate.empty()) {
    return adminUp && running ? kOperStatusOperational : kOperStatusDisconnected;
  }
  if (facts.operstate == "dormant") {
    return kOperStatusConnecting;
  }
  // "down", "lowerlayerdown", "notpresent", "testing": switched on but
  // without a link counts as disconnected, switched off as non-operational.
  return adminUp ? kOperStatusDisconnected : kOperStatusNonOperational;
}

// The interface's own /sys record, or an unreadable row when /sys does not
// describe this interface (for instance when /sys belongs to another network
// namespace and shows a different interface under the same name).
InterfaceRow ReadInterfaceRow(std::uint32_t index, const std::string& name) {
  InterfaceRow unreadable;
  unreadable.index = index;
  std::string text;
  if (!ReadAttribute(name, "ifindex", &text) || ParseNumber(text, -1) != index) {
    return unreadable;
  }
  LinuxInterfaceFacts facts;
  ReadAttribute(name, "operstate", &facts.operstate);
  if (!ReadAttribute(name, "flags", &text)) {
    return unreadable;
  }
  facts.flags = static_cast<unsigned>(ParseNumber(text, 0, 16));
  if (ReadAttribute(name, "type", &text)) {
    facts.type = static_cast<int>(ParseNumber(text, 0));
  }
  if (ReadAttribute(name, "addr_len", &text)) {
    facts.addrLen = static_cast<unsigned>(ParseNumber(text, 0));
  }
  ReadAttribute(name, "address", &facts.address);
  if (ReadAttribute(name, "speed", &text)) {
    facts.speedMbps = ParseNumber(text, -1);
  }
  return InterfaceRowFromLinuxFacts(index, name, facts);
}

// The interfaces and, one per interface, the adapter records.
void ReadInterfaces(HostTables* tables) {
  struct if_nameindex* names = if_nameindex();
  if (names == nullptr) {
    return;
  }
  tables->interfaces.readable = true;
  for (struct if_nameindex* it = names; it->if_index != 0 && it->if_name != nullptr; ++it) {
    const std::string name = it->if_name;
    tables->interfaces.rows.push_back(ReadInterfaceRow(it->if_index, name));
    tables->adapterRecords.push_back({it->if_index, name});
  }
  if_freenameindex(names);
}

// The IPv4 addresses, in the order getifaddrs reports them. A labelled
// address carries its label ("eth0:1") as its name; the index lookup takes it
// for the interface it belongs to.
void ReadAddresses(HostTables* tables) {
  struct ifaddrs* addresses = nullptr;
  if (getifaddrs(&addresses) != 0) {
    return;
  }
  tables->addresses.readable = true;
  for (struct ifaddrs* it = addresses; it != nullptr; it = it->ifa_next) {
    if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET || it->ifa_name == nullptr) {
      continue;
    }
    AddressRow row;
    row.address = reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr;
    row.interfaceIndex = if_nametoindex(it->ifa_name);  // 0 when gone: never kept
    tables->addresses.rows.push_back(row);
  }
  freeifaddrs(addresses);
}

}  // namespace

InterfaceRow InterfaceRowFromLinuxFacts(std::uint32_t index, const std::string& name,
                                        const LinuxInterfaceFacts& facts) {
  InterfaceRow row;
  row.index = index;
  row.recordReadable = true;
  row.operStatus = OperStatusFromLinux(facts);
  // The loopback interface reports an all-zero address of six bytes; neither
  // it nor any other all-zero address is a hardware address.
  const bool loopback = (facts.flags & IFF_LOOPBACK) != 0 || facts.type == ARPHRD_LOOPBACK;
  const bool hasHardwareAddress = !loopback && facts.addrLen != 0 && HasNonZeroByte(facts.address);
  row.physAddrLen = hasHardwareAddress ? facts.addrLen : 0;
  // The kernel reports Mb/s as a 32-bit number, or -1 when it does not know.
  const bool speedKnown = facts.speedMbps > 0 && facts.speedMbps <= 0xFFFFFFFFll;
  row.speed = speedKnown ? static_cast<std::uint64_t>(facts.speedMbps) * 1000000u : 0;
  row.description = name;
  return row;
}

HostTables ReadHostTables() {
  HostTables tables;
  ReadInterfaces(&tables);
  ReadAddresses(&tables);
  return tables;
}

}  // namespace vantrel::hostnet
