// The address and connect steps that every device operation shares.
#include "link/device_address.h"

namespace vantrel::link {

std::optional<std::uint32_t> ResolveDeviceAddress(const std::string& text) {
  std::uint32_t address = 0;
  // All ones is also the classic parser's failure value, so it goes to the lookup.
  if (platform::ParseClassicIPv4(text.c_str(), &address) && address != 0xffffffffu) {
    return address;
  }
  if (platform::LookupHostIPv4(text.c_str(), &address)) {
    return address;
  }
  return std::nullopt;
}

int ConnectKeepingSocket(platform::SocketHandle s, std::uint32_t address, std::uint16_t port) {
  int error = platform::SetBlocking(s, false);
  if (error != 0) {
    return error;
  }
  error = platform::StartConnect(s, address, port);
  if (error == 0) {
    platform::SetBlocking(s, true);
    return 0;
  }
  if (error != platform::kWsaEWOULDBLOCK) {
    return error;
  }
  if (platform::WaitWritable(s, kConnectWaitMs) == 0) {
    return platform::kWsaETIMEDOUT;
  }
  // Ready, or the wait itself failed: the pending error tells.
  error = platform::PendingError(s);
  platform::SetBlocking(s, true);
  return error;
}

int ConnectWithTimeout(platform::SocketHandle s, std::uint32_t address, std::uint16_t port) {
  const int error = ConnectKeepingSocket(s, address, port);
  if (error != 0) {
    platform::CloseSocket(s);
  }
  return error;
}

}  // namespace vantrel::link
