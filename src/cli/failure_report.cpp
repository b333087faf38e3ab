/*
 * Turns one LinkFailure into the window's text, a plain sentence or an exit status. BASIC mode is
 * told by the failure's kind and is tested before the code is looked at; for the other kinds the
 * explanation and the status depend on the code, with the detail refining the sentence.
 */
#include "cli/failure_report.h"

#include <string>

#include "cli/exit_status.h"
#include "link/failure_text.h"
#include "link/messages.h"
#include "platform/socket.h"

namespace vantrel::cli {

std::string FailureDisplayText(const LinkFailure& failure) {
  switch (failure.kind) {
    case LinkFailure::Kind::kConnect:
      return link::FailureText(link::LinkConnectFailed{failure.code, failure.detail});
    case LinkFailure::Kind::kBasicMode:
      return link::FailureText(link::LinkBasicMode{});
    case LinkFailure::Kind::kExchange:
      break;
  }
  return link::FailureText(link::ExchangeFailed{failure.code, failure.detail});
}

std::string FailureExplanation(const LinkFailure& failure) {
  if (failure.kind == LinkFailure::Kind::kBasicMode) {
    return "the unit is in BASIC mode and cannot be used";
  }
  // Connect and exchange failures share one set of codes, so the kind need not be told apart here.
  switch (failure.code) {
    case link::kFailSocket:
      return "no socket could be created: " + platform::SocketErrorPlainText(failure.detail);
    case link::kFailAddress:
      return "the address does not resolve";
    case link::kFailConnect: {
      std::string text = "cannot connect: " + platform::SocketErrorPlainText(failure.detail);
      // Only a refusal earns the hint about the port; a timeout or another error says nothing
      // about whether something listens there.
      if (failure.detail == platform::kWsaECONNREFUSED) {
        text += " (nothing listens on port " + std::to_string(failure.commandPort) + ")";
      }
      return text;
    }
    case link::kFailCommunication:
      // Detail 1 marks an early close, not a socket error number, so it must be caught before the
      // detail is handed to SocketErrorPlainText.
      if (failure.detail == 1) {
        return "the unit closed the connection before its reply was complete";
      }
      if (failure.detail == platform::kWsaENOBUFS) {  // the link's cap on a reply
        return "the exchange with the unit failed: the reply was too large";
      }
      return "the exchange with the unit failed: " + platform::SocketErrorPlainText(failure.detail);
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
  // Relies on the codes running without gaps from kFailSocket to kFailClockReply: a failed
  // connect, code 3, exits with 13. A code outside that range is reported as a communication
  // failure, 14.
  if (failure.code >= link::kFailSocket && failure.code <= link::kFailClockReply) {
    return kExitFailureBase + failure.code;
  }
  return kExitFailureBase + static_cast<int>(link::kFailCommunication);
}

}  // namespace vantrel::cli
