// The output window's process-wide state: the tab registry, the module
// name list, the custom jump slots, the tab window (and its bar) and the
// notifications the service and the panes send.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kitbag/customevent.h"
#include "mfc/coll.h"
#include "oleaut/variant.h"
#include "toolkit/tabwnd2d.h"

class CControlBar;

namespace logpane {

class SECEditCtrlCustom;

enum : LONG {
  NOTIFY_OUTPUT_OWNER_JUMP = 0x3002,
  NOTIFY_OUTPUT_JUMP = 0x3003,
  NOTIFY_OUTPUT_CHANGED = 0x3004,
  NOTIFY_OUTPUT_HELP = 0x3005,
  NOTIFY_OUTPUT_CUSTOM_FIRST = 0x3006,
  NOTIFY_OUTPUT_CUSTOM_LAST = 0x300F,
};

// The host main window's message to named add-ins.
constexpr UINT kNotifyNamedAddins = 0x1C00;
// The first control id of the panes.
constexpr UINT kFirstPaneId = 4200;

// A colour item: text and background (-1 = automatic) and the automatic
// pair.
struct ColourItem {
  COLORREF text;
  COLORREF back;
  COLORREF autoText;
  COLORREF autoBack;
};

struct OutputSettings {
  std::string fontName = "FixedSys";
  // Face of the tab labels (text 4112) and the resource library's language.
  std::string tabFont = "MS Sans Serif";
  bool japanese = false;
  LONG fontSize = 14;
  LONG fontMin = 7;
  // The message help's folder and whether an untyped tag blocks it.
  std::string helpFolder;
  LONG checkStatus = 1;
  LONG fontMax = 72;
  ColourItem items[6] = {
      {0xFFFFFFFF, 0xFFFFFFFF, RGB(0, 0, 0), RGB(255, 255, 255)},
      {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)},
      {RGB(0, 0, 0), RGB(0, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)},
      {RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)},
      {RGB(0, 0, 128), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)},
      {RGB(0, 0, 128), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)},
  };
};

// The panes' text font for the settings.
LOGFONTA PaneLogFont(const OutputSettings& settings);

struct TabRecord {
  std::vector<LONG> owners;
  std::string name;
  SECEditCtrlCustom* pane = nullptr;
};

class OutputWindow {
 public:
  static OutputWindow& Get();

  // The tab window the panes live in, and the bar that holds it (may be
  // null).  Members of the service do nothing while there is no tab window.
  void Attach(SEC2DTabWnd* tabs, CControlBar* bar);
  // Destroys every pane and empties the registry (no notifications).
  void Detach();
  bool Ready() const { return m_tabs != nullptr && m_tabs->GetSafeHwnd(); }
  SEC2DTabWnd* Tabs() const { return m_tabs; }
  CControlBar* Bar() const { return m_bar; }

  // ---- registry
  TabRecord* Find(const std::string& name);
  // The pane whose tab has this label; the selected one for "".
  SECEditCtrlCustom* PaneByLabel(const std::string& label);
  SECEditCtrlCustom* SelectedPane() const;
  void AddTab(LONG position, const std::string& name, LONG owner);
  void RemoveTab(const std::string& name, LONG owner);
  size_t TabCount() const { return m_records.size(); }
  // The pane of every tab, in registry order.
  std::vector<SECEditCtrlCustom*> Panes() const;

  // ---- module names and custom slots
  int ModuleIndex(const std::string& module);
  std::string ModuleName(LONG index) const;
  CCustomEventData& CustomEvents() { return m_custom; }

  // ---- notifications
  void Broadcast(LONG id, const VARIANT& first, const VARIANT& second);
  void BroadcastLine(LONG id, LONG line);
  void BroadcastChanged();
  // WM_NOTIFY_NAMED_ADDINS to the host's main window.
  void NotifyNamed(LONG id, const std::string& module, LONG line);
  // The jump of the pane's caret line: the custom slots listing the tag
  // file's extension, else NOTIFY_OUTPUT_JUMP.
  void DispatchJump(SECEditCtrlCustom* pane);
  // A topic of the message-help service.
  void ShowHelpTopic(const char* topic);
  // Help on a line's message (coded or compiler message); whether there
  // is any for it.
  void ShowMessageHelp(const std::string& text, bool tagged, LONG tagType);
  bool HasMessageHelp(const std::string& text, bool tagged, LONG tagType);

  // ---- the bar (nothing without one)
  void OpenBar();
  void CloseBar();
  bool BarDocked() const;
  void SetBarDocked(bool docked);
  // The script host that errors of the window-control object also go to.
  void SetScriptHost(IUnknown* host) { m_scriptHost = host; }
  IUnknown* ScriptHost() const { return m_scriptHost; }

  OutputSettings settings;

 private:
  OutputWindow();
  SEC2DTabWnd* m_tabs = nullptr;
  CControlBar* m_bar = nullptr;
  std::vector<std::unique_ptr<TabRecord>> m_records;
  UINT m_nextPaneId = kFirstPaneId;
  CStringArray m_modules;
  CCustomEventData m_custom;
  IUnknown* m_scriptHost = nullptr;
};

// Texts of the resource library ("" when absent); tests may name the
// module.
void SetResourceModule(HINSTANCE module);
std::string LogPaneText(UINT id);
HINSTANCE LogPaneResources();

}  // namespace logpane
