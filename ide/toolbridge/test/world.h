// The partners of the memory, register, symbol, execution, breakpoint and
// notification requests: a target memory behind the memory window, a
// register window, a symbol table behind the object-file manager, an
// evaluator, the execution server's debugger, an event window double with
// its event command, and the trigger-action stand-in; local tools
// connected to them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "debuggerfakes/fakeeventinfo.h"
#include "debuggerfakes/scripted.h"
#include "fixture.h"
#include "standin/triggeraction.h"
#include "symstore/evalobjects.h"
#include "triggerview/events.h"

namespace tbtest {

class FakeEventWindow;

// A text and its NUL.
inline std::string Z(const std::string& text) { return text + std::string(1, '\0'); }

// One event item; committed items are the window's events.
class FakeEventItem : public zt::FakeDispatch<triggerview::IEvent> {
 public:
  explicit FakeEventItem(FakeEventWindow& w) : zt::FakeDispatch<triggerview::IEvent>(triggerview::IID_IEvent), w_(w) {}
  ~FakeEventItem();
  VARIANT_BOOL enable = VARIANT_TRUE;
  LONG pass = 0;
  VARIANT_BOOL repeat = VARIANT_FALSE;
  SHORT dataType = 0;
  LONG number = 0;
  std::map<std::string, VARIANT> values;
  std::map<std::string, std::string> texts;
  std::vector<std::string> puts;  // property names in the order written
  std::string Value(const std::string& name) const;
  void SetNumberValue(const std::string& name, LONG v);

#define TBTEST_VALUE(name)                                         \
  HRESULT put_##name(VARIANT v) override { return Put(#name, v); } \
  HRESULT get_##name(VARIANT* v) override { return Get(#name, v); }
#define TBTEST_TEXT(name)                \
  HRESULT put_##name(BSTR t) override {  \
    puts.push_back(#name);               \
    texts[#name] = zo::AnsiFromBstr(t);  \
    return S_OK;                         \
  }                                      \
  HRESULT get_##name(BSTR* t) override { \
    *t = zo::BstrFromAnsi(texts[#name]); \
    return S_OK;                         \
  }
  TBTEST_VALUE(AddressS)
  TBTEST_VALUE(AddressE)
  TBTEST_VALUE(AddressMask)
  TBTEST_VALUE(DataS)
  TBTEST_VALUE(DataE)
  TBTEST_VALUE(DataMask)
  TBTEST_VALUE(External)
  TBTEST_VALUE(ExternalMask)
  TBTEST_TEXT(AddressCondition)
  TBTEST_TEXT(DataCondition)
  TBTEST_TEXT(Status)
  TBTEST_TEXT(Trigger)
  TBTEST_TEXT(Name)
  TBTEST_TEXT(Register)
#undef TBTEST_VALUE
#undef TBTEST_TEXT
  HRESULT put_Enable(VARIANT_BOOL e) override;
  HRESULT get_Enable(VARIANT_BOOL* e) override {
    *e = enable;
    return S_OK;
  }
  HRESULT put_PassCount(LONG n) override {
    puts.push_back("PassCount");
    pass = n;
    return S_OK;
  }
  HRESULT get_PassCount(LONG* n) override {
    *n = pass;
    return S_OK;
  }
  HRESULT put_DataType(SHORT t) override {
    puts.push_back("DataType");
    dataType = t;
    return S_OK;
  }
  HRESULT get_DataType(SHORT* t) override {
    *t = dataType;
    return S_OK;
  }
  HRESULT get_Number(BSTR* n) override {
    *n = zo::BstrFromAnsi(std::to_string(number));
    return S_OK;
  }
  HRESULT put_Repeat(VARIANT_BOOL r) override {
    puts.push_back("Repeat");
    repeat = r;
    return S_OK;
  }
  HRESULT get_Repeat(VARIANT_BOOL* r) override {
    *r = repeat;
    return S_OK;
  }
  HRESULT TargetSet() override;

 private:
  HRESULT Put(const std::string& name, VARIANT v);
  HRESULT Get(const std::string& name, VARIANT* v);
  FakeEventWindow& w_;
};

// "TriggerView.Events": the committed items by name or position.
class FakeEventWindow : public zt::FakeDispatch<triggerview::IEvents> {
 public:
  FakeEventWindow() : zt::FakeDispatch<triggerview::IEvents>(triggerview::IID_IEvents) {}
  std::vector<std::unique_ptr<FakeEventItem>> made;
  std::vector<FakeEventItem*> list;
  // An item the window refuses at its commit (its own message).
  std::function<bool(FakeEventItem&)> refuse = [](FakeEventItem&) { return false; };
  LONG next = 1;
  int enables = 0;
  FakeEventItem* Find(const std::string& name) const;
  void Drop(const std::string& name);

  HRESULT Show() override { return E_NOTIMPL; }
  HRESULT Add(IDispatch** event) override;
  HRESULT get_Item(VARIANT index, IDispatch** event) override;
  HRESULT AddSequence(VARIANT, BSTR, VARIANT, IDispatch**) override { return E_NOTIMPL; }
  HRESULT EnableAll() override { return E_NOTIMPL; }
  HRESULT DisableAll() override { return E_NOTIMPL; }
  HRESULT DeleteAll() override { return E_NOTIMPL; }
  HRESULT Delete(VARIANT event) override;
  HRESULT SaveData(BSTR) override { return E_NOTIMPL; }
  HRESULT ConnectEvent(VARIANT, BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT SequenceClearEvent(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT get_Count(LONG* count) override {
    *count = static_cast<LONG>(list.size());
    return S_OK;
  }
  HRESULT SaveScript(BSTR) override { return E_NOTIMPL; }
  HRESULT put_TriggerOutTime(LONG) override { return E_NOTIMPL; }
  HRESULT get_TriggerOutTime(LONG*) override { return E_NOTIMPL; }
  HRESULT put_TriggerOutEnable(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_TriggerOutEnable(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_TriggerOutSeconds(double) override { return E_NOTIMPL; }
  HRESULT get_TriggerOutSeconds(double*) override { return E_NOTIMPL; }
  HRESULT put_TriggerOutLevel(SHORT) override { return E_NOTIMPL; }
  HRESULT get_TriggerOutLevel(SHORT*) override { return E_NOTIMPL; }
};

// The debugger's event command: the window's events by name and number,
// each number's stored setting. As the debugger's own, CopyItem gives a
// copy of a setting and ApplyEventSetting stores one back.
class FakeEventCommand : public EventDefaults {
 public:
  explicit FakeEventCommand(FakeEventWindow& w) : w_(w) {}
  std::map<LONG, zc::ComPtr<zc::ComObject<dbgfake::FakeEventInfo>>> infos;
  HRESULT GetItemByName(BSTR name, LONG* index) override;
  HRESULT GetEventAt(LONG index, ULONG* event) override;
  HRESULT CopyItem(ULONG object, IUnknown** copy) override;
  HRESULT ApplyEventSetting(ULONG event, ULONG settings) override;

 private:
  FakeEventWindow& w_;
};

// The debugger server's memory command for the I/O-write notification.
class FakeMemoryCommand : public MemoryDefaults {
 public:
  std::map<std::uint32_t, std::uint8_t>* ram = nullptr;
  bool fail = false;
  HRESULT ReadMemoryArray(LONG address, LONG count, LONG width, VARIANT* data) override;
};

class FakeEvaluation : public zt::FakeDispatch<symstore::IEvaluation> {
 public:
  FakeEvaluation() : zt::FakeDispatch<symstore::IEvaluation>(symstore::IID_IEvaluation) {}
  std::uint32_t pc = 0x1234;
  bool fail = false;
  HRESULT Evaluate(BSTR expression, VARIANT* value) override;
  HRESULT Assign(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT Show(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT ShowArray(BSTR, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
};

// The execution server's debugger: each call logged with its count.
class FakeDebugger : public zt::FakeDispatch<runctl::script::IDebugger2> {
 public:
  FakeDebugger() : zt::FakeDispatch<runctl::script::IDebugger2>(runctl::script::IID_IDebugger2) {}
  std::vector<std::string> log;
  HRESULT answer = S_OK;
  std::function<void()> onGo;  // the execution server's events during Go
  HRESULT Go() override {
    if (onGo) onGo();
    return Did("Go");
  }
  HRESULT ResetGo() override { return Did("ResetGo"); }
  HRESULT GoTo(VARIANT) override { return E_NOTIMPL; }
  HRESULT Stop() override { return Did("Stop"); }
  HRESULT Step(VARIANT c) override { return Did("Step", c); }
  HRESULT Stepi(VARIANT c) override { return Did("Stepi", c); }
  HRESULT Next(VARIANT c) override { return Did("Next", c); }
  HRESULT Nexti(VARIANT) override { return E_NOTIMPL; }
  HRESULT Skip(VARIANT) override { return E_NOTIMPL; }
  HRESULT Skipi(VARIANT) override { return E_NOTIMPL; }
  HRESULT Finish() override { return Did("Finish"); }
  HRESULT Wait() override { return E_NOTIMPL; }
  HRESULT put_Interrupt(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_Interrupt(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_StepInterrupt(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_StepInterrupt(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveLog(BSTR) override { return E_NOTIMPL; }
  HRESULT Connect(VARIANT) override { return E_NOTIMPL; }
  HRESULT Reset() override { return Did("Reset"); }
  HRESULT ClearLog() override { return E_NOTIMPL; }
  HRESULT Quit() override { return E_NOTIMPL; }
  HRESULT ChangeStandAloneMode() override { return E_NOTIMPL; }
  HRESULT get_DebugMode(VARIANT_BOOL*) override { return E_NOTIMPL; }

 private:
  HRESULT Did(const std::string& what) {
    log.push_back(what);
    return answer;
  }
  HRESULT Did(const std::string& what, const VARIANT& c) {
    log.push_back(what + (c.vt == VT_I2 ? " I2:" + std::to_string(c.iVal) : " ?"));
    return answer;
  }
};

struct Symbol {
  std::uint32_t address;
  std::uint32_t bytes;  // the whole symbol
  LONG upper = -2;      // array upper bound; -2: not an array
};

class ToolBridgeWorld : public BridgeTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A local tool of the described class, connected.
  LocalTool& Tool();
  // One request from the tool: its answer (the last packet it got).
  Bytes Ask(LocalTool& tool, std::uint32_t command, std::vector<std::uint32_t> words = {},
            const std::string& tail = "");
  static bool IsError(const Bytes& answer) { return Word(answer, 16) == 1; }
  static std::string AnswerText(const Bytes& answer, std::size_t offset = 20);
  std::string LastLine() const { return output_.lines.empty() ? "" : output_.lines.back(); }
  std::uint8_t Ram(std::uint32_t a) { return ram_[a]; }

  std::map<std::uint32_t, std::uint8_t> ram_;
  std::vector<std::string> memoryLog_, registerLog_, debuggerLog_;
  std::map<std::string, std::uint32_t> registers_;
  std::map<std::string, Symbol> symbols_;
  std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> functions_;  // address, size
  std::map<std::string, std::vector<std::string>> sources_;
  std::uint32_t refuseRead_ = 0xFFFFFFFF;
  FakeEventWindow window_;
  FakeEventCommand eventCommand_{window_};
  FakeMemoryCommand memoryCommand_;
  FakeEvaluation evaluation_;
  zc::ComPtr<dbgfake::ScriptedObject> memory_, registerWindow_, omf_;
  FakeDebugger debugger_;
  standin::ITriggerAction* triggers_ = nullptr;
  HMODULE triggerModule_ = nullptr;
  int tools_made_ = 0;
};

}  // namespace tbtest
