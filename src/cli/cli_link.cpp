#include "cli/cli_link.h"

#include <type_traits>
#include <utility>
#include <variant>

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

void CliLink::PostResult(link::LinkResult result) {
  auto fail = [this](LinkFailure failure) {
    if (!failure_) {
      failure_ = failure;
    }
  };
  std::visit(
      [&](auto& body) {
        using Result = std::decay_t<decltype(body)>;
        if constexpr (std::is_same_v<Result, link::LinkConnected>) {
          connected_ = true;
        } else if constexpr (std::is_same_v<Result, link::LinkConnectFailed>) {
          fail({LinkFailure::Kind::kConnect, body.code, body.detail});
        } else if constexpr (std::is_same_v<Result, link::LinkBasicMode>) {
          fail({LinkFailure::Kind::kBasicMode, 0, 0});
        } else if constexpr (std::is_same_v<Result, link::ExchangeFailed>) {
          fail({LinkFailure::Kind::kExchange, body.code, body.detail});
        } else if constexpr (std::is_same_v<Result, link::LogReceived>) {
          logText_ = std::move(body.text);
        }
        // The completions mean nothing here.
      },
      result);
}

void CliLink::Reset() {
  failure_.reset();
  connected_ = false;
  logText_.clear();
}

}  // namespace vantrel::cli
