/*
 * Combines source, function and line lookups from SymStore with the executed state held by the
 * coverage command, and turns them into line states, counts and rates. Attach has to run first,
 * since it supplies the application, the coverage command and the interfaces reached from it;
 * until then RangeExecuted and IsMapped answer false and MaxAddress -1. A rate query creates its
 * own place objects, resolves a name to a line range, each line to an address and that address to
 * an executed state. What lasts between calls is the attached pointers, the source list and the
 * display form.
 */
#include "model.h"

#include <cstdlib>
#include <cstring>

#include "com/objbase.h"
#include "dbgfunc/mapentry.h"
#include "dbgwin/arrays.h"
#include "dbgwin/errors.h"
#include "dbgwin/connect.h"
#include "dbgwin/profile.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "symstore/iomf.h"

namespace reachview {

namespace {

template <class I>
zc::ComPtr<I> Make(const CLSID& clsid, const IID& iid) {
  zc::ComPtr<I> object;
  if (FAILED(
          CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(object.GetAddressOf()))))
    object = nullptr;
  return object;
}

// A text member by name: S_OK with the text.
HRESULT TextByName(IDispatch* object, const char* member, std::initializer_list<VARIANT> in, std::string& out) {
  BSTR text = nullptr;
  std::vector<VARIANT> args(in);
  VARIANT ref;
  VariantInit(&ref);
  // The text returns through a by-reference BSTR appended after the inputs, so it has to be the
  // member's last parameter. The string belongs to this function and is freed on success and
  // failure alike.
  ref.vt = VT_BYREF | VT_BSTR;
  ref.pbstrVal = &text;
  args.push_back(ref);
  DISPID id = 0;
  HRESULT hr = zo::GetDispId(object, member, &id);
  if (SUCCEEDED(hr)) hr = zo::Invoke(object, id, DISPATCH_METHOD, args.data(), args.size());
  // S_FALSE leaves out untouched although SUCCEEDED accepts it, which is why LoadSourceList also
  // tests for an empty program name.
  if (hr == S_OK && text) out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return hr;
}

std::vector<std::string> BstrArray(const VARIANT& v) {
  std::vector<std::string> names;
  // An empty variant or another type gives no names rather than an error. The array stays with the
  // caller, who clears the variant.
  if (v.vt != (VT_ARRAY | VT_BSTR) || !v.parray) return names;
  names = dbgwin::ReadNameArray(v.parray);
  return names;
}

}  // namespace

// Built on the first call and kept until static destruction, so Detach is what lets go of the
// interface pointers earlier.
CoverageModel& SharedModel() {
  static CoverageModel model;
  return model;
}

float CoverageRate(int executed, int total) {
  if (total <= 0) return 0.0f;
  // The casts come before the division, which would otherwise truncate to 0: 3 of 8 gives 37.5.
  return static_cast<float>(executed) / static_cast<float>(total) * 100.0f;
}

std::vector<short> NoticeWindowNumbers(const std::string& text) {
  std::vector<short> numbers;
  std::size_t at = 0;
  // The test is <= so that an empty last part still takes a turn; it adds nothing, and at then
  // becomes size + 1, which ends the loop.
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    const std::string part = text.substr(at, comma - at);
    char* end = nullptr;
    const long value = std::strtol(part.c_str(), &end, 0);
    // An unmoved end pointer means no digits were read. "2, 0x10,x" gives 2 and 16, and "010"
    // gives 8 because base 0 reads a leading zero as octal.
    if (end != part.c_str()) numbers.push_back(static_cast<short>(value));
    at = comma + 1;
  }
  return numbers;
}

void CoverageModel::Attach(zaddin::IApplication* app, pilothub::ICoverageCommand* coverage) {
  app_ = app;
  coverage_ = coverage;
  manager_ = dbgwin::ManagerOf(coverage);
  // Dropped before the query so that an interface from an earlier Attach does not remain when the
  // new command has no manager.
  memory_ = nullptr;
  if (manager_)
    manager_->QueryInterface(pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(memory_.GetAddressOf()));
}

// The application pointer is not counted, so it must stay valid from Attach until this call. The
// display form is kept.
void CoverageModel::Detach() {
  memory_ = nullptr;
  manager_ = nullptr;
  coverage_ = nullptr;
  app_ = nullptr;
  sources_.clear();
}

zc::ComPtr<symstore::IOmfSource> CoverageModel::NewSource() {
  return Make<symstore::IOmfSource>(symstore::CLSID_OmfSource, symstore::IID_IOmfSource);
}
zc::ComPtr<symstore::IOmfSection> CoverageModel::NewSection() {
  return Make<symstore::IOmfSection>(symstore::CLSID_OmfSection, symstore::IID_IOmfSection);
}
zc::ComPtr<symstore::IOmfFunction> CoverageModel::NewFunction() {
  return Make<symstore::IOmfFunction>(symstore::CLSID_OmfFunction, symstore::IID_IOmfFunction);
}
zc::ComPtr<symstore::IOmfModule> CoverageModel::NewModule() {
  return Make<symstore::IOmfModule>(symstore::CLSID_OmfModule, symstore::IID_IOmfModule);
}

zc::ComPtr<IDispatch> CoverageModel::Omf() const {
  zc::ComPtr<IDispatch> omf;
  if (!dbgwin::LookupObject(app_, "SymStore.Omf", symstore::IID_IOmf, reinterpret_cast<void**>(omf.GetAddressOf())))
    omf = nullptr;
  return omf;
}

bool CoverageModel::LoadSourceList() {
  // Cleared before anything can fail, so a false return leaves an empty list and not the previous
  // program's names.
  sources_.clear();
  zc::ComPtr<IDispatch> omf = Omf();
  if (!omf) return false;
  std::string program;
  if (FAILED(TextByName(omf.Get(), "GetFileName", {}, program)) || program.empty()) return false;
  VARIANT names;
  VariantInit(&names);
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &names;
  const HRESULT hr = zo::Invoke(omf.Get(), "GetSourceNames", DISPATCH_METHOD, {ref});
  // An answer left empty is accepted and gives a list of the program alone; a successful call with
  // any other type than a string array is reported and refused.
  if (SUCCEEDED(hr) && names.vt != VT_EMPTY && names.vt != (VT_ARRAY | VT_BSTR)) {
    VariantClear(&names);
    ShowError(E_INVALIDARG);
    return false;
  }
  sources_.push_back(program);
  for (std::string& name : BstrArray(names)) sources_.push_back(std::move(name));
  VariantClear(&names);
  return true;
}

bool CoverageModel::FunctionsOfSource(const std::string& source, std::vector<std::string>& list) const {
  list.clear();
  zc::ComPtr<IDispatch> omf = Omf();
  if (!omf) return false;
  std::string module;
  CComVariant name(source.c_str());
  // The result is not tested: on failure the module name stays empty and AttachByName below
  // decides.
  TextByName(omf.Get(), "GetModuleNameOfSource", {name}, module);
  zc::ComPtr<symstore::IOmfModule> object = NewModule();
  if (!object) return false;
  list.push_back(source);
  CComBSTR moduleName(module.c_str());
  // Still true when no module can be attached; the list then holds just the source.
  if (object->AttachByName(moduleName) != S_OK) return true;
  VARIANT names;
  VariantInit(&names);
  if (object->GetFunctionNames(&names) == S_OK)
    for (std::string& f : BstrArray(names)) list.push_back(std::move(f));
  VariantClear(&names);
  return true;
}

bool CoverageModel::InProgramSection(symstore::IOmfSection* section, LONG address) const {
  // The section object is moved to the address first, because IsProgram answers for wherever it is
  // attached. Comparing with S_OK matters, as S_FALSE would pass SUCCEEDED.
  return section && section->AttachByAddress(address) == S_OK && section->IsProgram() == S_OK;
}

bool CoverageModel::RangeExecuted(DWORD start, DWORD size) const {
  if (!coverage_) return false;
  SHORT reached = 0;
  // A failed query reads as not executed, so it lowers a rate instead of stopping the count.
  if (coverage_->GetCoverageRange(static_cast<LONG>(start), static_cast<LONG>(size), &reached) != S_OK) return false;
  return reached != 0;
}

bool CoverageModel::IsMapped(DWORD start, DWORD size) const {
  if (!memory_) return false;
  IUnknown* found = nullptr;
  if (memory_->FindMappingInfo(static_cast<LONG>(start), static_cast<LONG>(size), &found) != S_OK) return false;
  BSTR text = nullptr;
  const HRESULT hr = memory_->GetMapAreaAttribute(pilothub::MapEntryToken(found), &text);
  const std::string attribute = zo::AnsiFromBstr(text);
  SysFreeString(text);
  // A leading "*" in the attribute text means not mapped; an empty text from a successful call
  // counts as mapped.
  return SUCCEEDED(hr) && attribute.compare(0, 1, "*") != 0;
}

std::string CoverageModel::FormatAddressText(DWORD address) const {
  std::string text;
  BSTR b = nullptr;
  if (manager_ && SUCCEEDED(manager_->FormatAddress(static_cast<LONG>(address), &b)) && b) text = zo::AnsiFromBstr(b);
  SysFreeString(b);
  return text;
}

LONG CoverageModel::MaxAddress() const {
  LONG max = -1;
  if (!manager_ || FAILED(manager_->GetMaxAddress(&max))) return -1;
  return max;
}

bool CoverageModel::LineRange(const std::string& sourceName, const std::string& scope, LONG& first, LONG& last,
                              zc::ComPtr<symstore::IOmfSource>* attached) const {
  first = last = 0;
  zc::ComPtr<symstore::IOmfSource> source = NewSource();
  CComBSTR name(sourceName.c_str());
  if (!source || source->AttachByName(name) != S_OK) return false;
  if (scope == sourceName) {
    source->GetFirstLine(&first);
    source->GetLastLine(&last);
  } else {
    zc::ComPtr<symstore::IOmfFunction> function = ScopeFunction(source.Get(), scope);
    if (!function) return false;
    FunctionLines(source.Get(), function.Get(), first, last);
  }
  // A function's end address can belong to an earlier line than its start: 40 and 32 become 32 to
  // 40.
  if (last < first) std::swap(first, last);
  // Handed over only on success, already attached to the source, which spares the caller a second
  // lookup.
  if (attached) *attached = source;
  return true;
}

zc::ComPtr<symstore::IOmfFunction> CoverageModel::ScopeFunction(symstore::IOmfSource* source,
                                                                const std::string& scope) {
  LONG scopeValue = 0;
  source->GetFirstCodeAddress(&scopeValue);
  zc::ComPtr<symstore::IOmfFunction> function = NewFunction();
  CComBSTR f(scope.c_str());
  if (!function || function->AttachByQualifiedName(f, scopeValue) != S_OK) return nullptr;
  return function;
}

void CoverageModel::FunctionLines(symstore::IOmfSource* source, symstore::IOmfFunction* function, LONG& first,
                                  LONG& last) {
  LONG start = 0, end = 0;
  function->GetStartAddress(&start);
  function->GetEndAddress(&end);
  // Each call may hand back a counted object that is not needed here. It is released at once and
  // the pointer reset, so a second call that writes nothing cannot cause a double release.
  IDispatch* other = nullptr;
  // The results are ignored, so first and last keep the caller's values on failure. Callers start
  // them at 0, which CoverageOfSource takes as no range.
  source->GetLineOfAddress(start, &first, &other);
  if (other) other->Release();
  other = nullptr;
  source->GetLineOfAddress(end, &last, &other);
  if (other) other->Release();
}

CoverageModel::LineState CoverageModel::ListingLine(symstore::IOmfSource* source, symstore::IOmfSection* section,
                                                    LONG line) const {
  LineState state;
  LONG count = 0;
  if (!source || FAILED(source->GetStatementCount(line, &count))) return state;
  for (LONG i = 0; i < count; ++i) {
    LONG address = 0, size = 0;
    if (source->GetLineAddress(line, i, &address) != S_OK || !InProgramSection(section, address)) continue;
    if (source->GetStatementLength(line, i, &size) != S_OK || size == 0) continue;
    state.hasCode = true;
    // One executed statement marks the line, and further range queries are then skipped. With
    // statement 0 not reached and statement 1 reached, this gives executed while Statement0Line
    // does not.
    if (!state.executed && RangeExecuted(static_cast<DWORD>(address), static_cast<DWORD>(size))) state.executed = true;
  }
  return state;
}

CoverageModel::LineState CoverageModel::Statement0Line(symstore::IOmfSource* source, symstore::IOmfSection* section,
                                                       LONG line) const {
  LineState state;
  LONG address = 0, size = 0;
  if (!source || source->GetLineAddress(line, 0, &address) != S_OK || !InProgramSection(section, address)) return state;
  // Set before the length is known, so unlike in ListingLine a statement of length 0 still counts
  // as code.
  state.hasCode = true;
  source->GetStatementLength(line, 0, &size);
  state.executed = RangeExecuted(static_cast<DWORD>(address), static_cast<DWORD>(size));
  return state;
}

CoverageRecord CoverageModel::CoverageOfSource(const std::string& sourceName, const std::string& scope) const {
  CoverageRecord record;
  zc::ComPtr<symstore::IOmfSource> source = NewSource();
  CComBSTR name(sourceName.c_str());
  if (!source || source->AttachByName(name) != S_OK) return record;
  if (scope == sourceName) {
    LONG first = 0, last = 0;
    source->GetFirstLine(&first);
    source->GetLastLine(&last);
    // Unlike LineRange, a reversed pair is not swapped here but gives an empty record with rate 0.
    if (first == 0 || last < first) return record;
    zc::ComPtr<symstore::IOmfSection> section = NewSection();
    if (!section) return record;
    for (LONG line = first; line <= last; ++line) {
      const LineState state = Statement0Line(source.Get(), section.Get(), line);
      // The flags add as 0 or 1, and executed is set only together with hasCode, so it cannot
      // exceed the total. Five lines with code on three, two of them reached, give 2 of 3, about
      // 66.7.
      record.total += state.hasCode;
      record.executed += state.executed;
    }
  } else {
    zc::ComPtr<symstore::IOmfFunction> function = ScopeFunction(source.Get(), scope);
    if (!function) return record;
    LONG first = 0, last = 0;
    FunctionLines(source.Get(), function.Get(), first, last);
    if (first == 0 || last < first) return record;
    for (LONG line = first; line <= last; ++line) {
      LONG address = 0, length = 0;
      if (source->GetLineAddress(line, 0, &address) != S_OK) continue;
      // There is no section test for a function, so a line counts as soon as its statement 0 has
      // an address.
      ++record.total;
      source->GetStatementLength(line, 0, &length);
      record.executed += RangeExecuted(static_cast<DWORD>(address), static_cast<DWORD>(length));
    }
  }
  record.rate = CoverageRate(record.executed, record.total);
  return record;
}

bool CoverageModel::RefreshAllowed() const {
  if (!manager_) return false;
  if (manager_->IsStopped() != S_OK) return true;
  return dbgwin::ConfigInt(manager_.Get(), "Coverage", "UpdateRun", 0) != 0;
}

bool CoverageModel::NotifyOtherWindows(short ask) const {
  // Without an application there is nobody to ask, which counts as consent.
  if (!app_) return true;
  const std::string text = dbgwin::ConfigString(manager_.Get(), "Coverage", "NoticeWindow", "");
  for (short number : NoticeWindowNumbers(text)) {
    VARIANT v1, v2;
    VariantInit(&v1);
    VariantInit(&v2);
    v1.vt = v2.vt = VT_I2;
    v1.iVal = number;
    v2.iVal = ask;
    // Preset to TRUE, so a receiver that leaves the result alone agrees.
    LONG result = TRUE;
    // The first failure or refusal ends the round: with windows 3 and 5, a refusal by 3 means 5 is
    // never asked, while windows asked earlier have already been notified.
    if (FAILED(app_->CallNotify(kNotifyOtherWindow, v1, v2, 0, &result)) || !result) return false;
  }
  return true;
}

void CoverageModel::ShowError(HRESULT hr, const char* parameter) const {
  dbgwin::ReportServerError(manager_.Get(), hr, kErrorBase, parameter);
}

}  // namespace reachview
