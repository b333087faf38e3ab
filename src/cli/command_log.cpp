// log count, log fetch and log delete.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/file_output.h"
#include "cli/unit_operations.h"
#include "platform/local_time.h"

namespace vantrel::cli {

namespace {

const char* Extension(LogFormat format) {
  switch (format) {
    case LogFormat::kCsv:
      return "csv";
    case LogFormat::kJsonLines:
      return "jsonl";
    case LogFormat::kText:
      break;
  }
  return "txt";
}

// The unit's log count from the connect sequence; nullopt after a failure
// (reported) or when the unit reports no log.
std::optional<int> ReadLogCount(const std::string& address, UnitResult* result) {
  model::ParamBlock block;
  if (MaybeFailure failure = ReadUnitSettings(address, &block)) {
    ReportFailure(*failure, result);
    return std::nullopt;
  }
  if (!block.logCount) {
    ReportProblem(kExitRefused, "the unit reports no event log", result);
  }
  return block.logCount;
}

}  // namespace

int RunLogCount(const CommonOptions& options) {
  return RunOnUnits(options, [](const std::string& address) {
    UnitResult result;
    if (const std::optional<int> count = ReadLogCount(address, &result)) {
      result.out = std::to_string(*count) + "\n";
      result.json["logCount"] = *count;
    }
    return result;
  });
}

int RunLogFetch(const CommonOptions& options, const LogFetchOptions& fetch) {
  const int offset = fetch.offsetHours.value_or(platform::StandardOffsetHours());
  const bool several = options.addresses.size() > 1;
  return RunOnUnits(options, [&](const std::string& address) {
    UnitResult result;
    const std::optional<int> count = ReadLogCount(address, &result);
    if (!count) {
      return result;
    }
    result.json["logCount"] = *count;
    if (*count == 0) {
      result.err += "取得するログがありません。 (the unit's log is empty)\n";
      return result;
    }
    std::string logText;
    if (MaybeFailure failure = FetchUnitLog(address, 0, *count, &logText)) {
      ReportFailure(*failure, &result);
      return result;
    }
    // The fetch hands over its text already cut at the END line.
    if (logText.empty()) {
      result.err += "保存するログデータがありません。 (the reply holds no records)\n";
      return result;
    }
    if (IsStandardOutput(fetch.output) && !several) {
      // Standard output cannot be synced; --delete-after is refused earlier.
      std::FILE* out = std::tmpfile();
      bool ok = out != nullptr && WriteLogFile(logText, offset, fetch.format, out) &&
                std::fseek(out, 0, SEEK_SET) == 0;
      int c = 0;
      while (ok && (c = std::fgetc(out)) != EOF) {
        result.out += static_cast<char>(c);
      }
      if (out != nullptr) {
        std::fclose(out);
      }
      if (!ok) {
        result.out.clear();
        ReportProblem(kExitLocalFile, "cannot format the log", &result);
      }
      return result;
    }
    const std::string path =
        several ? UnitFilePath(fetch.output, address, Extension(fetch.format)) : fetch.output;
    std::string error;
    if (!WriteFileDurably(
            path,
            [&](std::FILE* file) { return WriteLogFile(logText, offset, fetch.format, file); },
            &error)) {
      ReportProblem(kExitLocalFile,
                    error + (fetch.deleteAfter ? "; the unit's log was not deleted" : ""), &result);
      return result;
    }
    result.json["file"] = path;
    if (fetch.deleteAfter) {
      if (MaybeFailure failure = DeleteUnitLog(address)) {
        result.err += "saved to " + path + ", but the delete failed\n";
        ReportFailure(*failure, &result);
        return result;
      }
      result.json["deleted"] = true;
    }
    if (!options.quiet) {
      result.err += "saved the log (" + std::to_string(*count) + " records asked) to " + path +
                    (fetch.deleteAfter ? ", then deleted the unit's log" : "") + "\n";
    }
    return result;
  });
}

int RunLogDelete(const CommonOptions& options, bool yes) {
  if (!yes) {
    std::fprintf(stderr,
                 "全てのログを削除しますか？ (delete the whole event log of %zu unit%s) [y/N] ",
                 options.addresses.size(), options.addresses.size() == 1 ? "" : "s");
    std::fflush(stderr);
    std::string answer;
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y" && answer != "yes") {
      std::fprintf(stderr, "vantrel-cli: not deleted\n");
      return kExitRefused;
    }
  }
  return RunOnUnits(options, [](const std::string& address) {
    UnitResult result;
    if (MaybeFailure failure = DeleteUnitLog(address)) {
      ReportFailure(*failure, &result);
    }
    return result;
  });
}

}  // namespace vantrel::cli
