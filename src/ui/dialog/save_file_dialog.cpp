#include "ui/dialog/save_file_dialog.h"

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

}  // namespace vantrel::ui
