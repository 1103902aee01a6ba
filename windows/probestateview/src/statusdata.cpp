/*
 * Turns the target's answer about its status items into plain data and text. ReadItemSet makes the
 * request, TakeItemSet checks and copies the four arrays, and the explanation keys are then
 * replaced by texts from the profile file. ParseStatusValue splits a single value string and is
 * the basis of both the export and the choice of visible rows. The rest converts the stored layout
 * texts and asks for polling. Nothing is kept between calls, so the view holds all state.
 */
#include "statusdata.h"

#include <algorithm>
#include <cstdlib>

#include "dbgwin/arrays.h"
#include "addin/addin.h"
#include "dbgwin/errors.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "win/module.h"
#include "win/profile.h"

namespace probestateview {

namespace {

// A C number (decimal, 0x hexadecimal, leading 0 octal); other text reads 0.
LONG CNumber(const std::string& text) { return static_cast<LONG>(std::strtol(text.c_str(), nullptr, 0)); }

// Accepts nothing but an array of BSTR. The starting bounds 0 and -1 make the loop run zero times
// if the bounds can't be read; an empty array still returns true, and TakeItemSet rejects it by
// its length.
bool TextArray(const VARIANT& v, std::vector<std::string>& out) {
  out.clear();
  if (v.vt != (VT_ARRAY | VT_BSTR) || !v.parray) return false;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(v.parray, 1, &lo);
  SafeArrayGetUBound(v.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    BSTR text = nullptr;
    // SafeArrayGetElement hands out a copy of the string, hence the SysFreeString in each round.
    SafeArrayGetElement(v.parray, &i, &text);
    out.push_back(zo::AnsiFromBstr(text));
    SysFreeString(text);
  }
  return true;
}

}  // namespace

// "ON:1:5:" gives text "ON", level 1 and error 5, while the empty last field leaves message at -1.
// Without a colon the result keeps its defaults, an empty text and level 3, which no list row
// accepts. A colon ends the text, so the text can't contain one, and whatever follows a fourth
// colon is ignored.
StatusValue ParseStatusValue(const std::string& value) {
  StatusValue v;
  const std::size_t first = value.find(':');
  if (first == std::string::npos) return v;
  v.text = value.substr(0, first);
  std::vector<std::string> fields;
  std::size_t from = first + 1;
  for (int i = 0; i < 3; ++i) {
    // A value that ends in a colon puts from exactly at size(), which still counts as an empty
    // field.
    if (from > value.size()) break;
    const std::size_t colon = value.find(':', from);
    fields.push_back(value.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  // An empty level field reads as 0, the serious level, and not as the default 3.
  v.level = fields.empty() ? 0 : static_cast<int>(CNumber(fields[0]));
  if (fields.size() > 1 && !fields[1].empty()) v.error = CNumber(fields[1]);
  if (fields.size() > 2 && !fields[2].empty()) v.message = CNumber(fields[2]);
  return v;
}

// The level range checked here is also what keeps filters[v.level] within its three entries in
// ShownItems.
bool Displayable(const std::string& name, const StatusValue& value) {
  return !name.empty() && !value.text.empty() && value.level >= 0 && value.level <= 2;
}

std::string ExplanationFilePath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(zaddin::AddinModule(), path, sizeof path);
  std::string folder = path;
  const std::size_t slash = folder.find_last_of("\\/");
  // The last separator stays in folder, so the relative path can be appended directly:
  // "C:\A\Bin\x.dll" gives "C:\A\Bin\" and then "..\Config".
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  return folder + "..\\Config\\Addins\\EmulatorStatus\\Explan.ini";
}

namespace {

std::vector<std::string> SectionValues(const std::string& path, const std::string& section) {
  std::vector<std::string> values;
  char keys[1024] = {};
  // A null key name asks for all key names of the section, each ended by a zero and the list by
  // one more. The loop therefore steps by the key's length + 1 and stops at an empty key.
  const DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", keys, sizeof keys, path.c_str());
  for (DWORD at = 0; at < n && keys[at];) {
    const std::string key = keys + at;
    at += static_cast<DWORD>(key.size()) + 1;
    char value[1024] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, path.c_str());
    values.push_back(value);
  }
  return values;
}

}  // namespace

// Falling back to the key lets an item whose section is absent still show something. An empty key
// stays empty, and CProbeStateView::Detail takes that as nothing to show.
std::string ExplanationText(const std::string& path, const std::string& key) {
  if (key.empty()) return key;
  const std::vector<std::string> values = SectionValues(path, key);
  if (values.empty()) return key;
  std::string text;
  for (const std::string& v : values) text += v + "\r\n";
  return text;
}

// The position in the result is the level, whatever the keys are called, so reordering the lines
// of the section changes the icons.
std::vector<std::string> StatusBarIconNames(const std::string& path) { return SectionValues(path, "StatusBarIcon"); }

// The equal lengths are what allows the rest of the code to index all four vectors with one
// number. On false, out may be partly filled.
bool TakeItemSet(const VARIANT& names, const VARIANT& values, const VARIANT& flags, const VARIANT& explanations,
                 StatusItemSet& out) {
  out = StatusItemSet();
  if (!TextArray(names, out.names) || !TextArray(values, out.values) || !TextArray(explanations, out.explanations))
    return false;
  if (flags.vt != (VT_ARRAY | VT_UI1) || !dbgwin::ReadByteArray(flags.parray, out.whileRunning)) return false;
  const std::size_t n = out.names.size();
  return n > 0 && out.values.size() == n && out.explanations.size() == n && out.whileRunning.size() == n;
}

bool ReadItemSet(pilothub::ITargetCommand* target, LONG selector, const std::string& explanationPath,
                 StatusItemSet& out) {
  out = StatusItemSet();
  if (!target) return false;
  VARIANT v[4];
  // All four are initialised before the call because all four are cleared after it, whether it
  // succeeded or not.
  for (VARIANT& x : v) VariantInit(&x);
  const HRESULT hr = target->GetEmulatorStatusInfo(&v[0], &v[1], &v[2], &v[3], selector);
  // S_FALSE passes SUCCEEDED, so it is excluded by name. TakeItemSet copies the data, which lets
  // the variants be cleared right after.
  bool ok = hr != S_FALSE && SUCCEEDED(hr) && TakeItemSet(v[0], v[1], v[2], v[3], out);
  for (VARIANT& x : v) VariantClear(&x);
  if (!ok) {
    out = StatusItemSet();
    return false;
  }
  // From here on explanations holds texts and no longer keys.
  for (std::string& key : out.explanations) key = ExplanationText(explanationPath, key);
  return true;
}

// The width comes from all names, even those of skipped items. With "CPU" and "Power" it is 5, so
// "CPU" is followed by 5 + 1 - 3 = 3 blanks. The user's filters play no part here.
std::string ExportText(const StatusItemSet& set, bool stopped) {
  std::size_t width = 0;
  for (const std::string& name : set.names) width = std::max(width, name.size());
  std::string text;
  for (std::size_t i = 0; i < set.size(); ++i) {
    const StatusValue v = ParseStatusValue(set.values[i]);
    if (set.names[i].empty() || v.text.empty() || v.level == 3) continue;
    if (!stopped && set.whileRunning[i] == 0) continue;
    text += set.names[i] + std::string(width + 1 - set.names[i].size(), ' ') + v.text + "\r\n";
  }
  return text;
}

// The indexes refer to the set passed in and are in its order. Displayable has to be tested before
// the filter, because the level is the filter's index.
std::vector<std::size_t> ShownItems(const StatusItemSet& set, const bool filters[3], bool stopped) {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < set.size(); ++i) {
    const StatusValue v = ParseStatusValue(set.values[i]);
    if (!Displayable(set.names[i], v) || !filters[v.level]) continue;
    if (!stopped && set.whileRunning[i] == 0) continue;
    shown.push_back(i);
  }
  return shown;
}

std::string ColumnWidthText(int name, int value) {
  return "name:" + std::to_string(name) + ",value:" + std::to_string(value);
}

// The prefixes "name:" and "value:" are skipped by their lengths, 5 and 6, and not compared.
// "name:120, value:80" gives 120 and 80, as leading blanks are removed first. A part that is
// missing or no longer than its prefix leaves its width unchanged, so callers preset the defaults.
void ParseColumnWidthText(const std::string& text, int& name, int& value) {
  const std::size_t comma = text.find(',');
  std::string parts[2] = {text.substr(0, comma), comma == std::string::npos ? std::string() : text.substr(comma + 1)};
  int* widths[2] = {&name, &value};
  const std::size_t prefix[2] = {5, 6};
  for (int i = 0; i < 2; ++i) {
    std::string& p = parts[i];
    p.erase(0, std::min(p.size(), p.find_first_not_of(' ')));
    if (p.size() > prefix[i]) *widths[i] = std::atoi(p.c_str() + prefix[i]);
  }
}

std::string FilterText(const bool filters[3]) {
  return std::to_string(filters[0] ? 1 : 0) + "," + std::to_string(filters[1] ? 1 : 0) + "," +
         std::to_string(filters[2] ? 1 : 0);
}

// All three filters are written, and a missing part turns its filter off: "1,0" gives on, off,
// off. A caller that wants to keep its defaults must not pass an empty text.
void ParseFilterText(const std::string& text, bool filters[3]) {
  std::size_t from = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',', from);
    const std::string part = from <= text.size()
                                 ? text.substr(from, comma == std::string::npos ? std::string::npos : comma - from)
                                 : std::string();
    filters[i] = std::atoi(part.c_str()) != 0;
    // Moving from beyond the end makes the remaining rounds read an empty part.
    if (comma == std::string::npos)
      from = text.size() + 1;
    else
      from = comma + 1;
  }
}

void ReportStatusError(pilothub::IManager* manager, HRESULT code) {
  if (code >= 0) return;
  dbgwin::ReportServerError(manager, code, kErrorBase);
}

// An answer of 1 means to try the target instead, and a missing kavel object is treated the same
// way. Without a target either, the result is 0, no polling.
HRESULT RequestPolling(pilothub::ITargetKavelCommand* kavel, pilothub::ITargetCommand* target, LONG cycle) {
  HRESULT answer = kavel ? kavel->UpdateEmulatorStatus(cycle) : 1;
  if (answer == 1) answer = target ? target->SetBrixStatusRequest(cycle) : 0;
  return answer;
}

}  // namespace probestateview
