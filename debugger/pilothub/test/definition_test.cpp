// The processor definition: the file format, merging and references, and
// the files a load merges.
#include <gtest/gtest.h>

#include "../src/definition.h"
#include "manager_fixture.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "win/debugout.h"

namespace phtest {
namespace {

using pilothub::Definition;

TEST(DefinitionFile, ValuesReadAsTextAndAsIntegers) {
  const Definition d = Definition::Parse(
      "[S]\r\nK=0x10 # note\nE=$\nY=yes\nT=TRUE\nF=false\nO=010\nN=-1\n  Blank = spaced value  \n=novalue\nnokey=\n");
  struct Case {
    const char* key;
    const char* text;
    LONG number;
  };
  const Case cases[] = {{"K", "0x10", 16}, {"E", "", 0},    {"Y", "yes", 0}, {"T", "TRUE", 1},
                        {"F", "false", 0}, {"O", "010", 8}, {"N", "-1", -1}, {"blank", "spaced value", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(d.String("s", c.key, "default"), c.text);
    EXPECT_EQ(d.Int("S", c.key, 99), c.number);
  }
  EXPECT_EQ(d.KeyNames("S").size(), std::size(cases));
  EXPECT_EQ(d.String("S", "nokey", "default"), "default");
  EXPECT_EQ(d.Int("Missing", "K", 99), 99);
}

TEST(DefinitionFile, HeadersCommentsAndStrayLines) {
  const Definition d =
      Definition::Parse("# comment\nX=before any section\n[A]\nK=1\n [B]\nL=2\n#K=3\n[Broken\nM=dropped\n[ C ]\nN=4\n");
  ASSERT_EQ(d.Sections().size(), 2u);
  EXPECT_EQ(d.Sections()[0].name, "A");
  // " [B]" is no header: it is an entry line without "=", and L stays in A.
  EXPECT_EQ(d.KeyNames("A"), (std::vector<std::string>{"K", "L"}));
  EXPECT_EQ(d.Sections()[1].name, "C");
  EXPECT_EQ(d.KeyNames("C"), std::vector<std::string>{"N"});
}

TEST(DefinitionMerge, RepeatedKeysReplaceExpandedAndNewKeysKeepTheirReferences) {
  Definition d;
  d.Merge(Definition::Parse("[S]\nBase=b\nList=%Base%,x\n[S]\nK=1\nK=%Base%-2\n"));
  EXPECT_EQ(d.String("S", "List", ""), "%Base%,x");  // new to the section: as it came
  EXPECT_EQ(d.String("S", "K", ""), "b-2");          // repeated in one file: expanded
  ASSERT_EQ(d.Sections().size(), 1u);
  d.Merge(Definition::Parse("[s]\nlist=%List%,y\nNew=%Base%\n"));
  EXPECT_EQ(d.String("S", "List", ""), "b,x,y");  // replaced: expanded until no name is left
  EXPECT_EQ(d.String("S", "New", ""), "%Base%");
}

TEST(DefinitionMerge, ReferencesStopAtUnknownNamesAndSelfReferenceEnds) {
  Definition d;
  d.Merge(Definition::Parse("[S]\nA=%A%\nB=x\nC=1\n"));
  d.Merge(Definition::Parse("[S]\nA=%A%\nB=%Nope%%C%\nC=50%%\n"));
  EXPECT_EQ(d.String("S", "A", ""), "%A%");
  EXPECT_EQ(d.String("S", "B", ""), "%Nope%%C%");
  EXPECT_EQ(d.String("S", "C", ""), "50%%");
  // Two keys that name each other end as well.
  d.Merge(Definition::Parse("[T]\nP=%Q%\nQ=%P%\n"));
  d.Merge(Definition::Parse("[T]\nP=%Q%\n"));
  EXPECT_FALSE(d.String("T", "P", "").empty());
  // Repeated keys that double each other stop growing at the length bound.
  std::string text = "[U]\nA=xxxxxxxx\n";
  for (int i = 0; i < 40; ++i) text += "A=%A%%A%\n";
  d.Merge(Definition::Parse(text));
  const std::string a = d.String("U", "A", "");
  EXPECT_LE(a.size(), pilothub::kMaxExpandedLength);
  EXPECT_NE(a.find("%A%"), std::string::npos);  // the refused expansion keeps its reference
}

class ProcessorDefinition : public ManagerTest {};

TEST_F(ProcessorDefinition, ReadersAnswerDefaultsWithoutADefinition) {
  CComBSTR text;
  EXPECT_EQ(imanager()->GetConfigString(CComBSTR("Address"), CComBSTR("AddressFormat"), CComBSTR("dflt"), &text), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(text), "dflt");
  LONG value = 0;
  EXPECT_EQ(imanager()->GetConfigInt(CComBSTR("Address"), CComBSTR("MaxAddress"), 5, &value), S_OK);
  EXPECT_EQ(value, 5);
  CComVariant names(LONG{3});
  EXPECT_EQ(imanager()->GetConfigKeyNames(CComBSTR("Address"), &names), S_FALSE);
  EXPECT_EQ(names.vt, VT_I4);
  EXPECT_EQ(imanager()->LoadProcessorConfig(CComBSTR("")), static_cast<HRESULT>(0x8004FF00));
}

TEST_F(ProcessorDefinition, KeysAnsweredByTheirDefaultsGoToTheDebugOutput) {
  WriteConfig("pilothub.ini", "[Address]\nMaxAddress=0xFFFF\nAddressFormat=$\n");
  StartUp();
  std::vector<std::string> lines;
  zw::SetDebugOutputSink([&](const std::string& text) { lines.push_back(text); });
  LONG value = 0;
  imanager()->GetConfigInt(CComBSTR("address"), CComBSTR("maxaddress"), 5, &value);
  CComBSTR text;
  imanager()->GetConfigString(CComBSTR("Address"), CComBSTR("AddressFormat"), CComBSTR("dflt"), &text);
  imanager()->GetConfigInt(CComBSTR("Address"), CComBSTR("AddressMask"), -1, &value);
  CComBSTR other;
  imanager()->GetConfigString(CComBSTR("Event"), CComBSTR("Register"), CComBSTR("r"), &other);
  zw::SetDebugOutputSink({});
  // Present keys, the explicitly empty one too, are not listed.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "PilotHub: definition default [Address] AddressMask = \"-1\"\n");
  EXPECT_EQ(lines[1], "PilotHub: definition default [Event] Register = \"r\"\n");
}

TEST_F(ProcessorDefinition, StartUpReadsPilotHubIniAndTheUserFilesOfTheFamilyFolder) {
  WriteConfig("pilothub.ini",
              "[ConvertCPUName]\nVorn=vornx\n[ConfigFile]\nUserFolder=User\nFirmwareFolder=Firm\n[Key]\nA=1\n");
  WriteConfig("VORNX/User/b.ini", "[Key]\nB=2\nA=%A%b\n");
  WriteConfig("VORNX/User/a.ini", "[Key]\nA=%A%a\n");
  StartUp();
  CComVariant names;
  ASSERT_EQ(imanager()->GetConfigKeyNames(CComBSTR("key"), &names), S_OK);
  ASSERT_EQ(names.vt, VT_ARRAY | VT_BSTR);
  LONG upper = -1;
  SafeArrayGetUBound(names.parray, 1, &upper);
  EXPECT_EQ(upper, 1);
  CComBSTR text;
  imanager()->GetConfigString(CComBSTR("Key"), CComBSTR("A"), CComBSTR(""), &text);
  EXPECT_EQ(zo::AnsiFromBstr(text), "1ab");  // user files by name
  CComBSTR firmware;
  ASSERT_EQ(imanager()->GetFirmwareFolder(&firmware), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(firmware), "C:\\Zelt\\Config\\Debugger\\VORNX\\Firm");

  WriteConfig("VORNX/Extra.ini", "[Key]\nC=3\n");
  EXPECT_EQ(imanager()->LoadProcessorConfig(CComBSTR("extra")), S_OK);
  LONG c = 0;
  imanager()->GetConfigInt(CComBSTR("Key"), CComBSTR("C"), 0, &c);
  EXPECT_EQ(c, 3);
}

TEST_F(ProcessorDefinition, AConnectedEmulatorMergesModelProcessorListPodProcessorAndUserFiles) {
  WriteConfig("pilothub.ini",
              "[ConfigFile]\nModelFolder=Model\nModel5=M5\nProc700Type3Opt2=L1, ,L2\nPodFolder=Pod\n"
              "ProcessorFolder=Proc\nUserFolder=User\n[Order]\nSeen=ini\n");
  for (const char* file : {"VORN/Model/M5.INI", "VORN/L1.INI", "VORN/L2.INI", "VORN/Pod/P1.INI", "VORN/Proc/CPU9.INI",
                           "VORN/User/u.ini"}) {
    std::string name = file;
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    WriteConfig(file, "[Order]\nSeen=%Seen%," + name + "\n");
  }
  TestModule a("A");
  auto& target = a.Of("TargetFunction");
  target.On("GetTargetModel", dbgtest::Reply{S_OK, {CComVariant(SHORT{5})}, {}});
  target.On("GetTargetInfoItem1", dbgtest::Reply{S_OK, {CComVariant(SHORT{0x700})}, {}});
  target.On("GetTargetType", dbgtest::Reply{S_OK, {CComVariant(SHORT{3})}, {}});
  target.On("GetPodName", dbgtest::Reply{S_OK, {CComVariant("P1")}, {}});
  target.On("GetProcessorName", dbgtest::Reply{S_OK, {CComVariant("CPU9")}, {}});
  // The module list comes from the definition: start with A loaded.
  {
    std::string ini = sandbox().readFile("Zelt/Config/Debugger/pilothub.ini");
    WriteConfig("pilothub.ini", ini + "[FunctionModule]\ndefault=A\n");
  }
  StartUp();
  FakeTarget emulator;
  emulator.info.kind = 3;
  emulator.info.option = 2;
  SetTarget(&emulator);
  manager().LoadProcessorDefinition(false);
  CComBSTR seen;
  imanager()->GetConfigString(CComBSTR("Order"), CComBSTR("Seen"), CComBSTR(""), &seen);
  EXPECT_EQ(zo::AnsiFromBstr(seen), "ini,M5,L1,L2,P1,CPU9,u");

  // Another kind of target has no model and no pod file.
  emulator.info.kind = 2;
  manager().LoadProcessorDefinition(false);
  CComBSTR seenAgain;
  imanager()->GetConfigString(CComBSTR("Order"), CComBSTR("Seen"), CComBSTR(""), &seenAgain);
  EXPECT_EQ(zo::AnsiFromBstr(seenAgain), "ini,L1,L2,CPU9,u");
}

}  // namespace
}  // namespace phtest
