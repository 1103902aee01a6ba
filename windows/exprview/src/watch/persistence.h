// The watch window's settings in the active debugger profile: the items of
// the ten pages ("WatchItem%d" sections, depth first), the default
// radixes, the options and the window properties of the pages and of the
// automatic-variable window ("DebuggerFrames").
#pragma once

#include <array>
#include <string>

#include "com/base.h"

namespace pilothub {
struct IManager;
}

namespace exprview {

class PageManager;
class VariableDecorator;

// The view settings of one window: show type, show address, show scope
// and the widths of the name and value columns.
struct ViewSettings {
  LONG showType = 0;
  LONG showAddress = 0;
  LONG showScope = 0;
  LONG nameWidth = 200;
  LONG valueWidth = 200;
};

// The watch window's properties record.
struct WindowProperties {
  LONG cycle = 50;  // units of 10 ms
  LONG keepChange = 1;
  LONG activePage = 0;
  SHORT triggerMode = -1;
  std::array<ViewSettings, 10> pages{};
};

class WatchPersistence {
 public:
  // The add-in's manager unless one is given; without a manager nothing
  // is read or written.
  explicit WatchPersistence(pilothub::IManager* manager = nullptr);

  void LoadItems();
  void SaveItems();
  void LoadDefaultBase();
  void SaveDefaultBase();
  // True when all twenty page texts were present (the page values are
  // filled only then); the other values are always filled.
  bool LoadWindowProperties(WindowProperties& properties);
  void SaveWindowProperties(const WindowProperties& properties);
  bool LoadAutoVarProperties(ViewSettings& settings);
  void SaveAutoVarProperties(const ViewSettings& settings);
  // "DebuggerFrames" "Watch" (which 0) and "AutoVar" (which 1).
  LONG GetWindowOpen(int which);
  void SetWindowOpen(int which, LONG flag);

  LONG ReadInt(const char* section, const std::string& key, LONG fallback);
  std::string ReadString(const char* section, const std::string& key);
  // Written only when the stored value differs (strings: without regard
  // to case); a write marks the profile modified.
  void WriteInt(const char* section, const std::string& key, LONG value, LONG fallback);
  void WriteString(const char* section, const std::string& key, const std::string& value);

 private:
  int LoadLevel(int& page, int first, int end, int level, VariableDecorator* parent, bool apply,
                std::array<VariableDecorator*, 10>& tops);
  void SaveItem(int page, int level, VariableDecorator* item, bool parentPartial, int& n);

  pilothub::IManager* manager_;
};

// The refresh cycle text of the profile ("%.1f" of cycle / 10) and its
// reading back, rounded to the nearest unit.
std::string CycleText(LONG cycle);
LONG CycleFromText(const std::string& text, LONG fallback);
// "%d,%d,%d" and "name:%d,value:%d" of the view settings.
bool ParseSwitches(const std::string& text, ViewSettings& settings);
bool ParseWidths(const std::string& text, ViewSettings& settings);
std::string SwitchesText(const ViewSettings& settings);
std::string WidthsText(const ViewSettings& settings);

}  // namespace exprview
