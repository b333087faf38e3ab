// The save-file dialog, shown through a presenter that tests can replace.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::ui {

class CDialogWindow;

struct FileFilter {
  std::string description;  // "テキストファイル (*.txt)"
  std::string patterns;     // "*.txt"; several are separated by ';'
};

struct SaveFileRequest {
  std::vector<FileFilter> filters;
  std::string proposedName;      // "log.txt"
  std::string defaultExtension;  // added when the operator types a name without one
  bool confirmOverwrite = true;  // ask before an existing file is replaced
};

// Splits a filter text of the form "description|patterns|...||" into filters.
std::vector<FileFilter> ParseFilterText(const std::string& text);

class SaveFilePresenter {
 public:
  virtual ~SaveFilePresenter() = default;
  // A modal dialog owned by owner. The chosen path (UTF-8), or nothing when
  // the operator cancels.
  virtual std::optional<std::string> AskSavePath(CDialogWindow& owner,
                                                 const SaveFileRequest& request) = 0;
};

}  // namespace vantrel::ui
