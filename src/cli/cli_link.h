// The device link's context for the command-line tool: one unit, one
// operation at a time on the calling thread. What the link posts is kept as
// the operation's outcome instead of going to a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/unit_address.h"
#include "cli/unit_deadline.h"
#include "link/link_context.h"

namespace vantrel::cli {

// A failure the link reported, with the numbers the window's display shows.
struct LinkFailure {
  enum class Kind {
    kConnect,   // link::LinkConnectFailed
    kExchange,  // link::ExchangeFailed
    kBasicMode  // link::LinkBasicMode: the unit answered but is in BASIC mode
  };
  Kind kind = Kind::kExchange;
  int code = 0;
  std::intptr_t detail = 0;
  std::uint16_t commandPort = link::DEVICE_PORT;  // where the connect went
};

class CliLink : public link::LinkContext {
 public:
  // address: HOST or HOST:PORT (cli/unit_address.h), checked before any
  // unit is contacted. Watched by the calling thread's UnitDeadline, when
  // there is one.
  explicit CliLink(std::string_view address, std::uint16_t clockSetPort = link::CLOCK_SET_PORT);
  ~CliLink() override;
  CliLink(const CliLink&) = delete;
  CliLink& operator=(const CliLink&) = delete;

  void PostResult(link::LinkResult result) override;
  void AppendTrace(std::string_view text) override { trace_.append(text); }
  void ClearTrace() override { trace_.clear(); }
  std::string DeviceAddress() const override { return unit_.host; }
  link::DevicePorts Ports() const override { return {unit_.commandPort, clockSetPort_}; }
  link::CurrentSocket& SocketRecord() override { return socket_; }

  // The first failure posted since the last Reset(), if any.
  const std::optional<LinkFailure>& Failure() const { return failure_; }
  bool Connected() const { return connected_; }
  // The text of the last log fetch; taken away by the caller.
  std::string& LogText() { return logText_; }
  const std::string& Trace() const { return trace_; }

  // Forgets the outcome of the last operation (the trace is kept).
  void Reset();

 private:
  UnitAddress unit_;
  std::uint16_t clockSetPort_;
  link::CurrentSocket socket_;
  std::string trace_;
  std::optional<LinkFailure> failure_;
  bool connected_ = false;
  std::string logText_;
  UnitDeadline* deadline_ = nullptr;
};

}  // namespace vantrel::cli
