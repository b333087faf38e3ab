/*
 * Turns address text into a host and command port, with ParseUnitAddress handing what follows the
 * last colon to ParsePort; both write their result only on success.
 */
#include "cli/unit_address.h"

namespace vantrel::cli {

bool ParsePort(std::string_view text, std::uint16_t* port, std::string* error) {
  if (text.empty()) {
    *error = "the port is empty";
    return false;
  }
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      *error = "the port '" + std::string(text) + "' is not a number";
      return false;
    }
    // Counting stops past the largest port: any longer run of digits is out
    // of range too, and never overflows.
    value = value > 65535 ? value : value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // Leading zeros pass, so "0080" gives 80, while "000" is refused as 0; "70000123" stays at 70000
  // and is refused here.
  if (value == 0 || value > 65535) {
    *error = "the port " + std::string(text) + " is out of range (1 to 65535)";
    return false;
  }
  *port = static_cast<std::uint16_t>(value);
  return true;
}

bool ParseUnitAddress(std::string_view text, UnitAddress* unit, std::string* error) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    *unit = UnitAddress{std::string(text)};
    return true;
  }
  // Built aside so a refusal leaves *unit as it was.
  UnitAddress parsed{std::string(text.substr(0, colon))};
  if (!ParsePort(text.substr(colon + 1), &parsed.commandPort, error)) {
    return false;
  }
  // Reached only with a good port: ":80" fails here, ":" already failed on its empty port.
  if (parsed.host.empty()) {
    *error = "no host before the port";
    return false;
  }
  *unit = std::move(parsed);
  return true;
}

}  // namespace vantrel::cli
