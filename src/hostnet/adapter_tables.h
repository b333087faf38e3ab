// The host's network facts as plain tables. Each OS fills these tables
// (ReadHostTables); the adapter list is then built from them by pure passes,
// so the rules that decide which addresses are listed can be tested without
// touching the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::hostnet {

// Operational status of an interface, with the values of the interface table.
// Only kOperStatusConnected and kOperStatusOperational count as usable.
enum OperStatus : std::uint32_t {
  kOperStatusNonOperational = 0,
  kOperStatusUnreachable = 1,
  kOperStatusDisconnected = 2,
  kOperStatusConnecting = 3,
  kOperStatusConnected = 4,
  kOperStatusOperational = 5,
};

// One interface as the system reports it, looked up by its own index.
struct InterfaceRow {
  std::uint32_t index = 0;
  // False when the interface's own record could not be read; the other
  // fields are then meaningless and the interface is not kept.
  bool recordReadable = false;
  std::uint32_t operStatus = kOperStatusNonOperational;
  std::uint32_t physAddrLen = 0;  // 0: no hardware address
  std::uint64_t speed = 0;        // link speed in bits per second, 0 when unknown
  std::string description;        // bytes up to the terminating NUL
};

struct InterfaceTable {
  bool readable = false;  // false: the table itself could not be read
  std::vector<InterfaceRow> rows;
};

// One IPv4 address and the index of the interface that carries it.
struct AddressRow {
  std::uint32_t address = 0;  // network byte order
  std::uint32_t interfaceIndex = 0;
};

struct AddressTable {
  bool readable = false;
  std::vector<AddressRow> rows;
};

// One adapter record: the interface index and the name under which the
// system shows the network connection, already converted to UTF-8. An empty
// name is kept as it is (a name that does not convert gives an empty one).
struct AdapterRecord {
  std::uint32_t interfaceIndex = 0;
  std::string friendlyName;
};

struct HostTables {
  InterfaceTable interfaces;
  AddressTable addresses;
  std::vector<AdapterRecord> adapterRecords;  // in the system's list order
};

// Reads the host's tables. Implemented once per OS (adapters_linux.cpp,
// adapters_win32.cpp). A table that cannot be read is marked unreadable.
HostTables ReadHostTables();

}  // namespace vantrel::hostnet
