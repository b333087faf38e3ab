// The device's address and the connect step that every device operation
// shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/device_ports.h"
#include "platform/socket.h"

namespace vantrel::link {

inline constexpr int kConnectWaitMs = 3000;

// The address text as a classic inet_addr address, else by the IPv4 host
// lookup; 255.255.255.255 goes to the lookup. The text is used untrimmed.
std::optional<std::uint32_t> ResolveDeviceAddress(const std::string& text);

// Connects with a 3-second wait. Returns 0, or an error number (10060 when
// the wait runs out); the socket is closed after a failure.
int ConnectWithTimeout(platform::SocketHandle s, std::uint32_t address, std::uint16_t port);

// The same connect, but the socket stays open after a failure: its owner
// closes it, through the record that others may read (CurrentSocket), so
// that no one acts on a handle closed behind the record's back.
int ConnectKeepingSocket(platform::SocketHandle s, std::uint32_t address, std::uint16_t port);

}  // namespace vantrel::link
