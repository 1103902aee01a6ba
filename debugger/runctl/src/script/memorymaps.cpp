/*
 * Lets scripts list, look up, edit, add and delete the areas of the live memory map. The
 * collection reads the areas from the connection at each call and wraps each one in an area object
 * holding copies of its texts. Property puts change those copies alone; Set checks them, fills in
 * defaults and adds or modifies the real area. Host and handle must be in place before an object
 * is used, which is why Load attaches the host first. Refusals are posted as script messages
 * beside the returned HRESULT. Some helpers also serve the protected-range objects.
 */
#include "script/memorymaps.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "conn/maprules.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/variant.h"
#include "pilothub/results.h"
#include "script/scriptargs.h"
#include "win/text.h"

namespace runctl::script {

// The pointer parameter only selects the overload and is not read. The table is built on the first
// call and shared by all objects of the interface.
const zo::DispatchTable& DispatchTableOf(IMemoryMaps*) {
  using T = IMemoryMaps;
  constexpr unsigned kItem = VT_DISPATCH | VT_BYREF | zo::kRetval;
  static const zo::DispatchTable table("IMemoryMaps", IID_IMemoryMaps,
                                       {
                                           zo::Method<&T::Add, kItem>("Add", {"item"}),
                                           zo::Method<&T::Item, VT_VARIANT, kItem>("Item", {"key", "item"}),
                                           zo::Method<&T::Delete, VT_VARIANT>("Delete", {"item"}),
                                           zo::Method<&T::SaveData, VT_BSTR>("SaveData", {"file"}),
                                           zo::Method<&T::Show>("Show"),
                                           zo::Method<&T::SaveScript, VT_BSTR>("SaveScript", {"file"}),
                                           zo::PropGet<&T::get_Count, VT_I4 | VT_BYREF>("Count", {"count"}),
                                           zo::Method<&T::DeleteAll>("DeleteAll"),
                                       });
  return table;
}

// The put and get entries of a property carry the same name, so a script sees one property that it
// can read and assign.
const zo::DispatchTable& DispatchTableOf(IMemoryMap*) {
  using T = IMemoryMap;
  constexpr unsigned kText = VT_BSTR | VT_BYREF;
  constexpr unsigned kValue = VT_VARIANT | VT_BYREF;
  static const zo::DispatchTable table(
      "IMemoryMap", IID_IMemoryMap,
      {
          zo::Method<&T::Set>("Set"),
          zo::PropPut<&T::put_Name, VT_BSTR>("Name", {"name"}),
          zo::PropGet<&T::get_Name, kText>("Name", {"name"}),
          zo::PropPut<&T::put_Attribute, VT_BSTR>("Attribute", {"attribute"}),
          zo::PropGet<&T::get_Attribute, kText>("Attribute", {"attribute"}),
          zo::PropPut<&T::put_StartAddress, VT_VARIANT>("StartAddress", {"start"}),
          zo::PropGet<&T::get_StartAddress, kValue>("StartAddress", {"start"}),
          zo::PropPut<&T::put_Size, VT_VARIANT>("Size", {"size"}),
          zo::PropGet<&T::get_Size, kValue>("Size", {"size"}),
          zo::Method<&T::GetIndex, VT_I4 | VT_BYREF | zo::kRetval>("GetIndex", {"index"}),
          zo::Method<&T::Delete>("Delete"),
          zo::PropPut<&T::put_Options, VT_BSTR>("Options", {"options"}),
          zo::PropGet<&T::get_Options, kText>("Options", {"options"}),
      });
  return table;
}

namespace {

// Each code serves more cases than its name tells: kNameInUse also answers Add on a locked map,
// and kAreaLocked also a name clash of an existing area.
constexpr HRESULT kNameInUse = pilothub::kRequestRefused;
constexpr HRESULT kAreaLocked = pilothub::kSettingRefused;
constexpr HRESULT kMapLocked = pilothub::kRemoveRefused;
constexpr LONG kFileWriteFailed = static_cast<LONG>(0x410BA081);
constexpr UINT kFileWriteText = 11362;
// Indexed picks from these tables by position, so the order must match the numbers its callers
// pass: 0 to 2 for the collection, 0 to 4 for an area. A new message goes at the end.
constexpr UINT kMapsTexts[] = {11409, 11410, 11411};
constexpr UINT kAreaTexts[] = {11405, 11406, 11407, 11408, 17547};

// The option text of an option code as get_Options shows it.
const char* ShownOptions(const std::string& code) {
  // put_Options holds the reverse mapping, so change both together. "0", an empty text and any
  // unknown code show as "--".
  return code == "1" ? "16" : code == "2" ? "32" : code == "3" ? "Shared" : "--";
}

// The caller owns the new string and frees it.
HRESULT CopyText(const std::string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = zo::BstrFromAnsi(text);
  return S_OK;
}

// Not beginning with a digit, only ASCII letters, digits and "_".
bool IsScriptAreaName(const std::string& name) {
  // An empty name passes, which lets a script clear the name. "Map_1" passes too, while "1Map" and
  // "a-b" do not. The casts matter because the ctype functions are undefined for negative char
  // values.
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80 || !(std::isalnum(u) || c == '_')) return false;
  }
  return true;
}

// Another area than own has the name (case ignored, or exactly).
bool IsNameUsedByOther(conn::ConnHost& conn, const std::string& name, LONG own, bool exact) {
  for (ULONG area : conn.MapAreas()) {
    // Without this skip an area would clash with its own name whenever it is edited.
    if (static_cast<LONG>(area) == own) continue;
    const std::string other = conn.MapAreaText(area, conn::AreaText::Name);
    if (exact ? other == name : zw::EqualNoCase(other, name)) return true;
  }
  return false;
}

// own is 0 for a new area, which selects the refusal code. Names are compared exactly here, while
// put_Name ignores case; Set looks only at whether the answer is S_OK.
HRESULT CheckAreaName(conn::ConnHost& conn, const std::string& name, LONG own) {
  if (!conn::IsInvalidAreaName(name) && !IsNameUsedByOther(conn, name, own, true)) return S_OK;
  return own ? kAreaLocked : kNameInUse;
}

}  // namespace

// Each kind has 16 codes, starting one above a multiple of 16. Kind 2 with index 0 gives 33, so
// 0x410BA021; kind 3 with index 2 gives 51, so 0x410BA033. An index above 15 would run into the
// next kind's codes.
LONG IndexedMessageCode(int kind, int index) {
  return static_cast<LONG>(0x410BA000u | static_cast<ULONG>((index + kind * 16 + 1) & 0xFF));
}

// -1 can also be a real result, for example of an address with all bits set, so callers cannot
// tell failure from that value.
LONG EvaluateText(MapsHost& host, const std::string& text) {
  CComVariant value(text.c_str());
  LONG number = -1;
  return SUCCEEDED(host.Evaluate(value, number)) ? number : -1;
}

HRESULT GetTextOrValue(MapsHost& host, const std::string& text, VARIANT* value) {
  if (!value) return E_POINTER;
  // The type the caller passed in is the request, and it must be read before VariantClear resets
  // it to VT_EMPTY. For a size text that evaluates to 256, a VT_BSTR gets the text and an empty
  // VARIANT gets the number 256.
  const bool asText = value->vt == VT_BSTR;
  const LONG number = asText ? 0 : EvaluateText(host, text);
  VariantClear(value);
  if (asText) {
    value->vt = VT_BSTR;
    value->bstrVal = zo::BstrFromAnsi(text);
  } else {
    value->vt = VT_I4;
    value->lVal = number;
  }
  return S_OK;
}

HRESULT SaveTextFile(MapsHost& host, ScriptMessages messages, BSTR file, bool script,
                     const std::function<std::string()>& text) {
  std::string path;
  if (FAILED(host.ResolveFile(zo::AnsiFromBstr(file), script, path))) return messages.Refuse(kBadArgument);
  // The text is built only once the file name has been accepted, so a refused name costs no walk
  // through the areas.
  if (!host.WriteFile(path, text())) {
    messages.Numbered(kFileWriteFailed, kFileWriteText);
    return E_FAIL;
  }
  return S_OK;
}

std::string ScriptPropertyLine(const char* property, const std::string& value) {
  return std::string(".") + property + " = \"" + value + "\" \n";
}

std::string ScriptBlockOf(const std::string& variable, const std::string& collection,
                          const std::vector<std::string>& lines) {
  // ".Set" has to follow the properties, since the object Add returns is registered only by Set. A
  // block opens with "Dim MemoryMap0", "Set MemoryMap0=Target.MemoryMaps.Add" and "With
  // MemoryMap0".
  std::string block = "Dim " + variable + "\nSet " + variable + "=" + collection + ".Add\nWith " + variable + "\n";
  for (const std::string& line : lines) block += " " + line;
  return block + " .Set\nEnd With\n";
}

HRESULT ObjectOfKey(const VARIANT& key, const std::function<HRESULT(const VARIANT&, IDispatch**)>& item, const IID& iid,
                    void** object) {
  *object = nullptr;
  const VARIANT& named = Deref(key);
  IDispatch* found = nullptr;
  if (named.vt == VT_DISPATCH) {
    found = named.pdispVal;
    // Balances the Release below: an object returned by item arrives counted, a passed one does
    // not, and from here both are treated alike.
    if (found) found->AddRef();
  } else if (FAILED(item(named, &found))) {
    return E_FAIL;
  }
  if (!found) return E_NOINTERFACE;
  const HRESULT hr = found->QueryInterface(iid, object);
  // Drops the lookup's reference on success and failure alike; the one from QueryInterface is what
  // the caller must release.
  found->Release();
  return SUCCEEDED(hr) && *object ? S_OK : E_NOINTERFACE;
}

// ---- one area

ScriptMessages CMemoryMapItemAuto::Messages() { return ScriptMessages(*host_, CLSID_MemoryMapItemAuto, "MemoryMap"); }

// Posts the message and returns E_FAIL in one step, so a caller can return the result directly.
// Kind 3 keeps an area's codes apart from the collection's kind 2.
HRESULT CMemoryMapItemAuto::Indexed(int index) {
  Messages().Numbered(IndexedMessageCode(3, index), kAreaTexts[index]);
  return E_FAIL;
}

// Replaces all texts, so property changes not yet registered by Set are lost. Without a host only
// the handle is kept.
void CMemoryMapItemAuto::LoadFromEntry(LONG handle) {
  texts_.handle = handle;
  if (!host_) return;
  conn::ConnHost& conn = host_->Conn();
  const ULONG area = static_cast<ULONG>(handle);
  texts_.number = conn.MapAreaText(area, conn::AreaText::Number);
  texts_.name = conn.MapAreaText(area, conn::AreaText::Name);
  texts_.attribute = conn.MapAreaText(area, conn::AreaText::Attribute);
  texts_.start = conn.MapAreaText(area, conn::AreaText::Start);
  texts_.size = conn.MapAreaText(area, conn::AreaText::Size);
  texts_.options = conn.MapAreaText(area, conn::AreaText::Options);
  texts_.extra.clear();
}

std::string CMemoryMapItemAuto::GetListingLine() {
  if (!host_) return {};
  // The last address is start + size - 1: 0x1000 with size 0x100 ends at 0x10FF. Unsigned
  // arithmetic lets an area reach the top of the address range, as 0xFFFF0000 with size 0x10000
  // wraps to 0 and then to 0xFFFFFFFF.
  const ULONG last = static_cast<ULONG>(EvaluateText(*host_, texts_.start)) +
                     static_cast<ULONG>(EvaluateText(*host_, texts_.size)) - 1;
  const std::string end = host_->Conn().FormatAddress(last);
  char line[1024];
  std::snprintf(line, sizeof line, "%-5s %-10s %-10s - %-10s , %s\n", texts_.number.c_str(), texts_.name.c_str(),
                texts_.start.c_str(), end.c_str(), texts_.attribute.c_str());
  std::string text = line;
  // Longer texts than the buffer holds come out whole.
  if (text.size() + 1 >= sizeof line)
    text = texts_.number + " " + texts_.name + " " + texts_.start + " - " + end + " , " + texts_.attribute + "\n";
  return text;
}

std::string CMemoryMapItemAuto::MakeScriptBlock(int position) {
  // An area with "*" in its name is left out because put_Name would refuse that name when the
  // script runs.
  if (!host_ || texts_.name.find('*') != std::string::npos) return {};
  std::string options;
  // If the option column is not supported, options stays empty and the block has no Options line.
  if (conn::IsOptionColumnSupported(host_->Conn()))
    options = ScriptPropertyLine("Options", ShownOptions(texts_.options));
  return ScriptBlockOf(
      "MemoryMap" + std::to_string(position), "Target.MemoryMaps",
      {ScriptPropertyLine("Name", texts_.name), ScriptPropertyLine("Attribute", texts_.attribute),
       ScriptPropertyLine("StartAddress", texts_.start), ScriptPropertyLine("Size", texts_.size), options});
}

// Registers the object's texts as a new area or as a change to the one it was loaded from. Size is
// tested before start, so when both are missing the message is about the size.
HRESULT CMemoryMapItemAuto::Set() {
  if (!host_) return E_FAIL;
  conn::ConnHost& conn = host_->Conn();
  // Must come before the add, so that an entry read afterwards stems from this call and not from
  // an earlier one.
  host_->ClearNewEntry();
  if (texts_.size.empty()) return Indexed(2);
  if (texts_.start.empty()) return Indexed(1);
  if (texts_.attribute.empty()) texts_.attribute = conn::HasEramAttribute(conn) ? "eram" : "uram";
  if (texts_.options.empty()) texts_.options = "0";
  // Handles start at 1; both 0 and the -1 of a fresh object mean that no area exists yet.
  const bool isNew = texts_.handle < 1;
  const LONG own = isNew ? 0 : texts_.handle;
  HRESULT hr = E_FAIL;
  // An unnamed area is allowed and skips the check. A refused name leaves hr at E_FAIL and so
  // gives the same message as a failed add or modify.
  if (texts_.name.empty() || CheckAreaName(conn, texts_.name, own) == S_OK) {
    hr = isNew ? conn.AddMapArea(texts_.name, texts_.start, texts_.size, texts_.attribute, texts_.options)
               : conn.ModifyMapArea(static_cast<ULONG>(texts_.handle), texts_.name, texts_.start, texts_.size,
                                    texts_.attribute, texts_.options);
  }
  if (FAILED(hr)) return Indexed(0);
  const LONG entry = host_->NewEntry();
  // Takes over the handle and number of the new entry, so a second Set modifies this area instead
  // of adding another. If no entry was reported, the texts stay as they are.
  if (entry > 0) LoadFromEntry(entry);
  return S_OK;
}

HRESULT CMemoryMapItemAuto::put_Name(BSTR name) {
  if (!host_) return E_FAIL;
  // An area whose present name begins with "*" cannot be renamed by a script.
  if (!texts_.name.empty() && texts_.name[0] == '*') {
    Messages().Failure(kAreaLocked);
    return E_FAIL;
  }
  const std::string text = zo::AnsiFromBstr(name);
  // Passing the object's own handle lets an area keep its name or change just its case.
  if (!IsScriptAreaName(text) || IsNameUsedByOther(host_->Conn(), text, texts_.handle, false))
    return Messages().Refuse(kBadArgument);
  texts_.name = text;
  return S_OK;
}

HRESULT CMemoryMapItemAuto::get_Name(BSTR* name) { return CopyText(texts_.name, name); }

HRESULT CMemoryMapItemAuto::put_Attribute(BSTR attribute) {
  if (!host_) return E_FAIL;
  conn::ConnHost& conn = host_->Conn();
  // A locked map refuses every attribute change, as it does in put_Options; addresses have a finer
  // rule in PutAddress.
  if (conn::IsMemoryMapLocked(conn)) {
    Messages().Failure(kAreaLocked);
    return E_FAIL;
  }
  const std::string text = zo::AnsiFromBstr(attribute);
  if (!conn::ContainsNoCase(text, conn.AttributeNames())) return Indexed(3);
  texts_.attribute = text;
  return S_OK;
}

HRESULT CMemoryMapItemAuto::get_Attribute(BSTR* attribute) { return CopyText(texts_.attribute, attribute); }

// Shared by the start and size properties; text is the field to change and stays untouched on
// refusal. On a locked map the area's attribute decides whether it may change, and startOnly then
// still bars the size.
HRESULT CMemoryMapItemAuto::PutAddress(const VARIANT& value, std::string& text, bool size) {
  if (!host_) return E_FAIL;
  conn::ConnHost& conn = host_->Conn();
  if (conn::IsMemoryMapLocked(conn)) {
    int startOnly = 0;
    if (!conn::CanModifyArea(conn, texts_.attribute, &startOnly) || (size && startOnly)) {
      Messages().Failure(kAreaLocked);
      return E_FAIL;
    }
  }
  LONG number = 0;
  if (FAILED(host_->Evaluate(Deref(value), number))) return Messages().Refuse(kBadArgument);
  // Stores the evaluated number in the connection's address format, not the expression the script
  // passed.
  text = conn.FormatAddress(static_cast<ULONG>(number));
  return S_OK;
}

HRESULT CMemoryMapItemAuto::put_StartAddress(VARIANT start) { return PutAddress(start, texts_.start, false); }
HRESULT CMemoryMapItemAuto::put_Size(VARIANT size) { return PutAddress(size, texts_.size, true); }

// Returns the text whatever type the caller's VARIANT had, unlike get_Size, which evaluates it
// unless a string is asked for. The clear frees a string the caller may have left in it.
HRESULT CMemoryMapItemAuto::get_StartAddress(VARIANT* start) {
  if (!start) return E_POINTER;
  VariantClear(start);
  start->vt = VT_BSTR;
  start->bstrVal = zo::BstrFromAnsi(texts_.start);
  return S_OK;
}

HRESULT CMemoryMapItemAuto::get_Size(VARIANT* size) {
  if (!host_) return E_FAIL;
  return GetTextOrValue(*host_, texts_.size, size);
}

// Drops parentheses from the number text, so "(3)" gives 3. Base 0 lets strtol take the base from
// the prefix, so "0x10" gives 16. An object not yet registered has no number text and gives 0.
HRESULT CMemoryMapItemAuto::GetIndex(LONG* index) {
  if (!index) return E_POINTER;
  std::string digits;
  for (char c : texts_.number)
    if (c != '(' && c != ')') digits += c;
  *index = static_cast<LONG>(std::strtol(digits.c_str(), nullptr, 0));
  return S_OK;
}

HRESULT CMemoryMapItemAuto::Delete() {
  if (!host_) return E_FAIL;
  const HRESULT hr = host_->Conn().DeleteMapAreas({static_cast<ULONG>(texts_.handle)});
  // The failure is reported here, which is why the collection's Delete returns E_FAIL without a
  // second message.
  if (FAILED(hr)) Messages().Failure(hr);
  return hr;
}

// Accepts the texts that get_Options shows and stores their codes: "32" becomes "2". A raw code
// such as "2" is refused, and the old option stays.
HRESULT CMemoryMapItemAuto::put_Options(BSTR options) {
  if (!host_) return E_FAIL;
  if (conn::IsMemoryMapLocked(host_->Conn())) {
    Messages().Failure(kAreaLocked);
    return E_FAIL;
  }
  const std::string text = zo::AnsiFromBstr(options);
  if (text == "16")
    texts_.options = "1";
  else if (text == "32")
    texts_.options = "2";
  else if (zw::EqualNoCase(text, "Shared"))
    texts_.options = "3";
  else if (text == "--")
    texts_.options = "0";
  else
    return Indexed(4);
  return S_OK;
}

HRESULT CMemoryMapItemAuto::get_Options(BSTR* options) { return CopyText(ShownOptions(texts_.options), options); }

// ---- the collection

ScriptMessages CMemoryMapAuto::Messages() { return ScriptMessages(*host_, CLSID_MemoryMapAuto, "MemoryMaps"); }

HRESULT CMemoryMapAuto::Indexed(int index) {
  Messages().Numbered(IndexedMessageCode(2, index), kMapsTexts[index]);
  return E_FAIL;
}

// -1 gives a blank object for Add; any other handle is read from the connection. The result is
// null when no object could be made.
zc::ComPtr<zc::ComObject<CMemoryMapItemAuto>> CMemoryMapAuto::Load(LONG handle) {
  zc::ComPtr<zc::ComObject<CMemoryMapItemAuto>> item = zc::MakeObject<CMemoryMapItemAuto>();
  if (!item) return item;
  item->Attach(host_);
  // Needs the host attached above, since the texts are read through it.
  if (handle != -1) item->LoadFromEntry(handle);
  return item;
}

// Adds nothing to the map yet: the script receives a blank object, and the area comes into being
// with that object's Set.
HRESULT CMemoryMapAuto::Add(IDispatch** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  if (!host_) return E_FAIL;
  if (conn::IsMemoryMapLocked(host_->Conn())) {
    Messages().Failure(kNameInUse);
    return E_FAIL;
  }
  return HandOut(Load(-1), item);
}

HRESULT CMemoryMapAuto::Item(VARIANT key, IDispatch** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  if (!host_) return E_FAIL;
  // Works on a copy because the conversion to VT_I4 below happens in place and must not change the
  // caller's key.
  CComVariant copy(Deref(key));
  // A string key is taken as a name even if it holds digits: "2" looks for an area named 2, while
  // the number 2 looks for the area numbered 2.
  const bool byName = copy.vt == VT_BSTR;
  const std::string name = byName ? zo::AnsiFromBstr(copy.bstrVal) : std::string();
  if (!byName && FAILED(VariantChangeType(&copy, &copy, 0, VT_I4))) return Indexed(0);
  for (ULONG area : host_->Conn().MapAreas()) {
    zc::ComPtr<zc::ComObject<CMemoryMapItemAuto>> object = Load(static_cast<LONG>(area));
    if (!object) return E_OUTOFMEMORY;
    LONG index = 0;
    object->GetIndex(&index);
    // A number is matched against the area's own number, not its position in the list, and a name
    // must match in case. The first match wins, and Detach passes its reference to the caller.
    if (byName ? object->Texts().name == name : index == copy.lVal) {
      *item = object.Detach();
      return S_OK;
    }
  }
  return Indexed(byName ? 1 : 0);
}

HRESULT CMemoryMapAuto::Delete(VARIANT item) {
  if (!host_) return E_FAIL;
  if (conn::IsMemoryMapLocked(host_->Conn())) {
    Messages().Failure(kMapLocked);
    return E_FAIL;
  }
  IMemoryMap* area = nullptr;
  const HRESULT found = ObjectOfKey(
      item, [this](const VARIANT& key, IDispatch** object) { return Item(key, object); }, IID_IMemoryMap,
      reinterpret_cast<void**>(&area));
  // E_FAIL means that the lookup failed, and Item posts its own message for an unknown key. A null
  // object or one of another kind comes back as E_NOINTERFACE and is reported below.
  if (found == E_FAIL) return E_FAIL;
  if (FAILED(found)) return Indexed(2);
  const HRESULT hr = area->Delete();
  area->Release();
  return FAILED(hr) ? E_FAIL : S_OK;
}

std::string CMemoryMapAuto::BuildText(bool script) {
  std::string text;
  if (!host_) return text;
  int position = 0;
  for (ULONG area : host_->Conn().MapAreas()) {
    zc::ComPtr<zc::ComObject<CMemoryMapItemAuto>> object = Load(static_cast<LONG>(area));
    if (object) text += script ? object->MakeScriptBlock(position) : object->GetListingLine();
    // Counts skipped areas too, so variable names stay unique but may have gaps: if the second of
    // three areas has "*" in its name, the script uses MemoryMap0 and MemoryMap2.
    ++position;
  }
  return text;
}

// Needs an attached host; get_Count tests for one before calling.
size_t CMemoryMapAuto::Size() { return host_->Conn().MapAreas().size(); }

// Saved scripts begin with this call, so running one replaces the map instead of adding to it. On
// a locked map the script gets a message and no area is removed.
HRESULT CMemoryMapAuto::DeleteAll() {
  if (!host_) return E_FAIL;
  conn::ConnHost& conn = host_->Conn();
  if (conn::IsMemoryMapLocked(conn)) {
    Messages().Failure(kMapLocked);
    return E_FAIL;
  }
  return Messages().Check(conn.ClearMemoryMap());
}

}  // namespace runctl::script
