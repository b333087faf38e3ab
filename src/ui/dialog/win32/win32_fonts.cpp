/*
 * Makes the dialog's fonts and measures text with them, keeping the answers so that GDI is not
 * asked twice. Fonts are kept by names and point size, measures by font handle, which count only
 * while that font lives. A DPI change takes two steps: ChangeDpi sets the old fonts aside, still
 * usable, and FreeOld deletes them when the controls have new ones.
 */
#include "ui/dialog/win32/win32_fonts.h"

#include "ui/dialog/win32/win32_text.h"
#include "ui/dialog/win32/win32_units.h"

namespace vantrel::ui {

namespace {

// One font of the wanted face is enough: returning 0 ends the enumeration.
int CALLBACK NoteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool IsFontInstalled(const std::wstring& face) {
  // An empty name would match every installed font, and a name must leave room in lfFaceName for
  // its null.
  if (face.empty() || face.size() >= LF_FACESIZE) {
    return false;
  }
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  face.copy(wanted.lfFaceName, face.size());
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &wanted, NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

}  // namespace

// The first installed name wins; with none installed the last one stays, and GDI picks a
// substitute for it.
std::wstring Win32FontFace(const FontRequest& request) {
  std::wstring chosen;
  for (const std::string& name : request.names) {
    chosen = ShownText(name);
    if (IsFontInstalled(chosen)) {
      break;
    }
  }
  return chosen;
}

Win32Fonts::Win32Fonts() : dpi_(ScreenDpi()), measureDc_(CreateCompatibleDC(nullptr)) {}

Win32Fonts::~Win32Fonts() {
  // The DC goes first: a font still selected into it could not be deleted.
  if (measureDc_ != nullptr) {
    DeleteDC(measureDc_);
  }
  Free(fonts_);
  Free(oldFonts_);
}

HFONT Win32Fonts::Make(const FontRequest& request) {
  // Each font once: the controls that ask for the same one share it, and
  // its face is looked for among the installed fonts once.
  FontKey key{request.names, request.pointSize};
  auto made = fonts_.find(key);
  if (made != fonts_.end()) {
    return made->second;
  }
  const std::wstring face = Win32FontFace(request);
  HFONT font = CreateFontW(FontHeightForPoints(request.pointSize, dpi_), 0, 0, 0, FW_NORMAL, FALSE,
                           FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  // A failure is returned as null but not kept, so the next request tries again.
  if (font != nullptr) {
    fonts_.emplace(std::move(key), font);
  }
  return font;
}

void Win32Fonts::ChangeDpi(int dpi) {
  Free(oldFonts_);
  // Free has emptied oldFonts_, so the swap leaves fonts_ empty and Make creates each font at the
  // new DPI.
  oldFonts_.swap(fonts_);
  dpi_ = dpi;
  checkMarkWidth_ = -1;
}

void Win32Fonts::FreeOld() {
  Free(oldFonts_);
}

void Win32Fonts::Free(std::map<FontKey, HFONT>& fonts) {
  for (const auto& [key, font] : fonts) {
    DeleteObject(font);
  }
  fonts.clear();
  // A new font may get a freed font's handle: nothing measured with the old
  // one may count for it.
  textWidths_.clear();
  lineHeights_.clear();
}

int Win32Fonts::TextWidth(HFONT font, const std::wstring& text) {
  if (text.empty() || measureDc_ == nullptr) {
    return 0;
  }
  auto key = std::make_pair(font, text);
  auto known = textWidths_.find(key);
  if (known != textWidths_.end()) {
    return known->second;
  }
  SelectObject(measureDc_, font);
  SIZE extent{};
  GetTextExtentPoint32W(measureDc_, text.c_str(), static_cast<int>(text.size()), &extent);
  textWidths_.emplace(std::move(key), extent.cx);
  return extent.cx;
}

int Win32Fonts::LineHeight(HFONT font) {
  auto known = lineHeights_.find(font);
  if (known != lineHeights_.end()) {
    return known->second;
  }
  // Without a DC the height stays 0, and that is kept too.
  TEXTMETRICW metrics{};
  if (measureDc_ != nullptr) {
    SelectObject(measureDc_, font);
    GetTextMetricsW(measureDc_, &metrics);
  }
  lineHeights_[font] = metrics.tmHeight;
  return metrics.tmHeight;
}

int Win32Fonts::CheckMarkWidth() {
  // Wine measures the menu font anew for each call: asked once per DPI.
  if (checkMarkWidth_ < 0) {
    checkMarkWidth_ = GetSystemMetrics(SM_CXMENUCHECK);
  }
  return checkMarkWidth_;
}

}  // namespace vantrel::ui
