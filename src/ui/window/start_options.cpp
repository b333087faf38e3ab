/*
 * Arguments are read by position: after trimming, byte 0 is the sign, byte 1 the letter and the
 * rest the value, so a bare -a gives an empty address that still counts as present.
 */
#include "ui/window/start_options.h"

#include "model/units.h"

namespace vantrel::ui {

StartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
  StartOptions options;
  for (const std::string& argument : arguments) {
    std::string option(model::TrimBlanks(argument));
    if (option.size() < 2 || (option[0] != '-' && option[0] != '/')) {
      continue;
    }
    std::string value = option.substr(2);
    switch (option[1]) {
      case 'a':
      case 'A':
        options.address = value;
        break;
      case 'n':
      case 'N':
        options.adapterAddresses.push_back(value);
        break;
      default:
        break;
    }
  }
  return options;
}

}  // namespace vantrel::ui
