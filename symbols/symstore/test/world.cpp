/*
 * Runs SymStore in-process against fakes. SetUp builds the sandbox first, then the four fakes, and
 * registers three of them in the fake host by name before SymStore starts. TearDown goes the other
 * way, so SymStore is stopped while the sandbox still exists.
 */
#include "world.h"

#include "startsymstore.h"

namespace symstoretest {

void StartSymStore(zc::ComPtr<zc::ComObject<dbgfake::FakeHost>>& host,
                   zc::ComPtr<zc::ComObject<dbgfake::FakeDebugger>>& debugger,
                   zc::ComPtr<zc::ComObject<dbgfake::FakeLogPane>>& logpane,
                   zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>>& cue) {
  host = zc::MakeObject<dbgfake::FakeHost>();
  debugger = zc::MakeObject<dbgfake::FakeDebugger>();
  logpane = zc::MakeObject<dbgfake::FakeLogPane>();
  cue = zc::MakeObject<dbgfake::FakeCueHost>();
  host->SetObject("PilotHubLib.Manager", debugger.Get());
  host->SetObject("LogPane.Service", logpane.Get());
  host->SetObject("CueHost.Service", cue.Get());
  // A failed ASSERT_TRUE leaves this function only; World::SetUp still goes on to its next step.
  ASSERT_TRUE(StartSymStore(host.Get()));
}

void World::SetUp() {
  zt::SandboxTest::SetUp();
  StartSymStore(host, debugger, logpane, cue);
  zui::ClearMessageBoxes();
}

void World::TearDown() {
  StopSymStore();
  zt::SandboxTest::TearDown();
}

void World::Unplug(const char* name) { host->SetObject(name, nullptr); }

// Nothing is put between the lines, so "ab" and "cd" read as "abcd".
std::string LogText(const dbgfake::FakeDebugger& d) {
  std::string all;
  for (const std::string& line : d.connectLog) all += line;
  return all;
}

}  // namespace symstoretest
