// The Qt message box and save-file dialog, owned by the Qt window of the
// dialog they are shown for.
#pragma once

#include <optional>
#include <string>

#include "ui/dialog/message_box.h"
#include "ui/dialog/save_file_dialog.h"

namespace vantrel::ui {

class QtMessagePresenter : public MessagePresenter {
 public:
  MessageAnswer Show(CDialogWindow& owner, const std::string& caption, const std::string& text,
                     MessageButtons buttons) override;
};

class QtSaveFilePresenter : public SaveFilePresenter {
 public:
  std::optional<std::string> AskSavePath(CDialogWindow& owner,
                                         const SaveFileRequest& request) override;
};

// The filter as the Qt file dialog reads it: "description (patterns)".
std::string QtNameFilter(const FileFilter& filter);

}  // namespace vantrel::ui
