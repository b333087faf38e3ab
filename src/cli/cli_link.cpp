#include "cli/cli_link.h"

#include <type_traits>
#include <utility>
#include <variant>

namespace vantrel::cli {

CliLink::CliLink(std::string_view address, std::uint16_t clockSetPort)
    : clockSetPort_(clockSetPort), deadline_(UnitDeadline::Current()) {
  // A text that is no unit address was refused before; were one to come
  // here, its empty host would fail as an address that does not resolve.
  std::string unused;
  ParseUnitAddress(address, &unit_, &unused);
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
          fail({LinkFailure::Kind::kConnect, body.code, body.detail, unit_.commandPort});
        } else if constexpr (std::is_same_v<Result, link::LinkBasicMode>) {
          fail({LinkFailure::Kind::kBasicMode, 0, 0});
        } else if constexpr (std::is_same_v<Result, link::ExchangeFailed>) {
          fail({LinkFailure::Kind::kExchange, body.code, body.detail, unit_.commandPort});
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
