// The RTOS system-down break.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "dbgfunc/datainfo.h"
#include "dbgfunc/targetkind.h"
#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"

namespace fxtrigger {

namespace {

// The kind of break a memory-map area's attribute asks for: 1 in ROM, 0 in
// RAM, -1 for neither.
LONG BreakKindOfAttribute(const std::string& attribute) {
  std::string type = ConfigString("MemoryMap", attribute.c_str(), attribute.c_str());
  // tolower is only defined for values of unsigned char and EOF, so the lambda takes each
  // character as unsigned.
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "rom" is tested first, so a type naming both is treated as ROM: "Flash ROM" becomes "flash
  // rom" and gives kHard.
  if (type.find("rom") != std::string::npos) return kHard;
  if (type.find("ram") != std::string::npos) return kSoft;
  return -1;
}

// The break kind of the memory-map area holding an address: -1 when no
// area holds it or its type has no kind; kFailed when the areas cannot be read.
HRESULT BreakKindAtAddress(ULONG address, LONG* kind) {
  *kind = -1;
  // The command gets the address of this pointer through the by-reference variant; a pointer still
  // null afterwards means no areas and leaves the kind at -1.
  SAFEARRAY* array = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_BYREF | VT_ARRAY | VT_UI4;
  list.pparray = &array;
  if (FAILED(AskCommand(pilothub::IID_IMemoryCommand, "GetMappingInfoList", {list}))) return kFailed;
  if (!array) return S_OK;
  for (ULONG entry : ItemsOf(array)) {
    CComVariant answer;
    VARIANT unknown;
    VariantInit(&unknown);
    IUnknown* object = nullptr;
    unknown.vt = VT_BYREF | VT_UNKNOWN;
    unknown.ppunkVal = &object;
    // An area that cannot be fetched is passed over, so the others still get their chance to hold
    // the address.
    if (FAILED(AskCommand(pilothub::IID_IMemoryCommand, "GetMappingInfoInterface", {CComVariant(entry), unknown})) ||
        !object)
      continue;
    zc::ComPtr<pilothub::IMappingInfo> area;
    object->QueryInterface(pilothub::IID_IMappingInfo, reinterpret_cast<void**>(&area));
    // QueryInterface took its own reference for area, so the first one can go at once.
    object->Release();
    if (!area) continue;
    const ULONG start = static_cast<ULONG>(
        std::strtoul(TextOf(area.Get(), &pilothub::IMappingInfo::get_StartAddress).c_str(), nullptr, 0));
    const ULONG size =
        static_cast<ULONG>(std::strtoul(TextOf(area.Get(), &pilothub::IMappingInfo::get_Size).c_str(), nullptr, 0));
    // Comparing the offset with size - 1 avoids start + size, which can pass 32 bits: start
    // 0xFFFFF000 with size 0x1000 still holds 0xFFFFFFFF (offset 0xFFF). Size 0 must go first,
    // because size - 1 would wrap to the largest value.
    if (size == 0 || address < start || address - start > size - 1) continue;
    *kind = BreakKindOfAttribute(TextOf(area.Get(), &pilothub::IMappingInfo::get_Attribute));
    // The first area holding the address decides, even when its type gives no kind.
    break;
  }
  SafeArrayDestroy(array);
  return S_OK;
}

}  // namespace

// Resets the record in this object only; the target and the resource count stay as they are.
// 0xFFFF marks "no break number".
void CEventFunctionCommon::ForgetSystemDownBreak() {
  m_RtosBreakKind = -1;
  m_RtosBreakNumber = 0xFFFF;
  m_RtosBreakAddress = -1;
}

HRESULT CEventFunctionCommon::SetBreakSysDownForRTOS(VARIANT in, VARIANT*) {
  if (in.vt != VT_I4) return E_INVALIDARG;
  if (m_RtosBreakNumber != 0xFFFF) ClearBreakSysDownForRTOS();
  ForgetSystemDownBreak();
  LONG kind = -1;
  HRESULT hr = BreakKindAtAddress(static_cast<ULONG>(in.lVal), &kind);
  if (FAILED(hr)) return hr;
  if (kind == -1) return E_INVALIDARG;
  // Comes after the map check, so the simulator also refuses an address without a ROM or RAM area.
  if (TargetInfoWord0() == dbgfunc::kTargetSimulator) kind = kSoft;
  CEventResourceManager& manager = *m_pResourceManager;
  m_RtosBreakAddress = in.lVal;
  // ReserveSystemDownBreak picks its counter from m_SysDownKind, so the kind has to be stored
  // first.
  manager.m_SysDownKind = kind;
  if (!manager.ReserveSystemDownBreak(TRUE)) {
    ForgetSystemDownBreak();
    return pilothub::kNoEventResource;
  }
  // A break the target refuses gives its reservation back.
  auto giveBack = [&](HRESULT code) {
    ForgetSystemDownBreak();
    // The unit goes back while m_SysDownKind still names its counter; with -1 the release would
    // change nothing.
    manager.ReserveSystemDownBreak(FALSE);
    manager.m_SysDownKind = -1;
    return code;
  };
  zc::ComPtr<pilothub::IEventInfo> event;
  hr = CreateDataObject(pilothub::CLSID_EventInfo, event);
  if (FAILED(hr)) return giveBack(hr);
  m_RtosBreakKind = kind;
  m_RtosBreakNumber = static_cast<USHORT>(manager.GetSystemDownBreakNumber(kind));
  event->put_EventType(kind);
  event->put_AddressSValue(in.lVal);
  event->put_AddressCondition(1);
  event->put_EventId(static_cast<SHORT>(m_RtosBreakNumber));
  event->put_Resolved(1);
  hr = event->Register();
  if (FAILED(hr)) return giveBack(hr);
  return S_OK;
}

}  // namespace fxtrigger
