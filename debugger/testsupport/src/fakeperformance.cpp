/*
 * Imitates a performance measurement service: a list of sections, each with its own settings
 * object, which the test prepares and the code under test changes through the interface. An
 * operation typically logs itself, returns a failure injected under its own name, changes the
 * sections and then sends a notification. Sections are addressed by handles drawn from a running
 * counter, and an unknown handle usually gives 0x80049300. FakePerformanceInfoClass registers a
 * class factory for as long as it lives, so settings objects can also be created through COM.
 */
#include "debuggerfakes/fakeperformance.h"

#include <algorithm>

#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"

namespace dbgfake {

namespace {

BSTR Copy(const std::string& text) { return zo::BstrFromAnsi(text.c_str()); }

}  // namespace

// --- FakePerformanceInfo ---

LONG FakePerformanceInfo::Number(const char* name) const {
  // An absent name reads as 0, the same as a stored zero. Using find keeps the lookup from adding
  // entries.
  const auto it = numbers.find(name);
  return it == numbers.end() ? 0 : it->second;
}

std::string FakePerformanceInfo::Text(const char* name) const {
  const auto it = texts.find(name);
  return it == texts.end() ? std::string() : it->second;
}

// The property name itself becomes the key, so FileName is kept under "FileName". AddSection and
// the item getters use the same spellings, so a renamed property must be changed there as well.
#define ZELT_FAKEPERF_TEXT_BODY(Name)                \
  HRESULT FakePerformanceInfo::get_##Name(BSTR* t) { \
    if (!t) return E_POINTER;                        \
    *t = Copy(Text(#Name));                          \
    return S_OK;                                     \
  }                                                  \
  HRESULT FakePerformanceInfo::put_##Name(BSTR t) {  \
    texts[#Name] = zo::AnsiFromBstr(t);              \
    return S_OK;                                     \
  }
ZELT_FAKEPERF_TEXT_BODY(FileName)
ZELT_FAKEPERF_TEXT_BODY(FunctionName)
ZELT_FAKEPERF_TEXT_BODY(StartAddressText)
ZELT_FAKEPERF_TEXT_BODY(EndAddressText)
#undef ZELT_FAKEPERF_TEXT_BODY

HRESULT FakePerformanceInfo::Clear() {
  numbers.clear();
  texts.clear();
  counts.clear();
  // Set after the tables are emptied, or it would be wiped with them; it lets a test see that
  // Clear was called.
  numbers["Clear"] = 1;
  return S_OK;
}

HRESULT FakePerformanceInfo::GetResultValue(VARIANT* values) {
  if (!values) return E_POINTER;
  // Having no counts is S_FALSE with values untouched, so a caller must compare with S_OK before
  // reading the array.
  if (counts.empty()) return S_FALSE;
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(counts.size()));
  for (std::size_t i = 0; i < counts.size(); ++i) {
    LONG index = static_cast<LONG>(i);
    LONG value = counts[i];
    SafeArrayPutElement(array, &index, &value);
  }
  // Releases what values held before, so the caller must pass an initialised VARIANT.
  VariantClear(values);
  values->vt = VT_ARRAY | VT_I4;
  values->parray = array;
  return S_OK;
}

HRESULT FakePerformanceInfo::CopyFrom(IUnknown* other) {
  zc::ComPtr<pilothub::IPerformanceInfo> from;
  if (!other || FAILED(other->QueryInterface(pilothub::IID_IPerformanceInfo, reinterpret_cast<void**>(&from))))
    return E_INVALIDARG;
  // The tables can be reached only in another fake. A different implementation of the interface is
  // accepted but changes nothing here.
  if (auto* fake = dynamic_cast<FakePerformanceInfo*>(from.Get())) {
    numbers = fake->numbers;
    texts = fake->texts;
    counts = fake->counts;
  }
  return S_OK;
}

// Makes settings objects on behalf of its owner, to which it keeps a plain pointer without a
// reference.
class FakePerformanceInfoClass::Factory : public zc::ComClass<Factory, IClassFactory> {
 public:
  FakePerformanceInfoClass* owner = nullptr;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    // Read at each request, so a test can turn creation off and on while the class stays
    // registered.
    if (!owner || owner->refuseCreation) return E_FAIL;
    auto info = zc::MakeObject<FakePerformanceInfo>();
    // The extra reference keeps the object alive after its user releases it, so the test can still
    // inspect it.
    owner->made.push_back(zc::ComPtr<FakePerformanceInfo>(info.Get()));
    return info->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// The factory stores the address of this object, which must therefore stay in place while
// registered. COM is initialised first because registration needs it, and the owner is set before
// registering because requests may arrive from then on.
FakePerformanceInfoClass::FakePerformanceInfoClass() {
  CoInitialize(nullptr);
  auto factory = zc::MakeObject<Factory>();
  factory->owner = this;
  factory_ = factory;
  CoRegisterClassObject(pilothub::CLSID_PerformanceInfo, factory_.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                        &cookie_);
}

FakePerformanceInfoClass::~FakePerformanceInfoClass() { CoRevokeClassObject(cookie_); }

// --- FakePerformance ---

HRESULT FakePerformance::QueryInterfaceExtra(REFIID riid, void** ppv) {
  // The manager interface is handed on to a separate object and not implemented here; without a
  // manager it is reported as unsupported.
  if (riid != pilothub::IID_IManager || !manager) return E_NOINTERFACE;
  // The caller of QueryInterface receives a reference of its own and will release it.
  manager->AddRef();
  *ppv = manager;
  return S_OK;
}

// Callers compare the result with S_OK instead of using FAILED, so an injected S_FALSE also stops
// the operation.
HRESULT FakePerformance::Failure(const char* member) const {
  const auto it = failures.find(member);
  return it == failures.end() ? S_OK : it->second;
}

int FakePerformance::Count(const std::string& prefix) const {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

// kind tells what happened: 0 for an added or changed section, 1 for removal, 2 for a reading and
// 3 for cleared results. The handle is 0 when no single section is concerned. Nothing is sent
// unless the test has set notify.
void FakePerformance::Notify(LONG kind, std::uint32_t handle) {
  if (!notify) return;
  VARIANT v1, v2;
  VariantInit(&v1);
  VariantInit(&v2);
  v1.vt = VT_I4;
  v1.lVal = kind;
  v2.vt = VT_UI4;
  v2.ulVal = handle;
  notify(0x2050, v1, v2);
}

// The pointer leads into the vector, so adding or removing sections invalidates it.
FakeSection* FakePerformance::Find(std::uint32_t handle) {
  for (FakeSection& s : sections)
    if (s.handle == handle) return &s;
  return nullptr;
}

// Adds a section without logging or notifying, and leaves both to the callers. The new section is
// the last one in sections, which they rely on.
std::uint32_t FakePerformance::AddSection(SHORT areaType, const std::string& start, const std::string& end,
                                          const std::string& file, const std::string& function, LONG subModule) {
  FakeSection s;
  s.handle = nextHandle++;
  s.info = zc::ComPtr<FakePerformanceInfo>(zc::MakeObject<FakePerformanceInfo>().Get());
  SHORT id = 0;
  // Finds the lowest free id: with 0, 1 and 3 in use the search stops at 2, and the break leaves
  // id at that value. Ids of removed sections are thus reused, whereas handles keep counting up.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const FakeSection& other : sections) taken = taken || other.info->Number("Id") == id;
    if (!taken) break;
  }
  s.info->numbers = {{"AreaType", areaType}, {"SubModule", subModule}, {"Id", id}, {"Mode", measureMode ? 0 : 4}};
  s.info->texts = {
      {"StartAddressText", start}, {"EndAddressText", end}, {"FileName", file}, {"FunctionName", function}};
  // Area type 0 shows its address range, such as "1000-1FFF". Other types show "file:function", or
  // the function alone when there is no file.
  s.texts[0] = areaType == 0 ? start + "-" + end : (file.empty() ? function : file + ":" + function);
  sections.push_back(s);
  return s.handle;
}

HRESULT FakePerformance::AddMeasureItem(IUnknown* settings) {
  // Logged bare at first, so an attempt that fails below leaves just the name.
  log.push_back("AddMeasureItem");
  if (HRESULT hr = Failure("AddMeasureItem"); hr != S_OK) return hr;
  zc::ComPtr<pilothub::IPerformanceInfo> from;
  if (!settings || FAILED(settings->QueryInterface(pilothub::IID_IPerformanceInfo, reinterpret_cast<void**>(&from))))
    return E_INVALIDARG;
  // The settings are read straight from the fake's tables, so an object of another class is
  // rejected.
  auto* fake = dynamic_cast<FakePerformanceInfo*>(from.Get());
  if (!fake) return E_INVALIDARG;
  const std::uint32_t handle = AddSection(static_cast<SHORT>(fake->Number("AreaType")), fake->Text("StartAddressText"),
                                          fake->Text("EndAddressText"), fake->Text("FileName"),
                                          fake->Text("FunctionName"), fake->Number("SubModule"));
  // Completes the entry made at the top; it is still the last one because AddSection writes no
  // log.
  log.back() += " " + sections.back().texts[0] + " " + std::to_string(fake->Number("SubModule"));
  if (notifyOnAdd) Notify(0, handle);
  return S_OK;
}

HRESULT FakePerformance::ModifyMeasureItem(ULONG item, IUnknown* settings) {
  log.push_back("ModifyMeasureItem " + std::to_string(item));
  if (HRESULT hr = Failure("ModifyMeasureItem"); hr != S_OK) return hr;
  FakeSection* s = Find(item);
  if (!s) return 0x80049300;
  // Replaces all the tables, including the Id. The display text built in AddSection is held by the
  // section and stays as it was.
  s->info->CopyFrom(settings);
  Notify(0, item);
  return S_OK;
}

// Accepts one handle or a direct array of them. Any other form returns false with out emptied.
bool FakePerformance::Handles(const VARIANT& items, std::vector<std::uint32_t>& out) {
  out.clear();
  if (items.vt == VT_UI4) {
    out.push_back(items.ulVal);
    return true;
  }
  if (items.vt != (VT_ARRAY | VT_UI4) || !items.parray) return false;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(items.parray, 1, &lo);
  SafeArrayGetUBound(items.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    ULONG v = 0;
    SafeArrayGetElement(items.parray, &i, &v);
    out.push_back(v);
  }
  return true;
}

HRESULT FakePerformance::RemoveMeasureItems(VARIANT items) {
  std::vector<std::uint32_t> handles;
  // Checked before logging, so an unusable argument leaves no entry.
  if (!Handles(items, handles)) return E_INVALIDARG;
  std::string entry = "RemoveMeasureItems";
  for (std::uint32_t h : handles) entry += " " + std::to_string(h);
  log.push_back(entry);
  if (HRESULT hr = Failure("RemoveMeasureItems"); hr != S_OK) return hr;
  // Handles that match no section are passed over without an error.
  for (std::uint32_t h : handles)
    sections.erase(
        std::remove_if(sections.begin(), sections.end(), [h](const FakeSection& s) { return s.handle == h; }),
        sections.end());
  // One notification covers the whole batch.
  Notify(1, 0);
  return S_OK;
}

// Produces no figures of its own; results are whatever the test has put in the sections.
HRESULT FakePerformance::ReadMeasurement() {
  log.push_back("ReadMeasurement");
  if (HRESULT hr = Failure("ReadMeasurement"); hr != S_OK) return hr;
  Notify(2, 0);
  return S_OK;
}

HRESULT FakePerformance::RemoveAllMeasureItems() {
  log.push_back("RemoveAllMeasureItems");
  if (HRESULT hr = Failure("RemoveAllMeasureItems"); hr != S_OK) return hr;
  sections.clear();
  // Sent even when the list was already empty.
  Notify(1, 0);
  return S_OK;
}

HRESULT FakePerformance::ClearMeasureResults(VARIANT items) {
  std::vector<std::uint32_t> handles;
  if (!Handles(items, handles)) return E_INVALIDARG;
  std::string entry = "ClearMeasureResults";
  for (std::uint32_t h : handles) entry += " " + std::to_string(h);
  log.push_back(entry);
  if (HRESULT hr = Failure("ClearMeasureResults"); hr != S_OK) return hr;
  // The stored results stay as they are; the call is visible through its log entry and this single
  // notification.
  Notify(3, 0);
  return S_OK;
}

HRESULT FakePerformance::GetMeasureList(VARIANT list) {
  log.push_back("GetMeasureList");
  if (HRESULT hr = Failure("GetMeasureList"); hr != S_OK) return hr;
  // Only an array pointer passed by reference is accepted, as the handles are returned through it.
  // Its old content is overwritten without being freed.
  if (list.vt != (VT_BYREF | VT_ARRAY | VT_UI4) || !list.pparray) return E_INVALIDARG;
  *list.pparray = nullptr;
  // An empty list is S_FALSE with a null array, so callers must not ask for its bounds.
  if (sections.empty()) return S_FALSE;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(sections.size()));
  for (std::size_t i = 0; i < sections.size(); ++i) {
    LONG index = static_cast<LONG>(i);
    ULONG handle = sections[i].handle;
    SafeArrayPutElement(array, &index, &handle);
  }
  *list.pparray = array;
  return S_OK;
}

HRESULT FakePerformance::GetItemCopy(ULONG item, IUnknown** object) {
  log.push_back("GetItemCopy " + std::to_string(item));
  if (!object) return E_POINTER;
  *object = nullptr;
  if (HRESULT hr = Failure("GetItemCopy"); hr != S_OK) return hr;
  FakeSection* s = Find(item);
  if (!s) return 0x80049300;
  // The copy is independent: changing it does not affect the section until it is passed to
  // ModifyMeasureItem.
  auto copy = zc::MakeObject<FakePerformanceInfo>();
  copy->numbers = s->info->numbers;
  copy->texts = s->info->texts;
  copy->counts = s->info->counts;
  // QueryInterface takes the caller's reference; the local one ends with this function.
  return copy->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(object));
}

// Makes a getter for one value of a section. The last argument is a statement that may use s and
// value, and it runs only once the section is found. The member's name serves as its failure key,
// and these reads are not logged.
#define ZELT_FAKEPERF_ITEM(Member, Type, Get)                 \
  HRESULT FakePerformance::Member(ULONG item, Type* value) {  \
    if (!value) return E_POINTER;                             \
    if (HRESULT hr = Failure(#Member); hr != S_OK) return hr; \
    FakeSection* s = Find(item);                              \
    if (!s) return 0x80049300;                                \
    Get;                                                      \
    return S_OK;                                              \
  }
ZELT_FAKEPERF_ITEM(GetItemId, SHORT, *value = static_cast<SHORT>(s->info->Number("Id")))
ZELT_FAKEPERF_ITEM(GetItemSubModule, LONG, *value = s->info->Number("SubModule"))
ZELT_FAKEPERF_ITEM(GetItemAreaType, SHORT, *value = static_cast<SHORT>(s->info->Number("AreaType")))
ZELT_FAKEPERF_ITEM(GetItemFunctionName, BSTR, *value = Copy(s->info->Text("FunctionName")))
ZELT_FAKEPERF_ITEM(GetItemFileName, BSTR, *value = Copy(s->info->Text("FileName")))
#undef ZELT_FAKEPERF_ITEM

HRESULT FakePerformance::GetItemRange(ULONG item, LONG* start, LONG* end) {
  FakeSection* s = Find(item);
  // Null outputs get the same code as an unknown item. AddSection stores addresses only as text,
  // so both numbers read as 0 until they are set separately.
  if (!s || !start || !end) return 0x80049300;
  *start = s->info->Number("StartAddress");
  *end = s->info->Number("EndAddress");
  return S_OK;
}

HRESULT FakePerformance::ResultText(ULONG item, int column, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  FakeSection* s = Find(item);
  // column is used directly as an index below, so it has to be valid for the section's texts.
  if (!s) return 0x80049300;
  *text = Copy(s->texts[static_cast<std::size_t>(column)]);
  return S_OK;
}

HRESULT FakePerformance::StartDistribution(ULONG item, LONG parameter, LONG low, LONG high) {
  log.push_back("StartDistribution " + std::to_string(item) + " " + std::to_string(parameter) + " " +
                std::to_string(low) + " " + std::to_string(high));
  // Unlike Failure, only real errors stop here; a success code such as S_FALSE still stores the
  // settings and is then returned.
  if (FAILED(distributionSetupAnswer)) return distributionSetupAnswer;
  // The arguments are kept under existing number names, so a test can read them from the item. An
  // unknown item changes nothing, yet the prepared answer is still returned.
  if (FakeSection* s = Find(item)) {
    s->info->numbers["Count"] = parameter;
    s->info->numbers["MaxTime"] = low;
    s->info->numbers["TotalTime"] = high;
    distributionHandle = item;
  }
  return distributionSetupAnswer;
}

HRESULT FakePerformance::ReadDistribution(IUnknown** item) {
  log.push_back("ReadDistribution");
  if (!item) return E_POINTER;
  *item = nullptr;
  if (HRESULT hr = Failure("ReadDistribution"); hr != S_OK) return hr;
  // Uses the item of the last StartDistribution that found its section, and fails if that section
  // has since been removed.
  FakeSection* s = Find(distributionHandle);
  if (!s) return static_cast<HRESULT>(0x8004FF00);
  // Hands out the section's live object, not a copy as GetItemCopy does, so changes made through
  // it reach the section.
  s->info->AddRef();
  *item = static_cast<pilothub::IPerformanceInfo*>(s->info.Get());
  return S_OK;
}

HRESULT FakePerformance::GetMeasureMode(SHORT* value) {
  if (!value) return E_POINTER;
  *value = measureMode;
  return S_OK;
}

HRESULT FakePerformance::SetMeasureMode(SHORT mode) {
  log.push_back("SetMeasureMode " + std::to_string(mode));
  if (HRESULT hr = Failure("SetMeasureMode"); hr != S_OK) return hr;
  // Affects sections added from now on, since AddSection reads it when it sets their Mode.
  measureMode = mode;
  return S_OK;
}

HRESULT FakePerformance::GetTimerValueText(LONG timer, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  // Only timers 0 and 1 exist; other numbers are refused before the array is indexed.
  if (timer < 0 || timer > 1) return E_INVALIDARG;
  *text = Copy(timerTexts[timer]);
  return S_OK;
}

HRESULT FakePerformance::ClearTimer(LONG timer) {
  log.push_back("ClearTimer " + std::to_string(timer));
  // Records the request and leaves the prepared timer texts and values alone.
  return Failure("ClearTimer");
}

HRESULT FakePerformance::AddSourceLineItem(BSTR source, LONG firstLine, LONG lastLine, LONG submodule) {
  const std::string file = zo::AnsiFromBstr(source);
  log.push_back("AddSourceLineItem " + file + " " + std::to_string(firstLine) + " " + std::to_string(lastLine) + " " +
                std::to_string(submodule));
  if (HRESULT hr = Failure("AddSourceLineItem"); hr != S_OK) return hr;
  const std::uint32_t handle = AddSection(2, "", "", file, "", submodule);
  // The line numbers are not among AddSection's arguments, so they are added to the section it
  // just appended, before the notification goes out.
  sections.back().info->numbers["LineS"] = firstLine;
  sections.back().info->numbers["LineE"] = lastLine;
  if (notifyOnAdd) Notify(0, handle);
  return S_OK;
}

HRESULT FakePerformance::GetTimerValue(LONG kind, LONG, DOUBLE* value) {
  if (!value) return E_POINTER;
  // Checked before kind is used as an index; the second argument plays no part.
  if (kind < 0 || kind > 1) return E_INVALIDARG;
  *value = timerValues[kind];
  return S_OK;
}

HRESULT FakePerformance::ClearTimer(LONG kind, LONG index) {
  // The "Timer." prefix separates these entries from those of the one-argument ClearTimer, so
  // counting "ClearTimer" does not include them. No failure can be injected here.
  log.push_back("Timer.ClearTimer " + std::to_string(kind) + " " + std::to_string(index));
  return S_OK;
}

}  // namespace dbgfake
