// Fonts, measuring and DPI on Win32: the fonts that the window and its
// controls show their texts in, made once per request at the window's DPI
// and made anew when it changes, and the measures taken with them. Texts are
// measured on a memory DC of the screen, each text once per font: the
// labels and lists take the same few texts on every connect.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog/dialog_types.h"

namespace vantrel::ui {

// The font of a FontRequest: its first installed name, else its last.
std::wstring Win32FontFace(const FontRequest& request);

class Win32Fonts {
 public:
  Win32Fonts();
  ~Win32Fonts();
  Win32Fonts(const Win32Fonts&) = delete;
  Win32Fonts& operator=(const Win32Fonts&) = delete;

  // The dots per inch the fonts are made for.
  int Dpi() const { return dpi_; }
  // The request's font at the DPI, made once and shared by all that ask
  // for it; nullptr when it cannot be made. Freed with this object.
  HFONT Make(const FontRequest& request);
  // From now on fonts are made for this DPI. The fonts made before stay
  // until FreeOld, so that the controls show them until they have the new.
  void ChangeDpi(int dpi);
  void FreeOld();

  int TextWidth(HFONT font, const std::wstring& text);
  // The height of the font's line, in pixels.
  int LineHeight(HFONT font);
  // The width of a check box's or radio button's mark, in pixels.
  int CheckMarkWidth();

 private:
  using FontKey = std::pair<std::vector<std::string>, int>;
  // Frees fonts, and what was measured with them.
  void Free(std::map<FontKey, HFONT>& fonts);

  int dpi_ = 0;
  std::map<FontKey, HFONT> fonts_;
  std::map<FontKey, HFONT> oldFonts_;
  HDC measureDc_ = nullptr;
  std::map<std::pair<HFONT, std::wstring>, int> textWidths_;
  std::map<HFONT, int> lineHeights_;
  int checkMarkWidth_ = -1;  // not asked yet
};

}  // namespace vantrel::ui
