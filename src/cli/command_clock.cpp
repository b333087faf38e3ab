// clock show and clock sync: the device clock against the PC clock.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/failure_report.h"
#include "cli/unit_operations.h"
#include "link/clock_set.h"
#include "link/messages.h"
#include "platform/local_time.h"

namespace vantrel::cli {

namespace {

// A clock read back within this many seconds of the PC's counts as set (the
// datagram, the read and the whole seconds of both clocks take some).
constexpr std::int64_t kSyncedWithin = 2;

// Seconds from 2000-01-01 00:00:00 to a civil date and time.
std::int64_t CivilSecondsSince2000(const std::tm& civil) {
  using namespace std::chrono;
  const sys_days day =
      year_month_day{year{civil.tm_year + 1900}, month{static_cast<unsigned>(civil.tm_mon + 1)},
                     std::chrono::day{static_cast<unsigned>(civil.tm_mday)}};
  const sys_days epoch = year_month_day{year{2000}, January, std::chrono::day{1}};
  const seconds since =
      day - epoch + hours{civil.tm_hour} + minutes{civil.tm_min} + seconds{civil.tm_sec};
  return since.count();
}

// Reads the clock and fills the result with both clocks and their
// difference (the device clock as shown with the offset, minus the PC's
// local time, in whole seconds).
std::optional<std::int64_t> CompareClocks(const std::string& address, int offsetHours,
                                          UnitResult* result, const char* label) {
  link::DeviceClock clock;
  if (MaybeFailure failure = ReadUnitClock(address, &clock)) {
    ReportFailure(*failure, result);
    return std::nullopt;
  }
  const std::int64_t now = std::time(nullptr);
  std::tm local = {};
  if (!platform::ToLocalTime(now, &local)) {
    ReportProblem(kExitLocalFile, "the PC's local time cannot be read", result);
    return std::nullopt;
  }
  char pcText[128] = "";
  std::strftime(pcText, sizeof pcText, "%Y/%m/%d %H:%M:%S", &local);
  const std::string deviceText = link::FormatDeviceTime(clock.timeBase, 0, offsetHours);
  const std::int64_t difference = static_cast<std::int64_t>(clock.timeBase) +
                                  std::int64_t{offsetHours} * 3600 - CivilSecondsSince2000(local);
  result->out += "device time: " + deviceText + "\n";
  result->out += "pc time: " + std::string(pcText) + "\n";
  result->out += std::string(label) + ": " + std::to_string(difference) + " s\n";
  result->json["deviceTime"] = deviceText;
  result->json["pcTime"] = pcText;
  result->json["offsetHours"] = offsetHours;
  result->json["differenceSeconds"] = difference;
  return difference;
}

}  // namespace

int RunClockShow(const CommonOptions& options, std::optional<int> offsetHours) {
  const int offset = offsetHours.value_or(platform::StandardOffsetHours());
  return RunOnUnits(options, [&](const std::string& address) {
    UnitResult result;
    if (MaybeFailure failure = CheckUnitUsable(address)) {
      ReportFailure(*failure, &result);
      return result;
    }
    CompareClocks(address, offset, &result, "difference");
    return result;
  });
}

int RunClockSync(const CommonOptions& options, std::optional<int> offsetHours) {
  const int offset = offsetHours.value_or(platform::StandardOffsetHours());
  return RunOnUnits(options, [&](const std::string& address) {
    UnitResult result;
    if (MaybeFailure failure = CheckUnitUsable(address)) {
      ReportFailure(*failure, &result);
      return result;
    }
    const std::string payload = link::MakeClockSetPayload(std::time(nullptr), offset);
    std::string trace;
    if (!SendUnitClockSet(address, options.clockSetPort, payload, &trace)) {
      // The window leaves this in its trace only; here it is the failure.
      const bool addressFailed = trace.rfind("アドレス解決失敗", 0) == 0;
      const LinkFailure failure{LinkFailure::Kind::kExchange,
                                addressFailed ? link::kFailAddress : link::kFailSocket, 0};
      while (!trace.empty() && (trace.back() == '\n' || trace.back() == '\r')) {
        trace.pop_back();
      }
      ReportProblem(FailureExitStatus(failure), "clock-set datagram not sent: " + trace, &result);
      return result;
    }
    result.json["sent"] = payload;
    const std::optional<std::int64_t> remaining =
        CompareClocks(address, offset, &result, "remaining difference");
    // The datagram has no reply: the read-back is the one sign the unit
    // took it.
    if (remaining && (*remaining > kSyncedWithin || *remaining < -kSyncedWithin)) {
      ReportProblem(kExitReadBackDiffers,
                    "the unit's clock still differs by " + std::to_string(*remaining) +
                        " s: it did not take the clock-set datagram",
                    &result);
    }
    return result;
  });
}

void AddClockCommands(CLI::App* app, ChosenCommand* chosen) {
  auto offsetHours = std::make_shared<std::optional<int>>();
  CLI::App* clock = app->add_subcommand("clock", "the unit's clock");
  clock->require_subcommand(1);
  CLI::App* show = clock->add_subcommand("show", "device time, PC time, difference");
  show->callback([chosen, offsetHours] {
    chosen->run = [offsetHours](const CommonOptions& options) {
      return RunClockShow(options, *offsetHours);
    };
  });
  CLI::App* sync =
      clock->add_subcommand("sync", "set the unit's clock from the PC clock, then read it back");
  sync->callback([chosen, offsetHours] {
    chosen->run = [offsetHours](const CommonOptions& options) {
      return RunClockSync(options, *offsetHours);
    };
  });
  for (CLI::App* command : {show, sync}) {
    command->add_option("--offset", *offsetHours,
                        "hours added to device times (default: the zone's standard offset)");
  }
  const int clockReply = kExitFailureBase + 6;
  SetUnitsFooter(clock, UnitStatuses({kExitReadBackDiffers, clockReply}));
  SetUnitsFooter(show, UnitStatuses({clockReply}));
  SetUnitsFooter(sync, UnitStatuses({kExitReadBackDiffers, clockReply}));
}

}  // namespace vantrel::cli
