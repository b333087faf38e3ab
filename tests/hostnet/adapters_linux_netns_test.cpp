// The Linux provider against real interfaces, inside network namespaces that
// each test creates for itself and removes again. Needs root; skipped with
// the reason where namespaces or veth pairs cannot be created.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "hostnet/adapters.h"

namespace vantrel::hostnet {
namespace {

bool RunQuietly(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A network namespace that exists as long as this object does.
class ScopedNetns {
 public:
  explicit ScopedNetns(std::string name) : name_(std::move(name)) {
    created_ = RunQuietly("ip netns add " + name_);
  }
  ~ScopedNetns() {
    if (created_) {
      RunQuietly("ip netns del " + name_);
    }
  }
  ScopedNetns(const ScopedNetns&) = delete;
  ScopedNetns& operator=(const ScopedNetns&) = delete;

  bool created() const { return created_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  bool created_ = false;
};

// Joins the namespace's network and gives this process a /sys of its own:
// /sys/class/net shows the interfaces of whoever mounted /sys, so a fresh
// sysfs is mounted in a private mount namespace. 0 on success, else the step.
int EnterNetns(const std::string& name) {
  const int fd = open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return 1;
  }
  if (setns(fd, CLONE_NEWNET) != 0) {
    return 2;
  }
  close(fd);
  if (unshare(CLONE_NEWNS) != 0) {
    return 3;
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return 4;
  }
  umount2("/sys", MNT_DETACH);
  if (mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0) {
    return 5;
  }
  return 0;
}

// What the provider reports inside the namespace.
struct NetnsView {
  std::vector<AdapterEntry> entries;  // the adapter list
  std::vector<AddressRow> addresses;  // the address table it was built from
};

// One line per listed entry ("E index address friendlyName description") and
// per address row ("A address index"). Interface names hold no blanks.
std::string DescribeFromInside() {
  AdapterList list;
  EnumerateAdapters(list);
  std::ostringstream out;
  for (int i = 0; i < list.count; ++i) {
    const AdapterEntry& e = list.entries[i];
    out << "E " << e.interfaceIndex << ' ' << e.ipv4Address << ' ' << e.friendlyName << ' '
        << e.description << '\n';
  }
  for (const AddressRow& row : ReadHostTables().addresses.rows) {
    out << "A " << row.address << ' ' << row.interfaceIndex << '\n';
  }
  return out.str();
}

NetnsView ParseView(const std::string& text) {
  NetnsView view;
  std::istringstream in(text);
  std::string kind;
  while (in >> kind) {
    if (kind == "E") {
      AdapterEntry e;
      in >> e.interfaceIndex >> e.ipv4Address >> e.friendlyName >> e.description;
      view.entries.push_back(e);
    } else {
      AddressRow row;
      in >> row.address >> row.interfaceIndex;
      view.addresses.push_back(row);
    }
  }
  return view;
}

enum class ViewResult { kViewed, kCannotEnter, kChildFailed };

// Runs the provider in a child process that has entered the namespace, and
// reads what it saw through a pipe.
ViewResult ViewFromInside(const std::string& netns, NetnsView* view, std::string* problem) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    *problem = "pipe failed";
    return ViewResult::kChildFailed;
  }
  const pid_t child = fork();
  if (child < 0) {
    *problem = "fork failed";
    return ViewResult::kChildFailed;
  }
  if (child == 0) {
    close(pipeFds[0]);
    const int step = EnterNetns(netns);
    if (step != 0) {
      _exit(10 + step);
    }
    const std::string text = DescribeFromInside();
    const ssize_t written = write(pipeFds[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) > 10) {
    const char* steps[] = {"",
                           "open the namespace",
                           "setns",
                           "unshare the mounts",
                           "make the mounts private",
                           "mount sysfs"};
    *problem = std::string("cannot enter the namespace: ") + steps[WEXITSTATUS(status) - 10];
    return ViewResult::kCannotEnter;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *problem = "the provider's child process failed, status " + std::to_string(status);
    return ViewResult::kChildFailed;
  }
  *view = ParseView(text);
  return ViewResult::kViewed;
}

struct NetnsCase {
  const char* name;
  // Commands run before the enumeration; {D} is the namespace under test,
  // {P} the namespace that holds the veth peer v1.
  std::vector<std::string> setup;
  bool waitForV0Up;
  // The listed entries as "address name".
  std::vector<std::string> expected;
  // Addresses the namespace does hold, whether listed or not.
  std::vector<std::string> held;
};

void PrintTo(const NetnsCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Expand(std::string command, const std::string& device, const std::string& peer) {
  for (std::size_t at; (at = command.find("{D}")) != std::string::npos;) {
    command.replace(at, 3, device);
  }
  for (std::size_t at; (at = command.find("{P}")) != std::string::npos;) {
    command.replace(at, 3, peer);
  }
  return command;
}

// Link state changes reach the operational state a moment later.
bool WaitUntilUp(const std::string& netns, const char* interface) {
  const std::string probe =
      "ip -n " + netns + " -o link show " + interface + " | grep -q 'state UP'";
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (RunQuietly(probe)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class LinuxProviderNetnsTest : public ::testing::TestWithParam<NetnsCase> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      GTEST_SKIP() << "creating network namespaces needs root";
    }
    static std::atomic<int> serial{0};
    const std::string base =
        "vantrel-hostnet-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    device_ = std::make_unique<ScopedNetns>(base + "-dev");
    peer_ = std::make_unique<ScopedNetns>(base + "-peer");
    if (!device_->created() || !peer_->created()) {
      GTEST_SKIP() << "cannot create network namespaces here (`ip netns add` failed)";
    }
  }

  std::unique_ptr<ScopedNetns> device_;
  std::unique_ptr<ScopedNetns> peer_;
};

TEST_P(LinuxProviderNetnsTest, ListsTheUsableAddresses) {
  const NetnsCase& c = GetParam();
  for (const std::string& command : c.setup) {
    const std::string expanded = Expand(command, device_->name(), peer_->name());
    if (!RunQuietly(expanded)) {
      GTEST_SKIP() << "cannot prepare the namespace here: `" << expanded << "` failed";
    }
  }
  if (c.waitForV0Up) {
    ASSERT_TRUE(WaitUntilUp(device_->name(), "v0")) << "v0 never came up";
  }

  NetnsView view;
  std::string problem;
  const ViewResult result = ViewFromInside(device_->name(), &view, &problem);
  if (result == ViewResult::kCannotEnter) {
    GTEST_SKIP() << problem;
  }
  ASSERT_EQ(result, ViewResult::kViewed) << problem;

  std::vector<std::string> listed;
  for (const AdapterEntry& e : view.entries) {
    listed.push_back(DottedIpv4(e.ipv4Address) + " " + e.friendlyName);
    EXPECT_EQ(e.description, e.friendlyName);
    EXPECT_NE(e.interfaceIndex, 0u);
    EXPECT_EQ(e.interfaceIndex, view.entries[0].interfaceIndex);  // all on v0
  }
  EXPECT_EQ(listed, c.expected);

  // What is left out is left out by the rules, not because it was not there.
  for (const std::string& address : c.held) {
    bool found = false;
    for (const AddressRow& row : view.addresses) {
      found = found || DottedIpv4(row.address) == address;
    }
    EXPECT_TRUE(found) << address << " is not in the namespace's address table";
  }
}

const char kLoopbackUp[] = "ip -n {D} link set lo up";
const char kVeth[] = "ip -n {D} link add v0 type veth peer name v1 netns {P}";
const char kPeerUp[] = "ip -n {P} link set v1 up";
const char kV0Up[] = "ip -n {D} link set v0 up";
const char kAddress[] = "ip -n {D} addr add 10.77.0.2/24 dev v0";
const char kSecondAddress[] = "ip -n {D} addr add 10.77.0.3/24 dev v0";

INSTANTIATE_TEST_SUITE_P(
    Cases, LinuxProviderNetnsTest,
    ::testing::Values(
        NetnsCase{"OnlyLoopback", {kLoopbackUp}, false, {}, {"127.0.0.1"}},
        NetnsCase{"UpWithOneAddress",
                  {kLoopbackUp, kVeth, kPeerUp, kV0Up, kAddress},
                  true,
                  {"10.77.0.2 v0"},
                  {"127.0.0.1"}},
        NetnsCase{
            "DownWithAddress", {kLoopbackUp, kVeth, kPeerUp, kAddress}, false, {}, {"10.77.0.2"}},
        NetnsCase{"UpButPeerDown", {kLoopbackUp, kVeth, kV0Up, kAddress}, false, {}, {"10.77.0.2"}},
        NetnsCase{"TwoAddresses",
                  {kLoopbackUp, kVeth, kPeerUp, kV0Up, kAddress, kSecondAddress},
                  true,
                  {"10.77.0.2 v0", "10.77.0.3 v0"},
                  {}},
        NetnsCase{"LabelledAddress",
                  {kLoopbackUp, kVeth, kPeerUp, kV0Up,
                   "ip -n {D} addr add 10.77.0.4/24 dev v0 label v0:second"},
                  true,
                  {"10.77.0.4 v0"},
                  {}}),
    [](const ::testing::TestParamInfo<NetnsCase>& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace vantrel::hostnet
