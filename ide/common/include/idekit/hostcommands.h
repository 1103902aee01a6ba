// What the IDE add-ins enter in the host's menus and standard bar.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "oleaut/bstr.h"

namespace idekit {

// The commands, listed under one category name.
inline void SetCommandCategory(zaddin::IApplication* app, const std::string& category, std::initializer_list<LONG> ids,
                               LONG cookie) {
  std::vector<LONG> list(ids);
  BSTR text = zo::BstrFromAnsi(category);
  LONG result = 0;
  app->SetCommandCategory(text, list.data(), static_cast<LONG>(list.size()), cookie, &result);
  SysFreeString(text);
}

// The command's item at the menu path ("Menu\nItem").
inline void InsertMenuItem(zaddin::IApplication* app, const std::string& path, LONG position, LONG flags, LONG command,
                           BOOL separator, LONG cookie) {
  BSTR text = zo::BstrFromAnsi(path);
  LONG result = 0;
  app->InsertMenu(text, position, flags, command, separator, cookie, &result);
  SysFreeString(text);
}

// The command's menu item, whose path also names the category of ids.
inline void InsertMenuWithCategory(zaddin::IApplication* app, const std::string& path, LONG position, LONG flags,
                                   LONG command, BOOL separator, std::initializer_list<LONG> ids, LONG cookie) {
  InsertMenuItem(app, path, position, flags, command, separator, cookie);
  SetCommandCategory(app, path, ids, cookie);
}

// The commands' buttons at place 12 of the standard bar (0 for a gap),
// then the bars built again.
inline void AddStandardButtons(zaddin::IApplication* app, std::initializer_list<LONG> commands, LONG cookie) {
  BSTR standard = zo::BstrFromAnsi("Standard");
  LONG result = 0;
  for (LONG command : commands) app->EntrySystemToolButton(0xE800, standard, 12, 0, command, cookie, &result);
  SysFreeString(standard);
  app->CreateSystemToolButton(-1, &result);
}

}  // namespace idekit
