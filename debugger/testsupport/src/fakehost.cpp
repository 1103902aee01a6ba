/*
 * Plays the host that the debugger code talks to in tests: it answers with values the test set
 * beforehand and records each request for later checks. Registration calls are gated by
 * acceptRegistrations; while it is false they return E_NOTIMPL and record nothing. Several of them
 * store a typed record and then go through Logged, which adds a text line and picks acceptance or
 * refusal, with Registered as the shared success answer. The mutex record_ is held while
 * notifications, object lookups and removed commands are recorded.
 */
#include "debuggerfakes/fakehost.h"

#include <algorithm>
#include <cctype>

#include "dbglock/debuggerlock.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"

namespace dbgfake {
namespace {
// Goes through unsigned char because std::tolower is undefined for negative values, which a plain
// char can hold for bytes above 0x7F.
std::string Folded(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

// Names are folded here and again in get_Object, so "Abc" and "ABC" reach the same object. A null
// object removes the entry instead of being stored; get_Object depends on that, since it calls
// AddRef on whatever it finds.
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

// The types of both arguments are recorded whatever they are; values are taken just for the types
// tested below, so another type leaves the defaults of Notification. Text is kept for the first
// argument alone.
HRESULT FakeHost::CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) {
  Notification n;
  n.id = id;
  n.firstType = v1.vt;
  n.secondType = v2.vt;
  n.flag = mode;
  // Sampled before record_ is taken, so the test sees the levels as they were when the call came
  // in.
  n.lockLevels = zdbg::DebuggerLockLevels();
  if (v1.vt == VT_BSTR) n.first = zo::AnsiFromBstr(v1.bstrVal);
  if (v1.vt == VT_I4 || v1.vt == VT_UI4) n.firstValue = v1.ulVal;
  if (v2.vt == VT_I4 || v2.vt == VT_UI4) n.secondValue = v2.ulVal;
  // A negative short is sign-extended: -1 becomes 0xFFFFFFFF where long has 32 bits, the same
  // value a VT_I4 of -1 gives through ulVal.
  if (v1.vt == VT_I2) n.firstValue = static_cast<unsigned long>(v1.iVal);
  if (v2.vt == VT_I2) n.secondValue = static_cast<unsigned long>(v2.iVal);
  std::lock_guard<std::mutex> hold(record_);
  notifications_.push_back(n);
  // The answer is 1 only for mode 0 with notifyAnswer_ set; other modes get 0.
  if (result) *result = (mode == 0 && notifyAnswer_) ? 1 : 0;
  return S_OK;
}

// An unknown name is S_OK with a null result, so callers must test the pointer and not the
// HRESULT. A found object carries an extra reference that the caller releases.
HRESULT FakeHost::get_Object(BSTR name, IDispatch** result) {
  *result = nullptr;
  std::lock_guard<std::mutex> hold(record_);
  // Counted and listed before the search, so failed lookups show up too, spelled as the caller
  // passed them.
  ++lookups_;
  lookupNames.push_back(zo::AnsiFromBstr(name));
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

// A refusal is S_OK with FALSE in result, unlike the E_NOTIMPL of a host that takes no
// registrations. The entry is logged in either case. The refusal key is shorter than the entry:
// "AddCommand 5" refuses one id, while "InsertMenu" refuses every InsertMenu call.
HRESULT FakeHost::Logged(const std::string& entry, const std::string& refusal, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  registrations.push_back(entry);
  if (refusedRegistrations.count(refusal)) {
    if (result) *result = FALSE;
    return S_OK;
  }
  return Registered(result);
}

namespace {
// Ids 3, 4, 5 give "3,4,5"; a null pointer gives no text even when count is positive.
std::string JoinedIds(const LONG* ids, LONG count) {
  std::string out;
  for (LONG i = 0; ids && i < count; ++i) out += (i ? "," : "") + std::to_string(ids[i]);
  return out;
}
}  // namespace

HRESULT FakeHost::AddCommand(BSTR text, LONG id, LONG flag, LONG cookie, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  // Stored before Logged decides, so a refused command is still listed in commands.
  commands.push_back(id);
  return Logged("AddCommand " + zo::AnsiFromBstr(text) + " " + std::to_string(id) + " " + std::to_string(flag) + " " +
                    std::to_string(cookie),
                "AddCommand " + std::to_string(id), result);
}

HRESULT FakeHost::SetBitmapInfo(LONG instance, LONG small, LONG large, LONG* ids, LONG count, LONG cookie,
                                LONG* result) {
  // With null ids the range is empty, but count is still stored as passed.
  if (acceptRegistrations)
    bitmaps.push_back({instance, small, large, count, cookie, std::vector<LONG>(ids, ids + (ids ? count : 0))});
  return Logged("SetBitmapInfo " + std::to_string(instance) + " " + std::to_string(small) + " " +
                    std::to_string(large) + " " + JoinedIds(ids, count) + " " + std::to_string(count) + " " +
                    std::to_string(cookie),
                "SetBitmapInfo", result);
}

HRESULT FakeHost::InsertMenu(BSTR menu, LONG a, LONG position, LONG id, LONG flag, LONG cookie, LONG* result) {
  if (acceptRegistrations) menuItems.push_back({zo::AnsiFromBstr(menu), a, position, id});
  return Logged("InsertMenu " + zo::AnsiFromBstr(menu) + " " + std::to_string(a) + " " + std::to_string(position) +
                    " " + std::to_string(id) + " " + std::to_string(flag) + " " + std::to_string(cookie),
                "InsertMenu", result);
}

// Not gated by acceptRegistrations: a removal is recorded and succeeds even while registrations
// are turned off.
HRESULT FakeHost::RemoveCommand(LONG id, LONG, LONG* result) {
  {
    std::lock_guard<std::mutex> lock(record_);
    removedCommands.push_back(id);
  }
  if (result) *result = TRUE;
  return S_OK;
}

HRESULT FakeHost::AddKeyBinding(LONG instance, LONG table, LONG cookie, LONG* result) {
  return Logged(
      "AddKeyBinding " + std::to_string(instance) + " " + std::to_string(table) + " " + std::to_string(cookie),
      "AddKeyBinding", result);
}

HRESULT FakeHost::SetCommandCategory(BSTR category, LONG* ids, LONG count, LONG cookie, LONG* result) {
  if (acceptRegistrations)
    categories.emplace_back(zo::AnsiFromBstr(category), std::vector<LONG>(ids, ids + (ids ? count : 0)));
  return Logged("SetCommandCategory " + zo::AnsiFromBstr(category) + " " + JoinedIds(ids, count) + " " +
                    std::to_string(count) + " " + std::to_string(cookie),
                "SetCommandCategory", result);
}

HRESULT FakeHost::EntrySystemToolButton(LONG button, BSTR text, LONG a, LONG b, LONG id, LONG cookie, LONG* result) {
  // Keeps only a and id; the remaining arguments can be checked through the text line.
  if (acceptRegistrations) toolButtons.emplace_back(a, id);
  return Logged("EntrySystemToolButton " + std::to_string(button) + " " + zo::AnsiFromBstr(text) + " " +
                    std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(id) + " " +
                    std::to_string(cookie),
                "EntrySystemToolButton", result);
}

// Bypasses Logged, so no text line is written and refusedRegistrations has no effect. Menu and
// caption share one field, split by a newline.
HRESULT FakeHost::InsertPopupMenu(BSTR menu, LONG position, LONG flags, LONG, BSTR caption, LONG, LONG* result) {
  if (!acceptRegistrations) return E_NOTIMPL;
  popups.push_back({zo::AnsiFromBstr(menu) + "\n" + zo::AnsiFromBstr(caption), position, flags, 0});
  return Registered(result);
}

HRESULT FakeHost::GetMenuCaptions(BSTR menu, BSTR* captions) {
  // The menu name is not folded here, unlike object names. An unknown menu fails and leaves
  // captions untouched.
  const auto it = menuCaptions.find(zo::AnsiFromBstr(menu));
  if (it == menuCaptions.end()) return E_FAIL;
  *captions = zo::BstrFromAnsi(it->second);
  return S_OK;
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
  // An id without a key still succeeds and yields an empty string.
  auto it = keys.find(id);
  *result = zo::BstrFromAnsi(it == keys.end() ? std::string() : it->second);
  return S_OK;
}

}  // namespace dbgfake
