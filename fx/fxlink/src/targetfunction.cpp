#include "targetfunction.h"

#include <strings.h>

#include <cstdio>
#include <iterator>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/services.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherCommonTetherCommand.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "win/module.h"

namespace fxlink {

namespace {

const fxc::ExtendedFunctionEntry kExtendedFunctions[] = {
    {"SetMaskConnectParameter", 256},       {"GetMaskConnectParameter", 257},
    {"GetMaskConnectStatus", 258},          {"CheckBrixID", 259},
    {"GetBrixSecurityProcessorArray", 260}, {"IsEnableChangeDebugLevelRun", 512},
    {"GetMaskConnectResetEnable", 784},     {"ReleaseCpuMode", 1025},
    {"HaveExternalMemory", 1026},           {"GetTopdownProcessorArray", 1281},
};

}  // namespace

fxc::Partners& ThePartners() {
  static fxc::Partners partners;
  return partners;
}

CTargetFunctionCommon::~CTargetFunctionCommon() {
  // Released without Terminate: what it holds goes with it.
  DeleteDefinition(definition_);
  if (maker_) FreeLibrary(maker_);
}

int CTargetFunctionCommon::InfoValue(int n) const {
  auto* info = ThePartners().Get<CTetherInfo>(kTetherInfo);
  int value = 0;
  if (info) info->GetInfoValue(n, &value);
  return value;
}

ULONG CTargetFunctionCommon::CpuInfo(int kind) const {
  auto* info = ThePartners().Get<CTetherInfo>(kTetherInfo);
  ULONG value = 0;
  if (info) info->GetCpuInfo(kind, &value);
  return value;
}

bool CTargetFunctionCommon::InTypeList(std::vector<LONG>& list, const char* key, LONG value) {
  if (list.empty()) {
    const std::string text = ThePartners().ConfigString("TargetType", key, "");
    if (!text.empty())
      for (const std::string& piece : fxc::SplitText(text, ','))
        list.push_back(static_cast<LONG>(fxc::ParsePrefixed(piece)));
  }
  for (LONG v : list)
    if (v == value) return true;
  return false;
}

bool CTargetFunctionCommon::IsOcdType(LONG type) { return InTypeList(ocdTypes_, "OCD", type); }

bool CTargetFunctionCommon::IsOnChip() {
  if (!ThePartners().Target()) return false;
  const LONG type = InfoValue(0);
  return type == 3 || IsOcdType(type);
}

bool CTargetFunctionCommon::NeedsFPGA() {
  if (!ThePartners().Target()) return false;
  const LONG type = InfoValue(0);
  if (type != 3 && type != 4) return InTypeList(needFpgaTypes_, "NeedFPGA", type);
  return InTypeList(needFpgaModels_, "NeedFPGAModel", InfoValue(1));
}

bool CTargetFunctionCommon::HasFirmware() { return IsOnChip(); }

HRESULT CTargetFunctionCommon::Initialize() {
  return fxc::Shielded([&] { return DoInitialize(); });
}
HRESULT CTargetFunctionCommon::Terminate() {
  return fxc::Shielded([&] { return DoTerminate(); });
}
HRESULT CTargetFunctionCommon::SaveProfile() {
  return fxc::Shielded([&] { return DoSaveProfile(); });
}
HRESULT CTargetFunctionCommon::LoadProfile() {
  return fxc::Shielded([&] { return DoLoadProfile(false); });
}

HRESULT CTargetFunctionCommon::GetExtendedFunctionID(BSTR name, LONG* id) {
  return fxc::Shielded([&] {
    return fxc::LookUpExtendedFunction(kExtendedFunctions, static_cast<LONG>(std::size(kExtendedFunctions)), name, id);
  });
}

HRESULT CTargetFunctionCommon::ReservedFunction(LONG, VARIANT*) { return S_OK; }

HRESULT CTargetFunctionCommon::ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) {
  return fxc::Shielded([&] { return DoExecuteExtendedFunction(id, in, out); });
}

HRESULT CTargetFunctionCommon::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT) {
  return fxc::Shielded([&] { return DoOnDebugEvent(eventId, value1); });
}

HRESULT CTargetFunctionCommon::DoInitialize() {
  fxc::Partners& p = ThePartners();
  if (p.Target()) {
    if (p.ConfigInt("Memory", "MemoryVerify", 1) != 0) {
      auto* memory = p.Get<CTetherMemory>(kTetherMemory);
      memoryVerify_ = memory ? static_cast<SHORT>(memory->GetVerifySetting()) : 0;
    } else {
      memoryVerify_ = -1;
    }
    auto* common = p.Get<CTetherCommonTetherCommand>(kTetherCommonTetherCommand);
    if (common && definition_) {
      CString name, comment;
      definition_->GetProcessorName(name, comment);
      common->SetStealClockInfo(name.GetString());
    }
  }
  standAlone_ = static_cast<SHORT>(p.ConfigInt("Connect", "StandAloneMode", 0));
  LoadStatusItems();
  if (maskState_ != 0 && !p.IsStopped()) return S_OK;
  return ResetTargetParameters();
}

HRESULT CTargetFunctionCommon::DoTerminate() {
  DeleteDefinition(definition_);
  if (maker_) FreeLibrary(maker_);
  maker_ = {};
  maskProcessorName_.clear();
  maskState_ = 0;
  resetTimeout_ = 2;
  ClearStatusItems();
  debugLevel_ = -1;
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoExecuteExtendedFunction(LONG id, const VARIANT& in, VARIANT* out) {
  auto putI4 = [&](LONG value) {
    if (!out) return;
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = value;
  };
  auto textOf = [](const VARIANT& v) {
    const VARIANT& inner = fxc::Referenced(v);
    if (inner.vt == VT_BSTR) return fxc::TextOf(inner.bstrVal);
    if (inner.vt == (VT_BSTR | VT_BYREF) && inner.pbstrVal) return fxc::TextOf(*inner.pbstrVal);
    return std::string();
  };
  switch (id) {
    case 256:
      return SetMaskConnectParameter(textOf(in));
    case 257: {
      std::string text;
      if (!maskProcessorName_.empty()) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "mask=%d;controlerid=0x%lx;prid=0x%lx;Brixid=0x%lx;endian=%d;timeout=%d",
                      1, static_cast<unsigned long>(static_cast<ULONG>(controllerId_)),
                      static_cast<unsigned long>(static_cast<ULONG>(processorId_)),
                      static_cast<unsigned long>(static_cast<ULONG>(brixId_)), static_cast<int>(endian_),
                      static_cast<int>(resetTimeout_));
        text = buffer;
      }
      if (out) {
        VariantClear(out);
        out->vt = VT_BSTR;
        out->bstrVal = fxc::NewBstr(text);
      }
      return S_OK;
    }
    case 258:
      putI4(maskState_);
      return S_OK;
    case 259:
      return CheckBrixID(out);
    case 260: {
      CTargetProgramDefine* temporary = BuildDefinition(ThePartners().FirmwareFolder(), true);
      CStringArray list;
      if (temporary) temporary->GetMaskProcNameArray(list);
      std::vector<std::string> names;
      for (INT_PTR i = 0; i < list.GetSize(); ++i) names.push_back(list.GetAt(i).GetString());
      DeleteDefinition(temporary);
      if (out) fxc::GiveTexts(names, out);
      return S_OK;
    }
    case 512:
      putI4(ThePartners().ConfigInt("DebugLevel", "ChangeRun", 0));
      return S_OK;
    case 784:
      putI4(resetEnable_);
      return S_OK;
    case 1025: {
      CTetherObject* target = ThePartners().Target();
      if (!target) return static_cast<HRESULT>(1);
      VARIANT copy = in;
      const int r = target->ExtendedCommand("ReleaseCpuMode", 0, &copy, nullptr);
      return r < 0 ? fxc::TargetFailure(r) : S_OK;
    }
    case 1026: {
      BSTR text = nullptr;
      DoGetEnableMapAttribute(&text);
      const std::string attributes = zo::TakeText(text);
      SHORT bits = 0;
      if (attributes.find("eram") != std::string::npos) bits |= 1;
      if (attributes.find("uram") != std::string::npos) bits |= 2;
      if (out) {
        VariantClear(out);
        out->vt = VT_I2;
        out->iVal = bits;
      }
      return S_OK;
    }
    case 1281:
      return GetTopdownProcessorArray(textOf(in), out);
    default:
      return dbgfunc::kNotHandled;
  }
}

void CTargetFunctionCommon::SetInitialStackPointer() {
  if (!definition_) return;
  ULONG sp = 0;
  if (!definition_->GetStackPointer(sp)) return;
  zc::ComPtr<IDispatch> registers = ThePartners().Command(pilothub::IID_IRegisterCommand);
  if (!registers) return;
  zo::Invoke(registers.Get(), "SetSPRegister", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(sp))});
}

HRESULT CTargetFunctionCommon::DoOnDebugEvent(LONG eventId, const VARIANT& first) {
  switch (eventId) {
    case 0x2011:
      if (first.vt == VT_I4 && (first.lVal & 1)) SetInitialStackPointer();
      return S_OK;
    case 0x2071:
    case 0x2801:
      SetInitialStackPointer();
      return S_OK;
    case 0x2200:
      if (maskState_ == 0x20000) return ProcessorIdCheck();
      return S_OK;
    case 0x2400:
      OnPodSuspend(first);
      return S_OK;
    case 0x2710:
      maskState_ = 0x10000;
      return S_OK;
    case 0x2712:
      ResetTargetParameters();
      DoLoadProfile(true);
      maskState_ = 0x30000;
      if (CTetherObject* target = ThePartners().Target())
        target->ExtendedCommand("UpdateTargetInfo", 0, nullptr, nullptr);
      return S_OK;
    default:
      return S_OK;
  }
}

HMODULE CTargetFunctionCommon::Maker() {
  if (!maker_) maker_ = LoadLibraryA("TetherMaker.dll");
  return maker_;
}

HRESULT CTargetFunctionCommon::DoReservedTarget67() { return dbgfunc::kNotHandled; }

}  // namespace fxlink
