// A small window on the Win32 dialog layer that records what it is told,
// and a pump that runs the thread's messages as the modal loop does.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog/dialog_window.h"
#include "ui/dialog/win32/win32_dialog.h"

namespace vantrel::ui {

inline constexpr int kNameLabel = 100;
inline constexpr int kNameEdit = 101;
inline constexpr int kOffsetEdit = 102;
inline constexpr int kConnectButton = 103;
inline constexpr int kSortedList = 104;
inline constexpr int kFirstRadio = 105;
inline constexpr int kSecondRadio = 106;
inline constexpr int kBar = 107;
inline constexpr int kCountEdit = 108;

class RecordingWindow : public CDialogWindow {
 public:
  RecordingWindow();

  Win32Dialog& Dialog() { return Win32DialogOf(*this); }
  HWND Hwnd(int id) { return Dialog().Control(id); }

  std::vector<std::pair<int, Notification>> commands;
  std::vector<unsigned> posted;
  std::vector<int> ticks;
  int ends = 0;

 protected:
  void OnCommand(int id, Notification notification) override;
  void OnPostedMessage(PostedMessage& message) override;
  void OnTimer(int timerId) override;
  void OnDialogEnd() override;
};

// Runs the thread's messages until `done` or up to `limitMs`; true when done.
bool PumpUntil(Win32Dialog& dialog, const std::function<bool()>& done, int limitMs = 3000);
// Runs the messages already queued.
void PumpQueued(Win32Dialog& dialog);

}  // namespace vantrel::ui
