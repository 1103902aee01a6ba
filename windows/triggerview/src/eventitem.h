// The script objects of the event window: the event item (one event
// point, a working copy of its setting until TargetSet registers it) and
// the event collection.
#pragma once

#include <cstdint>
#include <mutex>

#include "com/server.h"
#include "dbgfunc/eventinfo.h"
#include "oleaut/dispkit.h"
#include "triggerview/events.h"

namespace triggerview {

class CEventItemAuto : public zc::ComClass<CEventItemAuto, zo::DispatchImpl<IEvent>> {
 public:
  HRESULT FinalConstruct();
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
  ZELT_TRIGGERVIEW_EVENT_MEMBERS(ZO_LIST_OVERRIDE)

  // Binds the item to a registered event: a fresh copy of its setting.
  // FALSE when the copy cannot be made.
  BOOL AttachEvent(std::uint32_t handle);
  // Makes the item stand for a combined (sequence) event.
  void SetComboHandle(std::uint32_t handle);
  std::uint32_t Number() const { return m_number; }
  std::uint32_t ComboHandle() const { return m_comboHandle; }
  pilothub::IEventInfo* Info() const { return m_info.Get(); }

 private:
  // The field codes of the script messages.
  enum Field {
    kAddressS,
    kAddressE,
    kAddressMask,
    kAddressCondition,
    kDataS,
    kDataE,
    kDataMask,
    kDataCondition,
    kExternal,
    kExternalMask,
    kStatus,
    kTrigger,
    kRegister
  };
  bool Inactive() const { return !m_info || m_comboHandle != 0; }
  HRESULT FieldFailure(Field field);
  HRESULT ServerFailure(HRESULT hr);
  HRESULT GenericFailure();
  HRESULT PutField(Field field, VARIANT value);
  HRESULT GetField(Field field, VARIANT* value);
  HRESULT PutCondition(bool data, BSTR text);
  HRESULT GetCondition(bool data, BSTR* text);
  HRESULT TakeCopyOf(std::uint32_t handle);
  void DeriveDataType();
  bool Restricted();

  // Script threads and the host's thread may use one item.
  std::recursive_mutex m_lock;
  zc::ComPtr<IUnknown> m_marshaler;  // the free-threaded marshaler, aggregated
  zc::ComPtr<pilothub::IEventInfo> m_info;
  std::uint32_t m_number = 0;
  std::uint32_t m_comboHandle = 0;
  LONG m_statusLast = 0;
  LONG m_dataMaskSet = 0;
};

class CEventsAuto : public zc::ComClass<CEventsAuto, zo::DispatchImpl<IEvents>> {
 public:
  ZELT_TRIGGERVIEW_EVENTS_MEMBERS(ZO_LIST_OVERRIDE)
};

}  // namespace triggerview
