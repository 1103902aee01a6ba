// Where a configuration file opens, and the configurator editor's command.
#include <gtest/gtest.h>

#include "openfile.h"
#include "testkit/sandbox.h"

namespace {

using osmocfg::OpenAction;

TEST(OsmoCfgOpen, TheTablesChooseByCpuAndSettings) {
  const struct {
    int flag;
    bool chosen, inUse, quorA;
    OpenAction action;
  } cases[] = {
      {0, true, false, true, OpenAction::ConfigEditor},    {0, true, false, false, OpenAction::SourceEditor},
      {0, true, true, false, OpenAction::OutsideEditor},   {0, false, true, true, OpenAction::OutsideEditor},
      {1, false, false, true, OpenAction::SourceEditor},   {1, true, true, true, OpenAction::ConfigEditor},
      {5, true, true, true, OpenAction::SourceEditor},     {5, false, false, false, OpenAction::OutsideEditor},
      {3, false, false, false, OpenAction::OutsideEditor}, {6, false, false, true, OpenAction::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(osmocfg::ChooseOpenAction(c.flag, c.chosen, c.inUse, c.quorA), c.action)
        << c.flag << c.chosen << c.inUse << c.quorA;
}

TEST(OsmoCfgOpen, TheEditorsPathAndCommandLine) {
  const auto nothing = [](const std::string&) { return false; };
  const auto there = [](const std::string& p) { return p == "C:\\Prj\\tools\\osmocfgeditor.exe"; };
  EXPECT_EQ(osmocfg::ConfigEditorPath("C:\\Osmo\\", "C:\\Prj\\", nothing), "C:\\Osmo\\osmocfgeditor.exe");
  EXPECT_EQ(osmocfg::ConfigEditorPath("C:\\Osmo", "C:\\Prj\\", nothing), "C:\\Osmo\\osmocfgeditor.exe");
  EXPECT_EQ(osmocfg::ConfigEditorPath("\\\\srv\\osmo", "C:\\Prj\\", nothing), "\\\\srv\\osmo\\osmocfgeditor.exe");
  EXPECT_EQ(osmocfg::ConfigEditorPath("tools", "C:\\Prj", there), "C:\\Prj\\tools\\osmocfgeditor.exe");
  EXPECT_EQ(osmocfg::ConfigEditorPath("tools", "C:\\Prj", nothing), "tools\\osmocfgeditor.exe");
  EXPECT_EQ(osmocfg::ConfigEditorPath("", "C:\\Prj", there), "osmocfgeditor.exe");
  EXPECT_EQ(osmocfg::ConfigEditorCommandLine("C:\\Osmo\\osmocfgeditor.exe", 1, "C:\\p\\a.cfg"),
            "C:\\Osmo\\osmocfgeditor.exe /j1 \"C:\\p\\a.cfg\"");
}

class OsmoCfgEditorStart : public zt::SandboxTest {};

TEST_F(OsmoCfgEditorStart, AMissingEditorIsReported) {
  EXPECT_FALSE(osmocfg::StartConfigEditor("C:\\nowhere\\osmocfgeditor.exe /j1 \"C:\\p\\a.cfg\""));
}

}  // namespace
