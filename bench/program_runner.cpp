/*
 * Starts programs through a forked helper and brings back their exit status, wall time and peak
 * memory. Start makes two pipes and forks the helper, which loops in Serve. Run packs the
 * arguments and the output path into one request, writes it behind its length, and blocks until
 * the helper has forked, executed and waited for the program and sent the result back. One request
 * is under way at a time, so answers need no identifier. Start must succeed before Run gives a
 * real result.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vantrel::bench {

namespace {

// A text as its length and its bytes.
void AddText(const std::string& text, std::string* out) {
  // The length goes in the machine's own byte order, since both ends are the same program: "ab"
  // takes 4 + 2 = 6 bytes.
  const std::uint32_t size = static_cast<std::uint32_t>(text.size());
  out->append(reinterpret_cast<const char*>(&size), sizeof size);
  out->append(text);
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n <= 0) {
      return false;
    }
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A pipe may hand over fewer bytes than asked, so this reads on until all have come. A read of 0
// means the other end is closed, which is how Serve learns to finish.
bool ReadAll(int fd, void* data, std::size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, at, size);
    if (n <= 0) {
      return false;
    }
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

ProgramRun RunOne(const std::vector<std::string>& texts, const std::string& outputPath) {
  std::vector<char*> argv;
  for (const std::string& text : texts) {
    // The pointers lead into texts, which must stay unchanged until execv has used them.
    argv.push_back(const_cast<char*>(text.c_str()));
  }
  argv.push_back(nullptr);
  ProgramRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) {
    return run;
  }
  if (pid == 0) {
    const int input = ::open("/dev/null", O_RDONLY);
    const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 ||
        ::dup2(output, 2) < 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child; getrusage for children would give the largest peak of
  // all that had ended so far.
  if (::wait4(pid, &status, 0, &usage) != pid) {
    return run;
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A program killed by signal 9 gives 137. A failed open, dup2 or execv gives 127, the same as a
  // program that itself exits with 127.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakKilobytes = usage.ru_maxrss;
  return run;
}

// The helper: one request at a time until the bench closes the pipe.
void Serve(int requests, int answers) {
  for (;;) {
    std::uint32_t size = 0;
    if (!ReadAll(requests, &size, sizeof size)) {
      return;
    }
    std::string request(size, '\0');
    if (!ReadAll(requests, request.data(), size)) {
      return;
    }
    std::vector<std::string> texts;
    // For "ab" and "out" the request has 13 bytes and at goes 0, 6, 13.
    for (std::size_t at = 0; at + sizeof size <= request.size();) {
      std::uint32_t length = 0;
      std::memcpy(&length, request.data() + at, sizeof length);
      at += sizeof length;
      texts.push_back(request.substr(at, length));
      at += length;
    }
    ProgramRun run;
    // The last text is the output path, so a program needs at least two. A shorter request is
    // still answered, with status -1, or Run would wait forever.
    if (texts.size() >= 2) {
      const std::string outputPath = texts.back();
      texts.pop_back();
      run = RunOne(texts, outputPath);
    }
    // The struct crosses the pipe as raw bytes, so ProgramRun must stay free of strings and other
    // owning members.
    if (!WriteAll(answers, &run, sizeof run)) {
      return;
    }
  }
}

}  // namespace

ProgramRunner::~ProgramRunner() {
  // The pipe must be closed before the wait, as the helper exits only once its read ends.
  if (requests_ >= 0) {
    ::close(requests_);
    ::close(answers_);
    ::waitpid(helper_, nullptr, 0);
  }
}

bool ProgramRunner::Start() {
  int requestPipe[2];
  int answerPipe[2];
  if (::pipe2(requestPipe, O_CLOEXEC) != 0 || ::pipe2(answerPipe, O_CLOEXEC) != 0) {
    return false;
  }
  helper_ = ::fork();
  if (helper_ < 0) {
    return false;
  }
  // Each side closes the ends it does not use. If the helper kept the write end of the requests,
  // its read would never end and the destructor would hang.
  if (helper_ == 0) {
    ::close(requestPipe[1]);
    ::close(answerPipe[0]);
    Serve(requestPipe[0], answerPipe[1]);
    ::_exit(0);
  }
  ::close(requestPipe[0]);
  ::close(answerPipe[1]);
  requests_ = requestPipe[1];
  answers_ = answerPipe[0];
  return true;
}

ProgramRun ProgramRunner::Run(const std::vector<std::string>& args, const std::string& outputPath) {
  ProgramRun run;
  std::string request;
  for (const std::string& text : args) {
    AddText(text, &request);
  }
  AddText(outputPath, &request);
  const std::uint32_t size = static_cast<std::uint32_t>(request.size());
  // Without a started helper the descriptor is -1, the write fails and the default result comes
  // back.
  if (!WriteAll(requests_, &size, sizeof size) ||
      !WriteAll(requests_, request.data(), request.size()) ||
      ::read(answers_, &run, sizeof run) != static_cast<ssize_t>(sizeof run)) {
    return ProgramRun();
  }
  return run;
}

ProgramRun ProgramRunner::RunReportingFailure(const std::vector<std::string>& args,
                                              const std::string& outputPath) {
  const ProgramRun run = Run(args, outputPath);
  if (run.status != 0) {
    std::ifstream output(outputPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(output)),
                           std::istreambuf_iterator<char>());
    const std::string& program = args.empty() ? outputPath : args.front();
    std::fprintf(stderr, "%s ended with %d:\n%s", program.c_str(), run.status, text.c_str());
  }
  return run;
}

long ProgramRunner::HelperKilobytes() const {
  std::ifstream status("/proc/" + std::to_string(helper_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // atol skips the blanks after the colon and stops at the unit.
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::atol(line.c_str() + 6);
    }
  }
  return -1;
}

int StartProgramBench(int argc, char** argv, const char* defaultAddress, ProgramRunner* runner,
                      Options* options) {
  if (!runner->Start()) {
    std::perror("cannot start the program runner");
    return 1;
  }
  if (!ParseOptions(argc, argv, defaultAddress, options)) {
    return 2;
  }
  WarnIfUnoptimised();
  return 0;
}

}  // namespace vantrel::bench
