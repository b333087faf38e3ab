// The key catalogue: how each key/value pair of the device's parameter reply
// fills the parameter block.
#pragma once

#include <functional>
#include <string>

#include "model/param_block.h"

namespace vantrel::model {

// Applies one pair to the block. Returns false (reject) only for a MODEL value
// without a row in the model table; every other pair, known or not, is
// accepted. newOldState becomes 0 or 1 for a NEWOLD value of 0 or 1.
bool ApplyParam(ParamBlock& block, int& newOldState, const std::string& key,
                const std::string& value);

// A row's link mode as the device writes it: 0 not linked, 2 linked for the
// set time, any other value linked and continuous.
void ApplyLinkMode(LinkRow& row, int mode);

// ApplyParam bound to one block and one NEWOLD state, in the shape the connect
// sequence calls (link::ParamApplier). Both must outlive the sequence.
std::function<bool(const std::string& key, const std::string& value)> MakeParamApplier(
    ParamBlock& block, int& newOldState);

}  // namespace vantrel::model
