#include "debuggerfakes/fakehost.h"

#include <algorithm>
#include <cctype>

#include "dbglock/debuggerlock.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"

namespace dbgfake {
namespace {
std::string Folded(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

void FakeHost::SetObject(const std::string& name, IDispatch* object) {
  if (object)
    objects_[Folded(name)] = object;
  else
    objects_.erase(Folded(name));
}

std::vector<long> FakeHost::NotificationIds() const {
  std::vector<long> ids;
  for (const Notification& n : notifications_) ids.push_back(n.id);
  return ids;
}

HRESULT FakeHost::get_HelpFilePath(BSTR* pVal) {
  *pVal = zo::BstrFromAnsi("");
  return S_OK;
}

HRESULT FakeHost::get_ProjectPath(BSTR* pVal) {
  *pVal = zo::BstrFromAnsi(projectPath_);
  return S_OK;
}

HRESULT FakeHost::get_WorkfolderPath(BSTR* pVal) {
  *pVal = zo::BstrFromAnsi(workfolderPath_);
  return S_OK;
}

HRESULT FakeHost::CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) {
  Notification n;
  n.id = id;
  n.firstType = v1.vt;
  n.secondType = v2.vt;
  n.flag = mode;
  n.lockLevels = zdbg::DebuggerLockLevels();
  if (v1.vt == VT_BSTR) n.first = zo::AnsiFromBstr(v1.bstrVal);
  if (v1.vt == VT_I4 || v1.vt == VT_UI4) n.firstValue = v1.ulVal;
  if (v2.vt == VT_I4 || v2.vt == VT_UI4) n.secondValue = v2.ulVal;
  notifications_.push_back(n);
  if (result) *result = (mode == 0 && notifyAnswer_) ? 1 : 0;
  return S_OK;
}

HRESULT FakeHost::get_Object(BSTR name, IDispatch** result) {
  *result = nullptr;
  ++lookups_;
  auto it = objects_.find(Folded(zo::AnsiFromBstr(name)));
  if (it == objects_.end()) return S_OK;
  *result = it->second.Get();
  (*result)->AddRef();
  return S_OK;
}

HRESULT FakeHost::Registered(LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  if (result) *result = TRUE;
  return S_OK;
}

HRESULT FakeHost::AddCommand(BSTR, LONG id, LONG, LONG, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  commands.push_back(id);
  return Registered(result);
}

HRESULT FakeHost::SetBitmapInfo(LONG module, LONG small, LONG large, LONG* ids, LONG count, LONG cookie, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  bitmaps.push_back({module, small, large, count, cookie, std::vector<LONG>(ids, ids + (ids ? count : 0))});
  return Registered(result);
}

HRESULT FakeHost::InsertMenu(BSTR path, LONG position, LONG flags, LONG id, LONG, LONG, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  menuItems.push_back({zo::AnsiFromBstr(path), position, flags, id});
  return Registered(result);
}

HRESULT FakeHost::InsertPopupMenu(BSTR menu, LONG position, LONG flags, LONG, BSTR caption, LONG, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  popups.push_back({zo::AnsiFromBstr(menu) + "\n" + zo::AnsiFromBstr(caption), position, flags, 0});
  return Registered(result);
}

HRESULT FakeHost::GetMenuCaptions(BSTR menu, BSTR* captions) {
  const auto it = menuCaptions.find(zo::AnsiFromBstr(menu));
  if (it == menuCaptions.end()) return E_FAIL;
  *captions = zo::BstrFromAnsi(it->second);
  return S_OK;
}

HRESULT FakeHost::SetCommandCategory(BSTR category, LONG* ids, LONG count, LONG, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  categories.emplace_back(zo::AnsiFromBstr(category), std::vector<LONG>(ids, ids + (ids ? count : 0)));
  return Registered(result);
}

HRESULT FakeHost::EntrySystemToolButton(LONG, BSTR, LONG position, LONG, LONG command, LONG, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  toolButtons.emplace_back(position, command);
  return Registered(result);
}

HRESULT FakeHost::CreateSystemToolButton(LONG id, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  createdToolBars.push_back(id);
  return Registered(result);
}

HRESULT FakeHost::DeleteSystemToolButton(LONG id, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  deletedToolBars.push_back(id);
  return Registered(result);
}

HRESULT FakeHost::RemoveDocumentTemplate(BSTR name, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  removedTemplates.push_back(zo::AnsiFromBstr(name));
  return Registered(result);
}

HRESULT FakeHost::put_ActiveDockWnd(LONG value) {
  activeDockWnd = value;
  return S_OK;
}

HRESULT FakeHost::GetAccelKeyString(LONG id, BSTR* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  auto it = keys.find(id);
  *result = zo::BstrFromAnsi(it == keys.end() ? std::string() : it->second);
  return S_OK;
}

}  // namespace dbgfake
