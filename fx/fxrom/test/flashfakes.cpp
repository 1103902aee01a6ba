#include "flashfakes.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "mfc/coll.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "pilothub/dataobjects.h"
#include "testkit/dialogs.h"

namespace fxromtest {

namespace {

std::string Key(const std::string& section, const std::string& key) {
  std::string k = section + "/" + key;
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

class DataFactory : public zc::ComClass<DataFactory, IClassFactory> {
 public:
  explicit DataFactory(const pilothub::DataClass* c) : class_(c) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override { return class_->create(outer, riid, ppv); }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  const pilothub::DataClass* class_;
};

const IID kIidOmf = zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}");

}  // namespace

// --- common memory ---

FakeCommonMemory::~FakeCommonMemory() = default;

ULONG FakeCommonMemory::AddArea(const std::string& start, const std::string& size, const std::string& attribute,
                                LONG enable) {
  zc::ComPtr<pilothub::IMappingInfo> info;
  const pilothub::DataClass* c = pilothub::FindDataClass("MappingInfo");
  c->create(nullptr, pilothub::IID_IMappingInfo, reinterpret_cast<void**>(&info));
  CComBSTR name(attribute), s(start), z(size), a(attribute), o("");
  info->SetArea(name, s, z, a, o, 1, 1, static_cast<SHORT>(map.size()));
  info->put_Enable(enable);
  const ULONG entry = pilothub::TokenOfDataObject(info.Get());
  map.emplace_back(entry, info);
  return entry;
}

void FakeCommonMemory::ClearMap() { map.clear(); }

HRESULT FakeCommonMemory::Initialize() {
  calls.push_back("Initialize");
  return S_OK;
}
HRESULT FakeCommonMemory::Terminate() {
  calls.push_back("Terminate");
  return S_OK;
}
HRESULT FakeCommonMemory::OnDebugEvent(LONG eventId, VARIANT, VARIANT) {
  calls.push_back("OnDebugEvent " + std::to_string(eventId));
  return S_OK;
}
HRESULT FakeCommonMemory::ReadMemoryArray(LONG, LONG, LONG, VARIANT*) {
  calls.push_back("ReadMemoryArray");
  return S_OK;
}
HRESULT FakeCommonMemory::ClearMemoryCache() {
  ++cacheClears;
  return S_OK;
}
HRESULT FakeCommonMemory::GetMappingInfoList(VARIANT list) {
  if (!(list.vt & VT_BYREF) || !list.pparray) return E_INVALIDARG;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(map.size()));
  for (LONG i = 0; i < static_cast<LONG>(map.size()); ++i) SafeArrayPutElement(array, &i, &map[i].first);
  *list.pparray = array;
  return S_OK;
}
HRESULT FakeCommonMemory::GetMappingInfoInterface(ULONG entry, IUnknown** unknown) {
  *unknown = nullptr;
  for (auto& [e, info] : map)
    if (e == entry) return info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown));
  return static_cast<HRESULT>(0x80049300);
}

// --- manager ---

std::vector<ULONG> FakeManager::MessageCodes() const {
  std::vector<ULONG> codes;
  for (const auto& m : messages) codes.push_back(m.first);
  return codes;
}

HRESULT FakeManager::GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
  auto it = config.find(Key(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key)));
  *value = it == config.end() ? fallback : static_cast<LONG>(std::strtol(it->second.c_str(), nullptr, 0));
  return S_OK;
}
HRESULT FakeManager::GetConfigString(BSTR section, BSTR key, VARIANT fallback, BSTR* value) {
  auto it = config.find(Key(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key)));
  if (it != config.end()) {
    *value = zo::BstrFromAnsi(it->second);
  } else {
    *value = fallback.vt == VT_BSTR ? SysAllocString(fallback.bstrVal) : zo::BstrFromAnsi("");
  }
  return S_OK;
}
HRESULT FakeManager::GetProfileInt(BSTR, BSTR section, BSTR key, LONG fallback, LONG* value) {
  auto it = profile.find(Key(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key)));
  *value = it == profile.end() ? fallback : static_cast<LONG>(std::strtol(it->second.c_str(), nullptr, 0));
  return S_OK;
}
HRESULT FakeManager::GetProfileString(BSTR, BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  auto it = profile.find(Key(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key)));
  *value = it == profile.end() ? SysAllocString(fallback) : zo::BstrFromAnsi(it->second);
  return S_OK;
}
HRESULT FakeManager::ShowErrorMessage(LONG code, BSTR text) {
  messages.emplace_back(static_cast<ULONG>(code), zo::AnsiFromBstr(text));
  return S_OK;
}
HRESULT FakeManager::LoadResourceString(LONG id, BSTR* text) {
  *text = zo::BstrFromAnsi("text" + std::to_string(id));
  return S_OK;
}
HRESULT FakeManager::FormatAddress(LONG address, BSTR* text) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%08lx", static_cast<unsigned long>(static_cast<ULONG>(address)));
  *text = zo::BstrFromAnsi(buffer);
  return S_OK;
}
HRESULT FakeManager::get_LoadPending(SHORT* value) {
  *value = loadPending;
  return S_OK;
}
HRESULT FakeManager::put_LoadPending(SHORT value) {
  loadPending = value;
  calls.push_back("LoadPending " + std::to_string(value));
  return S_OK;
}
HRESULT FakeManager::GetTargetFamilyString(BSTR* text) {
  *text = zo::BstrFromAnsi(family);
  return S_OK;
}
HRESULT FakeManager::GetProcessorName(BSTR* text) {
  *text = zo::BstrFromAnsi(processor);
  return S_OK;
}
HRESULT FakeManager::GetTargetParameter(BSTR name, VARIANT* value) {
  calls.push_back("GetTargetParameter " + zo::AnsiFromBstr(name));
  VariantClear(value);
  value->vt = VT_I4;
  value->lVal = flashGiar;
  return S_OK;
}
HRESULT FakeManager::GetFlashSize(SHORT* value) {
  *value = flashSize;
  return S_OK;
}
HRESULT FakeManager::GetLoadFile(BSTR* path) {
  *path = zo::BstrFromAnsi(loadFile);
  return S_OK;
}
HRESULT FakeManager::Reset() {
  calls.push_back("Reset");
  return S_OK;
}
HRESULT FakeManager::GetMapAreaStart(LONG entry, BSTR* text) {
  *text = zo::BstrFromAnsi(areaStart[static_cast<ULONG>(entry)]);
  return S_OK;
}
HRESULT FakeManager::GetMapAreaSize(LONG entry, BSTR* text) {
  *text = zo::BstrFromAnsi(areaSize[static_cast<ULONG>(entry)]);
  return S_OK;
}
HRESULT FakeManager::GetMapAreaAttribute(LONG entry, BSTR* text) {
  *text = zo::BstrFromAnsi(areaAttribute[static_cast<ULONG>(entry)]);
  return S_OK;
}
HRESULT FakeManager::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == pilothub::IID_IManager || riid == pilothub::IID_ITargetCommand ||
      riid == pilothub::IID_ITargetKavelCommand || riid == pilothub::IID_IExecutionCommand ||
      riid == pilothub::IID_IMemoryCommand) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

const zo::DispatchTable& DispatchTableOf(FakeManager*) {
  using F = FakeManager;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefI2 = VT_I2 | VT_BYREF, kRefBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&F::GetConfigInt, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetConfigInt"),
          zo::Method<&F::GetConfigString, VT_BSTR, VT_BSTR, VT_VARIANT, kRefBstr>("GetConfigString"),
          zo::Method<&F::GetProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetProfileInt"),
          zo::Method<&F::GetProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, kRefBstr>("GetProfileString"),
          zo::Method<&F::ShowErrorMessage, VT_I4, VT_BSTR>("ShowErrorMessage"),
          zo::Method<&F::LoadResourceString, VT_I4, kRefBstr>("LoadResourceString"),
          zo::Method<&F::FormatAddress, VT_I4, kRefBstr>("FormatAddress"),
          zo::PropGet<&F::get_LoadPending, kRefI2>("LoadPending"),
          zo::PropPut<&F::put_LoadPending, VT_I2>("LoadPending"),
          zo::Method<&F::GetTargetFamilyString, kRefBstr>("GetTargetFamilyString"),
          zo::Method<&F::GetProcessorName, kRefBstr>("GetProcessorName"),
          zo::Method<&F::GetTargetParameter, VT_BSTR, VT_VARIANT | VT_BYREF>("GetTargetParameter"),
          zo::Method<&F::GetFlashSize, kRefI2>("GetFlashSize"),
          zo::Method<&F::GetLoadFile, kRefBstr>("GetLoadFile"),
          zo::Method<&F::Reset>("Reset"),
          zo::Method<&F::GetMapAreaStart, VT_I4, kRefBstr>("GetMapAreaStart"),
          zo::Method<&F::GetMapAreaSize, VT_I4, kRefBstr>("GetMapAreaSize"),
          zo::Method<&F::GetMapAreaAttribute, VT_I4, kRefBstr>("GetMapAreaAttribute"),
      });
  return table;
}

// --- object-file manager ---

HRESULT FakeSection::GetStartAddress(LONG* value) {
  *value = start;
  return S_OK;
}
HRESULT FakeSection::GetSize(LONG* value) {
  *value = size;
  return S_OK;
}
const zo::DispatchTable& DispatchTableOf(FakeSection*) {
  using F = FakeSection;
  static const zo::DispatchTable table("IOmfSection", zc::MakeGuid("{1D50AB01-00C3-11D4-A138-080090000179}"),
                                       {
                                           zo::Method<&F::GetStartAddress, VT_I4 | VT_BYREF>("GetStartAddress"),
                                           zo::Method<&F::GetSize, VT_I4 | VT_BYREF>("GetSize"),
                                       });
  return table;
}

HRESULT FakeOmf::GetObjectLoadMode(LONG* value) {
  *value = loadMode;
  return loadModeAnswer;
}
HRESULT FakeOmf::LoadMemoryImage(BSTR path, LONG* image) {
  calls.push_back("LoadMemoryImage " + zo::AnsiFromBstr(path));
  auto it = files.find(zo::AnsiFromBstr(path));
  if (it == files.end()) return S_FALSE;
  *image = next_++;
  images[*image] = it->second;
  return S_OK;
}
HRESULT FakeOmf::ReleaseMemoryImage(LONG image) {
  calls.push_back("ReleaseMemoryImage " + std::to_string(image));
  return images.erase(image) ? S_OK : S_FALSE;
}
HRESULT FakeOmf::GetImageSections(LONG image, LONG start, LONG length, VARIANT* value) {
  calls.push_back("GetImageSections " + std::to_string(image) + " " + std::to_string(start));
  auto it = images.find(image);
  if (it == images.end()) return S_FALSE;
  std::vector<zc::ComPtr<zc::ComObject<FakeSection>>> found;
  const unsigned long long lo = static_cast<ULONG>(start), hi = lo + static_cast<ULONG>(length);
  for (const auto& piece : it->second) {
    const unsigned long long s = std::max<unsigned long long>(piece.start, lo);
    const unsigned long long e = std::min<unsigned long long>(piece.start + piece.bytes.size(), hi);
    if (s >= e) continue;
    auto section = zc::MakeObject<FakeSection>();
    section->start = static_cast<LONG>(s);
    section->size = static_cast<LONG>(e - s);
    found.push_back(section);
  }
  VariantClear(value);
  if (found.empty()) return S_OK;
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(found.size()));
  for (LONG i = 0; i < static_cast<LONG>(found.size()); ++i) {
    IDispatch* d = found[static_cast<std::size_t>(i)].Get();
    SafeArrayPutElement(array, &i, d);
  }
  value->vt = VT_ARRAY | VT_DISPATCH;
  value->parray = array;
  return S_OK;
}
HRESULT FakeOmf::GetMemoryImageBytes(LONG image, LONG address, LONG length, LONG, LONG* start, LONG* count,
                                     VARIANT* bytes) {
  auto it = images.find(image);
  if (it == images.end()) return S_FALSE;
  std::vector<unsigned char> data;
  const ULONG a = static_cast<ULONG>(address);
  for (ULONG i = 0; i < static_cast<ULONG>(length); ++i) {
    unsigned char b = 0xFF;
    for (const auto& piece : it->second)
      if (a + i >= piece.start && a + i < piece.start + piece.bytes.size()) b = piece.bytes[a + i - piece.start];
    data.push_back(b);
  }
  *start = address;
  *count = length;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(data.size()));
  for (LONG i = 0; i < static_cast<LONG>(data.size()); ++i) SafeArrayPutElement(array, &i, &data[i]);
  VariantClear(bytes);
  bytes->vt = VT_ARRAY | VT_UI1;
  bytes->parray = array;
  return S_OK;
}
HRESULT FakeOmf::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == kIidOmf) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}
const zo::DispatchTable& DispatchTableOf(FakeOmf*) {
  using F = FakeOmf;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF;
  static const zo::DispatchTable table(
      "IOmf", kIidOmf,
      {
          zo::Method<&F::GetObjectLoadMode, kRefI4>("GetObjectLoadMode"),
          zo::Method<&F::LoadMemoryImage, VT_BSTR, kRefI4>("LoadMemoryImage"),
          zo::Method<&F::ReleaseMemoryImage, VT_I4>("ReleaseMemoryImage"),
          zo::Method<&F::GetImageSections, VT_I4, VT_I4, VT_I4, VT_VARIANT | VT_BYREF>("GetImageSections"),
          zo::Method<&F::GetMemoryImageBytes, VT_I4, VT_I4, VT_I4, VT_I4, kRefI4, kRefI4, VT_VARIANT | VT_BYREF>(
              "GetMemoryImageBytes"),
      });
  return table;
}

// --- target ---

std::vector<std::string> FlashTarget::Calls(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const auto& line : log)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

std::vector<std::string> FlashTarget::FlashCommands() const {
  std::vector<std::string> found;
  for (const auto& line : log)
    if (line.rfind("ControlFlash", 0) == 0 || line.rfind("WriteFlash", 0) == 0) found.push_back(line);
  return found;
}

CTetherCommand* FlashTarget::GetInterface(int kind) {
  if (!kinds.count(kind)) return nullptr;
  switch (kind) {
    case kTetherFlashROM:
      return static_cast<CTetherFlashROM*>(this);
    case kTetherMemory:
      return static_cast<CTetherMemory*>(this);
    case kTetherOption:
      return static_cast<CTetherOption*>(this);
    case kTetherStealClock:
      return static_cast<CTetherStealClock*>(this);
    default:
      return nullptr;
  }
}

int FlashTarget::SetFlashInfo(int kind, int external, int n, CPtrArray& startList, CPtrArray& endList, int* result) {
  log.push_back("SetFlashInfo " + std::to_string(kind) + " " + std::to_string(external) + " " + std::to_string(n));
  starts.clear();
  ends.clear();
  for (int i = 0; i < n; ++i) {
    starts.push_back(*static_cast<ULONG*>(startList[i]));
    ends.push_back(*static_cast<ULONG*>(endList[i]));
  }
  buffer.assign(static_cast<std::size_t>(bufferSize), 0xFF);
  *result = bufferSize;
  return 0;
}

int FlashTarget::ReadFlash(int offset, int length, unsigned char* data) {
  log.push_back("ReadFlash " + std::to_string(offset) + " " + std::to_string(length));
  if (offset < 0 || length < 0 || offset + length > bufferSize) return -1;
  std::copy(buffer.begin() + offset, buffer.begin() + offset + length, data);
  return readAnswer;
}

int FlashTarget::WriteFlash(int offset, int length, const unsigned char* data) {
  const std::string line = "WriteFlash " + std::to_string(offset) + " " + std::to_string(length);
  log.push_back(line);
  if (onCall) onCall(line);
  if (offset < 0 || length < 0 || offset + length > bufferSize) return -1;
  std::copy(data, data + length, buffer.begin() + offset);
  return 0;
}

int FlashTarget::GetFlashStatus(int index, int* status) {
  log.push_back("GetFlashStatus " + std::to_string(index));
  *status = protectedIndex.count(index) ? protectedIndex[index] : 0;
  return 0;
}

int FlashTarget::GetFlashStatusEx(int index, int which, int* done) {
  log.push_back("GetFlashStatusEx " + std::to_string(index) + " " + std::to_string(which));
  *done = statusExAnswer;
  return 0;
}

int FlashTarget::ControlFlash(int operation, ULONG value, CString area, TetherFlashProgress progress, void* argument) {
  std::string line = "ControlFlash " + std::to_string(operation) + " " + std::to_string(value);
  if (std::string(area.str()) == "External") line += " External";
  log.push_back(line);
  if (onCall) onCall(line);
  if (commandAnswers.count(operation) && commandAnswers[operation] < 0) return commandAnswers[operation];
  const std::size_t b = value & 0xFFFF;
  const ULONG j = value >> 16;
  const ULONG chunk = static_cast<ULONG>(bufferSize);
  switch (operation) {
    case 0:
      if (progress) progress(1, 0, argument);
      flash.clear();
      break;
    case 1:
      if (b < starts.size())
        for (ULONG a = starts[b]; a <= ends[b]; ++a) flash.erase(a);
      break;
    case 2:
    case 3:
      if (b < starts.size()) {
        for (ULONG i = 0; i < chunk; ++i) {
          const ULONG a = starts[b] + j * chunk + i;
          if (a > ends[b]) break;
          if (operation == 2) {
            flash[a] = buffer[i];
          } else {
            auto it = flash.find(a);
            buffer[i] = it == flash.end() ? 0xFF : it->second;
          }
        }
      }
      break;
    default:
      break;
  }
  return 0;
}

int FlashTarget::SetExtFlashInfo(LONG* device, LONG deviceMask, LONG* maker, LONG makerMask, short parameter) {
  std::ostringstream line;
  line << "SetExtFlashInfo " << std::hex << *device << " " << deviceMask << " " << *maker << " " << makerMask << " "
       << std::dec << parameter;
  log.push_back(line.str());
  if (extAnswer < 0) {
    if (extDeviceReply != -1) *device = extDeviceReply;
    if (extMakerReply != -1) *maker = extMakerReply;
  }
  return extAnswer;
}

int FlashTarget::WriteMemory(ULONG* address, int* length, int access, const unsigned char*) {
  log.push_back("WriteMemory " + std::to_string(*address) + " " + std::to_string(*length) + " " +
                std::to_string(access));
  return 0;
}

int FlashTarget::SetOption(int kind, CDWordArray& values) {
  std::string line = "SetOption " + std::to_string(kind);
  for (INT_PTR i = 0; i < values.GetSize(); ++i) line += " " + std::to_string(values[i]);
  log.push_back(line);
  return optionAnswers.count(kind) ? optionAnswers[kind] : optionAnswer;
}

int FlashTarget::SetStealClock(int kind, int value) {
  log.push_back("SetStealClock " + std::to_string(kind) + " " + std::to_string(value));
  if (kind == 1) stealMode = value;
  if (kind == 4) stealMode = 7;
  return 0;
}

// --- fixture ---

void FlashFixture::SetUp() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  for (const char* name : {"FlashBlockInfo", "ExternalFlashInfo"}) {
    const pilothub::DataClass* c = pilothub::FindDataClass(name);
    ASSERT_NE(c, nullptr);
    auto factory = zc::MakeObject<DataFactory>(c);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(*c->clsid, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    cookies_.push_back(cookie);
  }
  sandbox = std::make_unique<zt::Sandbox>();
  host = zc::MakeObject<dbgfake::FakeHost>();
  manager = zc::MakeObject<FakeManager>();
  omf = zc::MakeObject<FakeOmf>();
  omf->images[0];
  host->SetObject("SymStore.Omf", omf.Get());
  common = std::make_unique<FakeCommonMemory>();
  target = std::make_unique<FlashTarget>();
  fxrom::ThePartners().Connect(static_cast<zaddin::IApplication*>(host.Get()), manager.Get());
  fxrom::ThePartners().SetTarget(target.get());
  fxrom::SetProgramPathForTests("C:\\Zelt\\bin\\zelt.exe");
  fxrom::SetResourceModuleForTests(ZELT_FXROM_RES);
  object = &fxrom::TheFlashObject();
  object->m_pNextFunction = common.get();
  object->Initialize();
}

void FlashFixture::TearDown() {
  object->OnDebugEvent(0x2801, Empty(), Empty());  // the object outlives the test: forget its load
  object->Terminate();
  object->m_pNextFunction = nullptr;
  fxrom::ThePartners().SetTarget(nullptr);
  fxrom::ThePartners().Disconnect();
  fxrom::SetProgramPathForTests("");
  common.reset();
  for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
  sandbox.reset();
  CoUninitialize();
}

void FlashFixture::WriteInternal(const std::string& name, const std::string& text) {
  sandbox->writeFile("Zelt/Config/Debugger/Vorn/Tool/FlashROM/Internal/" + name, text);
}

void FlashFixture::WriteExternal(const std::string& name, const std::string& text) {
  sandbox->writeFile("Zelt/Config/Debugger/Vorn/Tool/FlashROM/External/" + name, text);
}

std::string FlashFixture::ReadExternal(const std::string& name) const {
  return sandbox->readFile("Zelt/Config/Debugger/Vorn/Tool/FlashROM/External/" + name);
}

void FlashFixture::AddSection(ULONG start, const std::vector<unsigned char>& bytes, LONG image) {
  omf->images[image].push_back(fxrom::SectionPiece{start, bytes});
}

void FlashFixture::DefineChip(const std::string& lines) {
  WriteInternal("chip.def", "version, 2.0\n[" + manager->processor + "]\n" + lines + "\n");
}

std::vector<long> FlashFixture::Notifications() const { return host->NotificationIds(); }

VARIANT I4(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT Empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

VARIANT I4Array(const std::vector<LONG>& values) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_I4;
  v.parray = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
    LONG value = values[static_cast<std::size_t>(i)];
    SafeArrayPutElement(v.parray, &i, &value);
  }
  return v;
}

VARIANT DeviceArgument(const std::string& name, LONG parameter) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  CComVariant first(name), second(parameter);
  LONG i = 0;
  SafeArrayPutElement(v.parray, &i, &first);
  i = 1;
  SafeArrayPutElement(v.parray, &i, &second);
  return v;
}

std::string HexOf(const std::vector<unsigned char>& bytes) {
  std::string text;
  char pair[3];
  for (unsigned char b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    text += pair;
  }
  return text;
}

}  // namespace fxromtest
