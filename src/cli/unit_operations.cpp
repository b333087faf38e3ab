#include "cli/unit_operations.h"

#include "link/clock_set.h"
#include "link/connect_sequence.h"
#include "link/exchange.h"
#include "link/log_transfer.h"
#include "link/settings_write.h"
#include "model/apply_param.h"

namespace vantrel::cli {

MaybeFailure ReadUnitSettings(const std::string& address, model::ParamBlock* block) {
  CliLink context(address);
  *block = model::ParamBlock{};
  link::NewOldState newOldState = -1;
  link::ConnectWorker(context, model::MakeParamApplier(*block, newOldState), newOldState);
  return context.Failure();
}

MaybeFailure WriteUnitSettings(const std::string& address, const std::string& message) {
  CliLink context(address);
  link::SettingsWriteWorker(context, message);
  return context.Failure();
}

MaybeFailure ReadUnitClock(const std::string& address, link::DeviceClock* clock) {
  CliLink context(address);
  link::ReadDeviceClock(context, *clock);
  return context.Failure();
}

bool SendUnitClockSet(const std::string& address, const std::string& payload, std::string* trace) {
  CliLink context(address);
  const bool sent = link::SendClockSetDatagram(context, payload);
  *trace = context.Trace();
  return sent;
}

MaybeFailure FetchUnitLog(const std::string& address, std::int32_t offset, std::int32_t count,
                          std::string* text) {
  CliLink context(address);
  link::FetchLogWorker(context, offset, count);
  *text = std::move(context.LogText());
  return context.Failure();
}

MaybeFailure DeleteUnitLog(const std::string& address) {
  CliLink context(address);
  link::DeleteDeviceLog(context);
  return context.Failure();
}

MaybeFailure BuzzUnit(const std::string& address) {
  CliLink context(address);
  // As in the window: the whole reply within one receive time-out, so a
  // trickling unit cannot hold a script up.
  link::ExchangeCommand(context, 0, kBuzzerTestRequest, nullptr, link::ReplyTimeLimit::kWholeReply);
  return context.Failure();
}

}  // namespace vantrel::cli
