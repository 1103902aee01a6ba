// TextDesk's source service ("TextDesk.SourceService", ISourceService): the
// source editor's programming interface.  Callers bind it through the
// host's IApplication::Object and call it by name or through its vtable;
// the members follow IUnknown and IDispatch in the order below (slot 7 on).
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace textdesk {

struct ISourceService : public IDispatch {
  virtual HRESULT Test() = 0;                                                                       // 7
  virtual HRESULT OnCommand(LONG id) = 0;                                                           // 8
  virtual HRESULT QueryCmdUI(LONG id, LONG* flags, BSTR* text) = 0;                                 // 9
  virtual HRESULT get_WindowType(SHORT* kind) = 0;                                                  // 10
  virtual HRESULT put_WindowType(SHORT kind) = 0;                                                   // 11
  virtual HRESULT get_WindowRecycle(SHORT* mode) = 0;                                               // 12
  virtual HRESULT put_WindowRecycle(SHORT mode) = 0;                                                // 13
  virtual HRESULT OpenSource(SHORT windowType, BSTR path, BSTR text, LONG line, LONG address) = 0;  // 14
  virtual HRESULT get_ActiveLineAddress(LONG* address) = 0;                                         // 15
  virtual HRESULT RealLine(BSTR path, LONG line, LONG* realLine) = 0;                               // 16
  virtual HRESULT Jump(BSTR path, LONG line) = 0;                                                   // 17
  virtual HRESULT JumpRealLine(BSTR path, LONG line) = 0;                                           // 18
  virtual HRESULT Reserved(LONG first, LONG second) = 0;                                            // 19
  virtual HRESULT SaveAll() = 0;                                                                    // 20
  virtual HRESULT CloseSourceWindows() = 0;                                                         // 21
  virtual HRESULT BrowseFunction(BSTR module, BSTR function) = 0;                                   // 22
  virtual HRESULT BrowseLabel(BSTR module, BSTR function, BSTR label) = 0;                          // 23
  virtual HRESULT GetSourceLineText(BSTR path, LONG firstLine, LONG lastLine, BSTR* text) = 0;      // 24
  virtual HRESULT get_CheckMachineCodeLength(VARIANT_BOOL* check) = 0;                              // 25
  virtual HRESULT GetRealLine(BSTR path, LONG line, LONG* realLine) = 0;                            // 26
  virtual HRESULT EnableOpenByPilotAgent(IDispatch* item, VARIANT_BOOL* enable) = 0;                // 27
  virtual HRESULT OpenByPilotAgent(IDispatch* item) = 0;                                            // 28
  virtual HRESULT FilePrint(BSTR path, BSTR title) = 0;                                             // 29
  virtual HRESULT FilePrintPreView(BSTR path, BSTR title) = 0;                                      // 30
  virtual HRESULT get_ActiveFileName(BSTR* path) = 0;                                               // 31
  virtual HRESULT get_ActiveLineNumber(LONG* line) = 0;                                             // 32
  virtual HRESULT SaveSources() = 0;                                                                // 33
  virtual HRESULT CheckFileUpdates() = 0;                                                           // 34
  virtual HRESULT IsSourceFile(BSTR path, VARIANT_BOOL* found) = 0;                                 // 35
  virtual HRESULT SourceFilePathName(BSTR path, BSTR* fullPath) = 0;                                // 36
  virtual HRESULT get_GetDisasmCodeFromTarget(VARIANT_BOOL* fromTarget) = 0;                        // 37
  virtual HRESULT ReadDisasmMemory(LONG address, LONG count, VARIANT* data) = 0;                    // 38

 protected:
  ~ISourceService() = default;
};

inline constexpr IID IID_ISourceService = zc::MakeGuid("{A1A51111-F3E6-11D3-ADAE-00A0C960FD47}");
inline constexpr const char* kSourceServiceObjectName = "TextDesk.SourceService";

// Window kinds of OpenSource and WindowType.
enum SourceWindowKind : SHORT {
  kKindCurrent = 0,
  kKindSource = 1,
  kKindMixed = 2,
  kKindAddress = 3,
  kKindExternal = 4,
  kKindDefault = 5,
  kKindMixedToo = 6,
  kKindSourceAsIs = 7,
  kKindExternalAsIs = 8,
};

}  // namespace textdesk

ZC_DECLARE_INTERFACE(textdesk::ISourceService, IDispatch, textdesk::IID_ISourceService);
