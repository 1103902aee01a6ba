// LogPane's service ("LogPane.Service", LogPane::IService): the output
// window that every component prints into.  Callers bind it through the
// host's IApplication::Object and call it through its vtable; slots 7 to
// 40 follow IUnknown and IDispatch in the order below.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace logpane {

struct IService : public IDispatch {
  // 7 to 13
  ZELT_DBGWIN_PLACE_MEMBERS(ZO_LIST_DECLARE, SHORT, VT_I2)
  ZELT_DBGWIN_DOCKING_MEMBERS(ZO_LIST_DECLARE)
  ZELT_DBGWIN_STATE_MEMBERS(ZO_LIST_DECLARE)
  virtual HRESULT AddTab(LONG position, BSTR name, LONG owner) = 0;                                      // 14
  virtual HRESULT RemoveTab(BSTR name, LONG owner) = 0;                                                  // 15
  virtual HRESULT ActivateTab(BSTR name) = 0;                                                            // 16
  virtual HRESULT OutputLine(BSTR tab, BSTR file, LONG line, LONG type, BSTR text, LONG owner) = 0;      // 17
  virtual HRESULT BeginOutput(BSTR tab, LONG keep1, LONG keep2) = 0;                                     // 18
  virtual HRESULT ReservedMember(LONG a, LONG b, LONG c, LONG d) = 0;                                    // 19
  virtual HRESULT GoToLine(BSTR tab, LONG line, LONG column) = 0;                                        // 20
  virtual HRESULT SaveTab(BSTR tab, BSTR path) = 0;                                                      // 21
  virtual HRESULT OutputMessage(BSTR tab, LONG reserved, LONG code, BSTR text, BSTR module) = 0;         // 22
  virtual HRESULT GetLineCount(BSTR tab, LONG* count) = 0;                                               // 23
  virtual HRESULT GetLineText(BSTR tab, LONG line, BSTR* text) = 0;                                      // 24
  virtual HRESULT GetLineTagFile(BSTR tab, LONG line, BSTR* file) = 0;                                   // 25
  virtual HRESULT GetLineTagLine(BSTR tab, LONG line, LONG* value) = 0;                                  // 26
  virtual HRESULT GetLineTagOwner(BSTR tab, LONG line, LONG* value) = 0;                                 // 27
  virtual HRESULT GetLineTagType(BSTR tab, LONG line, LONG* value) = 0;                                  // 28
  virtual HRESULT GetLineMessageType(BSTR tab, LONG line, LONG* value) = 0;                              // 29
  virtual HRESULT GetLineMessageCode(BSTR tab, LONG line, LONG* value) = 0;                              // 30
  virtual HRESULT GetMarkedLine(BSTR tab, LONG* line) = 0;                                               // 31
  virtual HRESULT SetMarkedLine(BSTR tab, LONG line) = 0;                                                // 32
  virtual HRESULT GetActiveTabName(BSTR* name) = 0;                                                      // 33
  virtual HRESULT GoToNextMessage() = 0;                                                                 // 34
  virtual HRESULT GoToPreviousMessage() = 0;                                                             // 35
  virtual HRESULT HasJumpLines() = 0;                                                                    // 36
  virtual HRESULT GetJumpLines(BSTR ignored, VARIANT paneLines, VARIANT files, VARIANT tagLines) = 0;    // 37
  virtual HRESULT GetJumpLinesOfFile(BSTR ignored, VARIANT paneLines, VARIANT tagLines, BSTR file) = 0;  // 38
  virtual HRESULT RegisterCustomEvent(LONG owner, BSTR extensions, LONG* eventId) = 0;                   // 39
  virtual HRESULT UnregisterCustomEvent(LONG owner) = 0;                                                 // 40

 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{07683B30-3DEA-11D4-95BB-0080451131D7}");
inline constexpr const char* kServiceObjectName = "LogPane.Service";

}  // namespace logpane

ZC_DECLARE_INTERFACE(logpane::IService, IDispatch, logpane::IID_IService);
