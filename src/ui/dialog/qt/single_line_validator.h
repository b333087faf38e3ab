// Keeps a single-line edit free of line breaks, as a single-line edit control
// is: of a text put in (typed, pasted, dropped, committed by an input method
// or set by the program), only the part before its first CR or LF is kept.
// A line break in an edit's text would otherwise go onto the wire and split
// the message it is part of.
#pragma once

#include <QValidator>

namespace vantrel::ui {

class SingleLineValidator : public QValidator {
 public:
  using QValidator::QValidator;

  // Cuts the inserted text at its first line break. The edit's text held no
  // line break before the insertion and the cursor stands right after the
  // inserted text, so what lies between the first break and the cursor is
  // the rest of the inserted text.
  State validate(QString& input, int& pos) const override;
};

}  // namespace vantrel::ui
