/*
 * Turns the registration calls a host receives into lines of text such as "CallNotify(9222)", kept
 * in call order so that tests can compare names, arguments and sequence. Most calls then report
 * success through one shared helper, while menu captions and named objects are answered from data
 * the test has set and leave no line. Two search functions look for an exact line in that log. The
 * partners' double logs its target function call in the same style but returns the value and
 * status configured by the test.
 */
#include "doubles.h"

#include <algorithm>
#include <cstdio>

#include "oleaut/bstr.h"

namespace runctl_test {
namespace {

// Success takes two parts, TRUE in the result and S_OK as the status; a null result pointer is
// accepted.
HRESULT Yes(LONG* result) {
  if (result) *result = TRUE;
  return S_OK;
}

}  // namespace

HRESULT RecordingHost::AddCommand(BSTR name, LONG id, LONG route, LONG, LONG* result) {
  calls.push_back("AddCommand(" + zo::AnsiFromBstr(name) + "," + std::to_string(id) + "," + std::to_string(route) +
                  ")");
  // A refusal is S_OK with FALSE, not a failed HRESULT, so callers must look at the result. The
  // attempt is still in the log, but the id doesn't enter added.
  if (refuseCommands.count(id)) {
    *result = FALSE;
    return S_OK;
  }
  added.push_back(id);
  return Yes(result);
}

HRESULT RecordingHost::SetBitmapInfo(LONG, LONG a, LONG b, LONG* ids, LONG count, LONG, LONG* result) {
  calls.push_back("SetBitmapInfo(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(count) + ")");
  // The array belongs to the caller, so the ids are copied; a second call replaces those of the
  // first.
  bitmapIds.assign(ids, ids + count);
  return Yes(result);
}

HRESULT RecordingHost::CallNotify(LONG id, VARIANT, VARIANT, LONG, LONG* result) {
  calls.push_back("CallNotify(" + std::to_string(id) + ")");
  return Yes(result);
}

HRESULT RecordingHost::InsertMenu(BSTR path, LONG position, LONG flags, LONG id, LONG route, LONG, LONG* result) {
  calls.push_back("InsertMenu(" + zo::AnsiFromBstr(path) + "," + std::to_string(position) + "," +
                  std::to_string(flags) + "," + std::to_string(id) + "," + std::to_string(route) + ")");
  return Yes(result);
}

HRESULT RecordingHost::AddKeyBinding(LONG, LONG table, LONG, LONG* result) {
  calls.push_back("AddKeyBinding(" + std::to_string(table) + ")");
  return Yes(result);
}

HRESULT RecordingHost::InsertPopupMenu(BSTR path, LONG position, LONG flags, LONG, BSTR text, LONG, LONG* result) {
  calls.push_back("InsertPopupMenu(" + zo::AnsiFromBstr(path) + "," + std::to_string(position) + "," +
                  std::to_string(flags) + "," + zo::AnsiFromBstr(text) + ")");
  return Yes(result);
}

HRESULT RecordingHost::RemovePopupMenu(BSTR path, LONG* result) {
  calls.push_back("RemovePopupMenu(" + zo::AnsiFromBstr(path) + ")");
  return Yes(result);
}

HRESULT RecordingHost::RemoveCommand(LONG id, LONG, LONG* result) {
  calls.push_back("RemoveCommand(" + std::to_string(id) + ")");
  // Removes every occurrence: with 5, 6, 5 in the list, removing 5 leaves 6. An id that was never
  // added changes nothing and still reports success.
  added.erase(std::remove(added.begin(), added.end(), id), added.end());
  return Yes(result);
}

// An empty path stands for the menu bar, and every other path gets the same toolCaptions. Under
// COM's rule for out parameters, the caller frees the string.
HRESULT RecordingHost::GetMenuCaptions(BSTR path, BSTR* captions) {
  *captions = zo::BstrFromAnsi(zo::AnsiFromBstr(path).empty() ? topCaptions : toolCaptions);
  return S_OK;
}

HRESULT RecordingHost::SetCommandCategory(BSTR name, LONG* ids, LONG count, LONG, LONG* result) {
  std::string list;
  // Ids 1, 2 and 3 become "1 2 3"; a count of zero leaves the list empty after the comma.
  for (LONG i = 0; i < count; ++i) list += (i ? " " : "") + std::to_string(ids[i]);
  calls.push_back("SetCommandCategory(" + zo::AnsiFromBstr(name) + "," + list + ")");
  return Yes(result);
}

HRESULT RecordingHost::ShowToolBar(BSTR name, LONG show, LONG* result) {
  calls.push_back("ShowToolBar(" + zo::AnsiFromBstr(name) + "," + std::to_string(show) + ")");
  return Yes(result);
}

HRESULT RecordingHost::EntrySystemToolButton(LONG bar, BSTR, LONG, LONG, LONG id, LONG, LONG* result) {
  calls.push_back("EntrySystemToolButton(" + std::to_string(bar) + "," + std::to_string(id) + ")");
  return Yes(result);
}

HRESULT RecordingHost::CreateSystemToolButton(LONG id, LONG* result) {
  calls.push_back("CreateSystemToolButton(" + std::to_string(id) + ")");
  return Yes(result);
}

HRESULT RecordingHost::DeleteSystemToolButton(LONG id, LONG* result) {
  calls.push_back("DeleteSystemToolButton(" + std::to_string(id) + ")");
  return Yes(result);
}

HRESULT RecordingHost::get_Object(BSTR name, IDispatch** result) {
  *result = nullptr;
  auto it = objects.find(zo::AnsiFromBstr(name));
  if (it == objects.end()) return E_FAIL;
  // The map holds no reference of its own, so one is added for the caller, who has to release it.
  // On an unknown name the result stays null.
  it->second->AddRef();
  *result = it->second;
  return S_OK;
}

HRESULT RecordingHost::AddOpenFileType(BSTR text, LONG, LONG type, LONG, LONG cookie, LONG* result) {
  calls.push_back("AddOpenFileType(" + zo::AnsiFromBstr(text) + "," + std::to_string(type) + "," +
                  std::to_string(cookie) + ")");
  return Yes(result);
}

HRESULT RecordingHost::RemoveOpenFileType(BSTR text, LONG cookie) {
  calls.push_back("RemoveOpenFileType(" + zo::AnsiFromBstr(text) + "," + std::to_string(cookie) + ")");
  return S_OK;
}

bool RecordingHost::Called(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// A call that isn't in the log gives calls.size(), which is greater than any real index. A test of
// order should therefore also make sure that the later call is present.
std::size_t RecordingHost::IndexOf(const std::string& call) const {
  return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

HRESULT FakePartners::CallTargetFunction(const std::string& name, const VARIANT& argument, VARIANT* value) {
  // Only the argument's type is logged, not its value: a VT_I4 argument shows as 3.
  calls.push_back("CallTargetFunction(" + name + "," + std::to_string(argument.vt) + ")");
  if (value) {
    value->vt = VT_I4;
    // The value is filled in even when functionAnswer is a failure, so a caller under test has to
    // check the status first.
    value->lVal = functionValue;
  }
  return functionAnswer;
}

std::string FakePartners::Hex(LONG value) {
  char text[16];
  // The cast prints negative codes as eight hex digits, for example E_FAIL as 0x80004005. With the
  // prefix and the terminator that is 11 bytes, within the buffer.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

}  // namespace runctl_test
