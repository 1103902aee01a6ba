// The debugger server's tuning command object for tests: a list of tuning
// points ("PilotHub.TuningInfo" objects) kept in memory, the stream
// settings, the tuning status and the tuning module's change
// notifications (0x2060) handed to a hook; the point class as a class of
// the process while a FakeTuningInfoClass lives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "com/server.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/tuninginfo.h"
#include "debuggerfakes/nodispatch.h"
#include "pilothub/manager.h"

namespace dbgfake {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZELT_FAKETUNING_DEFAULT(pos, slot, name, params, args, vts, dflt, empty) \
  HRESULT name params override { return E_NOTIMPL; }
class TuningCommandDefaults : public pilothub::ITuningCommand {
 public:
  using ZcInterface = pilothub::ITuningCommand;
  ZELT_TUNING_MEMBERS(ZELT_FAKETUNING_DEFAULT)
};
#undef ZELT_FAKETUNING_DEFAULT
#pragma GCC diagnostic pop

// One tuning point: name, size code, value text, enable flag, resolved
// address and resolution state, kept as plain fields.
class FakeTuningInfo : public zc::ComClass<FakeTuningInfo, pilothub::ITuningInfo> {
 public:
  std::string name;
  SHORT dataType = 1;
  std::string value;
  SHORT mode = 0;
  LONG address = 0;
  SHORT state = -1;
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }
  HRESULT get_Name(BSTR* text) override;
  HRESULT put_Name(BSTR text) override;
  HRESULT get_DataType(SHORT* type) override;
  HRESULT put_DataType(SHORT type) override;
  HRESULT get_Value(BSTR* text) override;
  HRESULT put_Value(BSTR text) override;
  HRESULT get_Mode(SHORT* m) override;
  HRESULT put_Mode(SHORT m) override;
  HRESULT get_Address(LONG* a) override;
  HRESULT get_State(SHORT* s) override;
  HRESULT put_State(SHORT s) override;
  HRESULT CheckSetting(SHORT* error) override;
  HRESULT CheckValue(BSTR) override { return S_OK; }
  HRESULT WriteSetting(SHORT) override { return S_OK; }
  HRESULT WriteValue(SHORT) override { return S_OK; }
  HRESULT Serialize(BSTR* text) override;
  HRESULT Deserialize(BSTR) override { return E_NOTIMPL; }
  HRESULT CopyFrom(IUnknown* source) override;
  HRESULT get_IsSet(SHORT* set) override;
};

// Registers FakeTuningInfo under "PilotHub.TuningInfo"'s class while it
// lives; refuseCreation makes creation fail.
class FakeTuningInfoClass {
 public:
  FakeTuningInfoClass();
  ~FakeTuningInfoClass();
  FakeTuningInfoClass(const FakeTuningInfoClass&) = delete;
  FakeTuningInfoClass& operator=(const FakeTuningInfoClass&) = delete;
  bool refuseCreation = false;
  std::vector<zc::ComPtr<FakeTuningInfo>> made;

 private:
  class Factory;
  zc::ComPtr<IClassFactory> factory_;
  DWORD cookie_ = 0;
};

// The tuning command (ITuningCommand).  Points arrive as handle-table
// tokens of their IDispatch.  A point whose name is empty or listed in
// invalidNames is refused with 268; a known symbol resolves (state 1, or
// -2 when listed in unacceptedNames), a number resolves to itself, any
// other name stays unresolved (-1).  A value listed in badValues is
// emptied with 259.  Members log "Name args" into log; errors[member]
// makes a member fail with that error number.  Every change calls notify
// (0x2060, value1 the change, value2 the point).
class FakeTuning : public zc::ComClass<FakeTuning, TuningCommandDefaults> {
 public:
  std::vector<zc::ComPtr<FakeTuningInfo>> points;
  std::map<std::string, LONG> symbols;
  std::set<std::string> invalidNames;
  std::set<std::string> unacceptedNames;
  std::set<std::string> badValues;
  LONG interval = 10;
  std::string triggerText;
  SHORT repetition = 0;
  SHORT status = 0;
  SHORT pointLimit = 4;
  // CanStartTuning's answer by mode (S_OK when not listed).
  std::map<LONG, HRESULT> canStart;
  std::map<std::string, SHORT> errors;
  std::vector<std::string> log;
  std::function<void(LONG id, VARIANT v1, VARIANT v2)> notify;
  // What QueryInterface answers for IManager (not counted; null: none).
  pilothub::IManager* manager = nullptr;

  // A point put straight into the list (no notification).
  FakeTuningInfo* AddPoint(const std::string& name, SHORT dataType, const std::string& value, SHORT mode, LONG address,
                           SHORT state);
  int Count(const std::string& prefix) const;
  // The module's change report to the window.
  void Notify(ULONG number, IDispatch* point);

  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT GetTriggerMode(LONG* mode) override;
  HRESULT GetTriggerText(BSTR* text) override;
  HRESULT GetTriggerOption(SHORT* option) override;
  HRESULT GetTuningInfoList(VARIANT* list) override;
  HRESULT AddTuningInfo(ULONG info, SHORT* error) override;
  HRESULT ReplaceTuningInfo(ULONG info, ULONG newSetting, SHORT* error) override;
  HRESULT UpdateTuningInfo(ULONG info, LONG mode, SHORT* error) override;
  HRESULT RenameTuningInfo(ULONG info, BSTR text, SHORT* error) override;
  HRESULT RemoveTuningInfo(ULONG info, SHORT* error) override;
  HRESULT StartStopTuning(LONG type, SHORT* error) override;
  HRESULT CanStartTuning(LONG type) override;
  HRESULT GetTuningStatus(SHORT* value) override;
  HRESULT SetTrigger(LONG interval, BSTR text, LONG option, SHORT* error) override;
  HRESULT GetTuningOption(SHORT* option) override;
  HRESULT GetTuningPointLimit(SHORT* limit) override;
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  FakeTuningInfo* Find(ULONG token) const;
  bool Failed(const char* member, SHORT* error) const;
  void Resolve(FakeTuningInfo& point) const;
};

}  // namespace dbgfake
