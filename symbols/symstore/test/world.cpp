#include "world.h"

#include "symstore/module.h"
#include "win/module.h"

namespace symstoretest {

void World::SetUp() {
  zt::SandboxTest::SetUp();
  static HMODULE resources = LoadLibraryA(SYMSTORE_SYSTEM_LIB "/SymStoreRES.DLL");
  ASSERT_NE(nullptr, resources);
  symstore::SetResourceModule(resources);
  symstore::SetModuleInstance(GetModuleHandleA(nullptr));
  symstore::SetReaderFolder(SYMSTORE_SYSTEM_LIB);
  host = zc::MakeObject<dbgfake::FakeHost>();
  debugger = zc::MakeObject<dbgfake::FakeDebugger>();
  logpane = zc::MakeObject<dbgfake::FakeLogPane>();
  cue = zc::MakeObject<dbgfake::FakeCueHost>();
  host->SetObject("PilotHubLib.Manager", debugger.Get());
  host->SetObject("LogPane.Service", logpane.Get());
  host->SetObject("CueHost.Service", cue.Get());
  ASSERT_EQ(1, symstore::InitModule());
  symstore::SetHostApplication(host.Get());
  zui::ClearMessageBoxes();
}

void World::TearDown() {
  symstore::TermModule();
  symstore::FreeReaderLibrary();
  symstore::SetReaderFolder(nullptr);
  zt::SandboxTest::TearDown();
}

void World::Unplug(const char* name) { host->SetObject(name, nullptr); }

std::string LogText(const dbgfake::FakeDebugger& d) {
  std::string all;
  for (const std::string& line : d.connectLog) all += line;
  return all;
}

}  // namespace symstoretest
