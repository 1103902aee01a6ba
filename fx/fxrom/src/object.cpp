// The object's life cycle, its notifications, the map it reads through the
// common memory function object and the module's partners.
#include <algorithm>
#include <cctype>
#include <strings.h>

#include "flashfunction.h"
#include "fxcommon/flashareas.h"
#include "fxcommon/memorymap.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "res/res.h"
#include "addin/interfaces.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "win/module.h"

namespace fxrom {

LONG g_FlashThreadResult = 0;
HANDLE g_FlashThreadDone{};

namespace {

std::string g_programPath;
std::string g_resourcePath;
HINSTANCE g_resources{};

const fxc::ExtendedFunctionEntry kFlashExtendedFunctions[] = {
    {"MemoryReadDisasm", 0},
    {"GetMemoryReadDisasmFlag", 1},
    {"SetMemoryReadDisasmFlag", 2},
};

std::string LowerText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

fxc::Partners& ThePartners() {
  static fxc::Partners partners;
  return partners;
}

CMemoryFunctionFlash& TheFlashObject() {
  static CMemoryFunctionFlash object;
  return object;
}

void SetProgramPathForTests(const std::string& path) { g_programPath = path; }

void SetResourceModuleForTests(const std::string& path) {
  g_resourcePath = path;
  g_resources = HINSTANCE();
}

HINSTANCE ResourceModule() {
  if (g_resources) return g_resources;
  if (!g_resourcePath.empty()) {
    g_resources = LoadLibraryExA(g_resourcePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  } else {
    HMODULE self = GetModuleHandleA("FxRom.DLL");
    if (self) g_resources = zres::LoadResourceModule(self);
  }
  return g_resources;
}

std::string ProgramPathOfInstallation() {
  if (!g_programPath.empty()) return g_programPath;
  char buffer[1024] = {};
  GetModuleFileNameA(HMODULE(), buffer, sizeof buffer);
  return buffer;
}

std::string BlockText(pilothub::IFlashBlockInfo* block, int which) {
  BSTR text = nullptr;
  if (!block) return std::string();
  switch (which) {
    case 0:
      block->get_StartAddress(&text);
      break;
    case 1:
      block->get_EndAddress(&text);
      break;  // the size text
    case 2:
      block->GetBlockText(0, &text);
      break;
    case 3:
      block->GetBlockText(1, &text);
      break;
    default:
      block->get_Name(&text);
      break;
  }
  return zo::TakeText(text);
}

LONG BlockState(pilothub::IFlashBlockInfo* block) {
  LONG state = 0;
  if (block) block->get_Size(&state);  // the block's protection state
  return state;
}

void ParseDeviceArgument(const VARIANT& argument, std::string& name, LONG& parameter) {
  name.clear();
  parameter = 0;
  if (argument.vt != (VT_ARRAY | VT_VARIANT) || !argument.parray) return;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(argument.parray, 1, &lo);
  SafeArrayGetUBound(argument.parray, 1, &hi);
  if (hi - lo + 1 != 2) return;
  CComVariant first, second;
  SafeArrayGetElement(argument.parray, &lo, &first);
  LONG next = lo + 1;
  SafeArrayGetElement(argument.parray, &next, &second);
  if (first.vt == VT_BSTR) name = fxc::TextOf(first.bstrVal);
  parameter = static_cast<LONG>(static_cast<USHORT>(fxc::Payload(second)));
}

CMemoryFunctionFlash::CMemoryFunctionFlash() = default;
CMemoryFunctionFlash::~CMemoryFunctionFlash() = default;

HRESULT CMemoryFunctionFlash::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    m_pCommonMemory = nullptr;
    m_FlashBufferSize = 0;
    m_pProgressDialog = nullptr;
    m_pSelectedChip = nullptr;
    g_FlashThreadResult = 0;
    m_CompareCheck = ThePartners().Manager() ? ThePartners().ConfigInt("FlashMemory", "CompareCheck", 1) : 1;
    m_LoadFlashActive = FALSE;
    m_pCommonMemory = static_cast<CMemoryFunction*>(m_pNextFunction);
    m_SuspendLock = FALSE;
    m_FlashInfoSuspended = FALSE;
    m_Warn8Bit = TRUE;
    return m_pNextFunction ? m_pNextFunction->Initialize() : pilothub::kNotHandled;
  });
}

HRESULT CMemoryFunctionFlash::Terminate() {
  DropAllChipInfos();
  ReleaseExternalFlashList();
  m_pCommonMemory = nullptr;
  m_FlashBufferSize = 0;
  m_pProgressDialog = nullptr;
  m_pSelectedChip = nullptr;
  m_LoadFlashActive = FALSE;
  m_Warn8Bit = TRUE;
  m_ProgressTrail.clear();
  m_ProgressUpper = 0;
  return m_pNextFunction ? m_pNextFunction->Terminate() : pilothub::kNotHandled;
}

HRESULT CMemoryFunctionFlash::SaveProfile() {
  m_pSelectedChip = nullptr;
  return m_pNextFunction ? m_pNextFunction->SaveProfile() : pilothub::kNotHandled;
}

HRESULT CMemoryFunctionFlash::LoadProfile() {
  m_pSelectedChip = nullptr;
  return m_pNextFunction ? m_pNextFunction->LoadProfile() : pilothub::kNotHandled;
}

HRESULT CMemoryFunctionFlash::GetExtendedFunctionID(BSTR name, LONG* id) {
  return fxc::LookUpExtendedFunction(kFlashExtendedFunctions, 3, name, id);
}

HRESULT CMemoryFunctionFlash::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) {
  return fxc::Shielded([&]() -> HRESULT {
    switch (eventId) {
      case 0x2001:
        DropAllChipInfos();
        ReleaseExternalFlashList();
        break;
      case 0x2010:
      case 0x2013:
      case 0x2020:
        m_pSelectedChip = nullptr;
        break;
      case 0x2022:
        m_pSelectedChip = nullptr;
        RebuildFlashAreaList();
        break;
      case 0x2400: {
        LONG code = fxc::Payload(value1);
        if (value1.vt == (VT_BYREF | VT_VARIANT) && value1.pvarVal) code = fxc::Payload(*value1.pvarVal);
        if (value1.vt == (VT_BYREF | VT_I4) && value1.plVal) code = *value1.plVal;
        if (value1.vt == (VT_BYREF | VT_I2) && value1.piVal) code = *value1.piVal;
        if (!m_SuspendLock) {
          if (code == 6) m_FlashInfoSuspended = TRUE;
          if (code == 7) m_FlashInfoSuspended = FALSE;
        }
        break;
      }
      case 0x2403: {
        const SHORT value = static_cast<SHORT>(fxc::Payload(value1));
        if (value == 1) m_SuspendLock = TRUE;
        if (value == 2) m_SuspendLock = FALSE;
        break;
      }
      case 0x2801:
      case 0x2802:
      case 0x2811:
        m_pSelectedChip = nullptr;
        ClearFlashAreaList();
        m_LoadedFile.clear();
        m_LoadFlashActive = FALSE;
        break;
      case 0x2822: {
        m_LoadFlashActive = TRUE;
        DropAllChipInfos();
        ReleaseExternalFlashList();
        ClearFlashAreaList();
        LONG mode = 0;
        bool modeRead = false;
        if (auto* app = ThePartners().Application()) {
          zc::ComPtr<IDispatch> omf;
          BSTR name = zo::BstrFromAnsi("SymStore.Omf");
          app->get_Object(name, &omf);
          SysFreeString(name);
          if (omf && zo::Invoke(omf.Get(), "GetObjectLoadMode", DISPATCH_METHOD, {zo::ByRef(&mode)}) == S_OK)
            modeRead = true;
        }
        if (modeRead && mode != 1) {
          const HRESULT hr = FlashAfterLoad(value1, value2);
          if (FAILED(hr)) {
            ThePartners().ShowErrorMessage(0xE1020000u | (static_cast<ULONG>(hr) & 0xFFFF), nullptr);
            return hr;
          }
        }
        break;
      }
      default:
        break;
    }
    return m_pNextFunction ? m_pNextFunction->OnDebugEvent(eventId, value1, value2) : pilothub::kNotHandled;
  });
}

// --- the map ---

bool CMemoryFunctionFlash::ReadMapArea(ULONG entry, MapArea& area) {
  if (!m_pCommonMemory) return false;
  IUnknown* unknown = nullptr;
  if (FAILED(m_pCommonMemory->GetMappingInfoInterface(entry, &unknown)) || !unknown) return false;
  zc::ComPtr<pilothub::IMappingInfo> info;
  unknown->QueryInterface(pilothub::IID_IMappingInfo, reinterpret_cast<void**>(&info));
  unknown->Release();
  if (!info) return false;
  BSTR text = nullptr;
  area.entry = entry;
  info->get_StartAddress(&text);
  area.start = zo::TakeText(text);
  text = nullptr;
  info->get_Size(&text);
  area.size = zo::TakeText(text);
  text = nullptr;
  info->get_Attribute(&text);
  area.attribute = zo::TakeText(text);
  area.enable = 1;
  info->get_Enable(&area.enable);
  area.info = info;
  return true;
}

std::vector<MapArea> CMemoryFunctionFlash::ReadMap() {
  std::vector<MapArea> areas;
  if (!m_pCommonMemory) return areas;
  fxc::VisitEntryList([&](VARIANT list) { return m_pCommonMemory->GetMappingInfoList(list); },
                      [&](ULONG entry) {
                        MapArea area;
                        if (ReadMapArea(entry, area)) areas.push_back(area);
                        return true;
                      });
  return areas;
}

std::string CMemoryFunctionFlash::MappedKind(const std::string& attribute) {
  if (!ThePartners().Manager()) return LowerText(attribute);
  return LowerText(ThePartners().ConfigString("MemoryMap", attribute, attribute.c_str()));
}

void CMemoryFunctionFlash::ClearFlashAreaList() {
  if (auto* list = dynamic_cast<fxc::FlashAreaList*>(m_pCommonMemory)) list->ClearFlashAreas();
}

void CMemoryFunctionFlash::RebuildFlashAreaList() {
  ClearFlashAreaList();
  auto* list = dynamic_cast<fxc::FlashAreaList*>(m_pCommonMemory);
  for (const MapArea& area : ReadMap()) {
    const std::string kind = MappedKind(area.attribute);
    if (kind.find("ifrom") == std::string::npos && kind.find("ufrom") == std::string::npos) continue;
    if (list) list->AppendFlashArea(area.entry);
    DropAllChipInfos();
    ReleaseExternalFlashList();
  }
}

}  // namespace fxrom
