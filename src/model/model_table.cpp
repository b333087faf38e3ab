/*
 * Turns a model index into the model's input, output and ping counts, and those counts into row
 * labels and list entries. ModelRow is the way in: it gives a table row or the empty row, and
 * LinkRowCount, RowLabel and TargetDoEntries then work from that row alone. Zero counts need no
 * special case: they give no linkage rows and a list of just "全DO".
 */
#include "model/model_table.h"

#include <string>

namespace vantrel::model {

// clang-format off
const std::array<ModelEntry, kModelCount> kModelTable = {{
    {"KV-201", 2, 3, 0},  // 0
    {"KV-202", 3, 2, 0},  // 1
    {"KV-203", 0, 7, 0},  // 2
    {"KV-204", 5, 0, 0},  // 3
    {"KV-205", 5, 2, 0},  // 4
    {"KV-206", 0, 5, 0},  // 5
    {"KV-207", 3, 3, 0},  // 6
    {"", 0, 0, 0},        // 7
    {"KV-301", 0, 0, 0},  // 8
    {"KV-302", 0, 0, 0},  // 9
    {"KV-301", 0, 0, 0},  // 10: the same series name as 8
    {"KV-303", 0, 0, 0},  // 11
    {"KV-304", 0, 0, 0},  // 12
    {"KV-305", 0, 0, 0},  // 13
    {"", 0, 0, 0},        // 14
    {"", 0, 0, 0},        // 15
    {"", 0, 0, 0},        // 16
    {"", 0, 0, 0},        // 17
    {"", 0, 0, 0},        // 18
    {"", 0, 0, 0},        // 19
    {"", 0, 0, 0},        // 20
    {"", 0, 0, 0},        // 21
    {"", 0, 0, 0},        // 22
    {"", 0, 0, 0},        // 23
    {"KV-401", 2, 2, 1},  // 24
    {"KV-402", 2, 2, 0},  // 25
    {"KV-403", 2, 2, 0},  // 26
    {"KV-404", 4, 0, 1},  // 27
    {"KV-405", 0, 4, 1},  // 28
    {"", 0, 0, 0},        // 29
    {"", 0, 0, 0},        // 30
    {"", 0, 0, 0},        // 31
    {"", 0, 0, 0},        // 32
    {"", 0, 0, 0},        // 33
    {"KV-501", 2, 3, 0},  // 34
    {"KV-502", 5, 0, 0},  // 35
    {"KV-503", 5, 2, 0},  // 36
    {"KV-504", 0, 5, 0},  // 37
    {"KV-505", 3, 3, 0},  // 38
    {"", 0, 0, 0},        // 39
    {"KV-506", 2, 2, 1},  // 40
    {"KV-507", 2, 2, 0},  // 41
    {"KV-508", 2, 2, 0},  // 42
    {"KV-509", 4, 0, 1},  // 43
    {"KV-510", 0, 4, 1},  // 44
    {"", 0, 0, 0},        // 45
    {"", 0, 0, 0},        // 46
    {"", 0, 0, 0},        // 47
}};
// clang-format on

namespace {
// ModelRow returns a reference, so its fallback has to be an object that outlives the call.
const ModelEntry kEmptyRow = {"", 0, 0, 0};
}

// Unnamed rows count as rows: index 7 passes with all counts 0, while -1 and 48 do not.
bool HasModelRow(int modelIndex) {
  return modelIndex >= 0 && modelIndex < kModelCount;
}

const ModelEntry& ModelRow(int modelIndex) {
  return HasModelRow(modelIndex) ? kModelTable[modelIndex] : kEmptyRow;
}

int LinkRowCount(const ModelEntry& entry) {
  return entry.diCount + entry.doCount + entry.pingCount;
}

// Rows run DI, DO, ping, although the table's columns put the DO count first. KV-401 gives DI1,
// DI2, DO1, DO2 and PINGエラー for rows 0 to 4, and "" from row 5 on.
std::string RowLabel(const ModelEntry& entry, int row) {
  if (row < entry.diCount) {
    return "DI" + std::to_string(row + 1);
  }
  if (row - entry.diCount < entry.doCount) {
    return "DO" + std::to_string(row - entry.diCount + 1);
  }
  if (row - entry.diCount - entry.doCount < entry.pingCount) {
    return "PINGエラー";
  }
  return "";
}

// DOk sits at position k, which the settings write relies on when it turns a position into a
// PINGDO value.
std::vector<std::string> TargetDoEntries(const ModelEntry& entry) {
  std::vector<std::string> entries{"全DO"};
  for (int k = 1; k <= entry.doCount; ++k) {
    entries.push_back("DO" + std::to_string(k));
  }
  return entries;
}

}  // namespace vantrel::model
