#include "cli/unit_runner.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "cli/exit_status.h"
#include "cli/failure_report.h"
#include "cli/file_output.h"
#include "cli/status_line.h"
#include "cli/unit_address.h"
#include "cli/unit_deadline.h"
#include "cli/unit_operations.h"
#include "link/device_address.h"
#include "link/messages.h"
#include "model/units.h"
#include "platform/error_text.h"
#include "platform/file_access.h"

namespace vantrel::cli {

namespace {

std::string Tagged(const std::string& text, const std::string& tag) {
  if (tag.empty()) {
    return text;
  }
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    out += tag + text.substr(start, end - start);
    start = end;
  }
  if (!out.empty() && out.back() != '\n') {
    out += '\n';
  }
  return out;
}

}  // namespace

void ReportFailure(const LinkFailure& failure, UnitResult* result) {
  // A unit cut off by its deadline failed for that, whatever its link then
  // reported (a shut-down connection reads as a refused or failed one): a
  // communication failure, as a receive that waited in vain.
  const UnitDeadline* deadline = UnitDeadline::Current();
  const bool cut = deadline != nullptr && deadline->Passed();
  const LinkFailure reported =
      cut ? LinkFailure{LinkFailure::Kind::kExchange, link::kFailCommunication, kTimedOut,
                        failure.commandPort}
          : failure;
  result->status = FailureExitStatus(reported);
  const std::string display = FailureDisplayText(reported);
  const std::string explanation =
      cut ? "did not finish within " + std::to_string(deadline->AllowedSeconds()) + " s (--timeout)"
          : FailureExplanation(reported);
  result->err += cut ? explanation + "; " + display + "\n" : display + " (" + explanation + ")\n";
  Json error;
  error["code"] = reported.code;
  error["detail"] = reported.detail;
  error["display"] = display;
  error["explanation"] = explanation;
  result->json["error"] = error;
}

void ReportProblem(int status, const std::string& text, UnitResult* result) {
  result->status = status;
  result->err += text + "\n";
  Json error;
  error["explanation"] = text;
  result->json["error"] = error;
}

bool LoadHostsFile(CommonOptions* options, std::string* error) {
  if (platform::IsFolder(options->hostsFile)) {
    *error = "the hosts file " + options->hostsFile + " is a folder";
    return false;
  }
  std::FILE* in = platform::OpenFile(options->hostsFile, "rb");
  if (in == nullptr) {
    *error = "cannot read the hosts file " + options->hostsFile;
    return false;
  }
  std::string text;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text.append(buffer, got);
  }
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    *error = "cannot read the hosts file " + options->hostsFile;
    return false;
  }
  std::istringstream file(text);
  std::string line;
  for (bool first = true; std::getline(file, line); first = false) {
    // Editors on Windows start a UTF-8 file with a byte-order mark.
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) {
      line.erase(0, 3);
    }
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) {
      line.resize(hash);
    }
    const std::string_view address = model::TrimBlanks(line);
    if (!address.empty()) {
      options->addresses.emplace_back(address);
    }
  }
  return true;
}

std::vector<std::string> MergeSameUnits(std::vector<std::string>* addresses, int jobs) {
  // Each address as "IPv4:PORT", or as its own text when it does not resolve.
  std::vector<std::string> keys(addresses->size());
  std::atomic<std::size_t> next{0};
  const auto resolve = [&] {
    for (std::size_t i = next++; i < addresses->size(); i = next++) {
      UnitAddress unit;
      std::string unused;
      std::optional<std::uint32_t> ip;
      if (ParseUnitAddress((*addresses)[i], &unit, &unused)) {
        ip = link::ResolveDeviceAddress(unit.host);
      }
      if (!ip) {
        keys[i] = "\n" + (*addresses)[i];  // no resolved key begins with a line break
        continue;
      }
      // Network byte order: the bytes as they stand are the dotted parts.
      unsigned char parts[4];
      std::memcpy(parts, &*ip, sizeof parts);
      keys[i] = std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
                std::to_string(parts[2]) + "." + std::to_string(parts[3]) + ":" +
                std::to_string(unit.commandPort);
    }
  };
  const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(addresses->size())));
  std::vector<std::thread> lookups;
  for (int t = 1; t < threads; ++t) {
    lookups.emplace_back(resolve);
  }
  resolve();
  for (std::thread& lookup : lookups) {
    lookup.join();
  }

  std::vector<std::string> merged;
  std::vector<std::string> notes;
  std::unordered_map<std::string, std::size_t> firstOf;  // key: index in merged
  for (std::size_t i = 0; i < addresses->size(); ++i) {
    const auto [first, added] = firstOf.emplace(keys[i], merged.size());
    if (added) {
      merged.push_back((*addresses)[i]);
      continue;
    }
    const std::string& kept = merged[first->second];
    const std::string unit = keys[i].front() == '\n' ? kept : keys[i];
    notes.push_back(kept + " and " + (*addresses)[i] + " name one unit (" + unit +
                    "): worked on once, as " + kept);
  }
  *addresses = std::move(merged);
  return notes;
}

namespace {

// Standard output, every write checked: after the first failure nothing
// more goes there and the run ends with kExitLocalFile.
class CheckedStandardOutput {
 public:
  void Write(const std::string& bytes) {
    if (error_ != 0 || bytes.empty()) {
      return;
    }
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
      error_ = errno != 0 ? errno : EIO;
    }
  }
  int Error() const { return error_; }
  // A write made elsewhere failed: nothing more goes there either.
  void Failed(int error) {
    if (error_ == 0) {
      error_ = error;
    }
  }

 private:
  int error_ = 0;
};

// Flushes and closes standard output; false (with a message) when that or
// an earlier write failed.
bool CloseStandardOutput(int error) {
  errno = 0;
  if (error == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    error = errno != 0 ? errno : EIO;
  }
  if (std::fclose(stdout) != 0 && error == 0) {
    error = errno != 0 ? errno : EIO;
  }
  if (error != 0) {
    std::fprintf(stderr, "vantrel-cli: cannot write to standard output: %s\n",
                 platform::ErrorText(error).c_str());
    return false;
  }
  return true;
}

}  // namespace

int RunOnUnits(const CommonOptions& options,
               const std::function<UnitResult(const std::string& address)>& work) {
  const std::vector<std::string>& units = options.addresses;
  const bool several = units.size() > 1;
  std::mutex printMutex;
  std::atomic<std::size_t> next{0};
  // Each result waits for the ones before it: the output follows the order
  // the units were given in, whichever ends first.
  std::vector<std::optional<UnitResult>> results(units.size());
  std::size_t nextToPrint = 0;
  std::size_t failed = 0;
  int singleStatus = kExitOk;
  CheckedStandardOutput out;

  auto print = [&](const std::string& address, const UnitResult& result) {
    if (result.status != kExitOk) {
      ++failed;
    }
    singleStatus = result.status;
    if (result.outError != 0) {
      out.Failed(result.outError);
    }
    if (options.json) {
      Json line;
      line["address"] = address;
      line["ok"] = result.status == kExitOk;
      line["status"] = result.status;
      for (const auto& [key, value] : result.json.items()) {
        line[key] = value;
      }
      out.Write(DumpJson(line) + "\n");
    } else {
      out.Write(Tagged(result.out, several ? address + ": " : ""));
    }
    // Failures and notes always name the unit.
    WriteError(Tagged(result.err, address + ": "));
  };

  auto runWorker = [&] {
    for (std::size_t i = next++; i < units.size(); i = next++) {
      UnitResult result;
      {
        // A unit it cuts off is told by ReportFailure.
        const UnitDeadline deadline(std::chrono::seconds(options.timeoutSeconds));
        result = work(units[i]);
      }
      std::lock_guard<std::mutex> lock(printMutex);
      results[i] = std::move(result);
      for (; nextToPrint < units.size() && results[nextToPrint]; ++nextToPrint) {
        // Every unit has ended: the progress line goes before the last
        // lines, for good.
        if (nextToPrint + 1 == units.size()) {
          ClearStatusLine();
        }
        print(units[nextToPrint], *results[nextToPrint]);
        results[nextToPrint].reset();
      }
    }
  };

  const int workers = std::max(1, std::min<int>(options.jobs, static_cast<int>(units.size())));
  std::vector<std::thread> threads;
  for (int w = 1; w < workers; ++w) {
    threads.emplace_back(runWorker);
  }
  runWorker();
  for (std::thread& thread : threads) {
    thread.join();
  }
  ClearStatusLine();
  if (several && !options.quiet) {
    std::fprintf(stderr, "vantrel-cli: %zu ok, %zu failed\n", units.size() - failed, failed);
  }
  if (!CloseStandardOutput(out.Error())) {
    return kExitLocalFile;
  }
  if (!several) {
    return singleStatus;
  }
  return failed == 0 ? kExitOk : kExitSomeUnitsFailed;
}

}  // namespace vantrel::cli
