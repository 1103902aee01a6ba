// ToolBridge's test world: the sandbox with the settings folder, this
// thread as the IDE's UI thread with a main frame that relays WM_COPYDATA
// as the host does, the add-in connected to a recording host, recording
// partners, tool windows of this process and toolpeer processes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "instance.h"
#include "logpane/servicestub.h"
#include "packettext.h"
#include "pilothub/manager.h"
#include "runctl/scriptobjects.h"
#include "dbgfunc/commands.h"
#include "shell.h"
#include "testkit/fakedispatch.h"
#include "testkit/piped.h"
#include "testkit/sandbox.h"

namespace tbtest {

using Bytes = std::vector<std::uint8_t>;

class FakeOutput : public zt::FakeDispatch<logpane::ServiceStub> {
 public:
  FakeOutput() : zt::FakeDispatch<logpane::ServiceStub>(logpane::IID_IService) {}
  std::vector<std::string> lines, tabs;
  HRESULT OutputLine(BSTR tab, BSTR file, LONG line, LONG type, BSTR text, LONG owner) override;
  HRESULT AddTab(LONG, BSTR name, LONG) override;
  std::vector<std::string> added;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define TBTEST_MANAGER(kind, name, params, args, vts) \
  HRESULT name params override { return E_NOTIMPL; }
#define TBTEST_COMMAND(pos, slot, name, params, args, vts, dflt, empty) \
  HRESULT name params override { return E_NOTIMPL; }
class ManagerDefaults : public zt::FakeDispatch<pilothub::IManager> {
 public:
  ManagerDefaults() : zt::FakeDispatch<pilothub::IManager>(pilothub::IID_IManager) {}
  ZELT_MANAGER_MEMBERS(TBTEST_MANAGER)
};
class TargetDefaults : public zt::FakeDispatch<pilothub::ITargetCommand> {
 public:
  TargetDefaults() : zt::FakeDispatch<pilothub::ITargetCommand>(pilothub::IID_ITargetCommand) {}
  ZELT_TARGET_MEMBERS(TBTEST_COMMAND)
};
class EventDefaults : public zt::FakeDispatch<pilothub::IEventCommand> {
 public:
  EventDefaults() : zt::FakeDispatch<pilothub::IEventCommand>(pilothub::IID_IEventCommand) {}
  ZELT_EVENT_MEMBERS(TBTEST_COMMAND)
};
class MemoryDefaults : public zt::FakeDispatch<pilothub::IMemoryCommand> {
 public:
  MemoryDefaults() : zt::FakeDispatch<pilothub::IMemoryCommand>(pilothub::IID_IMemoryCommand) {}
  ZELT_MEMORY_MEMBERS(TBTEST_COMMAND)
};
class RegisterDefaults : public zt::FakeDispatch<pilothub::IRegisterCommand> {
 public:
  RegisterDefaults() : zt::FakeDispatch<pilothub::IRegisterCommand>(pilothub::IID_IRegisterCommand) {}
  ZELT_REGISTER_MEMBERS(TBTEST_COMMAND)
};
#undef TBTEST_MANAGER
#undef TBTEST_COMMAND
#pragma GCC diagnostic pop

class FakeManager : public ManagerDefaults {
 public:
  SHORT word = 0x12;
  HRESULT GetTargetInfoWord0(SHORT* value) override {
    *value = word;
    return S_OK;
  }
};

class FakeTarget : public TargetDefaults {
 public:
  SHORT identification = 0x0680;
  HRESULT answer = S_OK;
  std::string model = "A", pod, processor = "C";
  HRESULT GetTargetInfoItem1(SHORT* value) override;
  HRESULT ConvertModelName(BSTR* text) override;
  HRESULT GetPodName(BSTR* text) override;
  HRESULT GetProcessorName(BSTR* text) override;
};

// The execution server's target object: the kind it answers yes to.
class FakeRunTarget : public zt::FakeDispatch<runctl::script::ITarget> {
 public:
  FakeRunTarget() : zt::FakeDispatch<runctl::script::ITarget>(runctl::script::IID_ITarget) {}
  int kind = 2;
  HRESULT Show() override { return E_NOTIMPL; }
  HRESULT GetModelName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetTargetFamilyString(BSTR*) override { return E_NOTIMPL; }
  HRESULT ConvertModelName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetTargetName(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_TargetInfo3(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_TargetInfo1(VARIANT_BOOL* on) override { return Is(1, on); }
  HRESULT get_TargetInfo2(VARIANT_BOOL* on) override { return Is(2, on); }
  HRESULT get_MemoryMaps(IDispatch**) override { return E_NOTIMPL; }
  HRESULT SetParameter(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT get_TargetInfo4(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_BrixLevelIO(SHORT*) override { return E_NOTIMPL; }
  HRESULT put_BrixLevel(SHORT) override { return E_NOTIMPL; }
  HRESULT get_TargetInfo4Ex(VARIANT_BOOL* on) override { return Is(4, on); }
  HRESULT GetControllerRegisters(VARIANT, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT SetControllerRegisters(VARIANT, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT ReadTargetDebugData(VARIANT, SHORT, LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT WriteTargetDebugData(VARIANT, LONG, LONG, LONG, VARIANT) override { return E_NOTIMPL; }
  HRESULT get_TargetInfo3Ex(VARIANT_BOOL* on) override { return Is(3, on); }
  HRESULT get_ConnectionName(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_Endian(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_Running(VARIANT_BOOL*) override { return E_NOTIMPL; }

 private:
  HRESULT Is(int k, VARIANT_BOOL* on) {
    *on = kind == k ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
};

// A tool window of this process: keeps every packet it is sent.
struct LocalTool {
  HWND hwnd;
  std::vector<Bytes> received;
};

class BridgeTest : public zt::SandboxTest {
 public:
  // A packet from a window, delivered as the host's relay does (the bytes
  // given, whatever their length word says).
  void Deliver(HWND from, const Bytes& bytes);

 protected:
  void SetUp() override;
  void TearDown() override;

  // The add-in connected (OnConnection) and the session started (0x2002).
  void Connect();
  void StartSession() { Notify(toolbridge::NOTIFY_DEBUGGER_ADDINS_LOADED); }
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2);
  HRESULT Notify(LONG id);
  LONG CmdUI(LONG id);
  toolbridge::InstanceInfo& Info() { return *toolbridge::Instance(); }

  // "ExtTool<n>.ini" in the settings folder.
  void Describe(int n, const std::string& name, const std::string& cls);
  // The settings file's text.
  void Settings(const std::string& text);

  // A tool window of this process (its class described as tool n = index).
  LocalTool& MakeTool(const std::string& cls);
  // A golden packet ("connect.hex") with {WND} of the window.
  Bytes Golden(const std::string& name, HWND window) const;
  static Bytes Packet(HWND window, std::uint32_t command, std::uint32_t request, std::vector<std::uint32_t> rest = {});
  static std::uint32_t Word(const Bytes& b, std::size_t offset);

  // A toolpeer process with a window of cls; its window handle.
  zt::PipedProcess& Peer(const std::string& cls, HWND* window);
  // Pumps until cond holds (fails the test after a generous while).
  void PumpUntil(const std::function<bool()>& cond, const std::string& what);
  // The peer's next line starting with prefix, pumping meanwhile.
  std::string PeerLine(zt::PipedProcess& peer, const std::string& prefix);

  static std::string Text(unsigned id) { return toolbridge::BridgeText(id); }
  static std::string Line(const char* id, unsigned text) { return std::string(id) + Text(text); }

  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zaddin::IConnect* connect_ = nullptr;
  zaddin::ICommand* command_ = nullptr;
  FakeOutput output_;
  FakeManager manager_;
  FakeTarget target_;
  EventDefaults events_;
  MemoryDefaults memory_;
  RegisterDefaults registers_;
  FakeRunTarget runTarget_;
  HWND frame_;
  std::deque<std::unique_ptr<LocalTool>> tools_;
  std::vector<std::unique_ptr<zt::PipedProcess>> peers_;
  int described_ = 0;
};

}  // namespace tbtest
