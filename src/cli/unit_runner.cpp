#include "cli/unit_runner.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "cli/exit_status.h"
#include "cli/failure_report.h"
#include "model/units.h"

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
  result->status = FailureExitStatus(failure);
  const std::string display = FailureDisplayText(failure);
  const std::string explanation = FailureExplanation(failure);
  result->err += display + " (" + explanation + ")\n";
  Json error;
  error["code"] = failure.code;
  error["detail"] = failure.detail;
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
  std::ifstream file(options->hostsFile, std::ios::binary);
  if (!file) {
    *error = "cannot read the hosts file " + options->hostsFile;
    return false;
  }
  std::string line;
  while (std::getline(file, line)) {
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

int RunOnUnits(const CommonOptions& options,
               const std::function<UnitResult(const std::string& address)>& work) {
  const std::vector<std::string>& units = options.addresses;
  const bool several = units.size() > 1;
  std::mutex printMutex;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> allOk{true};
  int singleStatus = kExitOk;

  auto runWorker = [&] {
    for (std::size_t i = next++; i < units.size(); i = next++) {
      const std::string& address = units[i];
      UnitResult result = work(address);
      std::lock_guard<std::mutex> lock(printMutex);
      if (result.status != kExitOk) {
        allOk = false;
      }
      singleStatus = result.status;
      if (options.json) {
        Json line;
        line["address"] = address;
        line["ok"] = result.status == kExitOk;
        line["status"] = result.status;
        for (const auto& [key, value] : result.json.items()) {
          line[key] = value;
        }
        std::fputs((DumpJson(line) + "\n").c_str(), stdout);
      } else {
        const std::string out = Tagged(result.out, several ? address + ": " : "");
        std::fwrite(out.data(), 1, out.size(), stdout);
      }
      // Failures and notes always name the unit.
      const std::string err = Tagged(result.err, address + ": ");
      std::fflush(stdout);
      std::fwrite(err.data(), 1, err.size(), stderr);
      std::fflush(stderr);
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
  if (!several) {
    return singleStatus;
  }
  return allOk ? kExitOk : kExitSomeUnitsFailed;
}

}  // namespace vantrel::cli
