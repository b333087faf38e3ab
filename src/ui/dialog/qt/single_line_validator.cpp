#include "ui/dialog/qt/single_line_validator.h"

namespace vantrel::ui {

QValidator::State SingleLineValidator::validate(QString& input, int& pos) const {
  qsizetype lineBreak = -1;
  for (qsizetype i = 0; i < input.size(); ++i) {
    if (input[i] == u'\r' || input[i] == u'\n') {
      lineBreak = i;
      break;
    }
  }
  if (lineBreak < 0) {
    return Acceptable;
  }
  // Past the cursor only when the text did not come in at the cursor: then
  // nothing after the break is kept.
  qsizetype restFrom = pos > lineBreak ? pos : input.size();
  input = input.left(lineBreak) + input.mid(restFrom);
  pos = static_cast<int>(lineBreak);
  return Acceptable;
}

}  // namespace vantrel::ui
