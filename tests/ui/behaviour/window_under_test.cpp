/*
 * Builds the real dialog on a made-up adapter list and a recorder in place of message boxes, then
 * works it through the driver. A listener counts each finished connect, and ConnectTo waits for
 * that count to rise. Init has to succeed before the window is shown.
 */
#include "behaviour/window_under_test.h"

#include "platform/socket.h"
#include "ui/window/control_ids.h"

namespace vantrel::ui::testing {

MessageAnswer RecordingPresenter::Show(CDialogWindow& owner, const std::string& caption,
                                       const std::string& text, MessageButtons buttons) {
  // Recorded before the hook runs, so whileShown already finds this box in the lists.
  shown.push_back(Shown{caption, text, buttons});
  owners.push_back(&owner);
  if (whileShown) {
    whileShown();
  }
  return answer;
}

std::vector<std::string> RecordingPresenter::Texts() const {
  std::vector<std::string> texts;
  for (const Shown& box : shown) {
    texts.push_back(box.text);
  }
  return texts;
}

std::vector<FakeAdapter> ThreeAdapters() {
  return {{"192.168.1.5", "eth0"}, {"10.0.0.7", "wlan0"}, {"172.16.0.9", ""}};
}

WindowUnderTest::WindowUnderTest(WindowSetup setup)
    : messages_(std::make_shared<RecordingPresenter>()) {
  DialogEnvironment environment;
  std::vector<FakeAdapter> adapters = setup.adapters;
  // The lambda owns a copy of the adapters, as setup ends with the constructor.
  environment.enumerateAdapters = [adapters](hostnet::AdapterList& list) {
    list.count = 0;
    for (const FakeAdapter& adapter : adapters) {
      hostnet::AdapterEntry& entry = list.entries[list.count++];
      // The count has already gone up, so entry 0 gets index 1.
      entry.interfaceIndex = static_cast<std::uint32_t>(list.count);
      entry.description = "adapter";
      entry.friendlyName = adapter.friendlyName;
      platform::ParseClassicIPv4(adapter.address, &entry.ipv4Address);
    }
  };
  environment.messages = messages_;
  environment.tickCount = setup.tickCount;
  environment.nowMs = setup.nowMs;
  environment.saveFiles = setup.saveFiles;
  environment.arguments = setup.arguments;
  window_ = std::make_unique<CVantrelDlg>(std::move(environment));
  // The flag is ignored: failed connects count as well.
  window_->AddConnectFinishedListener([this](bool) { ++finished_; });
  ui_ = MakeUiDriver(*window_);
}

WindowUnderTest::~WindowUnderTest() {
  Destroy();
}

bool WindowUnderTest::Init() {
  if (!window_->OnInitDialog()) {
    return false;
  }
  window_->Backend().ShowWindow();
  return true;
}

void WindowUnderTest::Destroy() {
  // The driver works on the window, so it goes first. A second call finds both pointers empty and
  // does nothing.
  ui_.reset();
  window_.reset();
}

bool WindowUnderTest::ShowsConnected() {
  return Text(id::kConnect) == "切断" && Text(id::kConnectionStatus).starts_with("接続中 : ") &&
         !Enabled(id::kAddress);
}

bool WindowUnderTest::ShowsDisconnected() {
  return Text(id::kConnect) == "接続" && Text(id::kConnectionStatus).empty() &&
         Enabled(id::kAddress);
}

void WindowUnderTest::TypeAddress(const std::string& text) {
  ui_->TypeText(id::kAddress, text);
}

void WindowUnderTest::ClickConnect() {
  ui_->Click(id::kConnect);
}

bool WindowUnderTest::ConnectTo(const std::string& address, int waitMs) {
  TypeAddress(address);
  // Read before the click, so a result handled during the click still counts.
  int before = finished_;
  ClickConnect();
  return ui_->WaitFor([&] { return finished_ > before; }, waitMs);
}

}  // namespace vantrel::ui::testing
