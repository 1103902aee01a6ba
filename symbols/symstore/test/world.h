// A SymStore started as the host starts it, with the host, debugger
// server, output window and script host stand-ins behind the host's
// object lookup, in a sandbox.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "debuggerfakes/fakedebugger.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakeservices.h"
#include "testkit/dialogs.h"
#include "startsymstore.h"
#include "testkit/sandbox.h"

namespace symstoretest {

class World : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Removes a neighbour from the host's lookup.
  void Unplug(const char* name);

  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host;
  zc::ComPtr<zc::ComObject<dbgfake::FakeDebugger>> debugger;
  zc::ComPtr<zc::ComObject<dbgfake::FakeLogPane>> logpane;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue;
};

// SymStore started as the host starts it, with the four stand-ins made and
// put behind the host's lookup; for any fixture that runs it in-process.
// StopSymStore undoes it.
void StartSymStore(zc::ComPtr<zc::ComObject<dbgfake::FakeHost>>& host,
                   zc::ComPtr<zc::ComObject<dbgfake::FakeDebugger>>& debugger,
                   zc::ComPtr<zc::ComObject<dbgfake::FakeLogPane>>& logpane,
                   zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>>& cue);

// The connection log's lines, joined.
std::string LogText(const dbgfake::FakeDebugger& d);

}  // namespace symstoretest
