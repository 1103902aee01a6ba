// The register window's test bench: a sandbox, the debugger server double
// with registers, the host with its MDI frame, the script host, and the
// add-in connected over them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../src/addin.h"
#include "../src/registerbar.h"
#include "../src/view.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "testkit/sandbox.h"

namespace rwtest {

// A register of the server double.
inline dbgfake::FakeRegisterEntry Reg(const char* name, std::uint32_t value, int width, bool isFloat = false) {
  dbgfake::FakeRegisterEntry entry;
  entry.name = name;
  entry.value = value;
  entry.width = width;
  entry.isFloat = isFloat;
  return entry;
}

class RegisterWindowTest : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  HRESULT Connect();
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{});
  // The open command's state; its text (the window it opens) in *shown.
  LONG OpenCommandFlags(std::string* shown = nullptr);
  // Opens window n through the service (bank unchanged) and answers its view.
  CCpuStateView* Open(int n = 0);
  CRegisterBar* Bar(int n) const { return cpustateview::Addin().bars[n]; }
  cpustateview::IService* Service() const { return cpustateview::Addin().service; }
  cpustateview::IRegister* Script() const;
  // Target log entries that begin with prefix.
  int Calls(const std::string& prefix) const { return target_->Count(prefix); }
  // A point on register i's value cell (or name cell); -1,-1 when none.
  static CPoint CellPoint(const CCpuStateView* view, int i, bool name = false);
  // Four 8-bit registers R0..R3 holding 1..4 in group 0.
  void FourRegisters();
  static VARIANT Missing();
  static VARIANT I4(LONG value);

  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  zc::ComPtr<zc::ComObject<cpustateview::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<cpustateview::CCommand>> command_;
};

// Window 0 opened over XWA (32 bits, xwaValue_) and B (8 bits, 0x12).
class OpenRegisterWindowTest : public RegisterWindowTest {
 protected:
  void SetUp() override;
  CPoint CellPoint(int i, bool name = false) const { return RegisterWindowTest::CellPoint(view_, i, name); }

  std::uint32_t xwaValue_ = 0x10;
  CCpuStateView* view_ = nullptr;
};

}  // namespace rwtest
