#include "script/protectmaps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/variant.h"
#include "script/scriptargs.h"
#include "win/text.h"

namespace runctl::script {

const zo::DispatchTable& DispatchTableOf(IProtectMemoryMaps*) {
  using T = IProtectMemoryMaps;
  constexpr unsigned kItem = VT_DISPATCH | VT_BYREF | zo::kRetval;
  static const zo::DispatchTable table("IProtectMemoryMaps", IID_IProtectMemoryMaps,
                                       {
                                           zo::Method<&T::Add, kItem>("Add", {"item"}),
                                           zo::Method<&T::Item, VT_VARIANT, kItem>("Item", {"position", "item"}),
                                           zo::Method<&T::Delete, VT_VARIANT>("Delete", {"item"}),
                                           zo::Method<&T::SaveData, VT_BSTR>("SaveData", {"file"}),
                                           zo::Method<&T::Show>("Show"),
                                           zo::Method<&T::SaveScript, VT_BSTR>("SaveScript", {"file"}),
                                           zo::PropGet<&T::get_Count, VT_I4 | VT_BYREF>("Count", {"count"}),
                                           zo::Method<&T::DeleteAll>("DeleteAll"),
                                           zo::Method<&T::Load, VT_BSTR>("Load", {"file"}),
                                       });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IProtectMemoryMap*) {
  using T = IProtectMemoryMap;
  constexpr unsigned kText = VT_BSTR | VT_BYREF;
  constexpr unsigned kValue = VT_VARIANT | VT_BYREF;
  static const zo::DispatchTable table(
      "IProtectMemoryMap", IID_IProtectMemoryMap,
      {
          zo::Method<&T::Set>("Set"),
          zo::PropPut<&T::put_Attribute, VT_BSTR>("Attribute", {"access"}),
          zo::PropGet<&T::get_Attribute, kText>("Attribute", {"access"}),
          zo::PropPut<&T::put_StartAddress, VT_VARIANT>("StartAddress", {"start"}),
          zo::PropGet<&T::get_StartAddress, kValue>("StartAddress", {"start"}),
          zo::PropPut<&T::put_Size, VT_VARIANT>("Size", {"size"}),
          zo::PropGet<&T::get_Size, kValue>("Size", {"size"}),
          zo::Method<&T::GetListingLine, kText | zo::kRetval>("GetListingLine", {"line"}),
          zo::Method<&T::MakeScriptBlock, kText | zo::kRetval>("MakeScriptBlock", {"block"}),
          zo::Method<&T::LoadFromEntry, VT_I4>("LoadFromEntry", {"entry"}),
          zo::PropGet<&T::get_Entry, VT_I4 | VT_BYREF>("Entry", {"entry"}),
          zo::Method<&T::Delete>("Delete"),
          zo::Method<&T::SetFromText, VT_BSTR>("SetFromText", {"line"}),
      });
  return table;
}

namespace {

constexpr const char* kAccessNames[] = {"dummy", "read", "write", "readwrite"};
constexpr SHORT kFixedAccess = 8;
constexpr UINT kListTexts[] = {11409, 11410, 11411};
constexpr UINT kRangeTexts[] = {11405, 11406, 11407, 11408};
constexpr const char* kCollectionName = "DebuggerOption.ProtectMemoryMaps";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string ProtectAccessName(LONG code) { return code >= 0 && code <= 3 ? kAccessNames[code] : std::string(); }

LONG ProtectAccessCode(const std::string& text) {
  for (LONG code = 0; code <= 3; ++code)
    if (zw::EqualNoCase(text, kAccessNames[code])) return code;
  return -1;
}

std::vector<std::string> ProtectSectionValues(const std::string& text) {
  std::vector<std::string> values;
  size_t at = 0;
  bool inSection = false;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!inSection) {
      inSection = line.find("MemoryProtect") != std::string::npos;
      continue;
    }
    const size_t first = line.find_first_not_of(" \t");
    line = first == std::string::npos ? std::string() : line.substr(first);
    if (line.find('[') != std::string::npos) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.find("MaxNum") != std::string::npos) continue;
    const size_t equals = line.find('=');
    values.push_back(equals == std::string::npos ? std::string() : line.substr(equals + 1));
  }
  return values;
}

// ---- one range

ScriptMessages CProtectMemoryMapItemAuto::Messages() {
  return ScriptMessages(*host_, CLSID_ProtectMemoryMapItemAuto, "ProtectMemoryMap");
}

HRESULT CProtectMemoryMapItemAuto::Indexed(int index) {
  Messages().Numbered(IndexedMessageCode(7, index), kRangeTexts[index]);
  return E_FAIL;
}

int CProtectMemoryMapItemAuto::Position() {
  const std::vector<ULONG> entries = host_->ProtectEntries();
  return static_cast<int>(std::find(entries.begin(), entries.end(), entry_) - entries.begin());
}

std::string CProtectMemoryMapItemAuto::ListingLine(int position) {
  if (!host_) return {};
  conn::ConnHost& conn = host_->Conn();
  const ULONG start = static_cast<ULONG>(EvaluateText(*host_, start_));
  const ULONG last = start + static_cast<ULONG>(EvaluateText(*host_, size_)) - 1;
  char number[16];
  std::snprintf(number, sizeof number, "(%2d)", position);
  std::string line = number;
  auto column = [&line](const std::string& text) {
    line += text;
    if (text.size() < 10) line.append(10 - text.size(), ' ');
  };
  line += ' ';
  column(conn.FormatAddress(start));
  line += " - ";
  column(conn.FormatAddress(last));
  return line + " , " + access_ + "\n";
}

std::string CProtectMemoryMapItemAuto::ScriptBlock(int position) {
  return ScriptBlockOf("MemoryMap" + std::to_string(position), kCollectionName,
                       {ScriptPropertyLine("Attribute", access_), ScriptPropertyLine("StartAddress", start_),
                        ScriptPropertyLine("Size", size_)});
}

HRESULT CProtectMemoryMapItemAuto::GetListingLine(BSTR* line) {
  if (!line) return E_POINTER;
  if (!host_) return E_FAIL;
  *line = zo::BstrFromAnsi(ListingLine(Position()));
  return S_OK;
}

HRESULT CProtectMemoryMapItemAuto::MakeScriptBlock(BSTR* block) {
  if (!block) return E_POINTER;
  if (!host_) return E_FAIL;
  *block = zo::BstrFromAnsi(ScriptBlock(Position()));
  return S_OK;
}

HRESULT CProtectMemoryMapItemAuto::LoadFromEntry(LONG entry) {
  if (!host_) return E_FAIL;
  ProtectRange range;
  const HRESULT hr = host_->ReadProtect(static_cast<ULONG>(entry), range);
  if (FAILED(hr)) return hr;
  entry_ = static_cast<ULONG>(entry);
  start_ = range.start;
  size_ = range.size;
  fixed_ = (range.access & kFixedAccess) != 0;
  access_ = ProtectAccessName(range.access & ~kFixedAccess);
  return S_OK;
}

HRESULT CProtectMemoryMapItemAuto::get_Entry(LONG* entry) {
  if (!entry) return E_POINTER;
  *entry = static_cast<LONG>(entry_);
  return S_OK;
}

ULONG CProtectMemoryMapItemAuto::FindEqualProtectEntry(LONG access) {
  const LONG start = EvaluateText(*host_, start_), size = EvaluateText(*host_, size_);
  for (ULONG entry : host_->ProtectEntries()) {
    ProtectRange range;
    if (FAILED(host_->ReadProtect(entry, range))) continue;
    if ((range.access & ~kFixedAccess) == access && EvaluateText(*host_, range.start) == start &&
        EvaluateText(*host_, range.size) == size)
      return entry;
  }
  return 0;
}

HRESULT CProtectMemoryMapItemAuto::Set() {
  if (!host_) return E_FAIL;
  if (fixed_) return S_OK;
  if (size_.empty()) return Indexed(2);
  if (start_.empty()) return Indexed(1);
  if (access_.empty()) access_ = "readwrite";
  const LONG access = ProtectAccessCode(access_);
  if (!FindEqualProtectEntry(access)) {
    const SHORT kind = static_cast<SHORT>(access);
    const HRESULT hr =
        entry_ ? host_->ModifyProtect(entry_, start_, size_, kind) : host_->AddProtect(start_, size_, kind);
    if (FAILED(hr)) return Indexed(0);
  }
  if (const ULONG equal = FindEqualProtectEntry(access)) LoadFromEntry(static_cast<LONG>(equal));
  return S_OK;
}

HRESULT CProtectMemoryMapItemAuto::put_Attribute(BSTR access) {
  if (!host_) return E_FAIL;
  if (fixed_) return S_OK;
  const std::string text = zo::AnsiFromBstr(access);
  if (ProtectAccessCode(text) < 0) return Indexed(3);
  access_ = text;
  return S_OK;
}

HRESULT CProtectMemoryMapItemAuto::get_Attribute(BSTR* access) {
  if (!access) return E_POINTER;
  *access = zo::BstrFromAnsi(access_);
  return S_OK;
}

HRESULT CProtectMemoryMapItemAuto::PutAddress(const VARIANT& value, std::string& text) {
  if (!host_) return E_FAIL;
  if (fixed_) return S_OK;
  LONG number = 0;
  if (FAILED(host_->Evaluate(Deref(value), number))) return Messages().Refuse(kBadArgument);
  text = host_->Conn().FormatAddress(static_cast<ULONG>(number));
  return S_OK;
}

HRESULT CProtectMemoryMapItemAuto::put_StartAddress(VARIANT start) { return PutAddress(start, start_); }
HRESULT CProtectMemoryMapItemAuto::put_Size(VARIANT size) { return PutAddress(size, size_); }

HRESULT CProtectMemoryMapItemAuto::get_StartAddress(VARIANT* start) {
  if (!host_) return E_FAIL;
  return GetTextOrValue(*host_, start_, start);
}

HRESULT CProtectMemoryMapItemAuto::get_Size(VARIANT* size) {
  if (!host_) return E_FAIL;
  return GetTextOrValue(*host_, size_, size);
}

HRESULT CProtectMemoryMapItemAuto::Delete() {
  if (!host_) return E_FAIL;
  if (fixed_) return S_OK;
  return host_->DeleteProtect(entry_);
}

HRESULT CProtectMemoryMapItemAuto::SetFromText(BSTR line) {
  if (!host_) return E_FAIL;
  entry_ = 0;
  fixed_ = false;
  const std::string text = zo::AnsiFromBstr(line);
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    const size_t comma = text.find(',', at);
    fields.push_back(Trimmed(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  fields.resize(std::max<size_t>(fields.size(), 3));
  start_ = fields[0];
  size_ = fields[1];
  access_ = ProtectAccessName(std::strtol(fields[2].c_str(), nullptr, 0) & ~kFixedAccess);
  return Set();
}

// ---- the collection

ScriptMessages CProtectMemoryMapAuto::Messages() {
  return ScriptMessages(*host_, CLSID_ProtectMemoryMapAuto, "ProtectMemoryMapsAuto");
}

HRESULT CProtectMemoryMapAuto::Indexed(int index) {
  Messages().Numbered(IndexedMessageCode(6, index), kListTexts[index]);
  return E_FAIL;
}

zc::ComPtr<zc::ComObject<CProtectMemoryMapItemAuto>> CProtectMemoryMapAuto::Make() {
  zc::ComPtr<zc::ComObject<CProtectMemoryMapItemAuto>> item = zc::MakeObject<CProtectMemoryMapItemAuto>();
  if (item) item->Attach(host_);
  return item;
}

HRESULT CProtectMemoryMapAuto::Add(IDispatch** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  if (!host_) return E_FAIL;
  return HandOut(Make(), item);
}

HRESULT CProtectMemoryMapAuto::Item(VARIANT position, IDispatch** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  if (!host_) return E_FAIL;
  CComVariant copy(Deref(position));
  const std::vector<ULONG> entries = host_->ProtectEntries();
  if (FAILED(VariantChangeType(&copy, &copy, 0, VT_I4)) || copy.lVal < 0 ||
      static_cast<size_t>(copy.lVal) >= entries.size())
    return Indexed(0);
  zc::ComPtr<zc::ComObject<CProtectMemoryMapItemAuto>> object = Make();
  if (!object) return E_OUTOFMEMORY;
  const HRESULT hr = object->LoadFromEntry(static_cast<LONG>(entries[static_cast<size_t>(copy.lVal)]));
  if (FAILED(hr)) return Messages().Check(hr);
  *item = object.Detach();
  return S_OK;
}

HRESULT CProtectMemoryMapAuto::Delete(VARIANT item) {
  if (!host_) return E_FAIL;
  IProtectMemoryMap* range = nullptr;
  const HRESULT found = ObjectOfKey(
      item, [this](const VARIANT& key, IDispatch** object) { return Item(key, object); }, IID_IProtectMemoryMap,
      reinterpret_cast<void**>(&range));
  if (found == E_FAIL) return E_FAIL;
  if (FAILED(found)) return Indexed(2);
  const HRESULT hr = range->Delete();
  range->Release();
  return Messages().Succeeded(hr);
}

HRESULT CProtectMemoryMapAuto::DeleteAll() {
  if (!host_) return E_FAIL;
  for (ULONG entry : host_->ProtectEntries()) {
    zc::ComPtr<zc::ComObject<CProtectMemoryMapItemAuto>> object = Make();
    if (!object) return E_OUTOFMEMORY;
    HRESULT hr = object->LoadFromEntry(static_cast<LONG>(entry));
    if (SUCCEEDED(hr)) hr = object->Delete();
    if (FAILED(hr)) return Messages().Check(hr);
  }
  return S_OK;
}

std::string CProtectMemoryMapAuto::BuildText(bool script) {
  std::string text;
  if (!host_) return text;
  int position = 0;
  for (ULONG entry : host_->ProtectEntries()) {
    zc::ComPtr<zc::ComObject<CProtectMemoryMapItemAuto>> object = Make();
    if (object && SUCCEEDED(object->LoadFromEntry(static_cast<LONG>(entry))))
      text += script ? object->ScriptBlock(position) : object->ListingLine(position);
    ++position;
  }
  return text;
}

std::string CProtectMemoryMapAuto::ScriptHead() { return std::string(kCollectionName) + ".DeleteAll\n"; }

size_t CProtectMemoryMapAuto::Size() { return host_->ProtectEntries().size(); }

HRESULT CProtectMemoryMapAuto::Load(BSTR file) {
  if (!host_) return E_FAIL;
  const std::string name = zo::AnsiFromBstr(file);
  if (name.size() < 4 || !zw::EndsWithNoCase(name, ".zdp")) return E_FAIL;
  std::string text;
  if (!host_->ReadTextFile(name, text)) return E_FAIL;
  for (const std::string& value : ProtectSectionValues(text)) {
    zc::ComPtr<zc::ComObject<CProtectMemoryMapItemAuto>> object = Make();
    if (!object) return E_OUTOFMEMORY;
    CComBSTR line(value);
    object->SetFromText(line.m_str);  // a line that does not register is skipped
  }
  return S_OK;
}

}  // namespace runctl::script
