// Qt's own texts (the save dialog, the message boxes' buttons, the edits'
// menu) in Japanese, whatever the machine's locale: the window's own texts
// are Japanese.
#pragma once

namespace vantrel::ui {

// Loads Qt's Japanese translations into the running application and makes
// Japanese the default locale (dates and sizes in the save dialog). False
// when the translations are not installed; Qt's texts then stay English.
bool InstallJapaneseQtTexts();

}  // namespace vantrel::ui
