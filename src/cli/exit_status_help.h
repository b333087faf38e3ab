// The exit statuses as --help lists them: the program's help lists them
// all, each command's help the ones that command can give.
#pragma once

#include <string>
#include <vector>

namespace vantrel::cli {

// "Exit status:" and one entry per status given (exit_status.h), in order.
std::string ExitStatusHelp(const std::vector<int>& statuses);

// Every status the program gives.
std::vector<int> AllExitStatuses();

}  // namespace vantrel::cli
