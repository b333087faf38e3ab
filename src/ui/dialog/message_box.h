// Message boxes owned by a window, shown through a presenter that tests can
// replace with one that records the texts and answers by itself.
#pragma once

#include <string>

namespace vantrel::ui {

class CDialogWindow;

enum class MessageButtons { kOk, kOkCancel, kYesNo };
enum class MessageAnswer { kOk, kCancel, kYes, kNo };

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // Shows a modal message box owned by owner, without an icon, and returns
  // the button chosen. Texts are UTF-8; "\r\n" is a line break.
  virtual MessageAnswer Show(CDialogWindow& owner, const std::string& caption,
                             const std::string& text, MessageButtons buttons) = 0;
};

// The application's name: the executable's file name without its extension
// (from the dialog layer's implementation).
std::string ApplicationName();

}  // namespace vantrel::ui
