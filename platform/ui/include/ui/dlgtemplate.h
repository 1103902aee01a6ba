// A dialog template as the dialog manager reads it: the dialog's own
// style, position and size in dialog units, caption, font and menu, and
// one entry per control.  Resource modules and code build these.
#pragma once

#include <string>
#include <vector>

#include "ui/types.h"

namespace zui {

struct DLGITEMDEF {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  WORD id = 0;
  std::string className;  // "Edit", "Button", ... or a registered class
  std::string text;
  DWORD helpId = 0;  // the control's context help id (SetWindowContextHelpId)
};

// The entry of a visible child control: WS_CHILD | WS_VISIBLE and style.
DLGITEMDEF ChildItem(const char* cls, WORD id, const char* text, DWORD style, short x, short y, short cx, short cy);

struct DLGDEF {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string caption;
  std::string fontFace;
  WORD fontSize = 0;
  std::string menu;  // empty: none; "#n" for a numbered menu
  std::vector<DLGITEMDEF> items;
};

}  // namespace zui
