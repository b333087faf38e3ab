// log count, log fetch and log delete.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/file_output.h"
#include "cli/log_write_pipe.h"
#include "cli/status_line.h"
#include "cli/unit_operations.h"
#include "link/log_transfer.h"
#include "platform/durable_file.h"
#include "platform/error_text.h"
#include "platform/file_access.h"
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

namespace {

// The collection's time in a file name: the PC's local time, to the second.
std::string CollectionStamp() {
  std::tm local = {};
  char text[32] = "";
  if (!platform::ToLocalTime(std::time(nullptr), &local) ||
      std::strftime(text, sizeof text, "%Y-%m-%d_%H%M%S", &local) == 0) {
    return "collection";
  }
  return text;
}

// A file name's stem and extension ("log.txt": "log", "txt"); a name
// without a dot has no extension.
std::pair<std::string, std::string> SplitExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      dot == (slash == std::string::npos ? 0 : slash + 1)) {
    return {path, ""};
  }
  return {path.substr(0, dot), path.substr(dot + 1)};
}

// stem.ext, stem-2.ext, ... as NumberedName, for a name without an
// extension too.
std::string NumberedPath(const std::pair<std::string, std::string>& name, int attempt) {
  if (!name.second.empty()) {
    return NumberedName(name.first, name.second, attempt);
  }
  const std::string numbered = NumberedName(name.first, "x", attempt);
  return numbered.empty() ? "" : numbered.substr(0, numbered.size() - 2);
}

// How a fetched reply compares with the log asked for.
enum class ReplyShape {
  kWhole,     // its END line and every record asked for: the unit's whole log
  kCut,       // no END line, or fewer records than asked
  kMore,      // more records than asked
  kAfterEnd,  // bytes that are no blanks after its END line
};

ReplyShape ShapeOf(const FetchedLog& log, std::uint64_t records, int asked) {
  const auto wanted = static_cast<std::uint64_t>(asked);
  if (!log.endLineSeen || records < wanted) {
    return ReplyShape::kCut;
  }
  if (records > wanted) {
    return ReplyShape::kMore;
  }
  return log.bytesAfterEnd != 0 ? ReplyShape::kAfterEnd : ReplyShape::kWhole;
}

// Where one unit's log goes, and how the file takes its place.
struct LogTarget {
  std::string path;  // written through the durable writer; empty: standard output
  // The names a complete and a cut reply take; no newName: replace the path.
  platform::FilePlacement complete;
  platform::FilePlacement cut;
};

constexpr const char* kIncomplete = ".incomplete";

// A unit's log in a folder: FOLDER/ADDRESS/TIME.EXT, never replacing a file
// (two runs in one second: TIME-2.EXT). A cut reply is TIME.incomplete.EXT.
// False with *error when the unit's folder cannot be made.
bool FolderTarget(const std::string& folder, const std::string& address, const char* extension,
                  LogTarget* target, std::string* error) {
  const std::string unitFolder = PathIn(folder, UnitName(address));
  if (const int made = platform::MakeFolder(unitFolder)) {
    *error = "cannot make the folder " + unitFolder + ": " + platform::ErrorText(made);
    return false;
  }
  const std::string stem = PathIn(unitFolder, CollectionStamp());
  const std::string ext = extension;
  target->path = stem + "." + ext;
  target->complete.newName = [stem, ext](const std::string&, int attempt) {
    return NumberedName(stem, ext, attempt);
  };
  target->cut.newName = [stem, ext](const std::string&, int attempt) {
    return NumberedName(stem + kIncomplete, ext, attempt);
  };
  return true;
}

// A unit's log in the file named: replaced by a whole reply (with
// --delete-after only when --overwrite allows it; else taken only while no
// file has the name). A cut reply never replaces a file: it takes the name
// while that is free, else STEM.incomplete.EXT beside it.
LogTarget FileTarget(const std::string& file, bool replaceable) {
  LogTarget target;
  target.path = file;
  if (!replaceable) {
    target.complete.newName = [](const std::string& real, int attempt) {
      return attempt == 0 ? real : std::string();
    };
  }
  target.cut.newName = [](const std::string& real, int attempt) {
    if (attempt == 0) {
      return real;
    }
    const std::pair<std::string, std::string> name = SplitExtension(real);
    return NumberedPath({name.first + kIncomplete, name.second}, attempt - 1);
  };
  return target;
}

}  // namespace

int RunLogFetch(const CommonOptions& options, const LogFetchOptions& fetch) {
  const int offset = fetch.offsetHours.value_or(platform::StandardOffsetHours());
  const OutputKind kind = OutputKindOf(fetch.output);
  FetchProgress progress(!options.quiet && platform::StandardErrorIsTerminal());
  return RunOnUnits(options, [&](const std::string& address) {
    UnitResult result;
    const std::string notDeleted = fetch.deleteAfter ? "; the unit's log was not deleted" : "";
    const std::optional<int> count = ReadLogCount(address, &result);
    if (!count) {
      return result;
    }
    result.json["logCount"] = *count;
    if (*count == 0) {
      result.err += "取得するログがありません。 (the unit's log is empty)\n";
      return result;
    }
    LogTarget target;
    if (kind == OutputKind::kFolder) {
      std::string error;
      if (!FolderTarget(fetch.output, address, Extension(fetch.format), &target, &error)) {
        ReportProblem(kExitLocalFile, error + notDeleted, &result);
        return result;
      }
    } else if (kind == OutputKind::kFile) {
      target = FileTarget(fetch.output, !fetch.deleteAfter || fetch.overwrite);
    }
    // A large log takes its time: the deadline grows with the records asked.
    UnitDeadline* deadline = UnitDeadline::Current();
    if (deadline != nullptr) {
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
      if (piped && !failed && records != 0) {
        errno = 0;
        if (!writer.Finish()) {
          writeError = errno != 0 ? errno : EIO;
        }
      }
      // A failed fetch or a reply without records leaves no file; a failed
      // write tells the file writer why.
      if (writeError != 0) {
        errno = writeError;
        return false;
      }
      return !failed && records != 0;
    };
    const bool toStandardOutput = kind == OutputKind::kStandardOutput;
    platform::FileWriteResult written;
    if (toStandardOutput) {
      // Standard output cannot be synced; --delete-after is refused earlier.
      fetchTo(stdout);
    } else {
      platform::FileWriteOptions how;
      // The file's name is chosen once the reply is known: a cut one never
      // takes the place of an earlier file.
      how.place = [&] {
        return ShapeOf(log, records, *count) == ReplyShape::kCut ? target.cut : target.complete;
      };
      // A FIFO without a reader waits no longer than the unit's deadline.
      if (deadline != nullptr) {
        how.giveUp = [deadline] { return deadline->Passed(); };
      }
      written = platform::WriteFileDurably(target.path, fetchTo, how);
    }
    if (MaybeFailure failure = failed) {
      ReportFailure(*failure, &result);
      return result;
    }
    // The file writer may have failed before the fetch began (no room for
    // the file) or after it (sync, rename); a callback that declined an
    // reply without records is not a failure of the file.
    const bool declinedEmpty = fetched && writeError == 0 && records == 0;
    if (toStandardOutput && writeError != 0) {
      // The run ends with the message of a failed standard output.
      result.status = kExitLocalFile;
      result.outError = writeError;
      return result;
    }
    if (!toStandardOutput && !written.ok() && !declinedEmpty) {
      ReportProblem(kExitLocalFile, written.text + notDeleted, &result);
      return result;
    }
    if (records == 0) {
      // Nothing to save, though the unit reported records: never its whole log.
      ReportProblem(kExitIncompleteLog,
                    "保存するログデータがありません。 (the reply holds no records, the unit "
                    "reports " +
                        std::to_string(*count) +
                        (log.endLineSeen ? "" : "; the reply ended before its END line") +
                        notDeleted + ")",
                    &result);
      return result;
    }
    // Only a reply that ended with its END line, holds every record asked
    // for and nothing more is the unit's whole log; anything else is saved
    // but never deleted.
    const ReplyShape shape = ShapeOf(log, records, *count);
    result.json["records"] = records;
    const std::string path = written.placedAt;
    const std::string savedTo = toStandardOutput ? "" : "; saved what arrived to " + path;
    std::string problem;
    switch (shape) {
      case ReplyShape::kCut:
        problem = "the log is incomplete: " + std::to_string(records) + " of " +
                  std::to_string(*count) + " records" +
                  (log.endLineSeen ? "" : ", the reply ended before its END line");
        break;
      case ReplyShape::kMore:
        problem = "the reply holds more than was asked: " + std::to_string(records) +
                  " records for the " + std::to_string(*count) + " the unit reports";
        break;
      case ReplyShape::kAfterEnd:
        problem = "the reply goes on after its END line (" + std::to_string(log.bytesAfterEnd) +
                  " more bytes, not saved)";
        break;
      case ReplyShape::kWhole:
        break;
    }
    if (!toStandardOutput) {
      result.json["file"] = path;
    }
    if (shape != ReplyShape::kWhole) {
      ReportProblem(kExitIncompleteLog, problem + savedTo + notDeleted, &result);
      return result;
    }
    if (toStandardOutput) {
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
    MaybeFailure failure = CheckUnitUsable(address);
    if (!failure) {
      failure = DeleteUnitLog(address);
    }
    if (failure) {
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
                    "- (standard output, the default), a file, or a folder (an existing one, "
                    "or a name ending with /) that keeps every collection: "
                    "FOLDER/ADDRESS/YYYY-MM-DD_hhmmss.txt");
  fetch->add_option("--format", values->formatName, "text (the window's file), csv or jsonl")
      ->check(CLI::IsMember({"text", "csv", "jsonl"}));
  fetch->add_flag("--delete-after", values->fetch.deleteAfter,
                  "delete the unit's log once the file is complete and on the disk; an -o "
                  "FILE that exists already is refused unless --overwrite");
  fetch->add_flag("--overwrite", values->fetch.overwrite,
                  "with --delete-after and -o FILE: replace FILE when it exists");
  fetch->add_option("--offset", values->fetch.offsetHours,
                    "hours added to record times (default: the zone's standard offset)");
  fetch->callback([chosen, values] {
    const std::string& name = values->formatName;
    values->fetch.format = name == "csv"     ? LogFormat::kCsv
                           : name == "jsonl" ? LogFormat::kJsonLines
                                             : LogFormat::kText;
    chosen->check = [values](const CommonOptions& options) {
      const LogFetchOptions& fetchOptions = values->fetch;
      const OutputKind kind = OutputKindOf(fetchOptions.output);
      if (options.addresses.size() > 1 && kind == OutputKind::kStandardOutput) {
        return CheckOutput(options, fetchOptions.output);
      }
      if (options.json && kind == OutputKind::kStandardOutput) {
        // Standard output holds the one JSON line per unit; records mixed in
        // would spoil both. --format jsonl without --json prints the records.
        std::fprintf(stderr,
                     "vantrel-cli: --json with log fetch needs -o FILE (for jsonl records on "
                     "standard output, use --format jsonl without --json)\n");
        return static_cast<int>(kExitUsage);
      }
      if (fetchOptions.deleteAfter && kind == OutputKind::kStandardOutput) {
        std::fprintf(
            stderr,
            "vantrel-cli: --delete-after needs -o FILE (standard output cannot be synced)\n");
        return static_cast<int>(kExitUsage);
      }
      if (const int status = CheckOutput(options, fetchOptions.output); status != kExitOk) {
        return status;
      }
      // The file holds an earlier collection, whose records are gone from
      // the unit: a collection that deletes them too never takes its place
      // unasked. A device or FIFO holds none.
      if (fetchOptions.deleteAfter && !fetchOptions.overwrite && kind == OutputKind::kFile &&
          platform::IsRegularFile(fetchOptions.output)) {
        std::fprintf(stderr,
                     "vantrel-cli: refused, nothing sent: %s exists and may hold an earlier "
                     "collection; with --delete-after give a new file, a folder (which keeps "
                     "every collection), or --overwrite\n",
                     fetchOptions.output.c_str());
        return static_cast<int>(kExitRefused);
      }
      return static_cast<int>(kExitOk);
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
  SetUnitsFooter(log, UnitStatuses({kExitRefused, kExitIncompleteLog}));
  SetUnitsFooter(count, UnitStatuses({kExitRefused}));
  SetUnitsFooter(fetch, UnitStatuses({kExitRefused, kExitIncompleteLog}));
  SetUnitsFooter(remove, UnitStatuses({kExitRefused}));
}

}  // namespace vantrel::cli
