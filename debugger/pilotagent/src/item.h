// The debug item's record and the class behind IDebuggerObject.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/errorinfo.h"
#include "com/server.h"
#include "pilotagent/debugitem.h"

namespace pilotagent {

class CDebuggerObject : public zc::ComClass<CDebuggerObject, zo::DispatchImpl<IDebuggerObject>, ISupportErrorInfo> {
 public:
  CDebuggerObject() { ResetItem(); }
  ~CDebuggerObject();
  HRESULT FinalConstruct();
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

  ZELT_DEBUGITEM_MEMBERS(ZO_LIST_OVERRIDE)
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

  // ---- the record ----
  std::string String, LocationText, EndLocationText;
  LONG Cookie = 0;
  LONG Attribute = KindAddress;
  LONG Address = -1, EndAddress = -1;
  LONG SourceLineNumber = 0, EndSourceLineNumber = 0;
  LONG RomableFunction = 0;
  LONG Size = -1;
  LONG TraceDataValue = -1, UdeStatus = 0;
  IDispatch* SourceObject = nullptr;
  IDispatch* ModuleObject = nullptr;
  IDispatch* FunctionObject = nullptr;
  std::string SourceFile, ModuleName, FunctionName;
  LONG DataOk = 0, TraceData = 0;
  SHORT TraceDataSet = 0;
  LONG MultiSelect = 0, WatchData = 0;
  std::string WatchValueString;
  LONG RegisterData = 0;
  std::string RegisterName;
  LONG RegisterValue = 0;
  SHORT RegisterBank = -1;
  SHORT IsaMode = 2;
  std::string SourceWindowFile;
  LONG SourceWindowLine = 0;
  SHORT SlipLineNumber = 0;

  void ResetItem();
  void ClearItem();
  bool IsMultiItem() const;
  bool IsOverload();
  LONG ApplyIsaMode(LONG address);
  LONG ClearIsaBit(LONG value);
  LONG GetSourceLineAddress();

  // The hand-over commands.
  HRESULT RunHereCommand();
  HRESULT MoveHereCommand();
  HRESULT AddItemToWatch();
  HRESULT OpenEvaluationWindow();
  HRESULT ShowItemInDumpView();
  HRESULT OpenDisassemblyAtItem();
  HRESULT OpenSourceAtItem(SHORT windowType);
  HRESULT SetDefaultSourceWindowType();
  HRESULT BrowseAtItem();
  HRESULT BrowseFunctionAtItem();
  HRESULT BrowseLabelAtItem();
  HRESULT OpenCoverageAtItem();
  HRESULT EnterItemInTimingView();
  HRESULT EnterItemInHistView();
  HRESULT EnterItemInTriggerView();
  int CanEnterItem(LONG id);
  int CanOpenCoverageAtItem();
  std::string BuildScopePrefix();

  // The breakpoint and event commands.
  HRESULT GetEventsAtItem(std::vector<ULONG>& out);
  HRESULT GetBreaksAtItem(std::vector<ULONG>& out, SHORT kind);
  HRESULT LineEvents(std::vector<ULONG>& out);
  HRESULT SetBreakAtItem(SHORT kind);
  HRESULT ToggleBreakAtItem(SHORT kind);
  HRESULT SetBreakEnableAtItem(SHORT state);
  HRESULT SetLineEventEnable(SHORT state);
  HRESULT HandleLineEvent(SHORT index, SHORT* trigger);
  HRESULT SetEventActionAtItem(SHORT code);
  int IsEventActionAvailable(LONG id);
  int IsEventSensitive();
  HRESULT EnableEvents(const std::vector<ULONG>& list, SHORT state);
  HRESULT RemoveEvents(const std::vector<ULONG>& list);
  HRESULT AreEventsEnabled(const std::vector<ULONG>& list, SHORT* out);
  HRESULT EnterItemInStopView();

  // The fill of the watch window's item when no symbol answers: the
  // symbol of the name in the scope of an address.
  bool FillFromSymbolAt(const std::string& name, LONG scope);

 private:
  void ClearObjects();
  void FillItem(LONG cookie, LONG kind, const std::string& name, const std::string& path, LONG first, LONG last);
  void FillFromAddressRange(LONG cookie, LONG start, LONG end);
  void ResolveVariable();
  void NamesFromObjects();
  // The symbol's name, its size where it has one and its address (addressed
  // tells whether it has one); answers the size.
  LONG TakeSymbolPlace(IDispatch* symbol, bool& addressed);
  // The module and function names of a symbol that is not automatic; false
  // for an automatic one.
  bool TakeSymbolNames(IDispatch* symbol);
  bool FillFromSymbol(IDispatch* symbol, LONG kind);
  bool FillFromFunction(const std::string& module, const std::string& function);
  HRESULT RepeatWhileReleased(const std::function<HRESULT()>& request);
  IDispatch* Self() { return static_cast<IDebuggerObject*>(this); }

  // The context commands.
  bool Qualifies(LONG id);
  bool FinalTest(LONG id);
  HRESULT RunCommand(LONG id);

  IUnknown* marshaler_ = nullptr;
};

}  // namespace pilotagent
