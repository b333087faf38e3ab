// show, export and buzzer: reading a unit's settings, and the buzzer test.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/file_output.h"
#include "cli/unit_operations.h"
#include "model/model_table.h"
#include "platform/durable_file.h"

namespace vantrel::cli {

namespace {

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
  if (block.logCount) {
    text += std::string(text.empty() ? "" : " ") + "log";
    groups->push_back("log");
  }
  return text.empty() ? "none" : text;
}

// The settings as the window's controls show them.
std::string SettingsText(const model::ParamBlock& block) {
  std::string text;
  const model::ModelEntry& entry = model::ModelRow(block.modelIndex);
  if (block.capabilities & model::CAP_BUZZER) {
    const int rows = std::min(model::LinkRowCount(entry), model::kLinkRowSlots);
    for (int i = 0; i < rows; ++i) {
      const model::LinkRow& row = block.linkRows[i];
      text += "buzzer " + model::RowLabel(entry, i) + ": " +
              (row.linked ? "linked" : "not linked") + ", " +
              (row.timed ? "指定時間 (秒) " + row.secondsText : std::string("連続")) + "\n";
    }
  }
  if (block.capabilities & model::CAP_PING) {
    for (int j = 0; j < 4; ++j) {
      text += "ping host" + std::to_string(j + 1) + ": " + block.pingHost[j] + "\n";
    }
    text += "ping timeout: " + block.pingTimeoutText + "\n";
    text += "ping interval: " + block.pingIntervalText + "\n";
    text += "ping error count: " + block.pingErrorCountText + "\n";
    const bool actionListed = block.pingAction >= 0 && block.pingAction < model::kPingActionCount;
    text += "ping action: " +
            (actionListed ? std::string(model::kPingActionEntries[block.pingAction])
                          : "(none selected; the unit reports " +
                                std::to_string(block.reportedPingAction.value_or(0)) + ")") +
            "\n";
    const bool targetListed =
        block.pingTarget >= 0 && block.pingTarget < static_cast<int>(block.targetDoEntries.size());
    text += "ping target: " +
            (targetListed
                 ? block.targetDoEntries[block.pingTarget]
                 : "(none selected; the unit reports " +
                       std::to_string(block.reportedPingTarget.value_or(model::kAllOutputsValue)) +
                       ")") +
            "\n";
  }
  if (block.capabilities & model::CAP_NTP) {
    for (int k = 0; k < 3; ++k) {
      text += "ntp server" + std::to_string(k + 1) + ": " + block.ntpServer[k] + "\n";
    }
  }
  return text;
}

}  // namespace

int RunShow(const CommonOptions& options) {
  return RunOnUnits(options, [&](const std::string& address) {
    UnitResult result;
    model::ParamBlock block;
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
    result.out += SettingsText(block);
    result.json["model"] = block.modelIndex;
    result.json["series"] = entry.seriesName;
    result.json["groups"] = groups;
    result.json["logCount"] = block.logCount ? Json(*block.logCount) : Json();
    result.json["settings"] = ExportSettings(block, options.deviceCharset);
    return result;
  });
}

int RunExport(const CommonOptions& options, const std::string& output) {
  const bool several = options.addresses.size() > 1;
  return RunOnUnits(options, [&](const std::string& address) {
    UnitResult result;
    model::ParamBlock block;
    if (MaybeFailure failure = ReadUnitSettings(address, &block)) {
      ReportFailure(*failure, &result);
      return result;
    }
    const Json document = ExportSettings(block, options.deviceCharset);
    const std::string text = DumpJson(document, 2) + "\n";
    if (IsStandardOutput(output) && !several) {
      result.out = text;
      result.json["settings"] = document;
      return result;
    }
    const std::string path = several ? UnitFilePath(output, address, "json") : output;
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

int RunBuzzer(const CommonOptions& options) {
  return RunOnUnits(options, [](const std::string& address) {
    UnitResult result;
    if (MaybeFailure failure = BuzzUnit(address)) {
      ReportFailure(*failure, &result);
    }
    return result;
  });
}

void AddShowCommands(CLI::App* app, ChosenCommand* chosen) {
  CLI::App* show = app->add_subcommand("show", "model, series, groups and every setting");
  show->callback([chosen] { chosen->run = RunShow; });

  auto output = std::make_shared<std::string>();
  CLI::App* exportCommand = app->add_subcommand("export", "save the settings as a JSON file");
  exportCommand->add_option("-o,--output", *output,
                            "file (default standard output); a folder with several units");
  exportCommand->callback([chosen, output] {
    chosen->check = [output](const CommonOptions& options) {
      return CheckOutputFolder(options, *output, output->empty());
    };
    chosen->run = [output](const CommonOptions& options) { return RunExport(options, *output); };
  });
  for (CLI::App* command : {show, exportCommand}) {
    SetUnitsFooter(command);
  }
}

void AddBuzzerCommand(CLI::App* app, ChosenCommand* chosen) {
  CLI::App* buzzer = app->add_subcommand("buzzer", "sound the buzzer for one second");
  buzzer->callback([chosen] { chosen->run = RunBuzzer; });
  SetUnitsFooter(buzzer);
}

}  // namespace vantrel::cli
