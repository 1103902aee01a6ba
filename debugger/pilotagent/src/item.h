// The debug item's record and the class behind IDebuggerObject.
#pragma once

#include <string>
#include <vector>

#include "com/server.h"
#include "pilotagent/debugitem.h"

namespace pilotagent {

enum DebugItemKind : LONG {
  KindAddress = -1,
  KindVariable = 0,
  KindFunction = 1,
  KindLine = 2,
  KindLabel = 3,
};

class CDebuggerObject : public zc::ComClass<CDebuggerObject, zo::DispatchImpl<IDebuggerObject>> {
 public:
  CDebuggerObject() { ResetItem(); }
  ~CDebuggerObject() { ClearObjects(); }

  ZELT_DEBUGITEM_MEMBERS(ZO_LIST_OVERRIDE)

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

 private:
  void ClearObjects();
  void FillItem(LONG cookie, LONG kind, const std::string& name, const std::string& path, LONG first, LONG last);
  void FillFromAddressRange(LONG cookie, LONG start, LONG end);
  void ResolveVariable();
  void NamesFromObjects();
  bool FillFromSymbol(IDispatch* symbol, LONG kind);
  bool FillFromFunction(const std::string& module, const std::string& function);

  // The context commands.
  bool Qualifies(LONG id);
  bool FinalTest(LONG id);
  bool IsEventCommand(LONG id) const;
  HRESULT RunCommand(LONG id);
  HRESULT GetEventsAtItem(std::vector<ULONG>& out);
  HRESULT GetBreaksAtItem(std::vector<ULONG>& out, SHORT kind);
  HRESULT LineEvents(std::vector<ULONG>& out);
  HRESULT SetBreakAtItem(SHORT kind);
  HRESULT ToggleBreakAtItem(SHORT kind);
  HRESULT SetBreakEnableAtItem(SHORT state);
  HRESULT SetLineEventEnable(SHORT state);
  HRESULT HandleLineEvent(SHORT index);
  HRESULT EnableEvents(const std::vector<ULONG>& list, SHORT state);
  HRESULT RemoveEvents(const std::vector<ULONG>& list);
  HRESULT AreEventsEnabled(const std::vector<ULONG>& list, SHORT* out);
};

}  // namespace pilotagent
