#include "ui/save_file_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace vantrel::ui {

std::vector<FileFilter> ParseFilterText(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t bar = text.find('|', start);
    if (bar == std::string::npos) {
      bar = text.size();
    }
    fields.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FileFilter> filters;
  // Pairs of description and patterns; an empty description ends the list.
  for (std::size_t i = 0; i + 1 < fields.size() && !fields[i].empty(); i += 2) {
    filters.push_back(FileFilter{fields[i], fields[i + 1]});
  }
  return filters;
}

std::string QtNameFilter(const FileFilter& filter) {
  std::string patterns = filter.patterns;
  for (char& c : patterns) {
    if (c == ';') {
      c = ' ';
    }
  }
  // Qt takes the patterns from the parentheses at the end of the text.
  std::string inParentheses = "(" + patterns + ")";
  const std::string& d = filter.description;
  if (d.size() >= inParentheses.size() &&
      d.compare(d.size() - inParentheses.size(), inParentheses.size(), inParentheses) == 0) {
    return d;
  }
  return d + " " + inParentheses;
}

std::optional<std::string> QtSaveFilePresenter::AskSavePath(QWidget* owner,
                                                            const SaveFileRequest& request) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList nameFilters;
  for (const FileFilter& filter : request.filters) {
    nameFilters << QString::fromStdString(QtNameFilter(filter));
  }
  dialog.setNameFilters(nameFilters);
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  dialog.selectFile(QString::fromStdString(request.proposedName));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace vantrel::ui
