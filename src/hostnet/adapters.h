// The adapter list: the host's usable IPv4 addresses, each with the name of
// the adapter that carries it. Built once while the main window initialises;
// shown in the adapter list box and used by the -n start option.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "hostnet/adapter_tables.h"

namespace vantrel::hostnet {

inline constexpr int MAX_ADAPTERS = 256;

// Longest description or friendly name kept; longer texts are cut to this
// many bytes (never in the middle of a UTF-8 character).
inline constexpr std::size_t kMaxAdapterTextBytes = 255;

struct AdapterEntry {
  std::uint32_t interfaceIndex = 0;
  std::string description;        // never shown; an entry exists only when non-empty
  std::string friendlyName;       // empty when no adapter record matches
  std::uint32_t ipv4Address = 0;  // network byte order
};

// Entries 0 .. count-1 are in use, in the order the address pass appended them.
struct AdapterList {
  std::int32_t count = 0;
  std::array<AdapterEntry, MAX_ADAPTERS> entries;
};

// Empties the list and fills it from the host's own tables.
void EnumerateAdapters(AdapterList& list);

// Empties the list and fills it from the given tables by the interface pass,
// the address pass and the friendly-name pass, in that order.
void EnumerateAdaptersFromTables(const HostTables& tables, AdapterList& list);

// The address in dotted decimal notation, e.g. "192.168.1.5".
std::string DottedIpv4(std::uint32_t networkOrderAddress);

// The text of the entry in the adapter list box: "192.168.1.5 (eth0)", or
// "192.168.1.5 ()" without a friendly name.
std::string AdapterEntryText(const AdapterEntry& entry);

// The index of the first entry whose dotted address equals the text byte for
// byte, or -1 when none does.
int SelectAdapterByAddress(const AdapterList& list, const std::string& text);

}  // namespace vantrel::hostnet
