// The known models: the MODEL value a device reports indexes this table.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace vantrel::model {

struct ModelEntry {
  const char* seriesName;  // may be empty
  int doCount;
  int diCount;
  int pingCount;
};

inline constexpr int kModelCount = 48;

extern const std::array<ModelEntry, kModelCount> kModelTable;

// modelIndex before any MODEL key: no model. It reads as the empty row, like
// a rejected MODEL value, which stays in modelIndex until the next MODEL key.
inline constexpr int kNoModel = -1;

// The row at modelIndex; an index without a row gives the empty row, so
// nothing ever indexes the table out of range.
const ModelEntry& ModelRow(int modelIndex);

bool HasModelRow(int modelIndex);

// diCount + doCount + pingCount: the buzzer-linkage rows the model uses.
int LinkRowCount(const ModelEntry& entry);

// The label of buzzer-linkage row i: "DI%d", "DO%d" or "PINGエラー".
std::string RowLabel(const ModelEntry& entry, int row);

// The entries of the target-DO list: "全DO", then "DO1".."DOn".
std::vector<std::string> TargetDoEntries(const ModelEntry& entry);

}  // namespace vantrel::model
