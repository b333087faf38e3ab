// The entries of a drop-down list as the dialog layer holds them, for each
// toolkit's driver.
#pragma once

#include <string>
#include <vector>

#include "ui/dialog/dialog_backend.h"

namespace vantrel::ui::testing {

inline std::vector<std::string> ListEntriesOf(const DialogBackend& dialog, int id) {
  std::vector<std::string> entries;
  for (int i = 0; i < dialog.ListCount(id); ++i) {
    entries.push_back(dialog.ListEntryText(id, i));
  }
  return entries;
}

}  // namespace vantrel::ui::testing
