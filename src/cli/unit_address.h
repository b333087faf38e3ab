// A unit's address as the command line gives it: HOST for a unit on its own
// command port, HOST:PORT for one reached through a port forward.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/device_ports.h"

namespace vantrel::cli {

struct UnitAddress {
  std::string host;
  std::uint16_t commandPort = link::DEVICE_PORT;
};

// A port number: decimal digits only, 1 to 65535. False with *error saying
// what is wrong with the text.
bool ParsePort(std::string_view text, std::uint16_t* port, std::string* error);

// Splits the text at its last colon into host and command port; without a
// colon the whole text is the host. False with *error when the port is bad or
// the host is empty.
bool ParseUnitAddress(std::string_view text, UnitAddress* unit, std::string* error);

}  // namespace vantrel::cli
