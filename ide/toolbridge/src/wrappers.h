// The partner objects ToolBridge works through, one wrapper each: bound by
// name through the host, unbound to null; an unbound wrapper answers
// failure without calling anything.  The call bracket counts nested calls
// into partners and raises the tool-access events at the outermost level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "oleaut/variant.h"

namespace logpane {
struct IService;
}
namespace treedesk {
struct IService;
}
namespace runctl::script {
struct IDebugger2;
struct ITarget;
}  // namespace runctl::script
namespace pilothub {
struct IManager;
struct IEventCommand;
struct ITargetCommand;
struct IMemoryCommand;
struct IRegisterCommand;
}  // namespace pilothub
namespace dumpview {
struct IMemory;
}
namespace cpustateview {
struct IRegister;
}
namespace symstore {
struct IOmf;
struct IEvaluation;
}  // namespace symstore
namespace triggerview {
struct IEvents;
}
namespace standin {
struct ITriggerAction;
}

namespace toolbridge {

class InstanceInfo;
class ErrorMessage;
class EventInfo;

inline constexpr LONG NOTIFY_TOOL_ACCESS_BEGIN = 0x4000;
inline constexpr LONG NOTIFY_TOOL_ACCESS_END = 0x4001;

// The host's application interface (counted).
class ApplicationHolder {
 public:
  explicit ApplicationHolder(zaddin::IApplication* app);
  ~ApplicationHolder();
  ApplicationHolder(const ApplicationHolder&) = delete;
  ApplicationHolder& operator=(const ApplicationHolder&) = delete;
  zaddin::IApplication* application() const { return app_; }
  // The named object asked for the interface: 0 with the pointer, else 1.
  int getObject(const char* name, const IID& iid, void** out) const;

 private:
  zaddin::IApplication* app_ = nullptr;
};

// 8-, 16- and 32-bit integers (zero-extended): 0; any other type: 1 and
// the number unchanged.
int VariantToNumber(const VARIANT& v, std::uint32_t& number);

class Wrapper {
 public:
  explicit Wrapper(ApplicationHolder& app) : app_(&app) {}
  virtual int bind() = 0;
  virtual ~Wrapper() = default;
  virtual int unbind() = 0;
  virtual void setRelation(InstanceInfo&) {}
  static void enter(ApplicationHolder& app);
  static void leave(ApplicationHolder& app);
  static int nesting();

 protected:
  template <class I>
  void take(const char* name, const IID& iid, I*& out) {
    release(out);
    void* p = nullptr;
    if (app_->getObject(name, iid, &p) == 0) out = static_cast<I*>(p);
  }
  template <class I>
  static void release(I*& p) {
    if (p) p->Release();
    p = nullptr;
  }
  // The call bracket for the lifetime of one operation.
  struct Bracket {
    explicit Bracket(Wrapper& w) : app(*w.app_) { enter(app); }
    ~Bracket() { leave(app); }
    ApplicationHolder& app;
  };
  ApplicationHolder* app_;
};

class Output : public Wrapper {
 public:
  Output(ApplicationHolder& app, ErrorMessage& messages);
  ~Output() override;
  int bind() override;
  int unbind() override;
  void setRelation(InstanceInfo& info) override;
  bool bound() const { return service_ != nullptr; }
  int print(const std::string& text, LONG kind);
  int report(std::uint32_t code);
  int report(std::uint32_t code, const std::string& detail);
  // The code's message, with the detail where there is one; nothing
  // without an output.
  static void reportTo(Output* output, std::uint32_t code, const std::string& detail);

 private:
  logpane::IService* service_ = nullptr;
  ErrorMessage* messages_;
  std::string tab_;
  LONG cookie_ = 0;
  bool tabAdded_ = false;
};

class RunCtlDebugger : public Wrapper {
 public:
  using Wrapper::Wrapper;
  ~RunCtlDebugger() override { unbind(); }
  int bind() override;
  int unbind() override;
  int go();
  int stop();
  int resetGo();
  int reset();
  int stepOut();
  int stepOver();
  int step(short count);
  int stepi(short count);

 private:
  template <class Call>
  int call(Call c);
  runctl::script::IDebugger2* debugger_ = nullptr;
};

class RunCtlTarget : public Wrapper {
 public:
  using Wrapper::Wrapper;
  ~RunCtlTarget() override { unbind(); }
  int bind() override;
  int unbind() override;
  // 0 to 3 by the target kind; 4 when none answers or unbound.
  int getTargetType();

 private:
  runctl::script::ITarget* target_ = nullptr;
};

class FileView : public Wrapper {
 public:
  using Wrapper::Wrapper;
  ~FileView() override { unbind(); }
  int bind() override;
  int unbind() override;
  std::string getCPUName();

 private:
  treedesk::IService* service_ = nullptr;
};

// The partners below are called by member name, so that the few members
// used do not depend on the objects' slot order.

// Target memory through the memory window.
class DumpView : public Wrapper {
 public:
  using Wrapper::Wrapper;
  ~DumpView() override { unbind(); }
  int bind() override;
  int unbind() override;
  // Lengths 1, 2 and 4 in one access, others byte by byte (stopping at the
  // first failure); little-endian in the buffer.  A length below 1: 0.
  int readMemory(std::uint32_t address, int length, std::uint8_t* buffer);
  int writeMemory(std::uint32_t address, int length, const std::uint8_t* data);

 private:
  int readValue(std::uint32_t address, int size, std::uint8_t* into);
  int writeValue(std::uint32_t address, int size, std::uint32_t value);
  dumpview::IMemory* memory_ = nullptr;
};

// Registers through the register window; index -1: none given.
class CpuStateView : public Wrapper {
 public:
  using Wrapper::Wrapper;
  ~CpuStateView() override { unbind(); }
  int bind() override;
  int unbind() override;
  int readRegister(int index, const std::string& name, std::uint32_t& value);
  int writeRegister(int index, const std::string& name, std::uint32_t value);

 private:
  cpustateview::IRegister* register_ = nullptr;
};

class SymStore : public Wrapper {
 public:
  using Wrapper::Wrapper;
  ~SymStore() override { unbind(); }
  int bind() override;
  int unbind() override;
  int getVariableNames(std::vector<std::string>& list);
  int getSourceNames(std::vector<std::string>& list);
  int getFunctionNames(const std::string& source, std::vector<std::string>& list);
  int getFunctionAddress(const std::string& name, std::uint32_t& address);
  int getFunctionSize(const std::string& name, std::uint32_t& size);
  int getSymbolAddress(const std::string& name, std::uint32_t& address);
  int getElementSize(const std::string& name, std::uint16_t& size);
  // "name" or "name[index]" (index -1 is the name itself).
  int getSymbolAddressEx(const std::string& text, std::uint32_t& address);
  int getSymbolSize(const std::string& text, std::uint16_t& size);
  // Unbound: nothing evaluated, the value unchanged, 0.
  int evaluate(const std::string& expression, std::uint32_t& value);

 private:
  int names(const char* member, std::vector<std::string>& list);
  int objectValue(const char* finder, const std::string& name, const char* member, std::uint32_t& value);
  symstore::IOmf* omf_ = nullptr;
  symstore::IEvaluation* evaluation_ = nullptr;
};

// The event window's event collection: events written, read back, enabled
// and removed by name.
class Events : public Wrapper {
 public:
  using Wrapper::Wrapper;
  ~Events() override { unbind(); }
  int bind() override;
  int unbind() override;
  // A new item with the event's settings, committed, then read back into
  // the event (the window's normalised values and its number): 0 or 1.
  int add(EventInfo& event);
  // The window's event of that name into the record: 0 or 1.
  int read(const std::string& name, EventInfo& into);
  // The first event of that name (without regard to case) enabled or
  // disabled: 0, or 1 when there is none or the window refuses.
  int enable(const std::string& name, int enable);
  // Removes the event of that name: 0 when the window answers S_OK.
  int remove(const std::string& name);

 private:
  triggerview::IEvents* events_ = nullptr;
};

// The trigger-action object of the add-in "Trigger": the host's object,
// else the class by its ProgID.  A negative HRESULT is a failure.
class TriggerWnd : public Wrapper {
 public:
  using Wrapper::Wrapper;
  ~TriggerWnd() override { unbind(); }
  int bind() override;
  int unbind() override;
  int create(const std::string& name, std::uint32_t callback, std::uint32_t context, std::int32_t client);
  int remove(const std::string& name);

 private:
  standin::ITriggerAction* action_ = nullptr;
};

// The debugger server's manager and event command.
class PilotHubManager : public Wrapper {
 public:
  using Wrapper::Wrapper;
  ~PilotHubManager() override { unbind(); }
  int bind() override;
  int unbind() override;
  // The target's type word; 5 when unbound.
  int getTargetInfoWord();
  bool existsEvent(const std::string& name);

 private:
  pilothub::IManager* manager_ = nullptr;
  pilothub::IEventCommand* events_ = nullptr;
};

// The debugger server's target, memory, register and event commands.
class PilotHubTarget : public Wrapper {
 public:
  using Wrapper::Wrapper;
  ~PilotHubTarget() override { unbind(); }
  int bind() override;
  int unbind() override;
  // The identification value (signed 16-bit); ok false when it cannot be read.
  int readIdentification(bool* ok = nullptr);
  // The family of the identification value: 0 to 4, 5 when unknown.
  int getFamily();
  // Texts 1 (model), 2 (pod), 3 (processor name); "" when none.
  std::string readIdentityText(int which);
  int readMemory(std::uint32_t address, int size, std::uint32_t& value);
  // The repeat flag of the debugger's event of that number: -1 on, 0 off.
  int setEventRepeat(std::int32_t number, int flag);

 private:
  pilothub::IEventCommand* events_ = nullptr;
  pilothub::IRegisterCommand* registers_ = nullptr;
  pilothub::IMemoryCommand* memory_ = nullptr;
  pilothub::ITargetCommand* target_ = nullptr;
};

// The family of an identification value (5: none).
int FamilyOfIdentification(int value);

}  // namespace toolbridge
