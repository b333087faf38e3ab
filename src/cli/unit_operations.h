// The device operations of the window, one unit at a time, each on a fresh
// link context and on the calling thread. Each returns the failure the link
// reported, or nothing on success.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/cli_link.h"
#include "link/device_clock.h"
#include "model/param_block.h"

namespace vantrel::cli {

using MaybeFailure = std::optional<LinkFailure>;

// The buzzer test request: one second.
inline constexpr char kBuzzerTestRequest[] = "BZTEST\r\n1000\r\nEND\r\n";

// The connect sequence with the pairs applied to a fresh block, as the window
// starts a connect (capabilities and log count cleared).
MaybeFailure ReadUnitSettings(const std::string& address, model::ParamBlock* block);

// The settings write: sends the composed message, wants no reply.
MaybeFailure WriteUnitSettings(const std::string& address, const std::string& message);

MaybeFailure ReadUnitClock(const std::string& address, link::DeviceClock* clock);

// Sends the clock-set datagram. False with the link's trace line in *trace.
bool SendUnitClockSet(const std::string& address, const std::string& payload, std::string* trace);

// LOGGET of records offset.., count of them; the reply text in *text.
MaybeFailure FetchUnitLog(const std::string& address, std::int32_t offset, std::int32_t count,
                          std::string* text);

MaybeFailure DeleteUnitLog(const std::string& address);

MaybeFailure BuzzUnit(const std::string& address);

}  // namespace vantrel::cli
