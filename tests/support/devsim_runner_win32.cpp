// Starting and stopping the simulator with CreateProcess. A stop is asked
// through the simulator's stop event, the Windows counterpart of SIGTERM.
#include <windows.h>

#include <string>

#include "devsim_runner.h"
#include "platform/wide_text.h"

namespace vantrel::testing {

namespace {

HANDLE AsHandle(std::intptr_t process) {
  return reinterpret_cast<HANDLE>(process);
}

// One argument as the C runtime's command-line splitting reads it back.
void AppendQuoted(const std::string& arg, std::string* line) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
    *line += arg;
    return;
  }
  *line += '"';
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    line->append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    *line += c;
  }
  line->append(backslashes * 2, '\\');
  *line += '"';
}

std::string LastErrorText(const char* what) {
  return std::string(what) + " failed with error " + std::to_string(GetLastError());
}

}  // namespace

bool DevsimRunner::Spawn(const std::vector<std::string>& args) {
  Stop();
  failure_.clear();
  exitStatus_ = -1;
  ResetOutput();

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE errRead = nullptr;
  HANDLE errWrite = nullptr;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) {
    failure_ = LastErrorText("CreatePipe");
    return false;
  }
  if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    failure_ = LastErrorText("CreatePipe");
    CloseHandle(outRead);
    CloseHandle(outWrite);
    return false;
  }
  // Only the child's ends are inherited.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  // Names and arguments are UTF-8: the wide API takes any of them.
  std::wstring inputName = L"NUL";
  if (!inputPath_.empty()) {
    platform::WideFromUtf8(inputPath_, &inputName);
  }
  HANDLE input = CreateFileW(inputName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, OPEN_EXISTING, 0, nullptr);

  std::vector<std::string> argvText = launcher_;
  argvText.push_back(program_);
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::string line;
  for (const std::string& arg : argvText) {
    if (!line.empty()) {
      line += ' ';
    }
    AppendQuoted(arg, &line);
  }
  std::wstring wideLine;
  platform::WideFromUtf8(line, &wideLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION info{};
  // A console of its own without a window: Interrupt() attaches to it.
  const BOOL created = CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
  const DWORD createError = GetLastError();
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (input != INVALID_HANDLE_VALUE) {
    CloseHandle(input);
  }
  if (!created) {
    failure_ = "cannot start " + line + ": error " + std::to_string(createError);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return false;
  }
  CloseHandle(info.hThread);
  process_ = reinterpret_cast<std::intptr_t>(info.hProcess);
  processId_ = info.dwProcessId;
  // Reads both pipes until the child has closed them (it ended).
  collector_ = std::thread([this, outRead, errRead] {
    auto drain = [this](HANDLE pipe, bool isStdout) {
      char buffer[4096];
      DWORD n = 0;
      while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        AddOutput(isStdout, buffer, n);
      }
      CloseHandle(pipe);
    };
    std::thread errors(drain, errRead, false);
    drain(outRead, true);
    errors.join();
    OutputClosed();
  });
  return true;
}

void DevsimRunner::AskToStop() {
  // The simulator's stop event; without one (not started far enough yet)
  // only ending the process is left.
  const std::string name = "Local\\vantrel-devsim-stop-" + std::to_string(processId_);
  HANDLE stop = OpenEventA(EVENT_MODIFY_STATE, FALSE, name.c_str());
  if (stop == nullptr) {
    Kill();
    return;
  }
  SetEvent(stop);
  CloseHandle(stop);
}

bool DevsimRunner::Interrupt() {
  if (process_ == kNoProcess) {
    failure_ = "cannot send Ctrl+C: no program runs";
    return false;
  }
  const bool hadConsole = GetConsoleCP() != 0;
  FreeConsole();
  if (!AttachConsole(static_cast<DWORD>(processId_))) {
    failure_ = LastErrorText("AttachConsole");
    return false;
  }
  // The event reaches this process too; it arrives on a thread of its own
  // after the call, so ignoring it can only be left on.
  SetConsoleCtrlHandler(nullptr, TRUE);
  const bool sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  if (!sent) {
    failure_ = LastErrorText("GenerateConsoleCtrlEvent");
  }
  FreeConsole();
  if (hadConsole) {
    AttachConsole(ATTACH_PARENT_PROCESS);
  }
  return sent;
}

void DevsimRunner::Kill() {
  TerminateProcess(AsHandle(process_), 137);
}

bool DevsimRunner::WaitForExit(Milliseconds wait) {
  if (process_ == kNoProcess) {
    return true;
  }
  if (WaitForSingleObject(AsHandle(process_), static_cast<DWORD>(wait.count())) != WAIT_OBJECT_0) {
    return false;
  }
  DWORD code = 0;
  exitStatus_ = GetExitCodeProcess(AsHandle(process_), &code) ? static_cast<int>(code) : -1;
  CloseHandle(AsHandle(process_));
  process_ = kNoProcess;
  return true;
}

}  // namespace vantrel::testing
