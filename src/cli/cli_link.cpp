#include "cli/cli_link.h"

#include "link/messages.h"

namespace vantrel::cli {

CliLink::CliLink(std::string address)
    : address_(std::move(address)), deadline_(UnitDeadline::Current()) {
  if (deadline_ != nullptr) {
    deadline_->Attach(&socket_);
  }
}

CliLink::~CliLink() {
  if (deadline_ != nullptr) {
    deadline_->Detach(&socket_);
  }
}

void CliLink::PostMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
  PostMessageWithText(message, wParam, lParam, {});
}

void CliLink::PostMessageWithText(unsigned message, std::intptr_t wParam, std::intptr_t lParam,
                                  std::string text) {
  auto fail = [&](LinkFailure::Kind kind) {
    if (!failure_) {
      failure_ = LinkFailure{kind, static_cast<int>(wParam), lParam};
    }
  };
  switch (message) {
    case link::WM_LINK_CONNECTED:
      connected_ = true;
      break;
    case link::WM_LINK_CONNECT_FAILED:
      fail(LinkFailure::Kind::kConnect);
      break;
    case link::WM_LINK_BASIC_MODE:
      fail(LinkFailure::Kind::kBasicMode);
      break;
    case link::WM_EXCHANGE_FAILED:
      fail(LinkFailure::Kind::kExchange);
      break;
    case link::WM_LOG_RECEIVED:
      logText_ = std::move(text);
      break;
    default:  // completions and the busy indicator mean nothing here
      break;
  }
}

void CliLink::Reset() {
  failure_.reset();
  connected_ = false;
  logText_.clear();
}

}  // namespace vantrel::cli
