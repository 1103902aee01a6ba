/*
 * Derives a one-based menu position from the line breaks in the caption text an IApplication
 * returns, or gives the fallback when there is nothing to search or no match.
 */
#include "addin/menupos.h"

#include "oleaut/bstr.h"

namespace zaddin {

LONG MenuPositionAfter(IApplication* app, const std::string& menu, const std::string& caption, LONG fallback) {
  if (!app || caption.empty()) return fallback;
  CComBSTR name(menu.c_str());
  BSTR captions = nullptr;
  if (FAILED(app->GetMenuCaptions(name, &captions)) || !captions) {
    // SysFreeString accepts null, so a failed call and an empty answer share this exit.
    SysFreeString(captions);
    return fallback;
  }
  const std::string text = zo::AnsiFromBstr(captions);
  SysFreeString(captions);
  const std::size_t at = text.find(caption);
  if (at == std::string::npos) return fallback;
  LONG breaks = 0;
  for (std::size_t i = 0; i + 1 < at; ++i) breaks += text[i] == '\n';
  return breaks + 1;
}

}  // namespace zaddin
