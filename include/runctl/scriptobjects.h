// The execution server's script objects "RunCtl.Debugger" and "RunCtl.Target"
// as their clients call them: members in the objects' slot order.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace runctl::script {

struct IDebugger2 : public IDispatch {
  virtual HRESULT Go() = 0;
  virtual HRESULT ResetGo() = 0;
  virtual HRESULT GoTo(VARIANT expression) = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT Step(VARIANT count) = 0;
  virtual HRESULT Stepi(VARIANT count) = 0;
  virtual HRESULT Next(VARIANT count) = 0;
  virtual HRESULT Nexti(VARIANT count) = 0;
  virtual HRESULT Skip(VARIANT count) = 0;
  virtual HRESULT Skipi(VARIANT count) = 0;
  virtual HRESULT Finish() = 0;
  virtual HRESULT Wait() = 0;
  virtual HRESULT put_Interrupt(VARIANT_BOOL on) = 0;
  virtual HRESULT get_Interrupt(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_StepInterrupt(VARIANT_BOOL on) = 0;
  virtual HRESULT get_StepInterrupt(VARIANT_BOOL* on) = 0;
  virtual HRESULT SaveLog(BSTR file) = 0;
  virtual HRESULT Connect(VARIANT profile) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT ClearLog() = 0;
  virtual HRESULT Quit() = 0;
  virtual HRESULT ChangeStandAloneMode() = 0;
  virtual HRESULT get_DebugMode(VARIANT_BOOL* on) = 0;

 protected:
  ~IDebugger2() = default;
};

inline constexpr IID IID_IDebugger2 = zc::MakeGuid("{E7260B1B-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_DebuggerAuto = zc::MakeGuid("{E7260B1C-839E-11D4-AE67-00A0C960FD47}");

struct ITarget : public IDispatch {
  virtual HRESULT Show() = 0;
  virtual HRESULT GetModelName(BSTR* name) = 0;
  virtual HRESULT GetTargetFamilyString(BSTR* text) = 0;
  virtual HRESULT ConvertModelName(BSTR* name) = 0;
  virtual HRESULT GetTargetName(BSTR* name) = 0;
  virtual HRESULT get_TargetInfo3(VARIANT_BOOL* on) = 0;
  virtual HRESULT get_TargetInfo1(VARIANT_BOOL* on) = 0;
  virtual HRESULT get_TargetInfo2(VARIANT_BOOL* on) = 0;
  virtual HRESULT get_MemoryMaps(IDispatch** maps) = 0;
  virtual HRESULT SetParameter(BSTR name, VARIANT value) = 0;
  virtual HRESULT get_TargetInfo4(VARIANT_BOOL* on) = 0;
  virtual HRESULT get_BrixLevelIO(SHORT* level) = 0;
  virtual HRESULT put_BrixLevel(SHORT level) = 0;
  virtual HRESULT get_TargetInfo4Ex(VARIANT_BOOL* on) = 0;
  virtual HRESULT GetControllerRegisters(VARIANT address, VARIANT count, VARIANT third, VARIANT fourth) = 0;
  virtual HRESULT SetControllerRegisters(VARIANT address, VARIANT values, VARIANT third, VARIANT fourth) = 0;
  virtual HRESULT ReadTargetDebugData(VARIANT address, SHORT count, LONG third, LONG fourth, VARIANT* values) = 0;
  virtual HRESULT WriteTargetDebugData(VARIANT address, LONG second, LONG third, LONG fourth, VARIANT values) = 0;
  virtual HRESULT get_TargetInfo3Ex(VARIANT_BOOL* on) = 0;
  virtual HRESULT get_ConnectionName(BSTR* name) = 0;
  virtual HRESULT get_Endian(BSTR* text) = 0;
  virtual HRESULT get_Running(VARIANT_BOOL* on) = 0;

 protected:
  ~ITarget() = default;
};

inline constexpr IID IID_ITarget = zc::MakeGuid("{E7260B2B-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_TargetAuto = zc::MakeGuid("{E7260B2C-839E-11D4-AE67-00A0C960FD47}");

}  // namespace runctl::script

ZC_DECLARE_INTERFACE(runctl::script::IDebugger2, IDispatch, runctl::script::IID_IDebugger2);
ZC_DECLARE_INTERFACE(runctl::script::ITarget, IDispatch, runctl::script::IID_ITarget);
