// The host's application object (IApplication): what add-ins receive in
// OnConnection.  A thin layer over the add-in manager and the host.
#pragma once

#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "com/server.h"
#include "zelt/menuops.h"
#include "zelt/servermgr.h"

class SECShortcutTable;

namespace zelt {

// What the application object asks of the host (the main frame, the
// application, the workspace manager and the host document).  The
// defaults answer as a host without that piece would.
class HostServices {
 public:
  virtual ~HostServices() = default;
  virtual CServerManager* Manager() = 0;
  virtual HWND MainWindow() { return HWND(); }
  virtual std::string HelpFilePath() { return {}; }
  virtual std::string StartFolder() { return {}; }
  virtual std::string WorkspacePath() { return {}; }
  virtual std::string ProjectPath() { return {}; }
  // Workspace, EditJump, StatusBarEx, ZeltAuto: a counted reference or NULL.
  virtual IDispatch* HostObject(const std::string& name) {
    (void)name;
    return nullptr;
  }
  virtual HWND ActiveDockWnd() { return HWND(); }
  virtual void SetActiveDockWnd(HWND hwnd) { (void)hwnd; }
  virtual BOOL OpenFile(const std::string& path, LONG typeId) {
    (void)path;
    (void)typeId;
    return FALSE;
  }
  virtual void SetRecentPathName(const std::string& path) { (void)path; }
  virtual void ShowNewDialog(LONG pageSet, LONG activePages, LONG value, bool inProject) {
    (void)pageSet;
    (void)activePages;
    (void)value;
    (void)inProject;
  }
  virtual std::string OffsetPathName(const std::string& base, const std::string& path) {
    (void)base;
    return path;
  }
  virtual void RemoveDocumentTemplate(const std::string& name) { (void)name; }

  // Menus.
  virtual MenuContext Menus() { return MenuContext{}; }
  virtual void RedrawMenuBar() {}
  virtual void RemoveCommandItems(LONG id) { (void)id; }

  // Tool bars and buttons.
  virtual BOOL HasButtonImage(LONG id) {
    (void)id;
    return FALSE;
  }
  // module: the add-in's resource module (a handle token), 0 for none.
  virtual BOOL RegisterBitmaps(LONG bitmapId, LONG bitmapId2, const LONG* ids, LONG count, LONG module = 0) {
    (void)module;
    (void)bitmapId;
    (void)bitmapId2;
    (void)ids;
    (void)count;
    return FALSE;
  }
  virtual BOOL AddToolButton(const std::string& name, LONG position, LONG style, LONG id) {
    (void)name;
    (void)position;
    (void)style;
    (void)id;
    return FALSE;
  }
  virtual BOOL ShowToolBarByName(const std::string& name, BOOL show) {
    (void)name;
    (void)show;
    return FALSE;
  }
  virtual std::vector<HWND> ComboBoxes(LONG id) {
    (void)id;
    return {};
  }
  // TRUE when added (or present); FALSE when the button map is full.
  virtual BOOL AddComboButton(LONG id, LONG style, LONG width, LONG a, LONG b) {
    (void)id;
    (void)style;
    (void)width;
    (void)a;
    (void)b;
    return FALSE;
  }
  virtual BOOL AddSystemToolButton(LONG barId, const std::string& name, LONG position, LONG id) {
    (void)barId;
    (void)name;
    (void)position;
    (void)id;
    return FALSE;
  }
  virtual BOOL CreateSystemToolButton(LONG id) {
    (void)id;
    return TRUE;
  }
  virtual BOOL DeleteSystemToolButton(LONG id) {
    (void)id;
    return TRUE;
  }

  // Keys: the user's shortcut table, loaded (FALSE: cannot be loaded),
  // and saved and applied to the frame.
  virtual BOOL LoadShortcuts(SECShortcutTable& table) {
    (void)table;
    return FALSE;
  }
  virtual void SaveAndApplyShortcuts(SECShortcutTable& table) { (void)table; }
  // The frame's text for GetAccelKeyString ("" unless its flag is set).
  virtual std::string AccelKeyString(LONG id) {
    (void)id;
    return {};
  }
};

class CApplication : public zc::ComClass<CApplication, zo::DispatchImpl<zaddin::IApplication>> {
 public:
  explicit CApplication(HostServices& host) : host_(host) {}

  HRESULT get_Visible(LONG* pVal) override;
  HRESULT put_Visible(LONG newVal) override;
  HRESULT get_HelpFilePath(BSTR* pVal) override;
  HRESULT get_ActiveDockWnd(LONG* pVal) override;
  HRESULT put_ActiveDockWnd(LONG newVal) override;
  HRESULT get_WorkspacePath(BSTR* pVal) override;
  HRESULT get_ProjectPath(BSTR* pVal) override;
  HRESULT get_WorkfolderPath(BSTR* pVal) override;
  HRESULT AddCommand(BSTR name, LONG id, LONG route, LONG cookie, LONG* result) override;
  HRESULT SetBitmapInfo(LONG, LONG bitmapId, LONG bitmapId2, LONG* commandIds, LONG count, LONG, LONG* result) override;
  HRESULT OpenFile(BSTR path, LONG typeId, LONG* result) override;
  HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) override;
  HRESULT AddOpenFileType(BSTR text, LONG hasOptions, LONG typeId, LONG isDefault, LONG cookie, LONG* result) override;
  HRESULT InsertMenu(BSTR menuPath, LONG position, LONG flags, LONG commandId, LONG, LONG cookie,
                     LONG* result) override;
  HRESULT AddKeyBinding(LONG module, LONG tableId, LONG cookie, LONG* result) override;
  HRESULT InsertToolButton(BSTR toolBar, LONG position, LONG style, LONG commandId, LONG, LONG* result) override;
  HRESULT InsertPopupMenu(BSTR menuPath, LONG position, LONG flags, LONG popup, BSTR text, LONG cookie,
                          LONG* result) override;
  HRESULT RemovePopupMenu(BSTR menuPath, LONG* result) override;
  HRESULT AddSaveDataFileType(BSTR text, LONG hasOptions, LONG cookie) override;
  HRESULT SetRecentPathName(BSTR path) override;
  HRESULT RemoveOpenFileType(BSTR text, LONG cookie) override;
  HRESULT RemoveSaveDataFileType(BSTR text, LONG cookie) override;
  HRESULT RemoveCommand(LONG id, LONG cookie, LONG* result) override;
  HRESULT GetMenuCaptions(BSTR menuPath, BSTR* captions) override;
  HRESULT AddComboBox(LONG id, LONG style, LONG width, LONG a, LONG b, LONG cookie, LONG* result) override;
  HRESULT GetComboBox(LONG id, VARIANT* handles, LONG* result) override;
  HRESULT SetCommandCategory(BSTR category, LONG* ids, LONG count, LONG cookie, LONG* result) override;
  HRESULT Connect(BSTR typeLibPath, LONG listKind, LONG* cookie, LONG* result) override;
  HRESULT Disconnect(LONG cookie, LONG* result) override;
  HRESULT FileNewDialog(LONG pageSet, LONG activePages) override;
  HRESULT GetAccelKeyString(LONG commandId, BSTR* result) override;
  HRESULT ShowToolBar(BSTR toolBar, LONG show, LONG* result) override;
  HRESULT GetOffsetPathName(BSTR base, BSTR path, BSTR* result) override;
  HRESULT RemoveDocumentTemplate(BSTR name, LONG* result) override;
  HRESULT EntrySystemToolButton(LONG toolBarId, BSTR name, LONG position, LONG, LONG commandId, LONG,
                                LONG* result) override;
  HRESULT CreateSystemToolButton(LONG id, LONG* result) override;
  HRESULT DeleteSystemToolButton(LONG id, LONG* result) override;
  HRESULT GetFunctionIdByName(BSTR name, LONG* functionId, VARIANT* result) override;
  HRESULT GetFunctionParams(LONG functionId, VARIANT* parameters, VARIANT* result) override;
  HRESULT CallFunction(LONG functionId, VARIANT arguments, VARIANT* value, VARIANT* result) override;
  HRESULT get_Object(BSTR name, IDispatch** result) override;

 private:
  HostServices& host_;
};

}  // namespace zelt
