// SECCommandList (commands from menus) and SECShortcutTable (key
// bindings, their texts, storage and use as a frame's accelerators).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "mfc/app.h"
#include "testkit/sandbox.h"
#include "toolkit/cmdlist.h"

namespace {

bool CmdListStrings(HINSTANCE, UINT id, std::string& text) {
  static const std::map<UINT, std::string> strings = {{57601, "Opens a file\nOpen"}, {57665, "Quits"}};
  auto it = strings.find(id);
  if (it == strings.end()) return false;
  text = it->second;
  return true;
}

TEST(ToolkitCommandList, MenuTextIsCleaned) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"&Open...\tCtrl+O", "Open"},
      {"Save &As...", "Save As"},
      {"Fish && Chips", "Fish & Chips"},
      {"  &Tile  \tShift+F4", "Tile"},
      {"", ""},
      {"Go &To ... ", "Go To"},
      {"&&&x", "&x"},
  };
  for (const Case& c : cases) EXPECT_EQ(SECCommandList::CleanMenuText(c.in), c.out) << c.in;
}

class ToolkitCommands : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zmfc::SetStringLoader(CmdListStrings);
  }
  void TearDown() override {
    zmfc::SetStringLoader(keptLoader_);
    zt::SandboxTest::TearDown();
  }
  // The loader the library installed, put back for the cases after this one.
  const zmfc::StringLoader keptLoader_ = zmfc::GetStringLoader();
};

TEST_F(ToolkitCommands, CommandsComeFromTheMenuWithTheirPath) {
  HMENU bar = ::CreateMenu();
  HMENU file = ::CreatePopupMenu();
  ::AppendMenuA(file, MF_STRING, 57601, "&Open...\tCtrl+O");
  ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  HMENU recent = ::CreatePopupMenu();
  ::AppendMenuA(recent, MF_STRING, ID_FILE_MRU_FILE1, "&1 a.c");
  ::AppendMenuA(recent, MF_STRING, 57700, "&Clear");
  ::AppendMenuA(file, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(recent)), "&Recent");
  ::AppendMenuA(file, MF_STRING, 57665, "E&xit");
  ::AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(file)), "&File");
  HMENU window = ::CreatePopupMenu();
  ::AppendMenuA(window, MF_STRING, 0xFF00, "&1 doc");
  ::AppendMenuA(window, MF_STRING, 0xF120, "Restore");
  ::AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(window)), "&Window");

  SECCommandList list;
  list.SetOptions(SECCommandList::kPrefixFull, SECCommandList::kSkipAll);
  list.AddCommand(57665, "", "");  // present, not yet named
  list.LoadFromMenu(bar);
  EXPECT_EQ(list.GetName(57601), "File:Open");
  EXPECT_EQ(list.GetDescription(57601), "Opens a file");  // up to the line feed
  EXPECT_EQ(list.GetName(57700), "File:Recent:Clear");
  EXPECT_EQ(list.GetName(57665), "File:Exit");
  EXPECT_EQ(list.Find(ID_FILE_MRU_FILE1), -1);
  EXPECT_EQ(list.Find(0xFF00), -1);
  EXPECT_EQ(list.Find(0xF120), -1);

  list.AddCommand(57601, "Addin:Open", "Theirs");  // an existing id gets the new texts
  EXPECT_EQ(list.GetName(57601), "Addin:Open");
  EXPECT_EQ(list.GetCount(), 3);
  list.AddCommand(1, "", "");
  list.Complete();
  ASSERT_EQ(list.GetCount(), 3);  // the nameless one went
  EXPECT_EQ(list.GetAt(0).strName, "Addin:Open");
  EXPECT_EQ(list.GetAt(2).strName, "File:Recent:Clear");
  ::DestroyMenu(bar);
}

TEST(ToolkitShortcuts, KeyTexts) {
  struct Case {
    BYTE fVirt;
    WORD key;
    const char* text;
  };
  const Case cases[] = {
      {FVIRTKEY | FCONTROL, 'O', "Ctrl+O"},
      {FVIRTKEY | FCONTROL | FSHIFT, VK_F5, "Ctrl+Shift+F5"},
      {FVIRTKEY | FALT, VK_F4, "Alt+F4"},
      {FVIRTKEY, VK_DELETE, "Del"},
      {FVIRTKEY | FSHIFT, VK_NUMPAD0 + 7, "Shift+Num 7"},
      {FVIRTKEY | FCONTROL, 0xBF, "Ctrl+/"},
      {FVIRTKEY, VK_F1 + 11, "F12"},
      {0, 'z', "Z"},  // a character entry
  };
  for (const Case& c : cases) {
    ACCEL a;
    a.fVirt = c.fVirt;
    a.key = c.key;
    a.cmd = 1;
    DWORD hot = SECShortcutTable::AccelToHotKey(a);
    EXPECT_EQ(SECShortcutTable::HotKeyToText(hot), c.text);
    BYTE fVirt;
    WORD key;
    SECShortcutTable::HotKeyToAccel(hot, fVirt, key);
    EXPECT_EQ(fVirt, static_cast<BYTE>(c.fVirt | FVIRTKEY)) << c.text;
  }
  EXPECT_EQ(SECShortcutTable::HotKeyToText(0), "");
}

TEST_F(ToolkitCommands, TableIsStoredFoundAndApplied) {
  SECShortcutTable table;
  table.SetRegistryKey("Software\\Test\\Keys");
  EXPECT_FALSE(table.Load());  // nothing saved yet
  table.Add(FVIRTKEY | FCONTROL, 'O', 57601);
  table.Add(FVIRTKEY | FCONTROL | FNOINVERT, 'S', 57603);
  table.Add(FVIRTKEY, VK_F7, 57603);
  EXPECT_EQ(table.FindKey(FCONTROL, 'S'), 1);  // FVIRTKEY and FNOINVERT do not matter
  EXPECT_EQ(table.FindKey(FVIRTKEY | FCONTROL | FSHIFT, 'S'), -1);
  EXPECT_EQ(table.GetKeyText(57603), "Ctrl+S");  // its first entry
  EXPECT_EQ(table.GetKeyText(57665), "");
  ASSERT_TRUE(table.Save());

  SECShortcutTable again;
  again.SetRegistryKey("Software\\Test\\Keys");
  ASSERT_TRUE(again.Load());
  ASSERT_EQ(again.GetCount(), 3);
  EXPECT_EQ(again.GetAt(2).key, VK_F7);
  EXPECT_EQ(again.GetAt(2).cmd, 57603);

  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Keys"));
  ASSERT_TRUE(again.Apply(frame));
  ASSERT_TRUE(frame->m_hAccelTable);
  EXPECT_EQ(::CopyAcceleratorTableA(frame->m_hAccelTable, nullptr, 0), 3);

  // Without a saved table the frame's own is the default.
  SECShortcutTable fresh;
  fresh.SetRegistryKey("Software\\Test\\Other");
  fresh.LoadOrDefault(frame);
  EXPECT_EQ(fresh.GetCount(), 3);
  fresh.RemoveAll();
  ASSERT_TRUE(fresh.Apply(frame));
  EXPECT_FALSE(frame->m_hAccelTable);
  frame->DestroyWindow();
}

}  // namespace
