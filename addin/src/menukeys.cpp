/*
 * Rewrites the key text behind the tab of each command item in a menu, submenus included, with
 * what IApplication answers for its command.
 */
#include "addin/menukeys.h"

#include <string>

#include "oleaut/bstr.h"
#include "ui/messages.h"

namespace zaddin {

void SetMenuKeyTexts(HMENU menu, IApplication* app, const std::function<UINT(UINT)>& keyIdOf, bool keepTab) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      SetMenuKeyTexts(sub, app, keyIdOf, keepTab);
      continue;
    }
    const UINT id = ::GetMenuItemID(menu, i);
    // Separators report id 0, and -1 means no id, so neither has a command to look up. Without an
    // app nothing changes.
    if (id == 0 || id == static_cast<UINT>(-1) || !app) continue;
    BSTR key = nullptr;
    app->GetAccelKeyString(static_cast<LONG>(keyIdOf ? keyIdOf(id) : id), &key);
    const std::string keyText = zo::AnsiFromBstr(key);
    SysFreeString(key);
    char buffer[256] = {};
    ::GetMenuStringA(menu, static_cast<UINT>(i), buffer, sizeof buffer, MF_BYPOSITION);
    const std::string old = buffer;
    const std::size_t tab = old.rfind('\t');
    // With an empty key, "Save\tF2" becomes "Save\t", and the loop below cuts it to "Save" unless
    // keepTab is set.
    std::string text = (tab == std::string::npos ? old : old.substr(0, tab)) + "\t" + keyText;
    while (!text.empty() && (text.back() == ' ' || (!keepTab && text.back() == '\t'))) text.pop_back();
    if (text != old) ::ModifyMenuA(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, id, text.c_str());
  }
}

}  // namespace zaddin
