// The host's tables on Windows, from the IP Helper API: the interface table
// (each interface's record looked up by the interface's own index), the IPv4
// address table and the adapter address list.
// winsock2.h must come before windows.h and iphlpapi.h: windows.h would
// otherwise bring in the old winsock.h, whose declarations clash with it.
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
// clang-format on

#include <cstring>
#include <string>
#include <vector>

#include "hostnet/adapter_tables.h"

namespace vantrel::hostnet {
namespace {

std::string Utf8FromWide(const wchar_t* text) {
  if (text == nullptr) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) {
    return {};  // no bytes: the entries keep an empty name
  }
  std::string converted(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
  converted.resize(static_cast<std::size_t>(size - 1));  // without the NUL
  return converted;
}

void ReadInterfaces(InterfaceTable* table) {
  ULONG size = 0;
  GetIfTable(nullptr, &size, FALSE);
  if (size == 0) {
    return;
  }
  std::vector<unsigned char> buffer(size);
  auto* interfaces = reinterpret_cast<MIB_IFTABLE*>(buffer.data());
  if (GetIfTable(interfaces, &size, FALSE) != NO_ERROR) {
    return;
  }
  table->readable = true;
  for (DWORD i = 0; i < interfaces->dwNumEntries; ++i) {
    MIB_IFROW record{};
    record.dwIndex = interfaces->table[i].dwIndex;
    InterfaceRow row;
    row.index = record.dwIndex;
    if (GetIfEntry(&record) == NO_ERROR) {
      row.recordReadable = true;
      row.operStatus = record.dwOperStatus;
      row.physAddrLen = record.dwPhysAddrLen;
      row.speed = record.dwSpeed;
      const char* descr = reinterpret_cast<const char*>(record.bDescr);
      row.description.assign(descr, strnlen(descr, sizeof record.bDescr));
    }
    table->rows.push_back(row);
  }
}

void ReadAddresses(AddressTable* table) {
  ULONG size = 0;
  GetIpAddrTable(nullptr, &size, FALSE);
  if (size == 0) {
    return;
  }
  std::vector<unsigned char> buffer(size);
  auto* addresses = reinterpret_cast<MIB_IPADDRTABLE*>(buffer.data());
  if (GetIpAddrTable(addresses, &size, FALSE) != NO_ERROR) {
    return;
  }
  table->readable = true;
  for (DWORD i = 0; i < addresses->dwNumEntries; ++i) {
    table->rows.push_back({addresses->table[i].dwAddr, addresses->table[i].dwIndex});
  }
}

// The adapter address list cannot be read: the process ends at once with
// status 1, without a message and before the window is shown.
void ReadAdapterRecords(std::vector<AdapterRecord>* records) {
  ULONG size = 0;
  if (GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_INCLUDE_PREFIX, nullptr, nullptr, &size) !=
      ERROR_BUFFER_OVERFLOW) {
    ExitProcess(1);
  }
  std::vector<unsigned char> buffer(size);
  auto* first = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
  if (GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_INCLUDE_PREFIX, nullptr, first, &size) != NO_ERROR) {
    ExitProcess(1);
  }
  for (const IP_ADAPTER_ADDRESSES* it = first; it != nullptr; it = it->Next) {
    records->push_back({it->IfIndex, Utf8FromWide(it->FriendlyName)});
  }
}

}  // namespace

HostTables ReadHostTables() {
  HostTables tables;
  ReadInterfaces(&tables.interfaces);
  ReadAddresses(&tables.addresses);
  ReadAdapterRecords(&tables.adapterRecords);
  return tables;
}

}  // namespace vantrel::hostnet
