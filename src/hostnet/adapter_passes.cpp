// The three passes that turn the host's tables into the adapter list.
#include <cstring>
#include <vector>

#include "hostnet/adapters.h"

namespace vantrel::hostnet {
namespace {

// A link speed that some virtual adapters report; they are not listed.
constexpr std::uint64_t kExcludedLinkSpeed = 1073741824;  // 2^30 bits per second

// An interface that passed the interface pass.
struct WorkingInterface {
  std::uint32_t interfaceIndex = 0;
  std::string description;
};

std::uint32_t LoopbackAddress() {
  const unsigned char bytes[4] = {127, 0, 0, 1};
  std::uint32_t address = 0;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

// Cuts the text to kMaxAdapterTextBytes, backing off so that no UTF-8
// character is split.
std::string LimitText(const std::string& text) {
  if (text.size() <= kMaxAdapterTextBytes) {
    return text;
  }
  std::size_t length = kMaxAdapterTextBytes;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    --length;
  }
  return text.substr(0, length);
}

bool IsUsable(const InterfaceRow& row) {
  if (!row.recordReadable) {
    return false;
  }
  if (row.operStatus != kOperStatusConnected && row.operStatus != kOperStatusOperational) {
    return false;
  }
  return row.physAddrLen != 0 && row.speed != kExcludedLinkSpeed;
}

// Keeps every usable interface. The working table has no fixed room: the
// list's own limit is what bounds the result.
std::vector<WorkingInterface> InterfacePass(const InterfaceTable& table) {
  std::vector<WorkingInterface> kept;
  if (!table.readable) {
    return kept;
  }
  for (const InterfaceRow& row : table.rows) {
    if (IsUsable(row)) {
      kept.push_back({row.index, LimitText(row.description)});
    }
  }
  return kept;
}

const WorkingInterface* FindInterface(const std::vector<WorkingInterface>& interfaces,
                                      std::uint32_t index) {
  for (const WorkingInterface& candidate : interfaces) {
    if (candidate.interfaceIndex == index) {
      return &candidate;
    }
  }
  return nullptr;
}

// Appends one entry per address of a kept interface; once the list is full
// the remaining addresses are left out.
void AddressPass(const AddressTable& table, const std::vector<WorkingInterface>& interfaces,
                 AdapterList& list) {
  if (!table.readable) {
    return;
  }
  const std::uint32_t loopback = LoopbackAddress();
  for (const AddressRow& row : table.rows) {
    if (list.count >= MAX_ADAPTERS) {
      return;
    }
    if (row.address == loopback) {
      continue;
    }
    const WorkingInterface* carrier = FindInterface(interfaces, row.interfaceIndex);
    if (carrier == nullptr || carrier->description.empty()) {
      continue;
    }
    AdapterEntry& entry = list.entries[list.count++];
    entry.interfaceIndex = row.interfaceIndex;
    entry.description = carrier->description;
    entry.friendlyName.clear();
    entry.ipv4Address = row.address;
  }
}

// Gives every entry the name of the adapter record with its interface index;
// a later record with the same index wins. A record whose name is empty
// leaves its entries without a name and the pass goes on.
void FriendlyNamePass(const std::vector<AdapterRecord>& records, AdapterList& list) {
  for (const AdapterRecord& record : records) {
    const std::string name = LimitText(record.friendlyName);
    for (int i = 0; i < list.count; ++i) {
      if (list.entries[i].interfaceIndex == record.interfaceIndex) {
        list.entries[i].friendlyName = name;
      }
    }
  }
}

}  // namespace

void EnumerateAdaptersFromTables(const HostTables& tables, AdapterList& list) {
  list.count = 0;
  const std::vector<WorkingInterface> interfaces = InterfacePass(tables.interfaces);
  AddressPass(tables.addresses, interfaces, list);
  FriendlyNamePass(tables.adapterRecords, list);
}

void EnumerateAdapters(AdapterList& list) {
  EnumerateAdaptersFromTables(ReadHostTables(), list);
}

}  // namespace vantrel::hostnet
