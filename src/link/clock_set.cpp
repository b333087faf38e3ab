// The clock-set datagram.
#include "link/clock_set.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include "link/device_address.h"
#include "link/trace_log.h"
#include "platform/local_time.h"
#include "platform/socket.h"

namespace vantrel::link {

std::string MakeClockSetPayload(std::int64_t now, std::int32_t offsetHours) {
  std::string payload = "KVTM";
  std::int64_t shift = static_cast<std::int64_t>(offsetHours) * 3600;
  // A moment beyond 64 bits fails like any other conversion.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if ((shift > 0 && now < kMin + shift) || (shift < 0 && now > kMax + shift)) {
    return payload;
  }
  std::int64_t moment = now - shift;
  std::tm local{};
  if (!platform::ToLocalTime(moment, &local)) {
    return payload;
  }
  // The year is counted in 64 bits: "%Y" adds 1900 to tm_year in an int and
  // wraps to a negative year for the last 1900 years that tm_year can hold.
  // The same digits as "%Y" otherwise (no padding, a sign below year 0).
  payload += std::to_string(static_cast<std::int64_t>(local.tm_year) + 1900);
  char text[128];
  std::size_t length = std::strftime(text, sizeof text, "%m%d%H%M%S", &local);
  payload.append(text, length);
  return payload;
}

bool SendClockSetDatagram(LinkContext& context, const std::string& payload) {
  std::string addressText = context.DeviceAddress();
  std::optional<std::uint32_t> address;
  if (!addressText.empty()) {
    address = ResolveDeviceAddress(addressText);
  }
  if (!address) {
    TraceLog(context, "アドレス解決失敗\r\n");
    return false;
  }
  int error = 0;
  platform::SocketHandle s = platform::CreateUdpSocket(&error);
  if (s == platform::kInvalidSocket) {
    TraceLog(context, "socket err\r\n");
    return false;
  }
  if (platform::SendTo(s, payload.data(), payload.size(), *address, context.Ports().clockSet) < 0) {
    TraceLog(context, "sendto err:%d\r\n", platform::LastSocketError());
    platform::CloseSocket(s);
    return false;
  }
  platform::CloseSocket(s);
  return true;
}

}  // namespace vantrel::link
