// Topics of the debugger's help file, the sibling of the host's one.
#pragma once

#include <string>
#include <string_view>

#include "addin/addin.h"
#include "oleaut/bstr.h"
#include "shell/htmlhelp.h"

namespace idekit {

// Shows the page (under "html\") of the debugger's help file: the host's
// help file path with "Zelt.chm" read as "Zelt_debug.chm".
inline void ShowDebugHelpPage(zaddin::IApplication* app, std::string_view page) {
  std::string path;
  if (app) {
    BSTR help = nullptr;
    if (SUCCEEDED(app->get_HelpFilePath(&help)) && help) path = zo::AnsiFromBstr(help);
    SysFreeString(help);
  }
  const std::size_t at = path.find("Zelt.chm");
  if (at != std::string::npos) path.replace(at, 8, "Zelt_debug.chm");
  const std::string topic = path + "::\\html\\" + std::string(page);
  HtmlHelpA(HWND(), topic.c_str(), HH_DISPLAY_TOPIC, 0);
}

}  // namespace idekit
