// The start options: what each argument does, and their effect on the
// window as it starts.
#include <gtest/gtest.h>

#include <ostream>

#include "behaviour/window_probe.h"
#include "behaviour/window_under_test.h"
#include "test_addresses.h"
#include "ui/window/control_ids.h"
#include "ui/window/start_options.h"

#include "devsim_runner.h"

namespace vantrel::ui {
namespace {

using testing::WindowSetup;
using testing::WindowUnderTest;

// Runs ParseStartOptions over a table of argument lists, then opens windows started with such
// lists and reads the address edit, the connect button, the adapter list and the message boxes.
// Each window test fills its WindowSetup before it constructs the fixture, and looks at the
// effects after Init(). The connect test also needs its simulated device started first, since the
// window begins to connect during Init().
struct OptionsCase {
  const char* name;
  std::vector<std::string> arguments;
  // No value means that no address option came; "-a" with nothing attached gives an empty string
  // instead.
  std::optional<std::string> address;
  std::vector<std::string> adapterAddresses;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OptionsCase.
void PrintTo(const OptionsCase& c, std::ostream* out) {
  *out << c.name;
}

class StartOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(StartOptionsTest, Parses) {
  StartOptions options = ParseStartOptions(GetParam().arguments);
  EXPECT_EQ(options.address, GetParam().address);
  EXPECT_EQ(options.adapterAddresses, GetParam().adapterAddresses);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StartOptionsTest,
    ::testing::Values(OptionsCase{"AddressAttached", {"-a192.168.0.10"}, "192.168.0.10", {}},
                      OptionsCase{"EverySignAndCase",
                                  {"/A10.0.0.1", "-N1.2.3.4", "/n5.6.7.8"},
                                  "10.0.0.1",
                                  {"1.2.3.4", "5.6.7.8"}},
                      OptionsCase{"SeparateValueIsNotTheValue", {"-a", "192.168.0.10"}, "", {}},
                      OptionsCase{"StrippedAtBothEnds", {"  -a1.2.3.4\t"}, "1.2.3.4", {}},
                      OptionsCase{"BlankInsideStays", {"-a 1.2.3.4"}, " 1.2.3.4", {}},
                      OptionsCase{"LaterAddressWins",
                                  {"-a1.1.1.1", "-n9.9.9.9", "-a2.2.2.2"},
                                  "2.2.2.2",
                                  {"9.9.9.9"}},
                      OptionsCase{"OthersIgnored",
                                  {"-x", "a", "-", "", "/", " -", "ab", "x-a1.2.3.4"},
                                  std::nullopt,
                                  {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(StartOptionsInWindow, AddressOptionFillsTheEditAndConnectsAtStart) {
  const std::string address = TestAddress(kStartOptionConnect);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  WindowSetup setup;
  setup.arguments = {"-a" + address};
  WindowUnderTest fixture(setup);
  ASSERT_TRUE(fixture.Init());
  // The connect is under way before the window first shows.
  EXPECT_EQ(fixture.Text(id::kAddress), address);
  EXPECT_FALSE(fixture.Enabled(id::kConnect));
  ASSERT_TRUE(fixture.ui().WaitFor([&] { return fixture.ShowsConnected(); }, 20000));
  EXPECT_TRUE(fixture.messages().shown.empty());
}

TEST(StartOptionsInWindow, AddressAsSeparateArgumentAsksForAnAddress) {
  WindowSetup setup;
  setup.arguments = {"-a", "192.168.0.10"};
  WindowUnderTest fixture(setup);
  ASSERT_TRUE(fixture.Init());
  EXPECT_EQ(fixture.Text(id::kAddress), "");
  EXPECT_EQ(fixture.messages().Texts(), std::vector<std::string>{"接続先を入力してください。"});
  EXPECT_TRUE(fixture.Enabled(id::kConnect));
  EXPECT_EQ(testing::WindowProbe(fixture.window()).RunningWorkers(), 0);
}

struct AdapterCase {
  std::vector<std::string> arguments;
  const char* selected;
};

// The cases have no name, so a failure is told apart by its arguments.
void PrintTo(const AdapterCase& c, std::ostream* out) {
  for (const std::string& argument : c.arguments) {
    *out << argument << ' ';
  }
}

class AdapterOptionTest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterOptionTest, SelectsTheMatchingEntryElseKeepsTheFirst) {
  WindowSetup setup;
  setup.arguments = GetParam().arguments;
  WindowUnderTest fixture(setup);
  ASSERT_TRUE(fixture.Init());
  const int selected = fixture.ui().ListSelection(id::kAdapterList);
  // A negative index, for no selection, would turn into a huge unsigned one and make at() throw.
  ASSERT_GE(selected, 0);
  EXPECT_EQ(fixture.ui().ListEntries(id::kAdapterList).at(selected), GetParam().selected);
  EXPECT_TRUE(fixture.messages().shown.empty());
  EXPECT_EQ(fixture.Text(id::kAddress), "");
}

INSTANTIATE_TEST_SUITE_P(Selections, AdapterOptionTest,
                         ::testing::Values(AdapterCase{{"/N172.16.0.9"}, "172.16.0.9 ()"},
                                           AdapterCase{{"-n192.168.1.5"}, "192.168.1.5 (eth0)"},
                                           AdapterCase{{"-n192.168.99.99"}, "10.0.0.7 (wlan0)"},
                                           AdapterCase{{"-n192.168.1.5", "-n192.168.99.99"},
                                                       "192.168.1.5 (eth0)"},
                                           AdapterCase{{"-n 192.168.1.5"}, "10.0.0.7 (wlan0)"},
                                           AdapterCase{{"-x", "a", "-"}, "10.0.0.7 (wlan0)"}));

}  // namespace
}  // namespace vantrel::ui
