/*
 * Turns the facts of a symbol into column text, a sort order and debugger commands for each kind
 * of row. Execute and IsCommandEnabled share FilledItem, which maps the command id, asks the row's
 * Takes whether it accepts it, and has FillDebugItem describe the symbol to a new debug item. The
 * item then runs the command or reports its state. Column numbers here must agree with the page
 * table that defines the columns.
 */
#include "symbolitems.h"

#include <algorithm>
#include <initializer_list>

#include "addin.h"
#include "addin/addin.h"
#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "win/text.h"

namespace nameview {
namespace {

constexpr CLSID kClsidDebuggerObject = zc::MakeGuid("{5C9FE314-FEBD-11D3-ADB9-00A0C960FD47}");
constexpr IID kIidDebuggerObject = zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}");

// Comparing instead of subtracting cannot overflow. Address callers cast to ULONG first, so
// 0x80000000 sorts after 0x7FFFFFFF and not before it as a negative LONG.
template <class T>
int Order(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// A text argument, or none (a null string) when empty.
VARIANT TextOrNone(const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  // The string allocated here is freed by CallFill, so the result must be passed there or cleared
  // by the caller.
  v.bstrVal = text.empty() ? nullptr : zo::BstrFromAnsi(text.c_str());
  return v;
}

// Takes over the arguments and clears them whether or not the call succeeds. A CComVariant passed
// in is copied as a plain VARIANT and clears itself again later, so it must hold a simple value
// such as a number, not a string or object.
BOOL CallFill(IDispatch* item, const char* member, std::initializer_list<VARIANT> args) {
  const HRESULT hr = zo::Invoke(item, member, DISPATCH_METHOD, args);
  for (const VARIANT& v : args) VariantClear(const_cast<VARIANT*>(&v));
  return SUCCEEDED(hr);
}

CComVariant Cookie() { return CComVariant(Addin().cookie); }

bool In(UINT id, std::initializer_list<UINT> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// A function's or label's item: the module for module-scope symbols, the name.
BOOL FillNamed(IDispatch* item, const char* member, const SymbolFacts& facts) {
  // A public symbol is sent with a null module string, so it is described by its name alone.
  return CallFill(item, member,
                  {TextOrNone(facts.kind == kPublic ? std::string() : facts.module), TextOrNone(facts.name), Cookie()});
}

}  // namespace

// Ids not listed pass through unchanged, so callers may give either an id from the left side or
// the context id itself: 39181 and 38924 both give 38924.
UINT ContextCommandOf(UINT id) {
  switch (id) {
    case 39173:
      return 39559;
    case 39175:
      return 38942;
    case 39178:
      return 38940;
    case 39179:
      return 38932;
    case 39180:
      return 38944;
    case 39181:
      return 38924;
    case 39182:
      return 38933;
    case 39183:
      return 38943;
    case 39184:
      return 38941;
    default:
      return id;
  }
}

// Expects an id already mapped by ContextCommandOf; 38924 gives 39146. Zero means there is no
// debugger command, and FilledItem then returns no item.
LONG DebugItemCommandOf(UINT contextId) {
  switch (contextId) {
    case 39559:
      return 39156;
    case 38940:
      return 39134;
    case 38942:
      return 39137;
    case 38941:
      return 39136;
    case 39584:
      return 39167;
    case 38932:
      return 39138;
    case 38933:
      return 39139;
    case 38943:
      return 39566;
    case 38944:
      return 39141;
    case 38924:
      return 39146;
    case 39142:
      return 39142;
    default:
      return 0;
  }
}

zc::ComPtr<IDispatch> NewDebugItem() {
  zc::ComPtr<IDispatch> item;
  IUnknown* object = nullptr;
  if (FAILED(CoCreateInstance(kClsidDebuggerObject, nullptr, CLSCTX_ALL, kIidDebuggerObject,
                              reinterpret_cast<void**>(&object))) ||
      !object)
    return item;
  // The object is created through its own interface and then asked for IDispatch. The first
  // reference is released either way, so the caller owns just the one in item, which stays null if
  // the query fails.
  object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(item.GetAddressOf()));
  object->Release();
  return item;
}

const char* LabelSectionName(int index) {
  static const char* const kNames[] = {"code", "code16", "data", "stack", "const", "memory", "unknown"};
  // Any index outside 0 to 6, such as -1, falls back to the last name, "unknown".
  return kNames[index >= 0 && index <= 6 ? index : 6];
}

// The numbering differs from LabelSectionName, so the two cannot be exchanged: 2 is "code" here
// but "data" there.
const char* SectionKindText(LONG kind) {
  switch (kind) {
    case 1:
      return "code16";
    case 2:
      return "code";
    case 3:
      return "const";
    case 4:
      return "data";
    default:
      return "unknown";
  }
}

// --- the base ---

int CSymbolItem::Compare(int column, const CSymbolItem& other) const {
  // Columns are compared as shown, without case. Derived rows override this for address columns,
  // where the order of the text need not be that of the numbers. Order reduces the _stricmp result
  // to -1, 0 or 1.
  return Order(_stricmp(GetColumnText(column).c_str(), other.GetColumnText(column).c_str()), 0);
}

zc::ComPtr<IDispatch> CSymbolItem::FilledItem(UINT command, LONG& debugCommand) const {
  const UINT id = ContextCommandOf(command);
  // Refusal comes before any object is created: 39181 becomes 38924, which a function row takes,
  // but CVariableSymbolItem does not, so debugCommand is 0 and no item is returned.
  debugCommand = Takes(id) ? DebugItemCommandOf(TableId(id)) : 0;
  if (!debugCommand) return zc::ComPtr<IDispatch>();
  zc::ComPtr<IDispatch> item = NewDebugItem();
  // A row that cannot make or fill its debug item neither runs nor asks.
  if (item && !FillDebugItem(item.Get())) item = nullptr;
  return item;
}

// TRUE means S_OK exactly. A failure is reported, while another success code such as S_FALSE gives
// FALSE without a message; a refused command is also silent.
BOOL CSymbolItem::Execute(UINT command) {
  LONG debugCommand = 0;
  zc::ComPtr<IDispatch> item = FilledItem(command, debugCommand);
  if (!item) return FALSE;
  const HRESULT hr = zo::Invoke(item.Get(), "ExecCommand", DISPATCH_METHOD, {CComVariant(debugCommand)});
  if (FAILED(hr)) ReportFailure(hr);
  return hr == S_OK;
}

BOOL CSymbolItem::IsCommandEnabled(UINT command) {
  LONG debugCommand = 0;
  zc::ComPtr<IDispatch> item = FilledItem(command, debugCommand);
  if (!item) return FALSE;
  LONG state = 0;
  VARIANT out;
  VariantInit(&out);
  // QueryCommand writes its answer into state through this reference. The variant owns nothing and
  // needs no clearing, but state must outlive the call. Since state starts at 0, a call that
  // writes nothing leaves the command disabled.
  out.vt = VT_BYREF | VT_I4;
  out.plVal = &state;
  return zo::Invoke(item.Get(), "QueryCommand", DISPATCH_METHOD, {CComVariant(debugCommand), out}) == S_OK &&
         state == 1;
}

// --- variables ---

std::string CVariableSymbolItem::GetColumnText(int column) const {
  switch (column) {
    case 0:
      return facts_.name;
    case 1:
      return facts_.type;
    case 2:
      // Marks symbols of any kind but kPublic.
      return facts_.kind != kPublic ? "P" : "";
    case 3:
      return FormatAddress(facts_.address);
    case 4:
      // The size goes through the address formatter too, so it is empty without the manager.
      return FormatAddress(facts_.size);
    default:
      return std::string();
  }
}

int CVariableSymbolItem::Compare(int column, const CSymbolItem& other) const {
  // Uses the numbers behind the text, unsigned, so high addresses sort last. Both rows are read
  // through Facts, so no cast to the other row's type is needed.
  if (column == 3) return Order(static_cast<ULONG>(facts_.address), static_cast<ULONG>(other.Facts().address));
  if (column == 4) return Order(static_cast<ULONG>(facts_.size), static_cast<ULONG>(other.Facts().size));
  return CSymbolItem::Compare(column, other);
}

BOOL CVariableSymbolItem::IsCommandEnabled(UINT command) {
  // Takes does not list 38940, so the base class would disable it. It is enabled here without
  // asking the debugger, but the base Execute does not carry it out.
  if (ContextCommandOf(command) == 38940) return TRUE;
  return CSymbolItem::IsCommandEnabled(command);
}

bool CVariableSymbolItem::Takes(UINT id) const { return In(id, {38932, 38933, 38942, 39559, 39584}); }

BOOL CVariableSymbolItem::FillDebugItem(IDispatch* item) const {
  return CallFill(item, "SetVariableData",
                  {TextOrNone(facts_.module), TextOrNone(facts_.function), TextOrNone(facts_.name), Cookie()});
}

// --- locals ---

std::string CLocalVariableSymbolItem::GetColumnText(int column) const {
  if (column != 3) return CVariableSymbolItem::GetColumnText(column);
  const std::string marker = zaddin::LoadAddinString(17607);
  // A negative index means no register. That and a register without a known name both lead to the
  // uncertain text below.
  const std::string reg = facts_.registerIndex < 0 ? std::string() : RegisterName(facts_.registerIndex);
  const std::string regText = reg.empty() ? std::string("uncertain<<Register>>") : reg;
  switch (facts_.kind) {
    case kStack:
      // FillVariables has already added the frame address, so this is a final address;
      // addressKnown is false when the frame could not be read.
      return facts_.addressKnown ? FormatAddress(facts_.address) : "uncertain<<Spoffset>>";
    case kRegister:
      // The marker is put only before a real register name, not before the uncertain text.
      return reg.empty() ? regText : marker + reg;
    case kRegisterRelative:
      // Address and register can be unknown independently, so each has its own replacement text.
      // With both known the parts are the address, the marker, a blank, the register name and the
      // closing bracket.
      return (facts_.addressKnown ? FormatAddress(facts_.address) : std::string("Uncertain")) + marker + " " + regText +
             ")";
    default:
      return FormatAddress(facts_.address);
  }
}

int CLocalVariableSymbolItem::Compare(int column, const CSymbolItem& other) const {
  if (column != 3) return CVariableSymbolItem::Compare(column, other);
  // Rows with equal addresses are ordered by register index, which keeps register variables
  // sharing one address value in a steady order.
  if (int c = Order(static_cast<ULONG>(facts_.address), static_cast<ULONG>(other.Facts().address))) return c;
  return Order(facts_.registerIndex, other.Facts().registerIndex);
}

// --- functions ---

std::string CFunctionSymbolItem::GetColumnText(int column) const {
  if (column != 3) return CVariableSymbolItem::GetColumnText(column);
  // An empty range shows its start alone, because an end would suggest it covers something.
  if (facts_.size == 0) return FormatAddress(facts_.address);
  return FormatAddress(facts_.address) + " - " + FormatAddress(facts_.end);
}

int CFunctionSymbolItem::Compare(int column, const CSymbolItem& other) const {
  if (column != 3) return CVariableSymbolItem::Compare(column, other);
  // Functions with the same start are ordered by their end, so the shorter one comes first.
  if (int c = Order(static_cast<ULONG>(facts_.address), static_cast<ULONG>(other.Facts().address))) return c;
  return Order(static_cast<ULONG>(facts_.end), static_cast<ULONG>(other.Facts().end));
}

bool CFunctionSymbolItem::Takes(UINT id) const {
  return In(id, {38924, 38932, 38933, 38941, 38942, 38943, 38944, 39559, 39584});
}

BOOL CFunctionSymbolItem::FillDebugItem(IDispatch* item) const { return FillNamed(item, "SetFunctionData", facts_); }

// --- labels ---

std::string CLabelSymbolItem::GetColumnText(int column) const {
  switch (column) {
    case 0:
      return facts_.name;
    case 1:
      // sectionKind is an index for LabelSectionName, not a value for SectionKindText. A label in
      // a data section with pic set shows "__pic data".
      return std::string(facts_.pic ? "__pic " : "") + LabelSectionName(facts_.sectionKind);
    case 2:
      return facts_.kind != kPublic ? "P" : "";
    case 3:
      return FormatAddress(facts_.address);
    default:
      return std::string();
  }
}

// Source, source window and disassembly only for code labels; trace only for data labels.
bool CLabelSymbolItem::Takes(UINT id) const {
  if (In(id, {38924, 38943, 38944})) return IsCode();
  // 2 is the index of "data" in LabelSectionName; reordering those names would break this test.
  if (id == 39584) return facts_.sectionKind == 2;
  return In(id, {38932, 38933, 38940, 38942, 39559});
}

BOOL CLabelSymbolItem::FillDebugItem(IDispatch* item) const { return FillNamed(item, "SetLabelData", facts_); }

// --- module sections ---

std::string CModuleSymbolItem::GetColumnText(int column) const {
  switch (column) {
    case 0:
      return facts_.name;
    case 1:
      return std::string(facts_.pic ? "__pic " : "") + facts_.sectionText;
    case 2:
      // As for functions, a size of 0 shows the start alone.
      return facts_.size == 0 ? FormatAddress(facts_.address)
                              : FormatAddress(facts_.address) + " - " + FormatAddress(facts_.end);
    case 3:
      return FormatAddress(facts_.size);
    default:
      return std::string();
  }
}

int CModuleSymbolItem::Compare(int column, const CSymbolItem& other) const {
  if (column != 2) return CSymbolItem::Compare(column, other);
  // Sections are ordered by unsigned start and then by end, not by the range text.
  if (int c = Order(static_cast<ULONG>(facts_.address), static_cast<ULONG>(other.Facts().address))) return c;
  return Order(static_cast<ULONG>(facts_.end), static_cast<ULONG>(other.Facts().end));
}

// The code commands only for code sections; trace only for data sections.
bool CModuleSymbolItem::Takes(UINT id) const {
  if (In(id, {38924, 38943, 38944, 38941, 39559})) return IsCode();
  // Tests the section's text, where labels test an index, so the spelling must stay the same as
  // the source's "data".
  if (id == 39584) return facts_.sectionText == "data";
  return In(id, {38932, 38933, 38942});
}

BOOL CModuleSymbolItem::FillDebugItem(IDispatch* item) const {
  // A section is described by its address range and not by a name, so the debug item gets
  // facts_.end unchanged even when the size is 0.
  return CallFill(item, "SetAddressMultiData", {CComVariant(facts_.address), CComVariant(facts_.end), Cookie()});
}

// --- macros ---

std::string CMacroSymbolItem::GetColumnText(int column) const {
  // Follows the two columns of the macro page, name and value; any other column gives an empty
  // text.
  switch (column) {
    case 0:
      return facts_.name;
    case 1:
      return facts_.value;
    default:
      return std::string();
  }
}

}  // namespace nameview
