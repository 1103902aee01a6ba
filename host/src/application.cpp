#include "zelt/application.h"

#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "res/res.h"
#include "toolkit/cmdlist.h"
#include "ui/messages.h"
#include "ui/window.h"
#include "zelt/hostutil.h"

namespace zelt {

namespace {

HRESULT Answer(LONG* result, BOOL value) {
  if (result) *result = value;
  return S_OK;
}

// The server of the add-in with the cookie, for a file type text that is
// not empty; null otherwise.
CServer* TypeServer(HostServices& host, const std::string& text, LONG cookie) {
  if (text.empty()) return nullptr;
  CServerManager* manager = host.Manager();
  return manager ? manager->FindByCookie(cookie) : nullptr;
}

HRESULT AnswerText(BSTR* out, const std::string& text) {
  if (!out) return E_POINTER;
  *out = zo::BstrFromAnsi(text);
  return S_OK;
}

void SetError(VARIANT* v, SCODE code) {
  if (!v) return;
  VariantInit(v);
  v->vt = VT_ERROR;
  v->scode = code;
}

}  // namespace

HRESULT CApplication::get_Visible(LONG* pVal) { return Answer(pVal, TRUE); }

HRESULT CApplication::put_Visible(LONG newVal) {
  if (HWND main = host_.MainWindow()) {
    ShowWindow(main, newVal ? SW_SHOW : SW_HIDE);
    UpdateWindow(main);
  }
  return S_OK;
}

HRESULT CApplication::get_HelpFilePath(BSTR* pVal) { return AnswerText(pVal, host_.HelpFilePath()); }

HRESULT CApplication::get_ActiveDockWnd(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<LONG>(static_cast<DWORD>(host_.ActiveDockWnd()));
  return S_OK;
}

HRESULT CApplication::put_ActiveDockWnd(LONG newVal) {
  host_.SetActiveDockWnd(HWND(static_cast<DWORD>(newVal)));
  return S_OK;
}

HRESULT CApplication::get_WorkspacePath(BSTR* pVal) { return AnswerText(pVal, host_.WorkspacePath()); }
HRESULT CApplication::get_ProjectPath(BSTR* pVal) { return AnswerText(pVal, host_.ProjectPath()); }
HRESULT CApplication::get_WorkfolderPath(BSTR* pVal) { return AnswerText(pVal, host_.StartFolder()); }

HRESULT CApplication::AddCommand(BSTR name, LONG id, LONG route, LONG cookie, LONG* result) {
  CServerManager* manager = host_.Manager();
  if (!manager) return Answer(result, FALSE);
  return Answer(result, manager->AddCommand(zo::AnsiFromBstr(name), id, route, host_.HasButtonImage(id), cookie));
}

HRESULT CApplication::SetBitmapInfo(LONG module, LONG bitmapId, LONG bitmapId2, LONG* commandIds, LONG count, LONG,
                                    LONG* result) {
  if (bitmapId == 0 || bitmapId == -1 || bitmapId2 == 0 || bitmapId2 == -1) return Answer(result, FALSE);
  return Answer(result, host_.RegisterBitmaps(bitmapId, bitmapId2, commandIds, count, module));
}

HRESULT CApplication::OpenFile(BSTR path, LONG typeId, LONG* result) {
  return Answer(result, host_.OpenFile(zo::AnsiFromBstr(path), typeId));
}

HRESULT CApplication::CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) {
  CServerManager* manager = host_.Manager();
  if (mode != 0 || !manager) return Answer(result, FALSE);
  return Answer(result, manager->NotifyAll(id, v1, v2));
}

HRESULT CApplication::AddOpenFileType(BSTR text, LONG hasOptions, LONG typeId, LONG isDefault, LONG cookie,
                                      LONG* result) {
  const std::string t = zo::AnsiFromBstr(text);
  if (CServer* server = TypeServer(host_, t, cookie)) server->AddFileType(t, hasOptions, typeId, isDefault, TRUE);
  return Answer(result, t.empty() ? FALSE : TRUE);
}

HRESULT CApplication::InsertMenu(BSTR menuPath, LONG position, LONG flags, LONG commandId, LONG, LONG cookie,
                                 LONG* result) {
  std::string path = zo::AnsiFromBstr(menuPath);
  if (path.empty() || (flags & MF_POPUP)) return Answer(result, FALSE);
  MenuContext ctx = host_.Menus();
  HMENU menu = ResolveMenuPath(ctx, path);
  if (!menu) return Answer(result, FALSE);
  std::string name;
  if (commandId != 0) {
    CServerManager* manager = host_.Manager();
    CServer* server = manager ? manager->FindByCookie(cookie) : nullptr;
    CServer::Cmd* cmd = server ? server->FindCommand(commandId) : nullptr;
    // An item already there needs no text.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
      if (!GetSubMenu(menu, i) && GetMenuItemID(menu, i) == static_cast<UINT>(commandId)) return Answer(result, TRUE);
    if (!cmd) return Answer(result, FALSE);
    name = cmd->name;
  }
  BOOL done =
      AddMenuItem(ctx, path, static_cast<UINT>(position), static_cast<UINT>(flags), static_cast<UINT>(commandId), name);
  if (done) host_.RedrawMenuBar();
  return Answer(result, done);
}

HRESULT CApplication::AddKeyBinding(LONG module, LONG tableId, LONG cookie, LONG* result) {
  HACCEL table = LoadAcceleratorsA(HINSTANCE(static_cast<DWORD>(module)), MAKEINTRESOURCEA(tableId));
  if (!table) return Answer(result, FALSE);
  int count = CopyAcceleratorTableA(table, nullptr, 0);
  std::vector<ACCEL> entries(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0) CopyAcceleratorTableA(table, entries.data(), count);
  DestroyAcceleratorTable(table);
  if (entries.empty()) return Answer(result, FALSE);
  CServerManager* manager = host_.Manager();
  CServer* server = manager ? manager->FindByCookie(cookie) : nullptr;
  BOOL all = TRUE;
  for (const ACCEL& entry : entries) {
    DWORD hotKey = SECShortcutTable::AccelToHotKey(entry);
    SECShortcutTable shortcuts;
    if (!host_.LoadShortcuts(shortcuts)) {
      all = FALSE;
      continue;
    }
    CServer::Cmd* cmd = server ? server->FindCommand(entry.cmd) : nullptr;
    if (!cmd) {
      all = FALSE;
      continue;
    }
    cmd->key = static_cast<LONG>(hotKey);
    BYTE fVirt = 0;
    WORD key = 0;
    SECShortcutTable::HotKeyToAccel(hotKey, fVirt, key);
    int bound = shortcuts.FindKey(fVirt, key);
    if (bound >= 0 && shortcuts.GetAt(bound).cmd == entry.cmd) {
      host_.SaveAndApplyShortcuts(shortcuts);
    } else if (bound < 0 && shortcuts.FindCommand(entry.cmd) < 0) {
      shortcuts.Add(static_cast<BYTE>(fVirt | FVIRTKEY | FNOINVERT), key, entry.cmd);
      host_.SaveAndApplyShortcuts(shortcuts);
    } else {
      all = FALSE;
    }
  }
  return Answer(result, all);
}

HRESULT CApplication::InsertToolButton(BSTR toolBar, LONG position, LONG style, LONG commandId, LONG, LONG* result) {
  std::string name = zo::AnsiFromBstr(toolBar);
  if (name.empty()) return Answer(result, FALSE);
  return Answer(result, host_.AddToolButton(name, position, style, commandId));
}

HRESULT CApplication::InsertPopupMenu(BSTR menuPath, LONG position, LONG flags, LONG popup, BSTR text, LONG,
                                      LONG* result) {
  std::string caption = zo::AnsiFromBstr(text);
  HMENU menu(static_cast<DWORD>(popup));
  if (caption.empty()) return Answer(result, FALSE);
  MenuContext ctx = host_.Menus();
  BOOL done = AddPopupMenu(ctx, zo::AnsiFromBstr(menuPath), static_cast<UINT>(position), static_cast<UINT>(flags), menu,
                           caption);
  if (done) host_.RedrawMenuBar();
  return Answer(result, done);
}

HRESULT CApplication::RemovePopupMenu(BSTR menuPath, LONG* result) {
  std::string path = zo::AnsiFromBstr(menuPath);
  if (path.empty()) return Answer(result, FALSE);
  BOOL done = DeletePopupMenu(host_.Menus(), path);
  host_.RedrawMenuBar();
  return Answer(result, done);
}

HRESULT CApplication::AddSaveDataFileType(BSTR text, LONG hasOptions, LONG cookie) {
  const std::string t = zo::AnsiFromBstr(text);
  if (CServer* server = TypeServer(host_, t, cookie)) server->AddFileType(t, hasOptions, -1, FALSE, FALSE);
  return S_OK;
}

HRESULT CApplication::SetRecentPathName(BSTR path) {
  host_.SetRecentPathName(zo::AnsiFromBstr(path));
  return S_OK;
}

HRESULT CApplication::RemoveOpenFileType(BSTR text, LONG cookie) {
  const std::string t = zo::AnsiFromBstr(text);
  if (CServer* server = TypeServer(host_, t, cookie)) server->RemoveFileType(t, TRUE);
  return S_OK;
}

HRESULT CApplication::RemoveSaveDataFileType(BSTR text, LONG cookie) {
  const std::string t = zo::AnsiFromBstr(text);
  if (CServer* server = TypeServer(host_, t, cookie)) server->RemoveFileType(t, FALSE);
  return S_OK;
}

HRESULT CApplication::RemoveCommand(LONG id, LONG cookie, LONG* result) {
  CServerManager* manager = host_.Manager();
  return Answer(result, manager ? manager->RemoveCommand(id, cookie) : FALSE);
}

HRESULT CApplication::GetMenuCaptions(BSTR menuPath, BSTR* captions) {
  if (!captions) return E_POINTER;
  std::string text;
  if (!zelt::GetMenuCaptions(host_.Menus(), zo::AnsiFromBstr(menuPath), text)) {
    *captions = nullptr;
    return S_OK;
  }
  *captions = zo::BstrFromAnsi(text);
  return S_OK;
}

HRESULT CApplication::AddComboBox(LONG id, LONG style, LONG width, LONG a, LONG b, LONG, LONG* result) {
  if (!host_.AddComboButton(id, style, width, a, b)) return Answer(result, FALSE);
  if (CServerManager* manager = host_.Manager()) manager->MarkComboBox(id);
  return Answer(result, TRUE);
}

HRESULT CApplication::GetComboBox(LONG id, VARIANT* handles, LONG* result) {
  std::vector<HWND> boxes = host_.ComboBoxes(id);
  if (!boxes.empty() && handles) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(boxes.size()));
    for (LONG i = 0; i < static_cast<LONG>(boxes.size()); ++i) {
      LONG value = static_cast<LONG>(static_cast<DWORD>(boxes[static_cast<size_t>(i)]));
      SafeArrayPutElement(array, &i, &value);
    }
    VariantInit(handles);
    handles->vt = VT_ARRAY | VT_I4;
    handles->parray = array;
  }
  if (result) *result = static_cast<LONG>(boxes.size());
  return S_OK;
}

HRESULT CApplication::SetCommandCategory(BSTR category, LONG* ids, LONG count, LONG cookie, LONG* result) {
  if (CServerManager* manager = host_.Manager())
    manager->SetCommandCategory(zo::AnsiFromBstr(category), ids, count, cookie);
  return Answer(result, TRUE);
}

HRESULT CApplication::Connect(BSTR typeLibPath, LONG listKind, LONG* cookie, LONG* result) {
  CWaitCursor wait;
  std::string path = zo::AnsiFromBstr(typeLibPath);
  std::string name = GetTypeLibName(path);
  CServerManager* manager = host_.Manager();
  if (name.empty() || !manager) return Answer(result, FALSE);
  int got = manager->ConnectAddin(name, path, listKind);
  if (cookie) *cookie = got;
  return Answer(result, got >= 0);
}

HRESULT CApplication::Disconnect(LONG cookie, LONG* result) {
  if (CServerManager* manager = host_.Manager()) {
    int index = manager->IndexOfCookie(cookie);
    if (index >= 0) manager->RemoveServer(index);
  }
  return Answer(result, TRUE);
}

HRESULT CApplication::FileNewDialog(LONG pageSet, LONG activePages) {
  host_.ShowNewDialog(pageSet, activePages, 0, false);
  return S_OK;
}

HRESULT CApplication::GetAccelKeyString(LONG commandId, BSTR* result) {
  return AnswerText(result, host_.AccelKeyString(commandId));
}

HRESULT CApplication::ShowToolBar(BSTR toolBar, LONG show, LONG* result) {
  return Answer(result, host_.ShowToolBarByName(zo::AnsiFromBstr(toolBar), show));
}

HRESULT CApplication::GetOffsetPathName(BSTR base, BSTR path, BSTR* result) {
  return AnswerText(result, host_.OffsetPathName(zo::AnsiFromBstr(base), zo::AnsiFromBstr(path)));
}

HRESULT CApplication::RemoveDocumentTemplate(BSTR name, LONG* result) {
  host_.RemoveDocumentTemplate(zo::AnsiFromBstr(name));
  return Answer(result, TRUE);
}

HRESULT CApplication::EntrySystemToolButton(LONG toolBarId, BSTR name, LONG position, LONG, LONG commandId, LONG,
                                            LONG* result) {
  return Answer(result, host_.AddSystemToolButton(toolBarId, zo::AnsiFromBstr(name), position, commandId));
}

HRESULT CApplication::CreateSystemToolButton(LONG id, LONG* result) {
  return Answer(result, host_.CreateSystemToolButton(id));
}

HRESULT CApplication::DeleteSystemToolButton(LONG id, LONG* result) {
  return Answer(result, host_.DeleteSystemToolButton(id));
}

HRESULT CApplication::GetFunctionIdByName(BSTR name, LONG* functionId, VARIANT* result) {
  if (EqualNoCase(zo::AnsiFromBstr(name), "FileNewDialogInProject")) {
    if (functionId) *functionId = 0;
    SetError(result, 0);
  } else {
    SetError(result, 1);
  }
  return S_OK;
}

HRESULT CApplication::GetFunctionParams(LONG, VARIANT*, VARIANT* result) {
  if (result) VariantInit(result);
  return S_OK;
}

HRESULT CApplication::CallFunction(LONG functionId, VARIANT arguments, VARIANT*, VARIANT* result) {
  SetError(result, 0);
  if (functionId != 0) return S_OK;
  const VARIANT* args = &arguments;
  if (args->vt == (VT_BYREF | VT_VARIANT) && args->pvarVal) args = args->pvarVal;
  SAFEARRAY* array = nullptr;
  if (args->vt & VT_ARRAY) array = (args->vt & VT_BYREF) ? (args->pparray ? *args->pparray : nullptr) : args->parray;
  if (!array) return S_OK;
  LONG values[3] = {0, 0, 0};
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(array, &vt);
  for (LONG i = 0; i < 3; ++i) {
    if (vt == VT_VARIANT) {
      VARIANT v;
      VariantInit(&v);
      if (FAILED(SafeArrayGetElement(array, &i, &v))) return S_OK;
      VARIANT n;
      VariantInit(&n);
      if (SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4))) values[i] = n.lVal;
      VariantClear(&v);
    } else if (FAILED(SafeArrayGetElement(array, &i, &values[i]))) {
      return S_OK;
    }
  }
  host_.ShowNewDialog(values[0], values[1], values[2], true);
  return S_OK;
}

HRESULT CApplication::get_Object(BSTR name, IDispatch** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  std::string full = zo::AnsiFromBstr(name);
  size_t dot = full.find('.');
  std::string head = full.substr(0, dot);
  if (EqualNoCase(head, "Zelt")) {
    if (dot == std::string::npos) return S_OK;
    std::string rest = full.substr(dot + 1);
    std::string field = rest.substr(0, rest.find('.'));
    for (const char* known : {"Workspace", "EditJump", "StatusBarEx", "ZeltAuto"})
      if (EqualNoCase(field, known)) {
        *result = host_.HostObject(known);
        break;
      }
    return S_OK;
  }
  CServerManager* manager = host_.Manager();
  zaddin::ICommand* command = manager ? manager->FindCommandByName(head) : nullptr;
  if (!command) return S_OK;
  zc::ComPtr<zaddin::ICommand> hold(command);
  BSTR asked = zo::BstrFromAnsi(full);
  IDispatch* object = nullptr;
  HRESULT hr = hold->get_Object(asked, &object);
  SysFreeString(asked);
  if (FAILED(hr)) {
    if (object) object->Release();
    return S_OK;
  }
  *result = object;
  return S_OK;
}

}  // namespace zelt
