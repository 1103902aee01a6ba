// The breakpoint script objects: the collection "BreakPoints" and its items
// "BreakPoint", over the debugger's event command.
#pragma once

#include "com/server.h"
#include "oleaut/dispkit.h"

namespace textdesk {

inline constexpr CLSID CLSID_BreakPointItem = zc::MakeGuid("{AC680D95-A010-11D4-AEA4-00A0C960FD47}");
inline constexpr IID IID_IBreakPoint = zc::MakeGuid("{AC680D94-A010-11D4-AEA4-00A0C960FD47}");

struct IBreakPoint : public IDispatch {
  virtual HRESULT put_Enable(VARIANT_BOOL enable) = 0;
  virtual HRESULT get_Enable(VARIANT_BOOL* enable) = 0;
  virtual HRESULT get_Number(BSTR* number) = 0;
  virtual HRESULT put_EventHandle(LONG handle) = 0;
  virtual HRESULT get_EventHandle(LONG* handle) = 0;

 protected:
  ~IBreakPoint() = default;
};

}  // namespace textdesk

ZC_DECLARE_INTERFACE(textdesk::IBreakPoint, IDispatch, textdesk::IID_IBreakPoint);

namespace textdesk {

class CBreakPointItemAuto : public zc::ComClass<CBreakPointItemAuto, zo::DispatchImpl<IBreakPoint>> {
 public:
  HRESULT put_Enable(VARIANT_BOOL enable) override;
  HRESULT get_Enable(VARIANT_BOOL* enable) override;
  HRESULT get_Number(BSTR* number) override;
  HRESULT put_EventHandle(LONG handle) override {
    handle_ = static_cast<DWORD>(handle);
    return S_OK;
  }
  HRESULT get_EventHandle(LONG* handle) override {
    if (handle) *handle = static_cast<LONG>(handle_);
    return S_OK;
  }

 private:
  DWORD handle_ = 0;
};
const zo::DispatchTable& DispatchTableOf(IBreakPoint*);

class CBreakPointAuto : public zc::ComClass<CBreakPointAuto, zo::DispatchImpl<IDispatch, CBreakPointAuto>> {
 public:
  HRESULT AddAtLine(LONG line, VARIANT file, VARIANT kind, IDispatch** breakpoint);
  HRESULT AddAtAddress(VARIANT address, VARIANT kind, VARIANT instructionSet, IDispatch** breakpoint);
  HRESULT Item(VARIANT index, IDispatch** breakpoint);
  HRESULT EnableAll();
  HRESULT DisableAll();
  HRESULT DeleteAll();
  HRESULT Delete(VARIANT breakpoint);
  HRESULT SaveData(BSTR file);
  HRESULT Show();
  HRESULT get_BreakMap(IDispatch** map);
  HRESULT get_Count(LONG* count);
  HRESULT SaveScript(BSTR file);
};
const zo::DispatchTable& DispatchTableOf(CBreakPointAuto*);

// The breakpoint number of an event text: the number between the first
// "(" and the first ")" (C notation), or fallback.
LONG BreakNumberOfText(const std::string& text, LONG fallback);

}  // namespace textdesk
