// The window of the dialog layer's contract suite: a small table of every
// kind of control, a window that records what the layer reports to it, and
// the toolkit's driver to work it as the operator does. The suite runs on
// whichever implementation of the layer is linked.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/ui_driver.h"
#include "ui/dialog/dialog_window.h"

namespace vantrel::ui::contract {

inline constexpr int kNameLabel = 100;
inline constexpr int kNameEdit = 101;
inline constexpr int kOffsetEdit = 102;  // a sign, then digits
inline constexpr int kCountEdit = 103;   // digits only
inline constexpr int kConnectButton = 104;
inline constexpr int kSortedList = 105;
inline constexpr int kLinkCheck = 106;
inline constexpr int kFirstRadio = 107;
inline constexpr int kSecondRadio = 108;
inline constexpr int kBar = 109;
inline constexpr int kTrace = 110;  // multi-line, read-only
inline constexpr int kGroup = 111;
inline constexpr int kPlainList = 112;  // in the order added
inline constexpr int kUnknownId = 999;

struct Command {
  int id;
  Notification notification;
  bool operator==(const Command&) const = default;
};

class ContractWindow : public CDialogWindow {
 public:
  ContractWindow();

  // Shows the window and makes it the active one.
  bool Open();
  testing::UiDriver& ui() { return *ui_; }

  std::vector<Command> commands;
  std::vector<unsigned> posted;
  std::vector<int> ticks;
  std::vector<int> shownControls;
  int ends = 0;
  // Runs inside the handler of each posted message, after it is noted.
  std::function<void(PostedMessage&)> onPosted;

 protected:
  void OnCommand(int id, Notification notification) override;
  void OnPostedMessage(PostedMessage& message) override;
  void OnTimer(int timerId) override;
  void OnControlShown(int id) override;
  void OnDialogEnd() override;

 private:
  std::unique_ptr<testing::UiDriver> ui_;
};

// A body that counts its living copies, to see where the layer frees it.
struct CountedBody {
  static constexpr unsigned kNumber = 0x8000 + 300;
  static std::atomic<int> alive;
  CountedBody() { ++alive; }
  CountedBody(const CountedBody&) { ++alive; }
  CountedBody(CountedBody&&) noexcept { ++alive; }
  CountedBody& operator=(const CountedBody&) = default;
  CountedBody& operator=(CountedBody&&) = default;
  ~CountedBody() { --alive; }
};

}  // namespace vantrel::ui::contract
