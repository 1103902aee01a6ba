#include "conn/partnerhost.h"

#include "conn/c1live.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>

#include "addin/addin.h"
#include "conn/liveobjects.h"
#include "conn/objectcasts.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "dbgfunc/mapentry.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/manager.h"
#include "treedesk/service.h"
#include "win/handles.h"

namespace runctl::conn {

namespace {

IDispatch* Counted(IDispatch* object) {
  if (object) object->AddRef();
  return object;
}

treedesk::IService* Files(IDispatch* d) { return static_cast<treedesk::IService*>(d); }

}  // namespace

std::vector<std::string> ArrayTexts(const VARIANT& value) {
  std::vector<std::string> texts;
  SAFEARRAY* array = (value.vt & VT_BYREF) ? (value.pparray ? *value.pparray : nullptr) : value.parray;
  if (!(value.vt & VT_ARRAY) || !array) return texts;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  VARTYPE type = VT_EMPTY;
  SafeArrayGetVartype(array, &type);
  for (LONG i = low; i <= high; ++i) {
    if (type == VT_BSTR) {
      BSTR text = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(array, &i, &text))) texts.push_back(zo::TakeText(text));
    } else {
      VARIANT element;
      VariantInit(&element);
      if (SUCCEEDED(SafeArrayGetElement(array, &i, &element)) && element.vt == VT_BSTR)
        texts.push_back(zo::AnsiFromBstr(element.bstrVal));
      VariantClear(&element);
    }
  }
  return texts;
}

namespace {

// The texts of a list the call answers as a VARIANT array; left as they
// are when the call fails.
HRESULT AskTextList(const std::function<HRESULT(VARIANT*)>& ask, std::vector<std::string>& texts) {
  VARIANT list;
  VariantInit(&list);
  const HRESULT hr = ask(&list);
  if (SUCCEEDED(hr)) texts = ArrayTexts(list);
  VariantClear(&list);
  return hr;
}

}  // namespace

PartnersConnHost::PartnersConnHost(zaddin::IApplication* app, const Partners& partners, std::function<bool()> debugMode,
                                   std::function<bool()> mapLocked)
    : app_(app),
      debugMode_(std::move(debugMode)),
      mapLocked_(std::move(mapLocked)),
      manager_(Counted(partners.manager)),
      execution_(Counted(partners.execution)),
      target_(Counted(partners.target)),
      memory_(Counted(partners.memory)),
      kavel_(Counted(partners.kavel)) {
  CComBSTR name("TreeDesk.Service");
  IDispatch* service = nullptr;
  if (app_ && SUCCEEDED(app_->get_Object(name.m_str, &service)) && service) {
    if (FAILED(service->QueryInterface(treedesk::IID_IService, reinterpret_cast<void**>(&files_)))) files_ = nullptr;
    service->Release();
  }
}

PartnersConnHost::~PartnersConnHost() {
  for (IDispatch* object : {manager_, execution_, target_, memory_, kavel_, files_})
    if (object) object->Release();
}

// ---- profiles

LONG PartnersConnHost::GetProfileInt(const std::string& profile, const std::string& section, const std::string& key,
                                     LONG fallback) {
  if (!manager_) return fallback;
  CComBSTR p(profile), s(section), k(key);
  LONG value = fallback;
  if (FAILED(AsManager(manager_)->GetProfileInt(p.m_str, s.m_str, k.m_str, fallback, &value))) return fallback;
  return value;
}

std::string PartnersConnHost::GetProfileString(const std::string& profile, const std::string& section,
                                               const std::string& key, const std::string& fallback) {
  if (!manager_) return fallback;
  CComBSTR p(profile), s(section), k(key), f(fallback);
  BSTR value = nullptr;
  if (FAILED(AsManager(manager_)->GetProfileString(p.m_str, s.m_str, k.m_str, f.m_str, &value))) {
    SysFreeString(value);
    return fallback;
  }
  return zo::TakeText(value);
}

HRESULT PartnersConnHost::WriteProfileInt(const std::string& profile, const std::string& section,
                                          const std::string& key, LONG value) {
  if (!manager_) return E_FAIL;
  CComBSTR p(profile), s(section), k(key);
  return AsManager(manager_)->WriteProfileInt(p.m_str, s.m_str, k.m_str, value);
}

HRESULT PartnersConnHost::WriteProfileString(const std::string& profile, const std::string& section,
                                             const std::string& key, const std::string& value) {
  if (!manager_) return E_FAIL;
  CComBSTR p(profile), s(section), k(key), v(value);
  return AsManager(manager_)->WriteProfileString(p.m_str, s.m_str, k.m_str, v.m_str);
}

std::string PartnersConnHost::ProfileFileName() {
  if (!manager_) return {};
  BSTR name = nullptr;
  AsManager(manager_)->GetProfileFileName(&name);
  return zo::TakeText(name);
}

void PartnersConnHost::SetProfileModified(bool modified) {
  if (manager_) AsManager(manager_)->SetProfileModified(modified ? 1 : 0);
}

void PartnersConnHost::DeleteProfileSection(const std::string& profile, const std::string& section) {
  if (!manager_) return;
  CComBSTR p(profile), s(section);
  AsManager(manager_)->DeleteProfileSection(p.m_str, s.m_str);
}

LONG PartnersConnHost::Timeout() {
  LONG seconds = 20;
  if (manager_) AsManager(manager_)->get_Timeout(&seconds);
  return seconds;
}

void PartnersConnHost::SetTimeout(LONG seconds) {
  if (manager_) AsManager(manager_)->put_Timeout(seconds);
}

void PartnersConnHost::ShowErrorMessage(LONG code, const std::string& parameter) {
  if (!manager_) return;
  CComBSTR text(parameter);
  AsManager(manager_)->ShowErrorMessage(code, text.m_str);
}

std::string PartnersConnHost::FormatAddress(ULONG address) {
  BSTR text = nullptr;
  if (!manager_ || FAILED(AsManager(manager_)->FormatAddress(static_cast<LONG>(address), &text))) {
    SysFreeString(text);
    char fallback[16];
    std::snprintf(fallback, sizeof fallback, "0x%lX", static_cast<unsigned long>(address));
    return fallback;
  }
  return zo::TakeText(text);
}

ULONG PartnersConnHost::MaxAddress() {
  LONG address = -1;
  if (manager_) AsManager(manager_)->GetMaxAddress(&address);
  return static_cast<ULONG>(address);
}

bool PartnersConnHost::LoadPending() {
  return AnswerOf(AsManager(manager_), &pilothub::IManager::get_LoadPending) != VARIANT_FALSE;
}

void PartnersConnHost::SetLoadPending(bool on) {
  if (manager_) AsManager(manager_)->put_LoadPending(on ? VARIANT_TRUE : VARIANT_FALSE);
}

// ---- processor definition

LONG ManagerConfigInt(IDispatch* manager, const std::string& section, const std::string& key, LONG fallback) {
  if (!manager) return fallback;
  CComBSTR s(section), k(key);
  LONG value = fallback;
  if (FAILED(AsManager(manager)->GetConfigInt(s.m_str, k.m_str, fallback, &value))) return fallback;
  return value;
}

LONG PartnersConnHost::ConfigInt(const std::string& section, const std::string& key, LONG fallback) {
  return ManagerConfigInt(manager_, section, key, fallback);
}

std::string PartnersConnHost::ConfigString(const std::string& section, const std::string& key,
                                           const std::string& fallback) {
  if (!manager_) return fallback;
  CComBSTR s(section), k(key), f(fallback);
  BSTR value = nullptr;
  if (FAILED(AsManager(manager_)->GetConfigString(s.m_str, k.m_str, f.m_str, &value))) {
    SysFreeString(value);
    return fallback;
  }
  return zo::TakeText(value);
}

std::vector<std::string> PartnersConnHost::ConfigKeyNames(const std::string& section) {
  if (!manager_) return {};
  CComBSTR s(section);
  std::vector<std::string> keys;
  AskTextList([&](VARIANT* names) { return AsManager(manager_)->GetConfigKeyNames(s.m_str, names); }, keys);
  return keys;
}

std::string PartnersConnHost::FirmwareFolder() {
  if (!manager_) return {};
  BSTR folder = nullptr;
  AsManager(manager_)->GetFirmwareFolder(&folder);
  return zo::TakeText(folder);
}

HRESULT PartnersConnHost::UsbUniqNames(const std::string& targetType, std::vector<std::string>& names) {
  if (!manager_) return E_FAIL;
  CComBSTR type(targetType);
  return AskTextList([&](VARIANT* list) { return AsManager(manager_)->GetUsbUniqNameArray(type.m_str, list); }, names);
}

bool PartnersConnHost::EnableConnection(LONG id) {
  LONG enabled = 0;
  return manager_ && SUCCEEDED(AsManager(manager_)->EnableConnection(static_cast<SHORT>(id), &enabled)) && enabled != 0;
}

// ---- target

bool PartnersConnHost::TargetStopped() {
  // The slot answers S_OK while the target runs.
  return execution_ && static_cast<pilothub::IExecutionCommand*>(execution_)->IsStopped() != S_OK;
}

SHORT PartnersConnHost::TargetInfoItem1() {
  return AnswerOf(AsTarget(target_), &pilothub::ITargetCommand::GetTargetInfoItem1);
}

SHORT PartnersConnHost::TargetInfoWord0() {
  return AnswerOf(AsManager(manager_), &pilothub::IManager::GetTargetInfoWord0);
}

HRESULT PartnersConnHost::KavelTargetSetting(int n, SHORT& value) {
  if (!kavel_) return E_NOINTERFACE;
  auto* kavel = static_cast<pilothub::ITargetKavelCommand*>(kavel_);
  if (n == 29) return kavel->GetPasswordCheck(&value);
  if (n == 30) return kavel->GetPodOptionMode(&value);
  return E_INVALIDARG;
}

HRESULT PartnersConnHost::ConfigFileList(const std::string& folder, std::vector<std::string>& files) {
  if (!target_) return E_NOINTERFACE;
  CComBSTR text(folder);
  return AskTextList([&](VARIANT* list) { return AsTarget(target_)->GetConfigFileList(text.m_str, list); }, files);
}

HRESULT PartnersConnHost::TargetTypeList(std::vector<std::string>& types) {
  if (!target_) return E_NOINTERFACE;
  return AskTextList([&](VARIANT* list) { return AsTarget(target_)->GetTargetTypeList(list); }, types);
}

HRESULT PartnersConnHost::CallTargetFunction(const std::string& name, LONG& value) {
  if (!target_) return E_NOINTERFACE;
  VARIANT none;
  VariantInit(&none);
  return CallNamedFunction(target_, name, none, value);
}

HRESULT PartnersConnHost::FlashAreaList(std::vector<ULONG>& numbers) {
  return LiveFlashPasswordTarget(kavel_).GetFlashAreas(numbers);
}

// ---- memory map

std::vector<ULONG> PartnersConnHost::MapAreas() {
  std::vector<ULONG> areas;
  if (memory_) AskHandleList([&](VARIANT list) { return AsMemory(memory_)->GetMappingInfoList(list); }, areas);
  return areas;
}

std::string PartnersConnHost::MapAreaText(ULONG area, AreaText which) {
  using pilothub::IMemoryCommand;
  // The memory command's member of each text, in AreaText's order.
  static constexpr HRESULT (IMemoryCommand::*kTexts[])(ULONG, BSTR*) = {
      &IMemoryCommand::GetMapAreaNumberText, &IMemoryCommand::GetMapAreaName,      &IMemoryCommand::GetMapAreaStart,
      &IMemoryCommand::GetMapAreaSize,       &IMemoryCommand::GetMapAreaAttribute, &IMemoryCommand::GetMapAreaOptions};
  const auto index = static_cast<size_t>(which);
  if (!memory_ || index >= std::size(kTexts)) return {};
  BSTR text = nullptr;
  (AsMemory(memory_)->*kTexts[index])(area, &text);
  return zo::TakeText(text);
}

bool PartnersConnHost::MapAreaEnabled(ULONG area) {
  if (!memory_) return false;
  zc::ComPtr<pilothub::IMappingInfo> info;
  LONG enable = 0;
  if (SUCCEEDED(HandedAs([&](IUnknown** handed) { return AsMemory(memory_)->GetMappingInfoInterface(area, handed); },
                         E_POINTER, info)))
    info->get_Enable(&enable);
  return enable != 0;
}

std::vector<std::string> PartnersConnHost::AttributeNames() {
  if (!memory_) return {};
  SAFEARRAY* array = nullptr;
  VARIANT names = VariantOf(VT_ARRAY | VT_BYREF | VT_BSTR, &VARIANT::pparray, &array);
  std::vector<std::string> texts;
  if (SUCCEEDED(AsMemory(memory_)->GetAttributeNameList(names))) texts = ArrayTexts(names);
  if (array) SafeArrayDestroy(array);
  return texts;
}

LONG PartnersConnHost::IsAddressInRange(ULONG start, ULONG size) {
  if (!memory_) return 0;
  return AsMemory(memory_)->IsAddressInRange(static_cast<LONG>(start), static_cast<LONG>(size)) == 1 ? 1 : 0;
}

HRESULT PartnersConnHost::AddMapArea(const std::string& name, const std::string& start, const std::string& size,
                                     const std::string& attribute, const std::string& options) {
  if (!memory_) return E_NOINTERFACE;
  TextToken n(name), s(start), z(size), a(attribute), o(options);
  return AsMemory(memory_)->AddMapArea(n.value(), s.value(), z.value(), a.value(), o.value());
}

HRESULT PartnersConnHost::ModifyMapArea(ULONG area, const std::string& name, const std::string& start,
                                        const std::string& size, const std::string& attribute,
                                        const std::string& options) {
  if (!memory_) return E_NOINTERFACE;
  TextToken n(name), s(start), z(size), a(attribute), o(options);
  return AsMemory(memory_)->ModifyMapArea(area, n.value(), s.value(), z.value(), a.value(), o.value());
}

HRESULT PartnersConnHost::DeleteMapAreas(const std::vector<ULONG>& areas) {
  if (!memory_) return E_NOINTERFACE;
  VARIANT list = UI4ListVariant(areas);
  if (list.vt == VT_EMPTY) return E_OUTOFMEMORY;
  const HRESULT hr = AsMemory(memory_)->DeleteMapArea(list);
  VariantClear(&list);
  return hr;
}

HRESULT PartnersConnHost::ClearMemoryMap() { return memory_ ? AsMemory(memory_)->ClearMemoryMap() : E_NOINTERFACE; }

HRESULT PartnersConnHost::CheckAddressRange(ULONG& start, ULONG& size) {
  if (!memory_) return E_NOINTERFACE;
  LONG address = static_cast<LONG>(start), length = static_cast<LONG>(size);
  const HRESULT hr = AsMemory(memory_)->CheckAddressRange(&address, &length);
  start = static_cast<ULONG>(address);
  size = static_cast<ULONG>(length);
  return hr;
}

HRESULT PartnersConnHost::InitializeMemoryMap() {
  return memory_ ? AsMemory(memory_)->InitializeMemoryMap() : E_NOINTERFACE;
}

bool PartnersConnHost::IsCalderDevice() {
  SHORT flag = 0;
  return target_ && SUCCEEDED(AsTarget(target_)->IsBootModeTarget(&flag)) && flag != 0;
}

HRESULT PartnersConnHost::FindMappingInfo(ULONG start, ULONG size, ULONG& area) {
  if (!memory_) return E_NOINTERFACE;
  IUnknown* found = nullptr;
  const HRESULT hr = AsMemory(memory_)->FindMappingInfo(static_cast<LONG>(start), static_cast<LONG>(size), &found);
  if (FAILED(hr) || !found) return FAILED(hr) ? hr : E_FAIL;
  area = pilothub::MapEntryToken(found);
  return S_OK;
}

void PartnersConnHost::FireNotify(LONG id, ULONG value1, ULONG value2) {
  if (!app_) return;
  VARIANT v1, v2;
  VariantInit(&v1);
  VariantInit(&v2);
  v1.vt = v2.vt = VT_UI4;
  v1.ulVal = value1;
  v2.ulVal = value2;
  LONG result = 0;
  app_->CallNotify(id, v1, v2, 0, &result);
}

// ---- file view and help

std::string PartnersConnHost::ProjectCpu() {
  if (!files_) return {};
  BSTR cpu = nullptr;
  Files(files_)->GetCPU(&cpu);
  return zo::TakeText(cpu);
}

LONG PartnersConnHost::ProjectEndianType() {
  if (!files_) return 0;
  CComBSTR project(""), configuration("");
  LONG type = 0;
  if (FAILED(Files(files_)->GetEndianType(project.m_str, configuration.m_str, &type))) return 0;
  return type;
}

HRESULT PartnersConnHost::LinkCommandFile(std::string& path) {
  if (!files_) return E_NOINTERFACE;
  CComBSTR project(""), configuration("");
  BSTR text = nullptr;
  const HRESULT hr = Files(files_)->GetLinkCommandFile(project.m_str, configuration.m_str, &text);
  path = zo::TakeText(text);
  return hr;
}

HRESULT PartnersConnHost::LinkCommandSymbol(const std::string& path, const std::string& symbol, LONG& value) {
  if (!files_) return E_NOINTERFACE;
  CComBSTR file(path), name(symbol);
  return Files(files_)->GetLinkCommandSections(file.m_str, name.m_str, &value);
}

void PartnersConnHost::ShowHelp(const std::string& topic) { zaddin::ShowCpuHelp(topic); }

}  // namespace runctl::conn
