#include "cli/failure_report.h"

#include <cstdio>

#include "cli/exit_status.h"
#include "link/exchange.h"
#include "link/messages.h"

namespace vantrel::cli {

namespace {

// The socket layer's error numbers (Windows Sockets numbering).
std::string SocketErrorText(std::intptr_t detail) {
  switch (detail) {
    case 10060:
      return "no answer in time";
    case 10061:
      return "the connection was refused (nothing listens on port 9998)";
    case 10065:
      return "no route to the host";
    case 10051:
      return "the network is unreachable";
    case 10054:
      return "the connection was reset by the unit";
    case 10055:
      return "the reply was too large";
    case 10024:
      return "too many open files";
    default:
      return "socket error " + std::to_string(detail);
  }
}

}  // namespace

std::string FailureDisplayText(const LinkFailure& failure) {
  switch (failure.kind) {
    case LinkFailure::Kind::kConnect: {
      char text[64];
      std::snprintf(text, sizeof text, "接続エラー : %d: %d", failure.code,
                    static_cast<int>(failure.detail));
      return text;
    }
    case LinkFailure::Kind::kBasicMode:
      return "BASICモードでは使用できません。";
    case LinkFailure::Kind::kExchange:
      break;
  }
  return link::ExchangeFailureText(failure.code, failure.detail);
}

std::string FailureExplanation(const LinkFailure& failure) {
  if (failure.kind == LinkFailure::Kind::kBasicMode) {
    return "the unit is in BASIC mode and cannot be used";
  }
  switch (failure.code) {
    case link::kFailSocket:
      return "no socket could be created: " + SocketErrorText(failure.detail);
    case link::kFailAddress:
      return "the address does not resolve";
    case link::kFailConnect:
      return "cannot connect: " + SocketErrorText(failure.detail);
    case link::kFailCommunication:
      if (failure.detail == 1) {
        return "the unit closed the connection before its reply was complete";
      }
      return "the exchange with the unit failed: " + SocketErrorText(failure.detail);
    case link::kFailUnknownModel:
      return "the unit reports a model this tool does not know";
    case link::kFailClockReply:
      return failure.detail == 0 ? "the clock reply holds no TIME line"
                                 : "the clock reply's time is not a number";
    default:
      return "failure code " + std::to_string(failure.code);
  }
}

int FailureExitStatus(const LinkFailure& failure) {
  if (failure.kind == LinkFailure::Kind::kBasicMode) {
    return kExitBasicMode;
  }
  if (failure.code >= link::kFailSocket && failure.code <= link::kFailClockReply) {
    return kExitFailureBase + failure.code;
  }
  return kExitFailureBase + static_cast<int>(link::kFailCommunication);
}

}  // namespace vantrel::cli
