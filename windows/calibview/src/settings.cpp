#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "dbgwin/arrays.h"
#include "dbgwin/scripttext.h"
#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "win/handles.h"
#include "win/text.h"

namespace calibview {

namespace {

// A setting object passed to the module as a handle-table token for the
// call's time.
class SettingToken {
 public:
  explicit SettingToken(pilothub::ITuningInfo* setting)
      : token_(setting ? zw::TokenFromPointer(static_cast<IDispatch*>(setting)) : 0) {}
  ~SettingToken() {
    if (token_) zw::ReleasePointerToken(token_);
  }
  SettingToken(const SettingToken&) = delete;
  SettingToken& operator=(const SettingToken&) = delete;
  ULONG get() const { return token_; }

 private:
  ULONG token_;
};

void ReplaceEvery(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

}  // namespace

SettingFields FieldsOf(pilothub::ITuningInfo* setting) {
  SettingFields f;
  if (!setting) return f;
  BSTR text = nullptr;
  if (SUCCEEDED(setting->get_Name(&text))) f.name = zo::TakeText(text);
  text = nullptr;
  if (SUCCEEDED(setting->get_Value(&text))) f.value = zo::TakeText(text);
  setting->get_DataType(&f.size);
  setting->get_Mode(&f.mode);
  setting->get_Address(&f.address);
  setting->get_State(&f.state);
  return f;
}

bool Resolved(SHORT state) { return state == 1 || state == -2; }

Settings ReadSettings(pilothub::ITuningCommand* command) {
  Settings out;
  if (!command) return out;
  VARIANT list;
  VariantInit(&list);
  if (FAILED(command->GetTuningInfoList(&list)) || !(list.vt & VT_ARRAY) || !list.parray) {
    VariantClear(&list);
    return out;
  }
  SAFEARRAY* array = list.parray;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  const VARTYPE element = static_cast<VARTYPE>(list.vt & VT_TYPEMASK);
  for (LONG i = lower; i <= upper; ++i) {
    IUnknown* item = nullptr;
    if (element == VT_VARIANT) {
      VARIANT v;
      VariantInit(&v);
      if (SUCCEEDED(SafeArrayGetElement(array, &i, &v)) && (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && v.punkVal) {
        item = v.punkVal;
        item->AddRef();
      }
      VariantClear(&v);
    } else if (FAILED(SafeArrayGetElement(array, &i, &item))) {
      item = nullptr;
    }
    if (!item) continue;
    Setting setting;
    if (SUCCEEDED(item->QueryInterface(pilothub::IID_ITuningInfo, reinterpret_cast<void**>(setting.GetAddressOf()))) &&
        setting)
      out.push_back(setting);
    item->Release();
  }
  VariantClear(&list);
  return out;
}

Setting SettingOf(IDispatch* object) {
  Setting setting;
  if (object) object->QueryInterface(pilothub::IID_ITuningInfo, reinterpret_cast<void**>(setting.GetAddressOf()));
  return setting;
}

Setting NewSetting(pilothub::ITuningInfo* from) {
  Setting setting;
  if (FAILED(CoCreateInstance(pilothub::CLSID_TuningInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_ITuningInfo,
                              reinterpret_cast<void**>(setting.GetAddressOf()))) ||
      !setting)
    return Setting();
  if (from) setting->CopyFrom(from);
  return setting;
}

SHORT AddSetting(pilothub::ITuningCommand* command, pilothub::ITuningInfo* setting) {
  SHORT error = 0;
  if (!command || !setting) return 0;
  SettingToken token(setting);
  command->AddTuningInfo(token.get(), &error);
  return error;
}

SHORT ReplaceSetting(pilothub::ITuningCommand* command, pilothub::ITuningInfo* old, pilothub::ITuningInfo* setting) {
  SHORT error = 0;
  if (!command || !old || !setting) return 0;
  SettingToken from(old), to(setting);
  command->ReplaceTuningInfo(from.get(), to.get(), &error);
  return error;
}

SHORT UpdateSetting(pilothub::ITuningCommand* command, pilothub::ITuningInfo* setting, SHORT flag) {
  SHORT error = 0;
  if (!command || !setting) return 0;
  SettingToken token(setting);
  command->UpdateTuningInfo(token.get(), flag, &error);
  return error;
}

SHORT RenameSetting(pilothub::ITuningCommand* command, pilothub::ITuningInfo* setting, const std::string& value) {
  SHORT error = 0;
  if (!command || !setting) return 0;
  SettingToken token(setting);
  BSTR text = zo::BstrFromAnsi(value.c_str());
  command->RenameTuningInfo(token.get(), text, &error);
  SysFreeString(text);
  return error;
}

SHORT RemoveSetting(pilothub::ITuningCommand* command, pilothub::ITuningInfo* setting) {
  SHORT error = 0;
  if (!command || !setting) return 0;
  SettingToken token(setting);
  command->RemoveTuningInfo(token.get(), &error);
  return error;
}

SHORT StartTuning(pilothub::ITuningCommand* command, SHORT mode) {
  SHORT error = 0;
  if (command) command->StartStopTuning(mode, &error);
  return error;
}

SHORT SetStreamSettings(pilothub::ITuningCommand* command, LONG interval, const std::string& values, SHORT repetition) {
  SHORT error = 0;
  if (!command) return 0;
  BSTR text = zo::BstrFromAnsi(values.c_str());
  command->SetTrigger(interval, text, repetition, &error);
  SysFreeString(text);
  return error;
}

SHORT TuningStatus(pilothub::ITuningCommand* command) {
  SHORT status = 0;
  if (command) command->GetTuningStatus(&status);
  return status;
}

SHORT SizeLimit(pilothub::ITuningCommand* command) {
  SHORT limit = 4;
  if (command && FAILED(command->GetTuningPointLimit(&limit))) limit = 4;
  return limit;
}

std::string ListSizeText(SHORT code) {
  switch (code) {
    case 1:
      return "1";
    case 2:
      return "2";
    case 3:
      return "4";
    case 4:
      return "4(float)";
    default:
      return "0";
  }
}

std::string ScriptSizeText(SHORT code) {
  switch (code) {
    case 2:
      return "2";
    case 3:
      return "4";
    case 4:
      return "float";
    default:
      return "1";
  }
}

UINT MessageStringOf(LONG error) {
  static const struct {
    LONG error;
    UINT string;
  } kTable[] = {{257, 11470}, {258, 11471}, {259, 11469}, {260, 11472}, {261, 11468},
                {262, 11476}, {263, 11467}, {264, 17683}, {265, 11473}, {266, 17684},
                {267, 17685}, {268, 11466}, {269, 17600}, {270, 17708}, {271, 17756}};
  for (const auto& e : kTable)
    if (e.error == error) return e.string;
  return 0;
}

UINT OwnErrorString(int entry) {
  static const UINT kStrings[] = {17581, 17582, 17583, 17584, 17585, 17586, 17587, 17588, 17589, 17590, 17595, 17592};
  return entry >= 0 && entry < static_cast<int>(std::size(kStrings)) ? kStrings[entry] : 0;
}

std::string ComposeMessage(const std::string& text, const std::string& replacement) {
  std::string out = text;
  for (const char* p : {"%a", "%d", "%i"}) ReplaceEvery(out, p, replacement);
  if (replacement.empty()) ReplaceEvery(out, "()", "");
  return out;
}

std::string SettingReplacement(const std::string& text, const SettingFields& setting,
                               const std::function<std::string()>& dmadisable) {
  if (text.find("%a") != std::string::npos) return setting.name;
  if (text.find("%d") != std::string::npos) return setting.value;
  if (text.find("%i") != std::string::npos && dmadisable) return dmadisable();
  return std::string();
}

std::string FormatColumnWidths(const std::array<int, kColumnCount>& widths) {
  std::string out;
  char part[48];
  for (int c = 0; c < kColumnCount; ++c) {
    std::snprintf(part, sizeof part, c ? ",%s%d" : "%s%d", kColumnKeys[c], widths[static_cast<std::size_t>(c)]);
    out += part;
  }
  return out;
}

void ParseColumnWidths(const std::string& text, std::array<int, kColumnCount>& widths) {
  if (text.empty()) return;
  std::size_t from = 0;
  for (int c = 0; c < kColumnCount; ++c) {
    if (from > text.size()) break;  // no part left: the column keeps its width
    const std::size_t comma = text.find(',', from);
    std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    from = comma == std::string::npos ? text.size() + 1 : comma + 1;
    const std::size_t first = part.find_first_not_of(" \t");
    part = first == std::string::npos ? std::string() : part.substr(first);
    const std::size_t keyLength = std::string(kColumnKeys[c]).size();
    const std::string number = part.size() > keyLength ? part.substr(keyLength) : std::string();
    widths[static_cast<std::size_t>(c)] = static_cast<SHORT>(std::atoi(number.c_str()));
  }
}

namespace {

double DecimalOf(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

LONG IntervalOnOk(const std::string& text) {
  // 1e-4 keeps 2.3 from becoming 22 in binary floating point.
  const double tenths = DecimalOf(text) * 10.0 + 1e-4;
  if (!(tenths < 301.0) || tenths <= -1.0) return 300;
  const LONG n = static_cast<LONG>(tenths);
  return n > 300 || n < 0 ? 300 : (n == 0 ? 1 : n);
}

LONG IntervalOfText(const std::string& text) {
  const double tenths = DecimalOf(text) * 10.0 + 0.5;
  if (!(tenths < 301.0)) return 300;
  if (tenths < 1.0) return 1;
  return static_cast<LONG>(tenths);
}

std::string IntervalText(LONG interval) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(interval / 10), static_cast<int>(interval % 10));
  return text;
}

LONG IntervalTenths(double seconds) {
  const double tenths = seconds * 10.0 + 1e-4;
  if (!(tenths > -1.0 && tenths < 1e6)) return -1;
  return static_cast<LONG>(tenths);
}

std::string SeparatorOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("\\/");
  const std::string ext =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot + 1);
  if (zw::EqualNoCase(ext, "csv")) return ",";
  if (zw::EqualNoCase(ext, "prn")) return " ";
  return "\t";
}

bool ListFilePath(std::string& path) {
  if (!path.empty() && path.back() == '.') {
    path += "txt";
    return true;
  }
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string ext = path.substr(dot + 1);
  return zw::EqualNoCase(ext, "txt") || zw::EqualNoCase(ext, "csv") || zw::EqualNoCase(ext, "prn");
}

namespace {

std::vector<std::array<std::string, 5>> RowFields(const std::vector<ListRow>& rows, const char* on, const char* off) {
  std::vector<std::array<std::string, 5>> out;
  for (const ListRow& r : rows) out.push_back({r.enabled ? on : off, r.address, r.size, r.value, std::string()});
  return out;
}

}  // namespace

std::string DelimitedText(const std::vector<ListRow>& rows, const std::string& separator) {
  std::string out;
  for (const auto& fields : RowFields(rows, "*", " ")) {
    for (std::size_t f = 0; f < fields.size(); ++f) out += (f ? separator : std::string()) + fields[f];
    out += "\n";
  }
  return out;
}

std::string FormattedText(const std::vector<ListRow>& rows) {
  const auto all = RowFields(rows, "*  ", "   ");
  std::array<std::size_t, 5> widths{};
  for (const auto& fields : all)
    for (std::size_t f = 0; f < fields.size(); ++f) widths[f] = std::max(widths[f], fields[f].size());
  std::string out;
  for (const auto& fields : all) {
    out += fields[0];
    for (std::size_t f = 1; f < fields.size(); ++f) {
      out += std::string(widths[f] - fields[f].size(), ' ') + fields[f];
      out += "  ";
    }
    out += "\n";
  }
  return out;
}

std::string CueScript(const Settings& settings) {
  std::string out;
  for (std::size_t i = 0; i < settings.size(); ++i) {
    const SettingFields f = FieldsOf(settings[i].Get());
    const std::string n = "Tuning" + std::to_string(i);
    out += "Dim " + n + "\n";
    if (i == 0) {
      out += "set " + n + " = Tunings.Add\n";
      out += n + ".AddressV = \"" + dbgwin::ScriptQuoted(f.name) + "\"\n";
    } else {
      out += "set " + n + " = Tunings.Add(\"" + dbgwin::ScriptQuoted(f.name) + "\")\n";
    }
    out += n + ".Size = \"" + ScriptSizeText(f.size) + "\"\n";
    out += n + ".Value = \"" + dbgwin::ScriptQuoted(f.value) + "\"\n";
    out += n + ".Enable = " + (f.mode == 1 ? "TRUE" : "FALSE") + "\n";
    out += n + ".Set\n\n";
  }
  return out;
}

void PushHistory(std::vector<std::string>& history, const std::string& text, std::size_t capacity) {
  if (text.empty() || capacity == 0) return;
  const auto it =
      std::find_if(history.begin(), history.end(), [&](const std::string& h) { return zw::EqualNoCase(h, text); });
  if (it != history.end()) {
    const std::string entry = *it;
    history.erase(it);
    history.insert(history.begin(), entry);
    return;
  }
  while (history.size() >= capacity) history.pop_back();
  history.insert(history.begin(), text);
}

}  // namespace calibview
