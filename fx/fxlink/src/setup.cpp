// Finishing the connection (master clock, trace size, boot, time-out), the
// firmware and FPGA names, versions, checks and downloads, and the version
// text of the debugger's information box.
#include <cstdio>
#include <vector>

#include "oleaut/bstr.h"
#include "pilothub/results.h"
#include "targetfunction.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherCommonTetherCommand.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherKavelCommand.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherStatus.h"
#include "ui/msgbox.h"
#include "win/text.h"
#include "win/version.h"

namespace fxlink {

namespace {

constexpr HRESULT kSetupFailed = pilothub::kConnectFailed;
constexpr UINT kMasterClockText = 100;

void ShowMasterClockFailure() {
  const std::string text = fxc::ResourceText("FxLinkRES.DLL", kMasterClockText, "Couldn't set master clock");
  MessageBoxA(zui::QuestionOwner(), text.c_str(), nullptr, MB_OK);
}

std::string NibbleVersion(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d.%d", (value & 0xFF) >> 4, value & 15);
  return buffer;
}

// The four parts of a file's version record, or "" without one.
std::string FileVersionText(const std::string& path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  if (size == 0) return {};
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoA(path.c_str(), handle, size, block.data())) return {};
  void* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), "\\", &fixed, &length) || !fixed || length < sizeof(VS_FIXEDFILEINFO))
    return "1.0.0.1";
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", static_cast<unsigned>(info->dwFileVersionMS >> 16),
                static_cast<unsigned>(info->dwFileVersionMS & 0xFFFF),
                static_cast<unsigned>(info->dwFileVersionLS >> 16),
                static_cast<unsigned>(info->dwFileVersionLS & 0xFFFF));
  return buffer;
}

bool EndsWithDll(const std::string& name) { return name.size() >= 4 && zw::EndsWithNoCase(name, ".dll"); }

}  // namespace

bool CTargetFunctionCommon::ProgramMasterClock(LONG phase) {
  fxc::Partners& p = ThePartners();
  const LONG count = p.ConfigInt("Connect", "TCLKDataNum", 0);
  if (count <= 0) return true;
  if (p.ConfigInt("Connect", "TCLKTiming", 1) != phase) return true;
  std::vector<LONG> values(static_cast<std::size_t>(count));
  for (LONG i = 0; i < count; ++i) {
    char key[24];
    std::snprintf(key, sizeof key, "TCLK%ld", static_cast<long>(i));
    values[static_cast<std::size_t>(i)] = p.ConfigInt("Connect", key, 0);
  }
  const LONG shift = values[0];
  const LONG fallback = (shift >= 0 && shift < 31) ? (2L << shift) : 0;
  const ULONG speed = static_cast<ULONG>(p.ProfileInt("System", "OcdComSpeed", fallback));
  LONG highest = -1;
  for (int bit = 31; bit >= 0; --bit)
    if (speed & (1u << bit)) {
      highest = bit;
      break;
    }
  values[0] = highest;
  CTetherObject* target = p.Target();
  return target && target->ExtendedCommand("SetTargetClock", static_cast<int>(count), values.data(), nullptr) >= 0;
}

HRESULT CTargetFunctionCommon::DoSetupTargetAfterConnect() {
  fxc::Partners& p = ThePartners();
  auto* program = p.Get<CTetherProgram>(kTetherProgram);
  if (!p.Target() || !program) return S_OK;
  if (!ProgramMasterClock(0)) {
    ShowMasterClockFailure();
    return kSetupFailed;
  }
  LONG option = p.ConfigInt("Connect", "BootOption", 0);
  if (IsBootMode()) option = 2;
  BSTR size = nullptr;
  BSTR key = fxc::NewBstr("tracesize");
  DoGetTargetProgramDefineValue(key, &size);
  SysFreeString(key);
  const std::string sizeText = zo::TakeText(size);
  if (!sizeText.empty()) {
    const ULONG v = fxc::ParsePrefixed(sizeText);
    // The four bytes, most significant first, as the request's value word.
    const unsigned char bytes[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    const LONG request[3] = {
        4, static_cast<LONG>((ULONG{bytes[0]} << 24) | (ULONG{bytes[1]} << 16) | (ULONG{bytes[2]} << 8) | bytes[3]), 0};
    if (auto* common = p.Get<CTetherCommonTetherCommand>(kTetherCommonTetherCommand))
      common->SetCommonParameter(2, request);
  }
  if (program->Boot(static_cast<short>(option)) == 0) return kSetupFailed;
  if (!ProgramMasterClock(1)) {
    ShowMasterClockFailure();
    return kSetupFailed;
  }
  if (auto* kavel = p.Get<CTetherKavelCommand>(kTetherKavelCommand)) kavel->SetTargetTimeOut(p.Timeout());
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoDownloadFirmware() {
  auto* program = ThePartners().Get<CTetherProgram>(kTetherProgram);
  if (!ThePartners().Target() || !program) return S_OK;
  const int r = program->DownloadFirmware(0, 0x01020300);
  return r < 0 ? fxc::TargetFailure(r) : S_OK;
}

HRESULT CTargetFunctionCommon::DoDownloadFPGA() {
  auto* program = ThePartners().Get<CTetherProgram>(kTetherProgram);
  if (!ThePartners().Target() || !program) return S_OK;
  const int r = program->DownloadFirmware(1, 0x01020500);
  return r < 0 ? fxc::TargetFailure(r) : S_OK;
}

HRESULT CTargetFunctionCommon::DoCheckFirmwareVersion(SHORT* state) {
  if (state) *state = 0;
  auto* program = ThePartners().Get<CTetherProgram>(kTetherProgram);
  if (!ThePartners().Target() || !program) return S_FALSE;
  if (state) *state = static_cast<SHORT>(program->CheckFirmwareVersion(0));
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoCheckFPGAVersion(SHORT* state) {
  if (state) *state = 0;
  if (!ThePartners().Target()) return S_FALSE;
  if (!NeedsFPGA()) return S_OK;
  unsigned pod = 0;
  if (definition_) definition_->GetPodIDByProcessorName(CString(processorName_.c_str()), pod);
  LONG connected = -1;
  DoGetPodID(&connected);
  if (!definition_ || static_cast<LONG>(pod) != connected) {
    if (state) *state = -1;
    return S_OK;
  }
  BSTR selected = nullptr, held = nullptr;
  DoGetFPGAName(1, &selected);
  DoGetFPGAName(0, &held);
  const bool differ = fxc::TextOf(selected) != fxc::TextOf(held);
  SysFreeString(selected);
  SysFreeString(held);
  if (differ) {
    if (state) *state = 3;
  } else if (auto* program = ThePartners().Get<CTetherProgram>(kTetherProgram)) {
    if (state) *state = static_cast<SHORT>(program->CheckFirmwareVersion(1));
  }
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetFirmwareName(LONG which, BSTR* text) {
  if (text) *text = nullptr;
  if (!ThePartners().Target() || !HasFirmware() || !definition_) return S_FALSE;
  CString name;
  if (which == 1) {
    definition_->GetFirmwareName(name, 0);
  } else {
    const PodIdentity id = Identity();
    auto* info = ThePartners().Get<CTetherInfo>(kTetherInfo);
    const int debugUnit = info && info->GetTargetType() == 2 ? 1 : 0;
    name = definition_->GetFirmwareName(id.pod, id.controller, id.model, id.type, debugUnit, 0);
  }
  PutText(text, name.GetString());
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetFirmwareVersion(LONG which, BSTR* text) {
  if (text) *text = nullptr;
  if (!ThePartners().Target()) return S_FALSE;
  BSTR name = nullptr;
  if (DoGetFirmwareName(which, &name) == S_OK && EndsWithDll(fxc::TextOf(name))) {
    const std::string version = FileVersionText(ThePartners().FirmwareFolder() + "\\" + fxc::TextOf(name));
    SysFreeString(name);
    if (!version.empty()) {
      PutText(text, version);
      return S_OK;
    }
  } else {
    SysFreeString(name);
  }
  if (!HasFirmware()) return S_FALSE;
  return ByteVersion(which, false, text);
}

HRESULT CTargetFunctionCommon::ByteVersion(LONG which, bool fpga, BSTR* text) {
  int value = 0;
  if (which == 1) {
    unsigned version = 0;
    if (!definition_ || !(fpga ? definition_->GetFPGAVersion(version) : definition_->GetFirmwareVersion(version)))
      return dbgfunc::kNotCarriedOut;
    value = static_cast<int>(version);
  } else {
    value = InfoValue(fpga ? 7 : 6);
    if (value == -1) return S_FALSE;
  }
  PutText(text, NibbleVersion(value));
  return S_OK;
}

CTargetFunctionCommon::PodIdentity CTargetFunctionCommon::Identity() {
  LONG pod = 0, controller = 0;
  SHORT model = 0, type = 0;
  DoGetPodID(&pod);
  DoGetControllerID(&controller);
  DoGetTargetModel(&model);
  DoGetTargetType(&type);
  return {static_cast<unsigned>(pod), static_cast<unsigned>(controller), static_cast<unsigned>(model),
          static_cast<unsigned>(type)};
}

HRESULT CTargetFunctionCommon::DoGetFPGAName(LONG which, BSTR* text) {
  if (text) *text = nullptr;
  if (!ThePartners().Target() || !NeedsFPGA() || !definition_) return S_FALSE;
  CString name;
  if (which == 1) {
    definition_->GetFPGAName(name, 0);
  } else {
    const PodIdentity id = Identity();
    name = definition_->GetFPGAName(id.pod, id.controller, id.model, id.type, 0);
  }
  PutText(text, name.GetString());
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetFPGAVersion(LONG which, BSTR* text) {
  if (text) *text = nullptr;
  if (!ThePartners().Target() || !NeedsFPGA()) return S_FALSE;
  return ByteVersion(which, true, text);
}

HRESULT CTargetFunctionCommon::DoGetVersionInfoText(BSTR* out) {
  if (out) *out = nullptr;
  fxc::Partners& p = ThePartners();
  if (!p.Target()) return S_OK;
  std::string text = "Debug target Processor ";
  BSTR part = nullptr;
  if (DoGetProcessorName(&part) == S_OK && part) text += fxc::TextOf(part) + "\n";
  SysFreeString(part);
  const std::string version = p.ConfigString("Info", "VersionString", nullptr);
  if (!version.empty()) text += version + " ";
  part = nullptr;
  DoConvertModelName(&part);
  text += zo::TakeText(part);
  char monitor[48];
  std::snprintf(monitor, sizeof monitor, " Monitor Version %d.%d\n", InfoValue(4), InfoValue(5));
  text += monitor;
  if (HasFirmware()) {
    BSTR name = nullptr, firmware = nullptr;
    DoGetFirmwareName(0, &name);
    DoGetFirmwareVersion(0, &firmware);
    text += "Firmware (" + fxc::TextOf(name) + ") " + fxc::TextOf(firmware) + "\n";
    SysFreeString(name);
    SysFreeString(firmware);
  }
  const LONG type = InfoValue(0);
  if (type == 2 || type == 3 || IsOcdType(type)) {
    if (auto* status = p.Get<CTetherStatus>(kTetherStatus)) {
      CStringArray lines;
      status->GetVersionList(lines);
      for (INT_PTR i = 0; i < lines.GetSize(); ++i) text += std::string(lines.GetAt(i).GetString()) + "\n";
    }
  }
  PutText(out, text);
  return S_OK;
}

}  // namespace fxlink
