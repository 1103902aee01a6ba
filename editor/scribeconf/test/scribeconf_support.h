// A sandbox whose program folder is C:\bin, so that the editor's
// configuration folder is C:\bin\..\Config\Addins\textdesk\.
#pragma once

#include <string>

#include "scribeconf/scribeconf.h"
#include "testkit/sandbox.h"
#include "win/langid.h"
#include "win/text.h"

namespace scribeconf_test {

class ConfTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    sandbox().writeFile("bin/.keep", "");
    sandbox().writeFile("Config/Addins/textdesk/.keep", "");
    zw::SetSystemDefaultLangID(0x0409);
    scribeconf::SetProgramFolder("C:\\bin");
  }
  void TearDown() override {
    zw::SetActiveCodePage(65001);
    zw::SetSystemDefaultLangID(0);
    scribeconf::SetProgramFolder("");
    zt::SandboxTest::TearDown();
  }
  // Writes a profile file into the configuration folder.
  void WriteProfile(const std::string& name, const std::string& text) {
    sandbox().writeFile("Config/Addins/textdesk/" + name, text);
  }
  // Chooses the profile again, as a new load would.
  void Reload() { scribeconf::SetProgramFolder("C:\\bin"); }
};

}  // namespace scribeconf_test
