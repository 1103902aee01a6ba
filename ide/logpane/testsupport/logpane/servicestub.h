// An output-window service whose every member answers E_NOTIMPL: the base
// of the stand-ins for LogPane in other components' tests, which override
// what they need.  IUnknown and IDispatch are the stand-in's own.
#pragma once

#include "logpane/service.h"

namespace logpane {

// E_NOTIMPL is a failure code and no body touches its out parameters, so a test must set up its
// own values before a call and can read nothing from a member it hasn't overridden. Each line
// repeats a signature of IService; when one changes there, its override here stops compiling until
// it follows.
class ServiceStub : public IService {
 public:
  HRESULT OpenWindow() override { return E_NOTIMPL; }
  HRESULT CloseWindow() override { return E_NOTIMPL; }
  HRESULT MoveWindow(SHORT, SHORT, SHORT, SHORT) override { return E_NOTIMPL; }
  HRESULT get_Docking(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_Docking(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_Zoomed(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_Iconic(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT AddTab(LONG, BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT RemoveTab(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT ActivateTab(BSTR) override { return E_NOTIMPL; }
  HRESULT OutputLine(BSTR, BSTR, LONG, LONG, BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT BeginOutput(BSTR, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT ReservedMember(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT GoToLine(BSTR, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT SaveTab(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT OutputMessage(BSTR, LONG, LONG, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT GetLineCount(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineText(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetLineTagFile(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetLineTagLine(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineTagOwner(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineTagType(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineMessageType(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineMessageCode(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetMarkedLine(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetMarkedLine(BSTR, LONG) override { return E_NOTIMPL; }
  // The BSTR is left unwritten, so a caller that frees it afterwards has to start from nullptr, as
  // OpenConfigFile does.
  HRESULT GetActiveTabName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GoToNextMessage() override { return E_NOTIMPL; }
  HRESULT GoToPreviousMessage() override { return E_NOTIMPL; }
  // With no out parameter the HRESULT alone carries the answer; here it is neither S_OK nor
  // S_FALSE.
  HRESULT HasJumpLines() override { return E_NOTIMPL; }
  HRESULT GetJumpLines(BSTR, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetJumpLinesOfFile(BSTR, VARIANT, VARIANT, BSTR) override { return E_NOTIMPL; }
  // The id stays unwritten; BindPartners keeps an id only on S_OK, so a failure like this leaves
  // its jumpId at 0.
  HRESULT RegisterCustomEvent(LONG, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT UnregisterCustomEvent(LONG) override { return E_NOTIMPL; }

 protected:
  ~ServiceStub() = default;
};

}  // namespace logpane
