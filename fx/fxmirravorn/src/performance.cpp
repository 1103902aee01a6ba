// The performance function object: the measurement list and its profile.
#include <strings.h>

#include <charconv>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "fxcommon/omf.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "perfvorn.h"
#include "pilothub/results.h"
#include "pilothub/services.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherPerformance.h"
#include "coveragevorn.h"
#include "win/handles.h"

namespace fxmirra {

namespace {

constexpr HRESULT kPerfNotResolved = pilothub::kRequestRefused;
constexpr HRESULT kPerfNewNotResolved = pilothub::kSettingRefused;
constexpr HRESULT kPerfBadRemoval = pilothub::kRemoveRefused;
constexpr HRESULT kPerfNotListed = pilothub::kNoSuchEntry;
constexpr HRESULT kPerfSameListed = static_cast<HRESULT>(0x80049500);
constexpr CLSID kPerfOmfSource = zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}");
constexpr CLSID kPerfOmfFunction = zc::MakeGuid("{4E762AF5-0386-11D4-A13A-080090000179}");

std::string PerfText(pilothub::IPerformanceInfo* info, HRESULT (pilothub::IPerformanceInfo::*get)(BSTR*)) {
  BSTR text = nullptr;
  (info->*get)(&text);
  std::string out = zo::TakeText(text);
  return out;
}

template <class T>
T PerfNumber(pilothub::IPerformanceInfo* info, HRESULT (pilothub::IPerformanceInfo::*get)(T*)) {
  T value{};
  (info->*get)(&value);
  return value;
}

void PerfPutText(pilothub::IPerformanceInfo* info, HRESULT (pilothub::IPerformanceInfo::*put)(BSTR),
                 const std::string& text) {
  BSTR b = fxc::NewBstr(text);
  (info->*put)(b);
  SysFreeString(b);
}

zc::ComPtr<IDispatch> PerfSymStore(REFCLSID clsid) {
  void* raw = nullptr;
  zc::ComPtr<IDispatch> object;
  if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &raw)) && raw)
    object.Attach(static_cast<IDispatch*>(raw));
  return object;
}

// A source object attached by the name, else by the part after its last "\".
zc::ComPtr<IDispatch> PerfAttachedSource(const std::string& name) {
  zc::ComPtr<IDispatch> source = PerfSymStore(kPerfOmfSource);
  if (!source) return source;
  if (zo::Invoke(source.Get(), "AttachByName", DISPATCH_METHOD, {CComVariant(name.c_str())}) == S_OK) return source;
  const std::size_t slash = name.rfind('\\');
  if (slash != std::string::npos &&
      zo::Invoke(source.Get(), "AttachByName", DISPATCH_METHOD, {CComVariant(name.substr(slash + 1).c_str())}) == S_OK)
    return source;
  return zc::ComPtr<IDispatch>();
}

}  // namespace

CPerformanceFunctionVorn& ThePerformanceFunction() {
  static CPerformanceFunctionVorn object;
  return object;
}

zc::ComPtr<pilothub::IPerformanceInfo> NewPerformanceInfo(HRESULT* answer) {
  void* raw = nullptr;
  zc::ComPtr<pilothub::IPerformanceInfo> info;
  const HRESULT hr = CoCreateInstance(pilothub::CLSID_PerformanceInfo, nullptr, CLSCTX_INPROC_SERVER,
                                      pilothub::IID_IPerformanceInfo, &raw);
  if (SUCCEEDED(hr) && raw) info.Attach(static_cast<pilothub::IPerformanceInfo*>(raw));
  if (answer) *answer = SUCCEEDED(hr) && !raw ? E_NOINTERFACE : hr;
  return info;
}

bool SamePerformanceSection(pilothub::IPerformanceInfo* a, pilothub::IPerformanceInfo* b) {
  using I = pilothub::IPerformanceInfo;
  const SHORT type = PerfNumber(a, &I::get_AreaType);
  if (type != PerfNumber(b, &I::get_AreaType) || PerfNumber(a, &I::get_SubModule) != PerfNumber(b, &I::get_SubModule))
    return false;
  switch (type) {
    case 0:
      return PerfNumber(a, &I::get_StartAddress) == PerfNumber(b, &I::get_StartAddress) &&
             PerfNumber(a, &I::get_EndAddress) == PerfNumber(b, &I::get_EndAddress);
    case 1:
      return PerfText(a, &I::get_FunctionName) == PerfText(b, &I::get_FunctionName);
    case 2:
      return PerfText(a, &I::get_FileName) == PerfText(b, &I::get_FileName) &&
             PerfNumber(a, &I::get_LineS) == PerfNumber(b, &I::get_LineS) &&
             PerfNumber(a, &I::get_LineE) == PerfNumber(b, &I::get_LineE);
    default:
      return false;
  }
}

// ---------------------------------------------------------------- the list

void CPerformanceFunctionVorn::ReleaseAll() {
  for (Entry& e : items_)
    if (e.info) zw::ReleasePointerToken(e.token);
  items_.clear();
}

pilothub::IPerformanceInfo* CPerformanceFunctionVorn::Find(ULONG token, std::size_t* index) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].info && items_[i].token == token) {
      if (index) *index = i;
      return items_[i].info.Get();
    }
  return nullptr;
}

std::size_t CPerformanceFunctionVorn::FreeIndex() const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].info) return i;
  return items_.size();
}

std::uint32_t CPerformanceFunctionVorn::Store(std::size_t index, pilothub::IPerformanceInfo* settings) {
  HRESULT made = S_OK;
  zc::ComPtr<pilothub::IPerformanceInfo> copy = NewPerformanceInfo(&made);
  if (!copy) throw std::bad_alloc();
  copy->CopyFrom(settings);
  Entry entry;
  entry.token = zw::TokenFromPointer(copy.Get());
  entry.info = copy;
  if (index == items_.size())
    items_.push_back(entry);
  else
    items_[index] = entry;
  return entry.token;
}

void CPerformanceFunctionVorn::Notify(ULONG code, ULONG item) const {
  if (ThePartners().LoadPending()) return;
  CComVariant first, second;
  first.vt = VT_UI4;
  first.ulVal = code;
  second.vt = VT_UI4;
  second.ulVal = item;
  ThePartners().Notify(0x2050, first, second);
}

CTetherPerformance* CPerformanceFunctionVorn::Performance() const {
  return ThePartners().Get<CTetherPerformance>(kTetherPerformance);
}

HRESULT CPerformanceFunctionVorn::TokensOf(const VARIANT& items, HRESULT bad, bool viaReference, bool skipZero,
                                           std::vector<ULONG>& out) const {
  out.clear();
  if (items.vt == VT_UI4) {
    out.push_back(items.ulVal);
    return S_OK;
  }
  if (!(items.vt & 0x2013)) return bad;
  SAFEARRAY* array = (items.vt & VT_BYREF) && viaReference ? (items.pparray ? *items.pparray : nullptr) : items.parray;
  if (!array) return bad;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(array, 1, &lo);
  SafeArrayGetUBound(array, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    ULONG value = 0;
    const HRESULT hr = SafeArrayGetElement(array, &i, &value);
    if (FAILED(hr)) return hr;
    if (!skipZero || value) out.push_back(value);
  }
  return S_OK;
}

// ---------------------------------------------------------------- life cycle

HRESULT CPerformanceFunctionVorn::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    refused_ = S_OK;
    available_ = ThePartners().ConfigInt("Performance", "Sensitive", 0) != 0;
    if (!available_) return S_FALSE;
    if (CTetherPerformance* performance = Performance())
      if (const int r = performance->SetPerformanceMode(1); r < 0) refused_ = fxc::TargetFailure(r);
    clockBase_ = 4;
    return S_OK;
  });
}

HRESULT CPerformanceFunctionVorn::Terminate() {
  ReleaseAll();
  available_ = true;
  refused_ = S_OK;
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::SaveProfile() {
  return fxc::Shielded([&]() -> HRESULT {
    if (!available_) return S_FALSE;
    using I = pilothub::IPerformanceInfo;
    fxc::Partners& p = ThePartners();
    LONG listed = 0;
    for (const Entry& e : items_) listed += e.info ? 1 : 0;
    p.WriteProfileInt("Performance", "MaxNum", listed);
    p.WriteProfileInt("Performance", "ClockBase", clockBase_);
    int n = 0;
    for (const Entry& e : items_) {
      if (!e.info) continue;
      I* info = e.info.Get();
      const std::string section = "PerfEntry" + std::to_string(n++);
      p.Call("DeleteProfileSection", {CComVariant(), CComVariant(section.c_str())});
      p.WriteProfileInt(section, "subMod", PerfNumber(info, &I::get_SubModule));
      p.WriteProfileInt(section, "atr", PerfNumber(info, &I::get_AreaType));
      p.WriteProfileString(section, "inAdr", PerfText(info, &I::get_StartAddressText));
      p.WriteProfileString(section, "outAdr", PerfText(info, &I::get_EndAddressText));
      p.WriteProfileString(section, "func", PerfText(info, &I::get_FunctionName));
      p.WriteProfileString(section, "srcName", PerfText(info, &I::get_FileName));
      p.WriteProfileInt(section, "firstNo", PerfNumber(info, &I::get_LineS));
      p.WriteProfileInt(section, "lastNo", PerfNumber(info, &I::get_LineE));
    }
    return S_OK;
  });
}

HRESULT CPerformanceFunctionVorn::LoadProfile() {
  return fxc::Shielded([&]() -> HRESULT {
    if (!available_) return S_FALSE;
    using I = pilothub::IPerformanceInfo;
    fxc::Partners& p = ThePartners();
    ReleaseAll();
    clockBase_ = static_cast<SHORT>(p.ProfileInt("Performance", "ClockBase", 4));
    const LONG count = p.ProfileInt("Performance", "MaxNum", 0);
    if (count <= 0 || FAILED(refused_)) return S_OK;
    HRESULT made = S_OK;
    zc::ComPtr<I> info = NewPerformanceInfo(&made);
    if (!info) return made;
    HRESULT answer = S_OK;
    for (LONG n = 0; n < count; ++n) {
      const std::string section = "PerfEntry" + std::to_string(n);
      // "MaxNum" is not trusted: the entries end at the first missing section.
      if (p.ProfileString(section, "atr", "<none>") == "<none>") break;
      const LONG type = p.ProfileInt(section, "atr", 0);
      info->Clear();
      info->put_SubModule(p.ProfileInt(section, "subMod", 0));
      info->put_AreaType(static_cast<SHORT>(type));
      PerfPutText(info.Get(), &I::put_StartAddressText, p.ProfileString(section, "inAdr", ""));
      PerfPutText(info.Get(), &I::put_EndAddressText, p.ProfileString(section, "outAdr", ""));
      PerfPutText(info.Get(), &I::put_FunctionName, p.ProfileString(section, "func", ""));
      PerfPutText(info.Get(), &I::put_FileName, p.ProfileString(section, "srcName", ""));
      info->put_LineS(p.ProfileInt(section, "firstNo", 0));
      info->put_LineE(p.ProfileInt(section, "lastNo", 0));
      if (DoAddMeasureItem(info.Get()) < 0) answer = pilothub::kSettingsNotApplied;
    }
    return answer;
  });
}

HRESULT CPerformanceFunctionVorn::OnDebugEvent(LONG id, VARIANT, VARIANT) {
  return fxc::Shielded([&]() -> HRESULT {
    if (id != 0x2013 && id != 0x2801) return S_OK;
    SAFEARRAY* array = nullptr;
    VARIANT list;
    VariantInit(&list);
    list.vt = VT_BYREF | VT_ARRAY | VT_UI4;
    list.pparray = &array;
    if (DoGetMeasureList(list) == S_OK) {
      VARIANT items;
      VariantInit(&items);
      items.vt = VT_ARRAY | VT_UI4;
      items.parray = array;
      DoClearMeasureResults(items);
    }
    if (array) SafeArrayDestroy(array);
    return S_OK;
  });
}

// ---------------------------------------------------------------- operations

HRESULT CPerformanceFunctionVorn::DoAddMeasureItem(IUnknown* settings) {
  if (FAILED(refused_)) return refused_;
  zc::ComPtr<pilothub::IPerformanceInfo> info;
  if (!settings || FAILED(settings->QueryInterface(pilothub::IID_IPerformanceInfo, reinterpret_cast<void**>(&info))) ||
      !info)
    return E_INVALIDARG;
  VARIANT refreshing;
  VariantInit(&refreshing);
  if (IDispatch* manager = ThePartners().Manager())
    zo::Invoke(manager, "LoadRefreshing", DISPATCH_PROPERTYGET, {}, &refreshing);
  const bool refresh = (refreshing.vt == VT_BOOL && refreshing.boolVal) || (refreshing.vt == VT_I2 && refreshing.iVal);
  const std::size_t index = FreeIndex();
  if (info->ResolveArea(refresh ? 1 : 0) != S_OK) {
    if (!refresh) return kPerfNotResolved;
    info->put_Mode(clockBase_);
    info->put_Id(static_cast<SHORT>(index));
    Notify(0, Store(index, info.Get()));
    return S_OK;
  }
  for (const Entry& e : items_)
    if (e.info && SamePerformanceSection(e.info.Get(), info.Get())) return kPerfSameListed;
  info->put_Id(static_cast<SHORT>(index));
  info->put_Mode(clockBase_);
  if (info->WriteSetting() < 0) return kPerfNotResolved;
  Notify(0, Store(index, info.Get()));
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoModifyMeasureItem(ULONG listed, IUnknown* settings) {
  using I = pilothub::IPerformanceInfo;
  zc::ComPtr<I> info;
  if (!settings || FAILED(settings->QueryInterface(pilothub::IID_IPerformanceInfo, reinterpret_cast<void**>(&info))) ||
      !info)
    return E_INVALIDARG;
  std::size_t index = 0;
  I* item = Find(listed, &index);
  if (!item) return kPerfNotListed;
  if (info->ResolveArea(0) != S_OK) return kPerfNewNotResolved;
  for (const Entry& e : items_)
    if (e.info && SamePerformanceSection(e.info.Get(), info.Get()))
      return e.info.Get() == item ? S_OK : kPerfSameListed;
  const LONG start = PerfNumber(item, &I::get_StartAddress), end = PerfNumber(item, &I::get_EndAddress);
  const LONG sub = PerfNumber(item, &I::get_SubModule);
  info->put_Id(static_cast<SHORT>(index));
  info->put_Mode(clockBase_);
  if (info->WriteSetting() != S_OK) {
    item->put_StartAddress(start);
    item->put_EndAddress(end);
    item->put_SubModule(sub);
    if (item->WriteSetting() != S_OK) return S_FALSE;
  }
  item->CopyFrom(info.Get());
  Notify(0, listed);
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoSetMeasureRange(ULONG item, LONG firstLine, LONG lastLine) {
  if (!ThePartners().IsStopped()) return S_FALSE;
  pilothub::IPerformanceInfo* info = Find(item);
  if (!info) return kPerfNotListed;
  if (PerfText(info, &pilothub::IPerformanceInfo::get_FileName).empty()) return dbgfunc::kNotCarriedOut;
  info->put_LineS(firstLine);
  info->put_LineE(lastLine);
  Notify(0, item);
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoAddSourceLineItem(BSTR source, LONG firstLine, LONG lastLine, LONG submodule) {
  using I = pilothub::IPerformanceInfo;
  if (!ThePartners().IsStopped()) return S_FALSE;
  if (FAILED(refused_)) return refused_;
  zc::ComPtr<IDispatch> src = PerfAttachedSource(fxc::TextOf(source));
  if (!src) return kPerfNotResolved;
  LONG start = 0, end = 0;
  zo::Invoke(src.Get(), "GetLineAddress", DISPATCH_METHOD,
             {CComVariant(firstLine), CComVariant(LONG(0)), zo::ByRef(&start)});
  zo::Invoke(src.Get(), "GetLineAddress", DISPATCH_METHOD,
             {CComVariant(lastLine), CComVariant(LONG(0)), zo::ByRef(&end)});
  HRESULT made = S_OK;
  zc::ComPtr<I> info = NewPerformanceInfo(&made);
  if (!info) return made;
  info->Clear();
  info->put_AreaType(2);
  PerfPutText(info.Get(), &I::put_FileName, fxc::TextOf(source));
  info->put_StartAddress(start);
  info->put_EndAddress(end);
  info->put_LineS(firstLine);
  info->put_LineE(lastLine);
  info->put_SubModule(submodule);
  const HRESULT hr = DoAddMeasureItem(info.Get());
  return hr < 0 ? hr : S_OK;
}

HRESULT CPerformanceFunctionVorn::DoSetMeasureMode(SHORT mode) {
  const SHORT base = mode == 0 ? 4 : 0;
  if (ThePartners().Target()) {
    for (const Entry& e : items_) {
      if (!e.info) continue;
      e.info->put_Mode(base);
      const HRESULT hr = e.info->WriteSetting();
      if (hr < 0) return hr;
    }
    clockBase_ = base;
    ThePartners().SetProfileModified();
  } else {
    clockBase_ = base;
  }
  Notify(3, 0);
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetMeasureMode(SHORT* value) { return fxc::Give(value, clockBase_ != 4 ? 1 : 0); }

HRESULT CPerformanceFunctionVorn::DoGetItemText(ULONG item, BSTR* text) {
  using I = pilothub::IPerformanceInfo;
  if (text) *text = nullptr;
  I* info = Find(item);
  if (!info) return kPerfNotListed;
  std::string out;
  switch (PerfNumber(info, &I::get_AreaType)) {
    case 0: {
      for (LONG a : {PerfNumber(info, &I::get_StartAddress), PerfNumber(info, &I::get_EndAddress)}) {
        BSTR formatted = nullptr;
        ThePartners().Call("FormatAddress", {CComVariant(a), zo::ByRef(&formatted)});
        out += (out.empty() ? "" : "-") + fxc::TextOf(formatted);
        SysFreeString(formatted);
      }
      break;
    }
    case 1: {
      const std::string file = PerfText(info, &I::get_FileName);
      out = PerfText(info, &I::get_FunctionName);
      if (!file.empty())
        if (zc::ComPtr<IDispatch> src = PerfAttachedSource(file)) {
          BSTR module = nullptr;
          if (SUCCEEDED(zo::Invoke(src.Get(), "GetModuleName", DISPATCH_METHOD, {zo::ByRef(&module)})))
            out = fxc::TextOf(module) + ":" + out;
          SysFreeString(module);
        }
      break;
    }
    case 2:
      out = PerfText(info, &I::get_FileName) + ":" + std::to_string(PerfNumber(info, &I::get_LineS)) + "-" +
            std::to_string(PerfNumber(info, &I::get_LineE));
      break;
    default:
      return dbgfunc::kNotCarriedOut;
  }
  if (PerfNumber(info, &I::get_SubModule) != 0) out += "*";
  if (text) *text = fxc::NewBstr(out);
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetItemAreaType(ULONG item, SHORT* value) {
  pilothub::IPerformanceInfo* info = Find(item);
  if (!info) return kPerfNotListed;
  if (value) info->get_AreaType(value);
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetItemSubModule(ULONG item, LONG* value) {
  pilothub::IPerformanceInfo* info = Find(item);
  if (!info) return kPerfNotListed;
  if (value) info->get_SubModule(value);
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetItemRange(ULONG item, LONG* start, LONG* end) {
  pilothub::IPerformanceInfo* info = Find(item);
  if (!info) return kPerfNotListed;
  if (start) info->get_StartAddress(start);
  if (end) info->get_EndAddress(end);
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetItemFileName(ULONG item, BSTR* text) {
  pilothub::IPerformanceInfo* info = Find(item);
  if (!info) return kPerfNotListed;
  if (text) *text = fxc::NewBstr(PerfText(info, &pilothub::IPerformanceInfo::get_FileName));
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetItemFunctionName(ULONG item, BSTR* text) {
  pilothub::IPerformanceInfo* info = Find(item);
  if (!info) return kPerfNotListed;
  if (text) *text = fxc::NewBstr(PerfText(info, &pilothub::IPerformanceInfo::get_FunctionName));
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetItemId(ULONG item, SHORT* value) {
  pilothub::IPerformanceInfo* info = Find(item);
  if (!info) return kPerfNotListed;
  if (value) info->get_Id(value);
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetItemCopy(ULONG item, IUnknown** object) {
  if (object) *object = nullptr;
  pilothub::IPerformanceInfo* info = Find(item);
  if (!info) return kPerfNotListed;
  HRESULT made = S_OK;
  zc::ComPtr<pilothub::IPerformanceInfo> copy = NewPerformanceInfo(&made);
  if (!copy) return made;
  copy->CopyFrom(info);
  if (object) *object = copy.Detach();
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetMeasureItemsOfSource(BSTR source, VARIANT list) {
  using I = pilothub::IPerformanceInfo;
  const std::string name = fxc::TextOf(source);
  zc::ComPtr<IDispatch> omf = fxc::ObjectFileManager(ThePartners());
  std::vector<ULONG> matching;
  for (const Entry& e : items_) {
    if (!e.info) continue;
    I* info = e.info.Get();
    bool belongs = false;
    switch (PerfNumber(info, &I::get_AreaType)) {
      case 0:
        if (omf) {
          BSTR at = nullptr;
          zo::Invoke(omf.Get(), "GetSourceNameAt", DISPATCH_METHOD,
                     {CComVariant(PerfNumber(info, &I::get_StartAddress)), zo::ByRef(&at)});
          belongs = fxc::TextOf(at) == name;
          SysFreeString(at);
        }
        break;
      case 1: {
        const std::string file = PerfText(info, &I::get_FileName);
        if (!file.empty()) {
          belongs = file == name;
          break;
        }
        const std::string function = PerfText(info, &I::get_FunctionName);
        zc::ComPtr<IDispatch> src = PerfAttachedSource(name);
        std::vector<std::string> functions;
        if (!src || !fxc::NameList(src.Get(), "GetFunctionNames", functions)) break;
        bool listed = false;
        for (const std::string& f : functions) listed = listed || f == function;
        zc::ComPtr<IDispatch> fn = PerfSymStore(kPerfOmfFunction);
        LONG start = 0;
        if (!listed || !fn ||
            zo::Invoke(fn.Get(), "AttachByName", DISPATCH_METHOD, {CComVariant(function.c_str())}) != S_OK ||
            FAILED(zo::Invoke(fn.Get(), "GetStartAddress", DISPATCH_METHOD, {zo::ByRef(&start)})))
          break;
        BSTR at = nullptr;
        zo::Invoke(src.Get(), "GetFunctionNameOfAddress", DISPATCH_METHOD, {CComVariant(start), zo::ByRef(&at)});
        belongs = fxc::TextOf(at) == function;
        SysFreeString(at);
        break;
      }
      case 2:
        belongs = PerfText(info, &I::get_FileName) == name;
        break;
      default:
        break;
    }
    if (belongs) matching.push_back(e.token);
  }
  (void)list;  // by value: the matching items do not reach the caller
  return matching.empty() ? S_FALSE : S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetMeasureList(VARIANT list) {
  if (FAILED(refused_)) return refused_;
  std::vector<ULONG> tokens;
  for (const Entry& e : items_)
    if (e.info) tokens.push_back(e.token);
  if (tokens.empty()) return S_FALSE;
  if (list.vt != (VT_BYREF | VT_ARRAY | VT_UI4) || !list.pparray) return E_INVALIDARG;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(tokens.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(tokens.size()); ++i) SafeArrayPutElement(array, &i, &tokens[std::size_t(i)]);
  if (*list.pparray) SafeArrayDestroy(*list.pparray);
  *list.pparray = array;
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoClearMeasureResults(VARIANT items) {
  std::vector<ULONG> tokens;
  if (HRESULT hr = TokensOf(items, pilothub::kClearRefused, true, true, tokens); hr != S_OK) return hr;
  for (ULONG token : tokens) {
    pilothub::IPerformanceInfo* info = Find(token);
    if (!info) return kPerfNotListed;
    info->ClearResult();
  }
  Notify(3, 0);
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoRemoveAllMeasureItems() {
  ReleaseAll();
  Notify(1, 0);
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoRemoveMeasureItems(VARIANT items) {
  std::vector<ULONG> tokens;
  if (HRESULT hr = TokensOf(items, kPerfBadRemoval, false, false, tokens); hr != S_OK) return hr;
  for (ULONG token : tokens) {
    std::size_t index = 0;
    if (!Find(token, &index)) return kPerfNotListed;
    zw::ReleasePointerToken(items_[index].token);
    items_[index] = Entry();
  }
  Notify(1, 0);
  return S_OK;
}

HRESULT CPerformanceFunctionVorn::DoGetTimerValueText(LONG timer, BSTR* text) {
  zc::ComPtr<IDispatch> command = ThePartners().Command(pilothub::IID_ITimerCommand);
  if (!command) return E_NOINTERFACE;
  return zo::Invoke(command.Get(), "GetTimerValueText", DISPATCH_METHOD,
                    {CComVariant(timer), CComVariant(LONG(1)), zo::ByRef(text)});
}

HRESULT CPerformanceFunctionVorn::DoSetTimerClock(SHORT clockKind) {
  zc::ComPtr<IDispatch> command = ThePartners().Command(pilothub::IID_ITimerCommand);
  if (!command) return E_NOINTERFACE;
  return zo::Invoke(command.Get(), "SetTimerClock", DISPATCH_METHOD,
                    {CComVariant(LONG(1)), CComVariant(LONG(clockKind))});
}

HRESULT CPerformanceFunctionVorn::DoGetTimerClock(SHORT* value) {
  zc::ComPtr<IDispatch> command = ThePartners().Command(pilothub::IID_ITimerCommand);
  if (!command) return E_NOINTERFACE;
  return zo::Invoke(command.Get(), "GetTimerClock", DISPATCH_METHOD, {CComVariant(LONG(1)), zo::ByRef(value)});
}

HRESULT CPerformanceFunctionVorn::DoClearTimer(LONG timer) {
  zc::ComPtr<IDispatch> command = ThePartners().Command(pilothub::IID_ITimerCommand);
  if (!command) return E_NOINTERFACE;
  return zo::Invoke(command.Get(), "ClearTimer", DISPATCH_METHOD, {CComVariant(timer), CComVariant(LONG(1))});
}

}  // namespace fxmirra
