// The Windows message box and save-file dialog, owned by the Win32 window of
// the dialog they are shown for.
#pragma once

#include <optional>
#include <string>

#include "ui/dialog/message_box.h"
#include "ui/dialog/save_file_dialog.h"

namespace vantrel::ui {

class Win32MessagePresenter : public MessagePresenter {
 public:
  MessageAnswer Show(CDialogWindow& owner, const std::string& caption, const std::string& text,
                     MessageButtons buttons) override;
};

class Win32SaveFilePresenter : public SaveFilePresenter {
 public:
  std::optional<std::string> AskSavePath(CDialogWindow& owner,
                                         const SaveFileRequest& request) override;
};

// The filter as the common save dialog reads it: pairs of description and
// patterns, each ended by a NUL, and one more NUL at the end.
std::wstring Win32FilterText(const std::vector<FileFilter>& filters);

}  // namespace vantrel::ui
