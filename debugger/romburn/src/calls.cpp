// The memory-command call rule, the map and block-list readers and the
// profile and text helpers of RomBurn.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "addin/addin.h"
#include "addin/scriptargs.h"
#include "mfc/dialog.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "romburn.h"
#include "ui/msgbox.h"
#include "win/error.h"
#include "win/pathmap.h"

namespace romburn {

BurnState& Burn() {
  static BurnState state;
  return state;
}

void ClearFlags() {
  BurnState& s = Burn();
  s.ramNoticePending = s.dialogInitialising = s.operationsSuspended = s.scriptRunning = false;
  s.lastFlashText.clear();
}

VARIANT Empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

bool WholeNumber(const std::string& text, LONG& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 0);
  if (errno != 0 || !end || *end != '\0') return false;
  value = static_cast<LONG>(v);
  return true;
}

// The script host's member shares its name with the file function's macro.
#pragma push_macro("GetFullPathName")
#undef GetFullPathName
HRESULT ScriptFullPath(cuehost::IService* host, BSTR file, BSTR* full) { return host->GetFullPathName(file, full); }
#pragma pop_macro("GetFullPathName")

// ---- the call rule

void ShowFailure(HRESULT hr) {
  const auto r = static_cast<ULONG>(hr);
  BurnState& s = Burn();
  if ((r & 0x7F0000) == 0x40000 && ((r >> 8) & 0xFF) > 1) {
    if (s.manager) s.manager->ShowErrorMessage(static_cast<LONG>(0xE1190000u | (r & 0xFFFF)), nullptr);
    return;
  }
  std::string text = zw::SystemErrorText(r);
  if (text.empty()) {
    char code[32];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(r));
    text = code;
  }
  Ask(text, MB_OK | MB_ICONEXCLAMATION);
}

namespace {

enum class Wait { Shown, None };

// Suspended operations send nothing and answer kSuspended, which is shown
// like any failure: a caller never takes them for done.
template <class Call>
HRESULT Rule(Wait wait, bool quietAbort, Call call, bool quietNotHandled = false) {
  BurnState& s = Burn();
  HRESULT hr = kSuspended;
  if (!s.operationsSuspended) {
    if (!s.memory) {
      hr = E_FAIL;
    } else if (wait == Wait::Shown) {
      CWaitCursor cursor;
      hr = call(s.memory.Get());
    } else {
      hr = call(s.memory.Get());
    }
  }
  if (FAILED(hr) && !(quietAbort && hr == E_ABORT) && !(quietNotHandled && hr == pilothub::kNotHandled))
    ShowFailure(hr);
  return hr;
}

}  // namespace

HRESULT CallWriteFlash(BSTR file, const VARIANT& area, const VARIANT& device) {
  return Rule(Wait::Shown, false, [&](pilothub::IMemoryCommand* m) { return m->WriteFlash(file, area, device); });
}

HRESULT CallVerifyFlash(BSTR file, const VARIANT& area, const VARIANT& device) {
  return Rule(Wait::Shown, true, [&](pilothub::IMemoryCommand* m) { return m->CompareFlash(file, area, device); });
}

HRESULT CallEraseFlash(const VARIANT& area, const VARIANT& blocks, const VARIANT& device) {
  return Rule(Wait::Shown, false,
              [&](pilothub::IMemoryCommand* m) { return m->EraseFlashBlocks(area, blocks, device); });
}

HRESULT CallProtectFlash(const VARIANT& area, const VARIANT& blocks, LONG protect, const VARIANT& option) {
  return Rule(Wait::Shown, false,
              [&](pilothub::IMemoryCommand* m) { return m->ProtectFlash(area, blocks, protect, option); });
}

HRESULT CallLockFlash(const VARIANT& area, const VARIANT& blocks) {
  return Rule(Wait::None, false, [&](pilothub::IMemoryCommand* m) { return m->SecurityLockFlash(area, blocks); });
}

HRESULT CallFlashBlockCommand(const VARIANT& kind, const VARIANT& area, const VARIANT& blocks, LONG reserved) {
  return Rule(Wait::None, false,
              [&](pilothub::IMemoryCommand* m) { return m->WriteFlashBlock(kind, area, blocks, reserved); });
}

HRESULT CallGetFlashBlockList(const VARIANT& area, LONG nameFlag, LONG& flags, VARIANT& blocks, VARIANT& secondary,
                              const VARIANT& device) {
  VariantClear(&blocks);
  VariantClear(&secondary);
  return Rule(Wait::None, false, [&](pilothub::IMemoryCommand* m) {
    return m->GetFlashBlockList(area, nameFlag, &flags, &blocks, &secondary, device);
  });
}

HRESULT CallGetExternalFlashInfoList(VARIANT& list) {
  VariantClear(&list);
  // A target without flash functions has no external devices either.
  return Rule(
      Wait::None, false, [&](pilothub::IMemoryCommand* m) { return m->GetExternalFlashList(&list); }, true);
}

// ---- texts and the debugger's state

std::string Text(UINT id) { return zaddin::LoadAddinString(id); }

int Ask(const std::string& text, UINT type) { return AfxMessageBox(text.c_str(), type); }

namespace {

// The text a command object of the application answers through get; empty
// without the object or the text.
template <class Command>
std::string CommandText(const char* progId, const IID& iid, HRESULT (Command::*get)(BSTR*)) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return {};
  IDispatch* object = nullptr;
  CComBSTR name(progId);
  if (FAILED(app->get_Object(name, &object)) || !object) return {};
  std::string out;
  Command* command = nullptr;
  if (SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void**>(&command))) && command) {
    BSTR text = nullptr;
    if (SUCCEEDED((command->*get)(&text)) && text) out = zo::AnsiFromBstr(text);
    SysFreeString(text);
    command->Release();
  }
  object->Release();
  return out;
}

}  // namespace

std::string TargetFamily() {
  return CommandText("PilotHubLib.TargetCommand", pilothub::IID_ITargetCommand,
                     &pilothub::ITargetCommand::GetTargetFamilyString);
}

std::string LoadedFile() {
  return CommandText("PilotHubLib.ExecutionCommand", pilothub::IID_IExecutionCommand,
                     &pilothub::IExecutionCommand::GetLoadFile);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// ---- the memory map

ULONG ReadNumber(const std::string& text) { return static_cast<ULONG>(std::strtoul(text.c_str(), nullptr, 0)); }

namespace {
std::string AreaText(pilothub::IMemoryCommand* m, HRESULT (pilothub::IMemoryCommand::*member)(ULONG, BSTR*), ULONG id) {
  BSTR text = nullptr;
  std::string out;
  if (SUCCEEDED((m->*member)(id, &text)) && text) out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return out;
}
}  // namespace

bool ReadMap(std::vector<MapArea>& areas) {
  areas.clear();
  pilothub::IMemoryCommand* m = Burn().memory.Get();
  if (!m) return false;
  SAFEARRAY* ids = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_BYREF | VT_UI4;
  list.pparray = &ids;
  const HRESULT hr = m->GetMappingInfoList(list);
  // No debug function of the target keeps a memory map: there is no flash
  // area, which the dialog says itself.
  if (hr == pilothub::kNotHandled) {
    if (ids) SafeArrayDestroy(ids);
    return true;
  }
  if (FAILED(hr)) {
    ShowFailure(hr);
    if (ids) SafeArrayDestroy(ids);
    return false;
  }
  if (!ids) return true;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(ids, 1, &low);
  SafeArrayGetUBound(ids, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    MapArea a;
    if (FAILED(SafeArrayGetElement(ids, &i, &a.id))) continue;
    a.kind = AreaText(m, &pilothub::IMemoryCommand::GetMapAreaAttribute, a.id);
    a.start = AreaText(m, &pilothub::IMemoryCommand::GetMapAreaStart, a.id);
    a.size = AreaText(m, &pilothub::IMemoryCommand::GetMapAreaSize, a.id);
    IUnknown* unknown = nullptr;
    if (SUCCEEDED(m->GetMappingInfoInterface(a.id, &unknown)) && unknown) {
      pilothub::IMappingInfo* info = nullptr;
      if (SUCCEEDED(unknown->QueryInterface(pilothub::IID_IMappingInfo, reinterpret_cast<void**>(&info))) && info) {
        LONG enable = 0;
        a.enabled = SUCCEEDED(info->get_Enable(&enable)) && enable != 0;
        info->Release();
      }
      unknown->Release();
    }
    areas.push_back(a);
  }
  SafeArrayDestroy(ids);
  return true;
}

bool InternalFlashArea(ULONG& id) {
  std::vector<MapArea> areas;
  if (!ReadMap(areas)) return false;
  for (const MapArea& a : areas) {
    const std::string kind = Lower(a.kind);
    if ((kind == "ifrom" || kind == "ifromd") && a.enabled) {
      id = a.id;
      return true;
    }
  }
  return false;
}

// ---- block records

std::string AttributeText(LONG value) {
  switch (value) {
    case 1:
      return "B";
    case 2:
      return "P";
    case 3:
      return "BP";
    default:
      return "";
  }
}

namespace {
std::string BlockText(pilothub::IFlashBlockInfo* b, HRESULT (pilothub::IFlashBlockInfo::*member)(BSTR*)) {
  BSTR text = nullptr;
  std::string out;
  if (SUCCEEDED((b->*member)(&text)) && text) out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return out;
}
}  // namespace

bool ForEachArrayObject(const VARIANT& array, const std::function<bool(IUnknown*)>& each) {
  if (!(array.vt & VT_ARRAY) || !array.parray) return true;
  const VARTYPE element = static_cast<VARTYPE>(array.vt & ~VT_ARRAY);
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array.parray, 1, &low);
  SafeArrayGetUBound(array.parray, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    IUnknown* object = nullptr;
    if (element == VT_DISPATCH || element == VT_UNKNOWN) {
      SafeArrayGetElement(array.parray, &i, &object);
    } else if (element == VT_VARIANT) {
      VARIANT e;
      VariantInit(&e);
      if (SUCCEEDED(SafeArrayGetElement(array.parray, &i, &e)) && (e.vt == VT_DISPATCH || e.vt == VT_UNKNOWN) &&
          e.punkVal) {
        object = e.punkVal;
        object->AddRef();
      }
      VariantClear(&e);
    }
    const bool more = each(object);
    if (object) object->Release();
    if (!more) return false;
  }
  return true;
}

bool ReadBlocks(const VARIANT& list, std::vector<BlockRow>& rows) {
  rows.clear();
  const VARIANT& v = zaddin::Deref(list);
  return ForEachArrayObject(v, [&](IUnknown* object) {
    pilothub::IFlashBlockInfo* block = nullptr;
    if (object) object->QueryInterface(pilothub::IID_IFlashBlockInfo, reinterpret_cast<void**>(&block));
    if (!block) return false;
    BlockRow row;
    block->get_BlockNumber(&row.number);
    row.name = BlockText(block, &pilothub::IFlashBlockInfo::get_Name);
    row.start = BlockText(block, &pilothub::IFlashBlockInfo::get_StartAddress);
    row.end = BlockText(block, &pilothub::IFlashBlockInfo::get_EndAddress);
    LONG attribute = 0;
    block->get_Size(&attribute);
    row.attribute = AttributeText(attribute);
    block->Release();
    rows.push_back(row);
    return true;
  });
}

// ---- the debugger profile

std::string ProfileString(const std::string& section, const std::string& key, const std::string& fallback) {
  BurnState& s = Burn();
  if (!s.manager) return fallback;
  CComBSTR profile(""), sec(section.c_str()), k(key.c_str()), f(fallback.c_str());
  BSTR value = nullptr;
  std::string out = fallback;
  if (SUCCEEDED(s.manager->GetProfileString(profile, sec, k, f, &value)) && value) out = zo::AnsiFromBstr(value);
  SysFreeString(value);
  return out;
}

LONG ProfileInt(const std::string& section, const std::string& key, LONG fallback) {
  BurnState& s = Burn();
  if (!s.manager) return fallback;
  CComBSTR profile(""), sec(section.c_str()), k(key.c_str());
  LONG value = fallback;
  if (FAILED(s.manager->GetProfileInt(profile, sec, k, fallback, &value))) value = fallback;
  return value;
}

void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) {
  BurnState& s = Burn();
  if (!s.manager) return;
  CComBSTR profile(""), sec(section.c_str()), k(key.c_str()), v(value.c_str());
  s.manager->WriteProfileString(profile, sec, k, v);
}

void WriteProfileInt(const std::string& section, const std::string& key, LONG value) {
  BurnState& s = Burn();
  if (!s.manager) return;
  CComBSTR profile(""), sec(section.c_str()), k(key.c_str());
  s.manager->WriteProfileInt(profile, sec, k, value);
}

void SetProfileModified() {
  if (Burn().manager) Burn().manager->SetProfileModified(1);
}

// ---- program files

bool IsHexFileName(const std::string& path) {
  const std::string name = Lower(zw::FileNameOf(path));
  for (const char* kind : {".h16", ".h20", ".h32", ".s16", ".s24", ".s32"})
    if (name.find(kind) != std::string::npos) return true;
  return false;
}

bool IsAbsFileName(const std::string& path) { return Lower(zw::FileNameOf(path)).find(".abs") != std::string::npos; }

}  // namespace romburn
