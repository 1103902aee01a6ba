// Older debugger profiles: signatures, moved settings, activation by name
// and the lookup of profile entries.
#include <gtest/gtest.h>

#include <memory>

#include "mfc/frame.h"
#include "testkit/sandbox.h"
#include "tree/debugview.h"
#include "tree/profilefiles.h"
#include "tree_fake.h"

namespace {

TEST(TreeProfileSignature, Classes) {
  struct Case {
    const char* signature;
    int expected;
  } cases[] = {
      {"Orbel:ZDP:3.0", 3},
      {"orbel:zdp:3.0", 3},
      {"Orbel:ZDP:3.0x", 0},
      {"Orbel:ZDP:2.1", 2},
      {"orbel:zdx:2", 2},
      {"PyxoQuor:ZDX:2.5", 2},
      {"PyxoKv:PKV:2", 2},
      {"PyxoUsbKv:UKV:1.0", 2},
      {"PyxoUsbKv:UKV:2", 0},
      {"Orbel:ZDP:", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(runctl::ClassifySignatureText(c.signature), c.expected) << c.signature;
}

class TreeProfileFileTest : public zt::SandboxTest {};

TEST_F(TreeProfileFileTest, SignatureReadFromTheFile) {
  sandbox().writeFile("a.zdp", "[Version]\nSignature=Orbel:ZDP:2.1\n");
  EXPECT_EQ(runctl::ClassifyProfileSignature(sandbox().root() + "/a.zdp"), 2);
  EXPECT_EQ(runctl::ClassifyProfileSignature(sandbox().root() + "/missing.zdp"), 0);
}

TEST(TreeProfileConversion, MovedSettings) {
  treefake::Partners partners;
  auto& file = partners.files["p"];
  // The new key wins; the old one stays.
  file = {{"Target/Model2", "M2"}, {"Target/Model", "M1"}};
  runctl::ConvertTargetModel(partners, "p");
  EXPECT_EQ(file["Target/Model2"], "M2");
  // Mapped by the processor definition, or taken over unchanged.
  file = {{"Target/Type", "ICE"}, {"Target/Model", "Mx"}};
  partners.configText["TargetType.Convert/ICE"] = "InCircuitEmulator";
  runctl::ConvertTargetType(partners, "p");
  runctl::ConvertTargetModel(partners, "p");
  EXPECT_EQ(file["Target/Type2"], "InCircuitEmulator");
  EXPECT_EQ(file["Target/Type"], "ICE");
  EXPECT_EQ(file["Target/Model2"], "Mx");
  // Nothing old: nothing written.
  file.clear();
  runctl::ConvertTargetType(partners, "p");
  EXPECT_EQ(file.count("Target/Type2"), 0u);

  struct Case {
    const char* mapped;
    const char* expected;
  } cases[] = {{"Simulator.", "Simulator.VornD2"}, {"Sim.x.", "Sim.x."}, {"", "VornD2"}, {"Plain", "Plain"}};
  for (const Case& c : cases) {
    file = {{"Connection/TargetType", "old"}};
    partners.configText["ConnectTarget.Convert/old"] = c.mapped;
    runctl::ConvertConnectTarget(partners, "p");
    EXPECT_EQ(file["Connection/TargetType2"], c.expected) << c.mapped;
  }
}

TEST(TreeProfileActivation, ByName) {
  treefake::Partners partners;
  partners.leaveDebugMode = false;
  EXPECT_EQ(runctl::ActivateProfileByName(partners, "a"), 1);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"QueryLeaveDebugMode"}));

  partners.leaveDebugMode = true;
  partners.activateResult = static_cast<HRESULT>(0x80040301);
  EXPECT_EQ(runctl::ActivateProfileByName(partners, "a"), static_cast<HRESULT>(0x80040301));
  EXPECT_EQ(partners.failures, (std::vector<HRESULT>{static_cast<HRESULT>(0x80040301)}));
  EXPECT_EQ(partners.failureTexts, (std::vector<std::string>{"a"}));
  // While a script runs the failure goes back silently.
  partners.scriptRunning = true;
  runctl::ActivateProfileByName(partners, "a");
  EXPECT_EQ(partners.failures.size(), 1u);
}

class TreeProfileIndexTest : public zt::SandboxTest {};

TEST_F(TreeProfileIndexTest, EntriesByName) {
  treefake::Partners partners;
  partners.project = "C:\\w\\p.zbp";
  partners.list = "a.zdp;b.zdp";
  partners.files["C:\\w\\a.zdp"] = {{"Target/Type2", "Simulator"}, {"Connection/ConnectType", "2"}};
  partners.strings[11328] = "Unknown";
  CFrameWnd parent;
  ASSERT_TRUE(parent.Create(nullptr, "Tree", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
  runctl::CDebugView view(partners);
  ASSERT_TRUE(view.CreateView(&parent, CRect(0, 0, 400, 300), 100));
  EXPECT_EQ(view.FindProfileIndex("A"), -1);  // no tree yet
  view.RefreshTree(0);
  EXPECT_EQ(view.FindProfileIndex("A"), 0);
  EXPECT_EQ(view.FindProfileIndex("Unknown(b)"), 1);  // no ':' : the whole text
  EXPECT_EQ(view.FindProfileIndex("c"), -1);
  view.DestroyWindow();
}

}  // namespace
