// The start options: -a<address> connects at start, -n<IPv4 address>
// selects that entry of the adapter list. Either may be written with - or /
// and with an upper- or lower-case letter; the value is the rest of the same
// argument.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantrel::ui {

struct StartOptions {
  std::optional<std::string> address;         // the last -a value; present: connect at start
  std::vector<std::string> adapterAddresses;  // the -n values, in order
};

// arguments: the command line's arguments after the program's own path.
// Each is stripped of white space at both ends; shorter than 2 bytes, or
// with another sign or letter, it is ignored.
StartOptions ParseStartOptions(const std::vector<std::string>& arguments);

}  // namespace vantrel::ui
