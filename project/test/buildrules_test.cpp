// The CPU change and the output collision check.
#include "projhub/buildrules.h"

#include <gtest/gtest.h>

#include "modelfixture.h"
#include "projhub/oneproject.h"

using namespace projhub;

namespace {

class ProjBuildRules : public projtest::ModelTest {};

TEST_F(ProjBuildRules, SetCpuWritesTheFamilyOnce) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs"));
  ASSERT_NE(p, nullptr);
  int problem = 7;
  EXPECT_TRUE(SetProjectCPU(*p, "Kavel/C1", &problem));
  EXPECT_EQ(problem, 0);
  EXPECT_EQ(Value(*p, "PROJECT", "CPU"), "KAVEL/C1");
  EXPECT_EQ(Value(*p, "PROJECT", "CPUFAMILY"), "KAVEL/C1");
  EXPECT_EQ(Value(*p, "PROJECT", "CPUxx"), "KavelC");
  // The stored CPU again writes nothing.
  p->m_cpu = p->m_cpuFamily = "Kavel/C1";
  WritePrivateProfileStringA("PROJECT", "CPUxx", "marker", p->m_workingCopy.c_str());
  EXPECT_TRUE(SetProjectCPU(*p, "Kavel/C1", &problem));
  EXPECT_EQ(Value(*p, "PROJECT", "CPUxx"), "marker");
  EXPECT_TRUE(SetProjectCPU(*p, "Other", &problem));
  EXPECT_EQ(Value(*p, "PROJECT", "CPU"), "OTHER");
  EXPECT_EQ(Value(*p, "PROJECT", "CPUxx"), "marker");
}

TEST_F(ProjBuildRules, TwoFilesMakingOneOutputCollide) {
  COneProjectData* p = Add(
      "ws/app/app.zbp", projtest::BuildProfile("app.abs", "Vorn", "SOURCE0=a.c\r\nSOURCE1=a.asm\r\nSOURCECOUNT=2\r\n"));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->m_sources.size(), 2u);
  EXPECT_FALSE(CheckOutputCollisions(*p, "Debug", 0));
  EXPECT_EQ(model().m_lastErrorCode, kErrorOutputCollision);
  EXPECT_EQ(model().m_lastErrorTextId, 5065u);
  EXPECT_NE(model().m_lastErrorText.find("a.rel"), std::string::npos) << model().m_lastErrorText;

  COneProjectData* q =
      Add("ws/one/one.zbp", projtest::BuildProfile("one.abs", "Vorn", "SOURCE0=a.c\r\nSOURCECOUNT=1\r\n"));
  ASSERT_NE(q, nullptr);
  model().ClearLastError();
  EXPECT_TRUE(CheckOutputCollisions(*q, "Debug", 0));
}

// The project's custom-build outputs are compared with their macros
// expanded: one naming the link target through $(OUTPUT) is that target.
TEST_F(ProjBuildRules, CustomBuildOutputsCollideWithTheirMacrosExpanded) {
  const std::string profile =
      "\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;\r\n"
      "[PROJECT!MACRO!Debug]\r\nProjectCompile=-g\r\nProjectCBuildOutputCount=1\r\n"
      "ProjectCBuildOutput-0=";
  struct Case {
    const char* output;
    BOOL clean;
    const char* folder;
  } cases[] = {{"$(OUTPUT)\\p0.abs", FALSE, "OUTPUT=out"},
               {"$(OUTPUT)\\p1.mot", TRUE, "OUTPUT=out"},
               {"out\\p2.abs", FALSE, "OUTPUT=out"},
               // Without its own output folder the default stands.
               {"$(OUTPUT)\\p3.abs", FALSE, "DefaultOUTPUT=.\\out\r\nDefaultLink=-o.\\out\\p3.abs"}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "p" + std::to_string(n++);
    COneProjectData* p = Add("ws/" + name + "/" + name + ".zbp",
                             "[PROJECT]\r\nOutput=" + name + ".abs" + profile + c.output + "\r\n" + c.folder + "\r\n");
    ASSERT_NE(p, nullptr) << c.output;
    model().ClearLastError();
    EXPECT_EQ(CheckOutputCollisions(*p, "Debug", 0), c.clean) << c.output;
    EXPECT_EQ(model().m_lastErrorCode, c.clean ? 0u : kErrorOutputCollision) << c.output;
  }
}

// A configuration whose settings are held in memory answers the new
// family's default compile option once the CPU changed.
TEST_F(ProjBuildRules, SetCpuRefreshesTheHeldSettingsOfEachConfiguration) {
  COneProjectData* p = Add("ws/cpu/cpu.zbp",
                           "[PROJECT]\r\nOutput=cpu.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;\r\n"
                           "[PROJECT!MACRO!Debug]\r\nDefaultCompile=-stale\r\n");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->PrepareConfiguration("Debug"));
  std::string before;
  ASSERT_TRUE(p->GetCompileOption("Debug", before));
  ASSERT_EQ(before, "-stale");
  EXPECT_TRUE(SetProjectCPU(*p, "Kavel", nullptr));
  const std::string written = Value(*p, "PROJECT!MACRO!Debug", "DefaultCompile");
  ASSERT_NE(written, "-stale");
  std::string after;
  ASSERT_TRUE(p->GetCompileOption("Debug", after));
  EXPECT_EQ(after, written);
}

}  // namespace
