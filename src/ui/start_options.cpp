/*
 * Turns the argument list into start options: each argument is trimmed, then its second character
 * picks the option and the rest is the value. Arguments that fit no option are skipped silently.
 */
#include "ui/start_options.h"

namespace vantrel::ui {

namespace {

constexpr char kWhiteSpace[] = " \t\r\n\v\f";

}  // namespace

std::string TrimWhiteSpace(const std::string& text) {
  std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) {
    return std::string();
  }
  std::size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

StartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
  StartOptions options;
  for (const std::string& argument : arguments) {
    std::string option = TrimWhiteSpace(argument);
    // The size test comes first because option[1] is read below.
    if (option.size() < 2 || (option[0] != '-' && option[0] != '/')) {
      continue;
    }
    std::string value = option.substr(2);
    switch (option[1]) {
      case 'a':
      case 'A':
        // A repeated address replaces the earlier one, whereas adapter addresses accumulate in
        // order.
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
