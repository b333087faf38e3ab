// show, export and buzzer: reading a unit's settings, and the buzzer test.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <memory>

#include "cli/commands.h"
#include "cli/device_charset.h"
#include "cli/exit_status.h"
#include "cli/file_output.h"
#include "cli/unit_operations.h"
#include "model/model_table.h"
#include "platform/durable_file.h"

namespace vantrel::cli {

namespace {

// Names each group the unit reports twice in one pass, as words in the returned text and as
// entries in *groups, so the plain and JSON forms agree. A unit with the buzzer and a log gives
// "buzzer log"; with no group the text is "none" while nothing is added to the array.
std::string GroupsText(const model::ParamBlock& block, Json* groups) {
  std::string text;
  const std::pair<unsigned, const char*> kGroups[] = {
      {model::CAP_BUZZER, "buzzer"}, {model::CAP_PING, "ping"}, {model::CAP_NTP, "ntp"}};
  for (const auto& [flag, name] : kGroups) {
    if (block.capabilities & flag) {
      text += std::string(text.empty() ? "" : " ") + name;
      groups->push_back(name);
    }
  }
  // The log has no capability bit in this test: the presence of a count is what tells, so a log
  // with 0 records is still listed.
  if (block.logCount) {
    text += std::string(text.empty() ? "" : " ") + "log";
    groups->push_back("log");
  }
  return text.empty() ? "none" : text;
}

// The settings as the window's controls show them; the unit's texts (hosts,
// servers) through `text`.
std::string SettingsText(const model::ParamBlock& block,
                         const std::function<std::string(const std::string&)>& text) {
  std::string shown;
  const model::ModelEntry& entry = model::ModelRow(block.modelIndex);
  if (block.capabilities & model::CAP_BUZZER) {
    // Bounded by the model's row count and by the slots of the block, so a model with more rows
    // than slots shows just the first kLinkRowSlots.
    const int rows = std::min(model::LinkRowCount(entry), model::kLinkRowSlots);
    for (int i = 0; i < rows; ++i) {
      const model::LinkRow& row = block.linkRows[i];
      // The seconds are printed as the text held in the row, and only when it is timed; otherwise
      // 連続 (continuous) stands there, whatever secondsText holds.
      shown += "buzzer " + model::RowLabel(entry, i) + ": " +
               (row.linked ? "linked" : "not linked") + ", " +
               (row.timed ? "指定時間 (秒) " + row.secondsText : std::string("連続")) + "\n";
    }
  }
  if (block.capabilities & model::CAP_PING) {
    // Labels count from 1 and the array from 0, so pingHost[0] is "ping host1". An unset host
    // still gets its line.
    for (int j = 0; j < 4; ++j) {
      shown += "ping host" + std::to_string(j + 1) + ": " + text(block.pingHost[j]) + "\n";
    }
    shown += "ping timeout: " + block.pingTimeoutText + "\n";
    shown += "ping interval: " + block.pingIntervalText + "\n";
    shown += "ping error count: " + block.pingErrorCountText + "\n";
    // pingAction indexes the table of action names and may lie outside it, for example at -1. The
    // range test must come before the lookup; outside it, the number the unit reported is shown
    // instead, or 0 when there is none.
    const bool actionListed = block.pingAction >= 0 && block.pingAction < model::kPingActionCount;
    shown += "ping action: " +
             (actionListed ? std::string(model::kPingActionEntries[block.pingAction])
                           : "(none selected; the unit reports " +
                                 std::to_string(block.reportedPingAction.value_or(0)) + ")") +
             "\n";
    // Unlike the actions, the target names come with the block, so the bound is the list's current
    // size and an empty list makes every index unlisted. The number shown then falls back to
    // kAllOutputsValue, not to 0.
    const bool targetListed =
        block.pingTarget >= 0 && block.pingTarget < static_cast<int>(block.targetDoEntries.size());
    shown += "ping target: " +
             (targetListed
                  ? block.targetDoEntries[block.pingTarget]
                  : "(none selected; the unit reports " +
                        std::to_string(block.reportedPingTarget.value_or(model::kAllOutputsValue)) +
                        ")") +
             "\n";
  }
  if (block.capabilities & model::CAP_NTP) {
    for (int k = 0; k < 3; ++k) {
      shown += "ntp server" + std::to_string(k + 1) + ": " + text(block.ntpServer[k]) + "\n";
    }
  }
  return shown;
}

}  // namespace

// Fills two forms of the same reading for each unit: lines in result.out and keys in result.json.
// `raw` changes the lines alone, since ExportSettings is handed the charset either way.
int RunShow(const CommonOptions& options, bool raw) {
  // Plain text shows the unit's texts as the terminal's (UTF-8) text, as
  // JSON does; --raw the unit's own bytes.
  const auto text = [&](const std::string& bytes) {
    return raw ? bytes : DeviceTextForDisplay(bytes, options.deviceCharset);
  };
  return RunOnUnits(options, [&](const std::string& address) {
    UnitResult result;
    model::ParamBlock block;
    // The block must be filled before ModelRow can use its modelIndex, so a failed read returns
    // here and leaves no half-printed settings.
    if (MaybeFailure failure = ReadUnitSettings(address, &block)) {
      ReportFailure(*failure, &result);
      return result;
    }
    const model::ModelEntry& entry = model::ModelRow(block.modelIndex);
    Json groups = Json::array();
    result.out += "model: " + std::to_string(block.modelIndex) + "\n";
    result.out += "series: " + std::string(entry.seriesName) + "\n";
    result.out += "groups: " + GroupsText(block, &groups) + "\n";
    if (block.logCount) {
      result.out += "log count: " + std::to_string(*block.logCount) + "\n";
    }
    result.out += SettingsText(block, text);
    result.json["model"] = block.modelIndex;
    result.json["series"] = entry.seriesName;
    result.json["groups"] = groups;
    // The key is set even when the unit reports no log count, with an empty Json value, while the
    // plain text leaves the line out.
    result.json["logCount"] = block.logCount ? Json(*block.logCount) : Json();
    result.json["settings"] = ExportSettings(block, options.deviceCharset);
    return result;
  });
}

// Writes one JSON document per unit. The kind of output is settled once, before the units are run,
// so a folder cannot change its meaning between them. A plain file path is used unchanged for each
// unit, which is why the command sets CheckOutput as its `check` to hold that case to one unit.
int RunExport(const CommonOptions& options, const std::string& output) {
  const OutputKind kind = OutputKindOf(output);
  return RunOnUnits(options, [&](const std::string& address) {
    UnitResult result;
    model::ParamBlock block;
    if (MaybeFailure failure = ReadUnitSettings(address, &block)) {
      ReportFailure(*failure, &result);
      return result;
    }
    const Json document = ExportSettings(block, options.deviceCharset);
    const std::string text = DumpJson(document, 2) + "\n";
    if (kind == OutputKind::kStandardOutput) {
      result.out = text;
      result.json["settings"] = document;
      return result;
    }
    // For the folder "out/" and the address "unit:1" the path is "out/unit_1.json".
    const std::string path =
        kind == OutputKind::kFolder ? UnitFilePath(output, address, "json") : output;
    // The callback answers false when fwrite takes fewer bytes than the text has, which is how a
    // short write is told to WriteFileDurably.
    const platform::FileWriteResult written =
        platform::WriteFileDurably(path, [&](std::FILE* file) {
          return std::fwrite(text.data(), 1, text.size(), file) == text.size();
        });
    if (!written.ok()) {
      ReportProblem(kExitLocalFile, written.text, &result);
      return result;
    }
    result.json["file"] = path;
    return result;
  });
}

// The buzzer is sounded only after CheckUnitUsable finds no failure. Both steps leave their
// outcome in the same variable, so the report below tells of whichever one failed.
int RunBuzzer(const CommonOptions& options) {
  return RunOnUnits(options, [](const std::string& address) {
    UnitResult result;
    MaybeFailure failure = CheckUnitUsable(address);
    if (!failure) {
      failure = BuzzUnit(address);
    }
    if (failure) {
      ReportFailure(*failure, &result);
    }
    return result;
  });
}

// Parsing and running are separate: the callbacks only store functions in *chosen, and those run
// later. The option values therefore live in shared pointers that the callbacks and stored
// functions copy; as locals they would be gone by the time the parser writes to them.
void AddShowCommands(CLI::App* app, ChosenCommand* chosen) {
  auto raw = std::make_shared<bool>(false);
  CLI::App* show = app->add_subcommand("show", "model, series, groups and every setting");
  show->add_flag("--raw", *raw,
                 "hosts and servers as the unit's own bytes (default: decoded from "
                 "--device-charset, bytes that do not decode as \\xHH)");
  show->callback([chosen, raw] {
    chosen->run = [raw](const CommonOptions& options) { return RunShow(options, *raw); };
  });

  // Without -o the string stays empty, which IsStandardOutput takes as standard output, the same
  // as "-".
  auto output = std::make_shared<std::string>();
  CLI::App* exportCommand = app->add_subcommand("export", "save the settings as a JSON file");
  exportCommand->add_option("-o,--output", *output,
                            "file (default standard output), or a folder (an existing one, or "
                            "a name ending with /) that gets ADDRESS.json for each unit");
  // Unlike show, export has an option to test against the units, so it sets `check` as well as
  // `run`.
  exportCommand->callback([chosen, output] {
    chosen->check = [output](const CommonOptions& options) {
      return CheckOutput(options, *output);
    };
    chosen->run = [output](const CommonOptions& options) { return RunExport(options, *output); };
  });
  for (CLI::App* command : {show, exportCommand}) {
    SetUnitsFooter(command, UnitStatuses());
  }
}

void AddBuzzerCommand(CLI::App* app, ChosenCommand* chosen) {
  CLI::App* buzzer = app->add_subcommand("buzzer", "sound the buzzer for one second");
  // With no options of its own to carry, the command can store RunBuzzer directly, without a
  // lambda.
  buzzer->callback([chosen] { chosen->run = RunBuzzer; });
  SetUnitsFooter(buzzer, UnitStatuses());
}

}  // namespace vantrel::cli
