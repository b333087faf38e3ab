// The simulator under load and under low limits: a bounded number of
// connections at once, idle and send time-outs, accepts that rest when
// descriptors or threads run out, and requests read once however they are
// split. The load tests print their figures.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <dirent.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device_client.h"
#include "devsim_runner.h"
#include "process_figures.h"
#include "sanitizers.h"

namespace vantrel::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool IsParamReply(const std::string& data) {
  return data.rfind("LOGMAX\r\n", 0) == 0 && data.size() > 7 &&
         data.compare(data.size() - 7, 7, "END\r\n\r\n") == 0;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Reads until the device closes, waiting through receive time-outs for up
// to waitMs.
ClientReply ReadWithin(DeviceConnection& connection, int waitMs) {
  ClientReply all;
  const auto deadline = Clock::now() + milliseconds(waitMs);
  while (true) {
    ClientReply part = connection.ReadToEnd();
    all.data += part.data;
    all.receiveError = part.receiveError;
    if (part.receiveError != platform::kWsaETIMEDOUT || Clock::now() >= deadline) {
      return all;
    }
  }
}

std::vector<std::unique_ptr<DeviceConnection>> Connect(const std::string& address, int count) {
  std::vector<std::unique_ptr<DeviceConnection>> connections;
  for (int i = 0; i < count; ++i) {
    connections.push_back(std::make_unique<DeviceConnection>(address, 1000));
  }
  return connections;
}

void Report(const std::string& what, const std::string& figures) {
  std::printf("devsim load: %s: %s\n", what.c_str(), figures.c_str());
  std::fflush(stdout);
  ::testing::Test::RecordProperty(what, figures);
}

std::string Ms(Clock::duration d) {
  return std::to_string(std::chrono::duration_cast<milliseconds>(d).count()) + " ms";
}

// --- time-outs ---

TEST(DevsimIdleTimeout, ClosesAConnectionThatSendsNothingOrStopsHalfway) {
  const char* address = "127.0.18.11";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--idle-timeout", "300"})) << device.failure();

  DeviceConnection quiet(address, 3000);
  DeviceConnection half(address, 3000);
  ASSERT_TRUE(half.Send("TIME\r\n"));
  const auto start = Clock::now();
  const ClientReply none = quiet.ReadToEnd();
  EXPECT_GE(Clock::now() - start, milliseconds(250));
  const ClientReply cut = half.ReadToEnd();
  EXPECT_LT(Clock::now() - start, milliseconds(2500));
  // Closed by the device (no receive time-out of ours), with nothing sent.
  EXPECT_EQ(none.data, "");
  EXPECT_EQ(none.receiveError, 0);
  EXPECT_EQ(cut.data, "");
  EXPECT_EQ(cut.receiveError, 0);
  EXPECT_TRUE(device.WaitForStderr(
      "vantrel-devsim: no whole request after 300 ms without data (0 bytes); connection closed\n"))
      << device.Stderr();
  EXPECT_TRUE(device.WaitForStderr(
      "vantrel-devsim: no whole request after 300 ms without data (6 bytes); connection closed\n"))
      << device.Stderr();
  EXPECT_TRUE(IsParamReply(Exchange(address, "GETPARAM\r\n").data));
}

TEST(DevsimIdleTimeout, EndsASilentReply) {
  const char* address = "127.0.18.12";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--fault", "silent", "--idle-timeout", "300"}))
      << device.failure();
  DeviceConnection silent(address, 3000);
  ASSERT_TRUE(silent.Send("TIME\r\nEND\r\n\r\n"));
  const ClientReply none = silent.ReadToEnd();
  EXPECT_EQ(none.data, "");
  EXPECT_EQ(none.receiveError, 0);
  EXPECT_TRUE(device.WaitForStderr("silent reply held open for 300 ms")) << device.Stderr();
}

TEST(DevsimSendTimeout, ClosesAConnectionWhosePeerReadsNothing) {
  const char* address = "127.0.18.13";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "1000000", "--send-timeout", "300"}))
      << device.failure();
  DeviceConnection stalled(address, 3000);
  ASSERT_TRUE(stalled.Send("LOGGET\r\n0,1000000\r\nEND\r\n\r\n"));
  EXPECT_TRUE(device.WaitForStderr(
      "vantrel-devsim: peer took no reply bytes for 300 ms; connection closed\n",
      std::chrono::seconds(10)))
      << device.Stderr();
  // Served meanwhile, and the stalled peer gets only what was under way.
  EXPECT_TRUE(IsParamReply(Exchange(address, "GETPARAM\r\n").data));
  const ClientReply rest = stalled.ReadToEnd();
  EXPECT_EQ(rest.data.rfind("LOGGET\r\n", 0), 0u);
  EXPECT_EQ(rest.data.find("\r\nEND\r\n"), std::string::npos);
}

// --- the connection limit ---

TEST(DevsimConnectionLimit, FurtherConnectionsWaitUntilOneEnds) {
  const char* address = "127.0.18.14";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--max-connections", "2"})) << device.failure();
  auto idle = Connect(address, 2);
  ASSERT_TRUE(idle[0]->connected() && idle[1]->connected());
  EXPECT_TRUE(device.WaitForStderr(
      "vantrel-devsim: connection limit (2) reached; further connections wait until one ends\n"))
      << device.Stderr();

  DeviceConnection waiting(address, 300);
  ASSERT_TRUE(waiting.connected());  // in the listen queue
  ASSERT_TRUE(waiting.Send("GETPARAM\r\n"));
  const ClientReply nothingYet = waiting.ReadToEnd();
  EXPECT_EQ(nothingYet.data, "");
  EXPECT_EQ(nothingYet.receiveError, platform::kWsaETIMEDOUT);

  idle[0].reset();  // one ends: the waiting one is served
  EXPECT_TRUE(IsParamReply(ReadWithin(waiting, 5000).data));
}

// --- requests read once ---

TEST(DevsimRequest, ARequestSplitAnywhereIsReadWhole) {
  const char* address = "127.0.18.15";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();

  DeviceConnection write(address);
  for (char byte : std::string("NTP1\r\nsplit.example\r\nNORESET\r\nEND\r\n")) {
    ASSERT_TRUE(write.Send(std::string(1, byte)));
    std::this_thread::sleep_for(milliseconds(2));
  }
  EXPECT_EQ(write.ReadToEnd().data, "OK\r\n");
  EXPECT_NE(Exchange(address, "GETPARAM\r\n").data.find("NTP1\r\nsplit.example\r\n"),
            std::string::npos);

  // A line end split between its CR and its LF.
  DeviceConnection time(address);
  for (const char* piece : {"TIME\r", "\nEND\r", "\n\r\n"}) {
    ASSERT_TRUE(time.Send(piece));
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_EQ(time.ReadToEnd().data.rfind("TIME\r\n", 0), 0u);
}

// --- load ---

// Hundreds of connections that hang in every way a careless client can:
// idle, writing a byte now and then, and asking for a large log without
// reading it. GETPARAM is still answered at once.
TEST(DevsimLoad, ServesGetparamPromptlyWhileHundredsOfClientsHang) {
  if (kUnderThreadSanitizer) {
    GTEST_SKIP()
        << "ThreadSanitizer slows the simulator's hundreds of threads past any load figure";
  }
  const char* address = "127.0.18.16";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "1000000"})) << device.failure();

  // Mean and slowest of a run of GETPARAM exchanges; `between` runs before each.
  constexpr int kExchanges = 20;
  auto exchanges = [&](const std::function<void(int)>& between) {
    Clock::duration slowest{};
    Clock::duration total{};
    for (int i = 0; i < kExchanges; ++i) {
      between(i);
      const auto start = Clock::now();
      const ClientReply reply = Exchange(address, "GETPARAM\r\n");
      const auto took = Clock::now() - start;
      EXPECT_TRUE(IsParamReply(reply.data)) << i << ": " << reply.data.size() << " bytes";
      slowest = std::max(slowest, took);
      total += took;
    }
    return std::make_pair(total / kExchanges, slowest);
  };
  const auto [aloneMean, aloneSlowest] = exchanges([](int) {});

  auto idle = Connect(address, 200);
  auto slow = Connect(address, 100);
  auto deaf = Connect(address, 100);
  for (auto& connection : deaf) {
    ASSERT_TRUE(connection->Send("LOGGET\r\n0,1000000\r\nEND\r\n\r\n"));
  }
  const std::string slowRequest = "PING1\r\nslow-writer.example\r\nNORESET\r\nEND";
  for (std::size_t round = 0; round < 3; ++round) {
    for (auto& connection : slow) {
      ASSERT_TRUE(connection->Send(slowRequest.substr(round, 1)));
    }
  }
  for (auto* group : {&idle, &slow, &deaf}) {
    for (auto& connection : *group) {
      ASSERT_TRUE(connection->connected());
    }
  }
  std::this_thread::sleep_for(milliseconds(500));  // every reply to the deaf ones is stuck

  // The slow writers go on writing a byte now and then.
  const auto [mean, slowest] = exchanges([&](int i) {
    for (auto& connection : slow) {
      connection->Send(slowRequest.substr(3 + i % 20, 1));
    }
  });
  const ProcessFigures figures = ReadProcessFigures(device.processId());
  Report("GETPARAM beside 200 idle, 100 slow-writing and 100 non-reading connections",
         std::to_string(kExchanges) + " exchanges, mean " + Ms(mean) + ", slowest " + Ms(slowest) +
             " (alone: mean " + Ms(aloneMean) + ", slowest " + Ms(aloneSlowest) + "); simulator " +
             std::to_string(figures.threads) + " threads, resident " +
             std::to_string(figures.residentKiB / 1024) + " MiB, peak " +
             std::to_string(figures.peakResidentKiB / 1024) + " MiB");
  // Far inside the tool's receive time-out (5 s). Under Wine every socket
  // wait of every thread is a call to the one Wine server process, which the
  // hanging connections' threads share with this test: the slowest exchange
  // there comes to about 2 s, still inside the time-out. AddressSanitizer's
  // slower threads, beside other tests on two cores, came to 2.02 s once.
#ifdef _WIN32
  constexpr milliseconds kSlowestLimit{4000};
#else
  constexpr milliseconds kSlowestLimit{kUnderSanitizer ? 4000 : 2000};
#endif
  EXPECT_LT(slowest, kSlowestLimit);
  // The loop and one per hanging connection; the last exchanges' threads may
  // still be ending.
  EXPECT_GE(figures.threads, 401);
  EXPECT_LE(figures.threads, 401 + kExchanges);
#ifdef _WIN32
  // Under Wine the working set holds Wine's own memory of each thread too,
  // about 1 MiB whatever the thread's stack: some 440 MiB here. The figure
  // is reported; the bound holds for the simulator's own memory on Linux.
  constexpr bool kOwnMemoryOnly = false;
#else
  constexpr bool kOwnMemoryOnly = !kUnderSanitizer;
#endif
  if (kOwnMemoryOnly) {
    EXPECT_LT(figures.peakResidentKiB, 128 * 1024);
  }
  EXPECT_EQ(device.Stderr(), "");
  EXPECT_EQ(device.Stop(), 0);
}

// A request at the size cap is read once, not again after every piece: a
// hundred of them cost little time and memory.
TEST(DevsimLoad, RequestsAtTheSizeCapAreReadOnce) {
  if (kUnderThreadSanitizer) {
    GTEST_SKIP()
        << "ThreadSanitizer slows the simulator's hundreds of threads past any load figure";
  }
  const char* address = "127.0.18.17";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  const ProcessFigures before = ReadProcessFigures(device.processId());

  std::string oversized;
  for (int i = 0; oversized.size() <= 256 * 1024; ++i) {
    oversized += "PING1\r\nhost" + std::to_string(i) + ".example\r\n";
  }
  constexpr int kRequests = 100;
  const auto start = Clock::now();
  std::vector<std::thread> clients;
  for (int worker = 0; worker < 4; ++worker) {
    clients.emplace_back([&] {
      for (int i = 0; i < kRequests / 4; ++i) {
        DeviceConnection connection(address, 10000);
        connection.Send(oversized);  // the device stops reading at its cap
        connection.ReadToEnd();
      }
    });
  }
  for (std::thread& client : clients) {
    client.join();
  }
  const auto took = Clock::now() - start;
  ASSERT_TRUE(device.WaitForStderr("request longer than 262144 bytes without its end"));
  // Every one of them was refused, each with one line.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Count(device.Stderr(), "request longer than") < kRequests && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_EQ(Count(device.Stderr(), "request longer than"), static_cast<std::size_t>(kRequests));

  const ProcessFigures after = ReadProcessFigures(device.processId());
  const double cpu = after.cpuSeconds - before.cpuSeconds;
  char text[200];
  std::snprintf(text, sizeof text,
                "%d requests of %zu bytes in %s, simulator CPU %.2f s, peak %ld MiB", kRequests,
                oversized.size(), Ms(took).c_str(), cpu, after.peakResidentKiB / 1024);
  Report("requests at the size cap", text);
  if (!kUnderSanitizer) {
    // Read again after every piece, they took about 15 s of CPU and 744 MB.
    EXPECT_LT(cpu, 3.0);
    EXPECT_LT(after.peakResidentKiB, 128 * 1024);
  }
  EXPECT_EQ(device.Stop(), 0);
}

// --- low limits ---

// With few descriptors, accepts fail: the device rests and tries again, says
// so once, and serves the waiting connections when descriptors come free.
TEST(DevsimLimits, NoCrashWhenDescriptorsRunOut) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a descriptor limit set on the simulator from outside (prlimit); Windows "
                  "has no such limit of a process's sockets";
#else
  const char* address = "127.0.18.18";
  DevsimRunner device(VANTREL_DEVSIM_PATH, {"prlimit", "--nofile=32", "--"});
  ASSERT_TRUE(device.Start(address)) << device.failure();

  auto idle = Connect(address, 60);
  DeviceConnection waiting(address, 300);
  ASSERT_TRUE(waiting.Send("GETPARAM\r\n"));
  std::this_thread::sleep_for(milliseconds(1500));  // some fifteen tries of accept
  EXPECT_TRUE(device.running());
  EXPECT_EQ(Count(device.Stderr(), "cannot accept a connection: Too many open files"), 1u)
      << device.Stderr();

  idle.clear();
  EXPECT_TRUE(IsParamReply(ReadWithin(waiting, 10000).data));
  EXPECT_TRUE(IsParamReply(Exchange(address, "GETPARAM\r\n").data));
  EXPECT_EQ(device.Stop(), 0) << device.Stderr();
#endif
}

#ifndef _WIN32
// The number of tasks that run under a user id.
int TasksOfUser(uid_t uid) {
  int count = 0;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  while (dirent* process = proc ? readdir(proc.get()) : nullptr) {
    const std::string pid = process->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> tasks(opendir(("/proc/" + pid + "/task").c_str()),
                                              closedir);
    while (dirent* task = tasks ? readdir(tasks.get()) : nullptr) {
      std::ifstream status("/proc/" + pid + "/task/" + task->d_name + "/status");
      std::string line;
      while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) == 0) {
          uid_t real = 0;
          std::istringstream(line.substr(4)) >> real;
          count += real == uid ? 1 : 0;
          break;
        }
      }
    }
  }
  return count;
}
#endif

// With few threads, a connection waits for one: the device says so once,
// never ends, and serves it when a thread comes free.
TEST(DevsimLimits, NoCrashWhenThreadsRunOut) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a thread limit set on the simulator from outside (prlimit, another user "
                  "id); Windows has no such limit of a process's threads";
#else
  if (geteuid() != 0) {
    GTEST_SKIP() << "a thread limit binds only a user other than root; switching to one needs root";
  }
  // The simulator runs as nobody, with room for its own thread and four more.
  constexpr uid_t kNobody = 65534;
  const std::string limit = std::to_string(TasksOfUser(kNobody) + 5);
  const char* address = "127.0.18.19";
  DevsimRunner device(VANTREL_DEVSIM_PATH,
                      {"prlimit", "--nproc=" + limit, "--", "setpriv", "--reuid=65534",
                       "--regid=65534", "--clear-groups", "--"});
  ASSERT_TRUE(device.Start(address)) << device.failure();

  auto idle = Connect(address, 40);
  DeviceConnection waiting(address, 300);
  ASSERT_TRUE(waiting.Send("GETPARAM\r\n"));
  std::this_thread::sleep_for(milliseconds(1500));
  EXPECT_TRUE(device.running());
  EXPECT_EQ(Count(device.Stderr(), "cannot start a thread for a connection"), 1u)
      << device.Stderr();
  EXPECT_LE(ReadProcessFigures(device.processId()).threads, 5);

  idle.clear();
  EXPECT_TRUE(IsParamReply(ReadWithin(waiting, 10000).data));
  EXPECT_TRUE(IsParamReply(Exchange(address, "GETPARAM\r\n").data));
  EXPECT_EQ(device.Stop(), 0) << device.Stderr();
#endif
}

}  // namespace
}  // namespace vantrel::testing
