// Whether a break may be placed now, and the pulse time of the target's
// trigger output.
#include <cstdint>

#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symstore/iomf.h"

namespace fxtrigger {

namespace {

// A target error number as the module's failure code.
HRESULT OptionFailure(HRESULT result) {
  if (result >= 0) return S_OK;
  return static_cast<HRESULT>(static_cast<ULONG>(kFailed) | static_cast<ULONG>(-static_cast<std::int64_t>(result)));
}

// Bits 0-30 rounded to a multiple of 100 (halves up), 100 to 1000000000;
// computed wide so a 31-bit time cannot overflow.
ULONG RoundedTriggerTime(ULONG value) {
  const std::uint64_t time = ((static_cast<std::uint64_t>(value & 0x7FFFFFFFu) + 50) / 100) * 100;
  if (time <= 100) return 100;
  if (time >= 1000000000) return 1000000000;
  return static_cast<ULONG>(time);
}

}  // namespace

HRESULT CEventFunctionCommon::IsBreakRefused(VARIANT address, LONG kind) {
  if (TargetRunning()) {
    const LONG setRun = ConfigInt("Event", "SetRun", 0);
    const std::string triggers = ConfigString("Event", "SetRunEventTrigger", "");
    const std::string disabled = ConfigString("Event", "SetRunDisableBreakResource", "");
    if (setRun == 0 || triggers.find("Break") == std::string::npos ||
        (disabled.find("soft") != std::string::npos && kind == kSoft))
      return S_FALSE;
  }
  // IsKindUnusable answers S_OK for a kind that can be used now.
  if (IsKindUnusable(kind) != S_OK) return S_FALSE;
  if (kind != kSoft || address.vt != VT_UI4) return S_OK;
  zc::ComPtr<IDispatch> omf = HostObject("SymStore.Omf");
  if (!omf) return S_OK;
  zc::ComPtr<IDispatch> typed;
  if (FAILED(omf->QueryInterface(symstore::IID_IOmf, reinterpret_cast<void**>(&typed))) || !typed) return S_OK;
  const HRESULT inPic =
      zo::Invoke(typed.Get(), "IsPicSectionAddress", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(address.ulVal))});
  return inPic == S_OK ? S_FALSE : S_OK;
}

HRESULT CEventFunctionCommon::SetTriggerOutTime(LONG value) {
  const ULONG raw = static_cast<ULONG>(value);
  switch (m_TriggerOutMode) {
    case 1: {
      m_TriggerOutTime = (raw == 16 || raw == 256 || raw == 4096 || raw == 65536) ? raw : 16;
      std::vector<ULONG> events, connections;
      for (std::size_t i = 0; i < m_Events.Size(); ++i)
        if (m_Events.At(i)) events.push_back(m_Events.TokenAt(i));
      for (std::size_t i = 0; i < m_Connections.Size(); ++i) connections.push_back(m_Connections.TokenAt(i));
      const HRESULT hr = ReregisterConditionalEvents(events);
      if (FAILED(hr)) return hr;
      return ReregisterConditionalEvents(connections);
    }
    case 2:
    case 3: {
      const ULONG time = RoundedTriggerTime(raw);
      const bool off = (raw & 0x80000000u) != 0;
      const HRESULT hr = OptionFailure(SetTriggerOutOption(off ? 0 : static_cast<LONG>(time)));
      if (FAILED(hr)) return hr;
      m_TriggerOutTime = time | (off ? 0x80000000u : 0);
      return S_OK;
    }
    case 4:
      m_TriggerOutTime = 0;
      return OptionFailure(SetTriggerOutOption(0));
    default:
      return S_OK;
  }
}

void CEventFunctionCommon::ApplyTriggerOutTimeBeforeRun() {
  if (m_TriggerOutMode == 2 || m_TriggerOutMode == 3) {
    LONG time = 0;
    if ((CollectTriggerOutUse(nullptr, TRUE) & 2) && !(m_TriggerOutTime & 0x80000000u))
      time = static_cast<LONG>(m_TriggerOutTime & 0x7FFFFFFFu);
    SetTriggerOutOption(time);
  } else if (m_TriggerOutMode == 4) {
    SetTriggerOutOption(0);
  }
}

}  // namespace fxtrigger
