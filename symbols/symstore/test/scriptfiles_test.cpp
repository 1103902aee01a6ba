// The ObjectFile and MemoryFile script objects.
#include <gtest/gtest.h>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "symstore/module.h"
#include "symstore/omfobject.h"
#include "symstore/optiondialogs.h"
#include "symstore/picpid.h"
#include "symstore/services.h"
#include "ui/dialog.h"
#include "ui/winuser.h"
#include "symstore/scriptfiles.h"
#include "testkit/dialogs.h"
#include "world.h"

namespace symstoretest {
namespace {

class ScriptFiles : public World {
 protected:
  symstore::IObjectFile* ObjectFile() { return static_cast<symstore::IObjectFile*>(symstore::SharedObjectFile()); }
  symstore::IMemoryFile* MemoryFile() { return static_cast<symstore::IMemoryFile*>(symstore::SharedMemoryFile()); }
  symstore::COmf& Omf() { return *static_cast<symstore::COmf*>(symstore::SharedOmf()); }
};

TEST_F(ScriptFiles, WithoutTargetEveryMemberFailsWithAScriptError) {
  debugger->connected = false;
  VARIANT value;
  VariantInit(&value);
  short word = 0;
  BSTR path = zo::BstrFromAnsi("C:\\a.abs");
  const struct {
    const char* what;
    HRESULT hr;
    std::uint32_t code;
    const char* source;
  } cases[] = {
      {"ObjectFile.GetUpperAddress", ObjectFile()->GetUpperAddress(&value), 0x4100A006, "SymStore::ObjectFile"},
      {"ObjectFile.PutFileName", ObjectFile()->PutFileName(path), 0x4100A004, "SymStore::ObjectFile"},
      {"ObjectFile.Load", ObjectFile()->Load(), 0x4100A004, "SymStore::ObjectFile"},
      {"ObjectFile.GetLoadMode", ObjectFile()->GetLoadMode(&word), 0x4100A006, "SymStore::ObjectFile"},
      {"MemoryFile.GetOffset", MemoryFile()->GetOffset(&value), 0x4100A006, "SymStore::MemoryFile"},
      {"MemoryFile.Save", MemoryFile()->Save(path, value, value, value), 0x4100A004, "SymStore::MemoryFile"},
  };
  SysFreeString(path);
  ASSERT_EQ(std::size(cases), cue->messages.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(E_FAIL, cases[i].hr) << cases[i].what;
    EXPECT_EQ(cases[i].code, cue->messages[i].code) << cases[i].what;
    EXPECT_EQ(cases[i].source, cue->messages[i].source) << cases[i].what;
  }
  EXPECT_STREQ("C:\\a.abs", static_cast<symstore::CObjectFile*>(ObjectFile())->m_path)
      << "the path is remembered in every case";
}

TEST_F(ScriptFiles, LoadModeIsOneBasedInTheOmfObject) {
  ASSERT_EQ(S_OK, ObjectFile()->PutLoadMode(0));
  EXPECT_EQ(1, Omf().m_loadMode);
  short mode = 7;
  ASSERT_EQ(S_OK, ObjectFile()->GetLoadMode(&mode));
  EXPECT_EQ(0, mode);
  ASSERT_EQ(S_OK, ObjectFile()->PutAccessWidth(4));
  short width = 0;
  ASSERT_EQ(S_OK, MemoryFile()->GetAccessWidth(&width));
  EXPECT_EQ(4, width);
  EXPECT_EQ(S_FALSE, ObjectFile()->GetAccessWidth(nullptr));
  IDispatch* pic = nullptr;
  ASSERT_EQ(S_OK, ObjectFile()->GetPicPid(&pic));
  EXPECT_EQ(symstore::SharedPicPid(), pic);
  pic->Release();
  EXPECT_EQ(S_FALSE, ObjectFile()->GetPicPid(nullptr));
  EXPECT_TRUE(cue->messages.empty());
}

TEST_F(ScriptFiles, PropertiesForwardToTheSharedOmf) {
  VARIANT value;
  symstore::MakeVariantUI4(value, 0x1234);
  ASSERT_EQ(S_OK, MemoryFile()->PutStartAddress(value));
  EXPECT_EQ(0x1234u, Omf().m_memoryStart);
  ASSERT_EQ(S_OK, ObjectFile()->PutUpperAddress(value));
  EXPECT_EQ(0x1234u, Omf().m_objectUpper);
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(S_OK, MemoryFile()->GetStartAddress(&out));
  std::uint32_t read = 0;
  EXPECT_EQ(0, symstore::VariantFieldUI4(out, read));
  EXPECT_EQ(0x1234u, read);
}

TEST_F(ScriptFiles, FreshLoadLoadsNothing) {
  host->ClearNotifications();
  EXPECT_EQ(S_OK, MemoryFile()->Load());
  EXPECT_EQ(S_OK, ObjectFile()->Load());
  EXPECT_TRUE(host->Notifications().empty());
}

TEST_F(ScriptFiles, SaveWithOnlyAPathSavesTheWholeAddressSpace) {
  debugger->maxAddress = 0xFFFF;
  VARIANT omitted;
  VariantInit(&omitted);
  omitted.vt = VT_ERROR;
  omitted.scode = DISP_E_PARAMNOTFOUND;
  BSTR path = zo::BstrFromAnsi("C:\\out.s32");
  zt::AnswerMessageBoxes({IDOK});
  MemoryFile()->Save(path, omitted, omitted, omitted);
  zui::ClearMessageBoxes();
  SysFreeString(path);
  EXPECT_EQ(0u, Omf().m_saveStart);
  EXPECT_EQ(0x10000u, Omf().m_saveSize);
  EXPECT_EQ(0u, Omf().m_saveOutput);
  EXPECT_EQ(1, Omf().m_saveOptionsSet);
  EXPECT_EQ(1, Omf().m_useOutputAddress);
  EXPECT_STREQ("C:\\out.s32", Omf().m_saveFile);
}

}  // namespace
}  // namespace symstoretest

namespace symstoretest {
namespace {

class OptionDialogs : public World {};

std::string ItemText(HWND dialog, int id) {
  char buffer[128] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

TEST_F(OptionDialogs, MemoryFileOffsetShownAndReadWithItsSign) {
  symstore::CLoadMemoryFileConfigDialog dialog;
  dialog.m_start = 0x10;
  dialog.m_end = 0x1FFF;
  dialog.m_offset = -0x100;
  dialog.m_width = 2;
  CString magnitude;
  symstore::FormatTargetAddress(0x100, magnitude);
  std::string offsetShown;
  bool widthShown = false;
  zt::ModalHookScope hook([&](HWND hwnd) {
    offsetShown = ItemText(hwnd, 13403);
    widthShown = IsDlgButtonChecked(hwnd, 13439) == BST_CHECKED;
    SetDlgItemTextA(hwnd, 13403, " -0x200 ");
    SetDlgItemTextA(hwnd, 13401, "");
    SetDlgItemTextA(hwnd, 13400, "0x400");
    CheckDlgButton(hwnd, 13439, BST_UNCHECKED);
    CheckDlgButton(hwnd, 13440, BST_CHECKED);
    zui::PressDialogButton(hwnd, IDOK);
  });
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ("-" + std::string(static_cast<const char*>(magnitude)), offsetShown);
  EXPECT_TRUE(widthShown);
  EXPECT_EQ(-0x200, dialog.m_offset);
  EXPECT_EQ(0u, dialog.m_start) << "an empty start is 0";
  EXPECT_EQ(0x400u, dialog.m_end);
  EXPECT_EQ(4, dialog.m_width);
}

TEST_F(OptionDialogs, ObjectFileModeOneDisablesTheAddresses) {
  symstore::CLoadObjectFileConfigDialog dialog;
  dialog.m_mode = 1;
  bool disabledAtStart = false;
  bool enabledAfterClick = false;
  zt::ModalHookScope hook([&](HWND hwnd) {
    disabledAtStart = !IsWindowEnabled(GetDlgItem(hwnd, 13400)) && !IsWindowEnabled(GetDlgItem(hwnd, 13401));
    CheckRadioButton(hwnd, 13402, 13405, 13405);
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(13405, BN_CLICKED), 0);
    enabledAfterClick = IsWindowEnabled(GetDlgItem(hwnd, 13400)) && IsWindowEnabled(GetDlgItem(hwnd, 13401));
    SetDlgItemTextA(hwnd, 13401, "0x20");
    SetDlgItemTextA(hwnd, 13400, "");
    zui::PressDialogButton(hwnd, IDOK);
  });
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(disabledAtStart);
  EXPECT_TRUE(enabledAfterClick);
  EXPECT_EQ(3, dialog.m_mode);
  EXPECT_EQ(0x20u, dialog.m_lower);
  EXPECT_EQ(symstore::GetTargetMaxAddress(), dialog.m_upper) << "an empty upper address is the target's top";
}

}  // namespace
}  // namespace symstoretest

namespace symstoretest {
namespace {

TEST_F(OptionDialogs, OmfOpensTheLoadDialogOfTheFileKind) {
  auto& omf = *static_cast<symstore::COmf*>(symstore::SharedOmf());
  int shown = 0;
  zt::ModalHookScope hook([&](HWND hwnd) {
    ++shown;
    SetDlgItemTextA(hwnd, 13401, "0x30");
    zui::PressDialogButton(hwnd, IDOK);
  });
  EXPECT_EQ(S_OK, omf.ShowLoadOptionsDialog(CComBSTR("C:\\p.abs").m_str));
  EXPECT_EQ(0x30u, omf.m_objectLower);
  EXPECT_EQ(S_OK, omf.ShowLoadOptionsDialog(CComBSTR("C:\\p.h16").m_str));
  EXPECT_EQ(0x30u, omf.m_memoryStart);
  EXPECT_EQ(S_FALSE, omf.ShowLoadOptionsDialog(CComBSTR("C:\\p.txt").m_str));
  EXPECT_EQ(2, shown);
  const CString object = symstore::LoadResourceText(13400);
  EXPECT_EQ(S_OK, omf.ShowOptionsDialog(VARIANT_FALSE, CComBSTR(object).m_str)) << "no save options for objects";
  EXPECT_EQ(2, shown);
  EXPECT_EQ(S_OK, omf.ShowOptionsDialog(VARIANT_TRUE, CComBSTR(object).m_str));
  EXPECT_EQ(3, shown);
  EXPECT_EQ(S_FALSE, omf.ShowOptionsDialog(VARIANT_TRUE, CComBSTR("Text (*.txt)").m_str));
  EXPECT_EQ(S_FALSE, omf.ShowOptionsDialog(VARIANT_TRUE, CComBSTR("").m_str));
  EXPECT_EQ(3, shown);
}

}  // namespace
}  // namespace symstoretest

namespace symstoretest {
namespace {

TEST_F(ScriptFiles, PicPidWithoutAPicSection) {
  auto* pic = static_cast<symstore::IPicPid*>(symstore::SharedPicPid());
  VARIANT_BOOL has = VARIANT_TRUE;
  EXPECT_EQ(S_OK, pic->HasPicSection(&has));
  EXPECT_EQ(VARIANT_FALSE, has);
  EXPECT_EQ(S_FALSE, pic->HasPicSection(nullptr));
  LONG offset = 7;
  EXPECT_EQ(S_FALSE, pic->GetPicSectionOffset(0, 0, 0, 0, &offset));
  EXPECT_EQ(7, offset);
  EXPECT_EQ(S_FALSE, pic->RelocatePic(0, 0, 0, 0, 0x8000));
  EXPECT_EQ(S_FALSE, pic->Reserved1(0));
  EXPECT_EQ(S_FALSE, Omf().IsPicSectionAddress(0x1000));
}

}  // namespace
}  // namespace symstoretest
