// How a unit's failure is told: the window's own display text with its
// numbers, a plain explanation, and the exit status.
#pragma once

#include <string>

#include "cli/cli_link.h"

namespace vantrel::cli {

// The text of the window's message box for this failure.
std::string FailureDisplayText(const LinkFailure& failure);

// A plain explanation in English ("the connection was refused ...").
std::string FailureExplanation(const LinkFailure& failure);

int FailureExitStatus(const LinkFailure& failure);

}  // namespace vantrel::cli
