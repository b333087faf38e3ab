/*
 * Rebuilds the target-DO list from the model row, since old positions no longer apply.
 */
#include "model/param_block.h"

namespace vantrel::model {

void FillTargetDoList(ParamBlock& block) {
  block.targetDoEntries = TargetDoEntries(ModelRow(block.modelIndex));
  block.pingTarget = kNoSelection;
}

}  // namespace vantrel::model
