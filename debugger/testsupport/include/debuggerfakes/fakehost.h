// The IDE host's application object for tests: objects looked up by name,
// every CallNotify recorded (and answered as the test says), the project
// and work folders.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "com/server.h"

namespace dbgfake {

struct Notification {
  long id = 0;
  std::string first;  // the first VARIANT as text ("" when empty)
  VARTYPE firstType = VT_EMPTY;
  VARTYPE secondType = VT_EMPTY;
  long flag = 0;
  // The values of VT_I4/VT_UI4 and VT_I2 arguments (0 for other types).
  unsigned long firstValue = 0;
  unsigned long secondValue = 0;
  // The debugger-lock levels the notifying thread held.
  int lockLevels = 0;
};

class FakeHost : public zc::ComClass<FakeHost, zo::DispatchImpl<zaddin::IApplication>> {
 public:
  // name is compared without case; a null object removes the name.
  void SetObject(const std::string& name, IDispatch* object);
  void SetProjectPath(const std::string& path) { projectPath_ = path; }
  void SetWorkfolderPath(const std::string& path) { workfolderPath_ = path; }
  // What CallNotify answers (TRUE by default).
  void SetNotifyAnswer(bool answer) { notifyAnswer_ = answer; }
  const std::vector<Notification>& Notifications() const { return notifications_; }
  std::vector<long> NotificationIds() const;
  void ClearNotifications() { notifications_.clear(); }
  int ObjectLookups() const { return lookups_; }
  // With acceptRegistrations the add-in registrations (AddCommand,
  // SetBitmapInfo, InsertMenu, EntrySystemToolButton, SetCommandCategory,
  // AddKeyBinding) answer TRUE and AddCommand records its id; without it
  // they are not implemented.  GetAccelKeyString answers keys (or "").
  bool acceptRegistrations = false;
  std::vector<LONG> commands;
  // The ids given to RemoveCommand, in order.
  std::vector<LONG> removedCommands;
  std::map<LONG, std::string> keys;
  // Every registration in order, one text each with its arguments:
  // "SetBitmapInfo <instance> 8266 8267 38955,38945 2 <cookie>",
  // "AddCommand <text> <id> <flag> <cookie>", "InsertMenu <menu> 0 1024 <id>
  // 1 <cookie>", "EntrySystemToolButton 59401 <text> 0 0 <id> <cookie>",
  // "SetCommandCategory <text> <ids> <count> <cookie>", "AddKeyBinding
  // <instance> <table> <cookie>".
  std::vector<std::string> registrations;
  // Registrations answered FALSE: "SetBitmapInfo" or "AddCommand <id>".
  std::set<std::string> refusedRegistrations;
  // The names asked of get_Object, in order.
  std::vector<std::string> lookupNames;
  // What the registrations were given (with acceptRegistrations).
  struct BitmapInfo {
    LONG module, small, large, count, cookie;
    std::vector<LONG> ids;
  };
  std::vector<BitmapInfo> bitmaps;
  struct MenuEntry {
    std::string path;
    LONG position, flags, id;
  };
  std::vector<MenuEntry> menuItems;                // InsertMenu
  std::vector<MenuEntry> popups;                   // InsertPopupMenu: path is "menu\ncaption"
  std::vector<std::pair<LONG, LONG>> toolButtons;  // EntrySystemToolButton: position, command
  std::vector<std::pair<std::string, std::vector<LONG>>> categories;
  std::vector<LONG> createdToolBars, deletedToolBars;
  std::vector<std::string> removedTemplates;
  // GetMenuCaptions answers, by menu name (E_FAIL for others).
  std::map<std::string, std::string> menuCaptions;
  LONG activeDockWnd = -1;

  HRESULT get_Visible(LONG*) override { return E_NOTIMPL; }
  HRESULT put_Visible(LONG) override { return E_NOTIMPL; }
  HRESULT get_HelpFilePath(BSTR* pVal) override;
  HRESULT get_ActiveDockWnd(LONG*) override { return E_NOTIMPL; }
  HRESULT put_ActiveDockWnd(LONG value) override;
  HRESULT get_WorkspacePath(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_ProjectPath(BSTR* pVal) override;
  HRESULT get_WorkfolderPath(BSTR* pVal) override;
  HRESULT AddCommand(BSTR text, LONG id, LONG flag, LONG cookie, LONG* result) override;
  HRESULT SetBitmapInfo(LONG instance, LONG small, LONG large, LONG* ids, LONG count, LONG cookie,
                        LONG* result) override;
  HRESULT OpenFile(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) override;
  HRESULT AddOpenFileType(BSTR, LONG, LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT InsertMenu(BSTR menu, LONG a, LONG position, LONG id, LONG flag, LONG cookie, LONG* result) override;
  HRESULT AddKeyBinding(LONG instance, LONG table, LONG cookie, LONG* result) override;
  HRESULT InsertToolButton(BSTR, LONG, LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT InsertPopupMenu(BSTR menu, LONG position, LONG flags, LONG popup, BSTR caption, LONG cookie,
                          LONG* result) override;
  HRESULT RemovePopupMenu(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT AddSaveDataFileType(BSTR, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT SetRecentPathName(BSTR) override { return E_NOTIMPL; }
  HRESULT RemoveOpenFileType(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT RemoveSaveDataFileType(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT RemoveCommand(LONG id, LONG cookie, LONG* result) override;
  HRESULT GetMenuCaptions(BSTR menu, BSTR* captions) override;
  HRESULT AddComboBox(LONG, LONG, LONG, LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetComboBox(LONG, VARIANT*, LONG*) override { return E_NOTIMPL; }
  HRESULT SetCommandCategory(BSTR category, LONG* ids, LONG count, LONG cookie, LONG* result) override;
  HRESULT Connect(BSTR, LONG, LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT Disconnect(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT FileNewDialog(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT GetAccelKeyString(LONG id, BSTR* result) override;
  HRESULT ShowToolBar(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetOffsetPathName(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT RemoveDocumentTemplate(BSTR name, LONG* result) override;
  HRESULT EntrySystemToolButton(LONG button, BSTR text, LONG a, LONG b, LONG id, LONG cookie, LONG* result) override;
  HRESULT CreateSystemToolButton(LONG id, LONG* result) override;
  HRESULT DeleteSystemToolButton(LONG id, LONG* result) override;
  HRESULT GetFunctionIdByName(BSTR, LONG*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionParams(LONG, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG, VARIANT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_Object(BSTR name, IDispatch** result) override;

 private:
  HRESULT Registered(LONG* result);
  HRESULT Logged(const std::string& entry, const std::string& refusal, LONG* result);
  std::map<std::string, zc::ComPtr<IDispatch>> objects_;
  std::vector<Notification> notifications_;
  std::string projectPath_;
  std::string workfolderPath_;
  bool notifyAnswer_ = true;
  int lookups_ = 0;
  // Debugger code may look objects up and notify from several threads.
  std::mutex record_;
};

}  // namespace dbgfake
