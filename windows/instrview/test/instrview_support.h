// The assemble window's test bench: a sandbox, the debugger server double
// assembling through MnemoVorn, the host with its MDI frame, the script
// host, the source editor's service, and the add-in connected over them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../src/addin.h"
#include "../src/assemblebar.h"
#include "../src/assembleview.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/scripted.h"
#include "testkit/sandbox.h"

namespace awtest {

class AssembleWindowTest : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  HRESULT Connect();
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{});
  // Connects, opens the window and answers its view.
  CAssembleView* Open();
  instrview::IService* Service() const { return instrview::Addin().service; }
  instrview::IAssemble* Script() const;
  // Types a line into the edit box and presses Enter (Shift+Enter).
  void Type(const std::string& text, bool shift = false);
  // The rows as "address text code" lines.
  std::vector<std::string> Rows() const;
  static VARIANT Missing();
  static VARIANT I4(LONG value);

  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  zc::ComPtr<dbgfake::ScriptedObject> source_;
  zc::ComPtr<zc::ComObject<instrview::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<instrview::CCommand>> command_;
  CAssembleView* view_ = nullptr;
  // The source editor's options.
  bool checkLength_ = false;
  bool fromTarget_ = true;
};

}  // namespace awtest
