// log count, log fetch and log delete.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/file_output.h"
#include "cli/log_write_pipe.h"
#include "cli/status_line.h"
#include "cli/unit_operations.h"
#include "link/log_transfer.h"
#include "platform/durable_file.h"
#include "platform/file_commit.h"
#include "platform/local_time.h"
#include "platform/standard_streams.h"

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

// The log text after which a fetch's file is handed to the disk again
// (about one and a half times as many bytes of its lines).
constexpr std::uint64_t kWriteBackEvery = std::uint64_t{8} * 1024 * 1024;

// The time a log fetch adds to the deadline: the --timeout again for every
// kRecordsPerTimeout records asked for (a LAN unit sends far more in that
// time).
constexpr long long kRecordsPerTimeout = 10000;
std::chrono::milliseconds LogFetchAllowance(int timeoutSeconds, int records) {
  return std::chrono::milliseconds(std::int64_t{timeoutSeconds} * 1000 * records /
                                   kRecordsPerTimeout);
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

// The progress line of the fetches running: records received / asked, over
// every unit, redrawn at most every kRedraw and first after kFirstDraw (a
// short fetch shows none).
class FetchProgress {
 public:
  explicit FetchProgress(bool shown) : shown_(shown) {}

  bool Shown() const { return shown_; }

  void Ask(std::int64_t records) {
    std::lock_guard<std::mutex> lock(mutex_);
    asked_ += records;
  }

  void Received(std::int64_t records) {
    if (!shown_ || records == 0) {
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    received_ += records;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < kFirstDraw || now - drawn_ < kRedraw) {
      return;
    }
    drawn_ = now;
    ShowStatusLine("log fetch: " + std::to_string(received_) + " / " + std::to_string(asked_) +
                   " records");
  }

 private:
  static constexpr std::chrono::milliseconds kFirstDraw{500};
  static constexpr std::chrono::milliseconds kRedraw{200};
  const bool shown_;
  std::mutex mutex_;
  std::int64_t asked_ = 0;
  std::int64_t received_ = 0;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point drawn_{};
};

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
  FetchProgress progress(!options.quiet && platform::StandardErrorIsTerminal());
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
    // A large log takes its time: the deadline grows with the records asked.
    if (UnitDeadline* deadline = UnitDeadline::Current()) {
      deadline->Extend(LogFetchAllowance(options.timeoutSeconds, *count));
    }
    progress.Ask(*count);
    link::LogFetchProgress received;
    std::int64_t counted = 0;
    // Counting the records as they arrive reads every byte: only for a
    // progress line that is shown.
    link::ReceivedPieceObserver onPiece;
    if (progress.Shown()) {
      onPiece = [&](std::string_view piece) {
        received.Take(piece);
        progress.Received(received.RecordsReceived() - counted);
        counted = received.RecordsReceived();
      };
    }
    // The log's lines are made and written while the reply arrives: a large
    // log is never held whole.
    FetchedLog log;
    std::uint64_t records = 0;  // as the file's writer counted them
    MaybeFailure failed;
    int writeError = 0;
    bool fetched = false;
    const auto fetchTo = [&](std::FILE* file) {
      fetched = true;
      // The lines are made and written on a thread of their own while the
      // next run of the reply arrives.
      LogFileWriter writer(fetch.format, offset, options.deviceCharset, file);
      // A file's lines go to the disk while the rest arrives: its sync at
      // the end then waits for the last few MiB, not for the whole file.
      std::uint64_t sinceWriteBack = 0;
      LogWritePipe pipe([&](std::string_view run) {
        if (!writer.Write(run)) {
          return false;
        }
        sinceWriteBack += run.size();
        if (file == stdout || sinceWriteBack < kWriteBackEvery) {
          return true;
        }
        sinceWriteBack = 0;
        return platform::StartFileWriteBack(file);
      });
      failed = FetchUnitLog(
          address, 0, *count, [&](std::string_view run) { return pipe.Take(run); }, &log, onPiece);
      const bool piped = pipe.Finish(&writeError);  // else writeError tells why
      records = writer.Records();
      if (piped && !failed && log.bytes != 0) {
        errno = 0;
        if (!writer.Finish()) {
          writeError = errno != 0 ? errno : EIO;
        }
      }
      // A failed fetch or an empty reply leaves no file; a failed write
      // tells the file writer why.
      if (writeError != 0) {
        errno = writeError;
        return false;
      }
      return !failed && log.bytes != 0;
    };
    const bool toStandardOutput = IsStandardOutput(fetch.output) && !several;
    const std::string path =
        several ? UnitFilePath(fetch.output, address, Extension(fetch.format)) : fetch.output;
    platform::FileWriteResult written;
    if (toStandardOutput) {
      // Standard output cannot be synced; --delete-after is refused earlier.
      fetchTo(stdout);
    } else {
      written = platform::WriteFileDurably(path, fetchTo);
    }
    if (MaybeFailure failure = failed) {
      ReportFailure(*failure, &result);
      return result;
    }
    // The file writer may have failed before the fetch began (no room for
    // the file) or after it (sync, rename); a callback that declined an
    // empty reply is not a failure of the file.
    const bool declinedEmpty = fetched && writeError == 0 && log.bytes == 0;
    if (toStandardOutput && writeError != 0) {
      // The run ends with the message of a failed standard output.
      result.status = kExitLocalFile;
      result.outError = writeError;
      return result;
    }
    if (!toStandardOutput && !written.ok() && !declinedEmpty) {
      ReportProblem(kExitLocalFile,
                    written.text + (fetch.deleteAfter ? "; the unit's log was not deleted" : ""),
                    &result);
      return result;
    }
    if (log.bytes == 0) {
      result.err += "保存するログデータがありません。 (the reply holds no records)\n";
      return result;
    }
    // Only a reply that ended with its END line and holds every record asked
    // for is the unit's whole log; anything else is saved but never deleted.
    const bool whole = log.endLineSeen && records == static_cast<std::uint64_t>(*count);
    result.json["records"] = records;
    std::string incomplete;
    if (!whole) {
      incomplete = "the log is incomplete: " + std::to_string(records) + " of " +
                   std::to_string(*count) + " records" +
                   (log.endLineSeen ? "" : ", the reply ended before its END line");
    }
    if (toStandardOutput) {
      if (!whole) {
        ReportProblem(kExitIncompleteLog, incomplete, &result);
      }
      return result;
    }
    result.json["file"] = path;
    if (!whole) {
      ReportProblem(kExitIncompleteLog,
                    incomplete + "; saved what arrived to " + path +
                        (fetch.deleteAfter ? "; the unit's log was not deleted" : ""),
                    &result);
      return result;
    }
    if (fetch.deleteAfter) {
      if (MaybeFailure failure = DeleteUnitLog(address)) {
        result.err += "saved to " + path + ", but the delete failed\n";
        ReportFailure(*failure, &result);
        return result;
      }
      result.json["deleted"] = true;
    }
    if (!options.quiet) {
      result.err += "saved the log (" + std::to_string(records) + " records) to " + path +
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

void AddLogCommands(CLI::App* app, ChosenCommand* chosen) {
  struct Values {
    LogFetchOptions fetch;
    std::string formatName = "text";
    bool yes = false;
  };
  auto values = std::make_shared<Values>();
  CLI::App* log = app->add_subcommand("log", "the unit's event log");
  log->require_subcommand(1);

  CLI::App* count = log->add_subcommand("count", "how many records the unit holds");
  count->callback([chosen] { chosen->run = RunLogCount; });

  CLI::App* fetch = log->add_subcommand("fetch", "fetch and save the log");
  fetch->add_option("-o,--output", values->fetch.output,
                    "file or - (default standard output); a folder with several units");
  fetch->add_option("--format", values->formatName, "text (the window's file), csv or jsonl")
      ->check(CLI::IsMember({"text", "csv", "jsonl"}));
  fetch->add_flag("--delete-after", values->fetch.deleteAfter,
                  "delete the unit's log once the file is complete and on the disk");
  fetch->add_option("--offset", values->fetch.offsetHours,
                    "hours added to record times (default: the zone's standard offset)");
  fetch->callback([chosen, values] {
    const std::string& name = values->formatName;
    values->fetch.format = name == "csv"     ? LogFormat::kCsv
                           : name == "jsonl" ? LogFormat::kJsonLines
                                             : LogFormat::kText;
    chosen->check = [values](const CommonOptions& options) {
      const LogFetchOptions& fetchOptions = values->fetch;
      const bool toStandardOutput = IsStandardOutput(fetchOptions.output);
      if (options.addresses.size() > 1 && toStandardOutput) {
        return CheckOutputFolder(options, fetchOptions.output, true);
      }
      if (options.json && toStandardOutput) {
        // Standard output holds the one JSON line per unit; records mixed in
        // would spoil both. --format jsonl without --json prints the records.
        std::fprintf(stderr,
                     "vantrel-cli: --json with log fetch needs -o FILE (for jsonl records on "
                     "standard output, use --format jsonl without --json)\n");
        return static_cast<int>(kExitUsage);
      }
      if (fetchOptions.deleteAfter && toStandardOutput) {
        std::fprintf(
            stderr,
            "vantrel-cli: --delete-after needs -o FILE (standard output cannot be synced)\n");
        return static_cast<int>(kExitUsage);
      }
      return CheckOutputFolder(options, fetchOptions.output, false);
    };
    chosen->run = [values](const CommonOptions& options) {
      return RunLogFetch(options, values->fetch);
    };
  });

  CLI::App* remove = log->add_subcommand("delete", "delete the unit's log");
  remove->add_flag("-y,--yes", values->yes, "do not ask");
  remove->callback([chosen, values] {
    chosen->run = [values](const CommonOptions& options) {
      return RunLogDelete(options, values->yes);
    };
  });
  for (CLI::App* command : {log, count, fetch, remove}) {
    SetUnitsFooter(command);
  }
}

}  // namespace vantrel::cli
