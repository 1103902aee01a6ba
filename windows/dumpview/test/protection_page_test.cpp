// The memory protection option page: the ranges read from the debugger
// server, sorting, the fixed range, import from a debugger profile, what
// Apply writes back and how it reports a refused range, the entry dialog's
// check, and the hand-over of the page to the debugger's option sheet.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../src/memoryoption.h"
#include "dbgfunc/datainfo.h"
#include "dumpview_support.h"
#include "no_dispatch.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "testkit/dialogs.h"
#include "testkit/shell.h"
#include "ui/commctrl.h"
#include "ui/dialog.h"
#include "ui/messages.h"
#include "win/handles.h"
#include "win/textfile.h"

namespace dvtest {
namespace {

class FakeProtectInfo : public zc::ComClass<FakeProtectInfo, pilothub::IMemoryProtectInfo> {
 public:
  std::string start, size;
  SHORT access = 1;
  ZELT_DV_NO_DISPATCH
  HRESULT get_StartAddress(BSTR* text) override {
    *text = zo::BstrFromAnsi(start);
    return S_OK;
  }
  HRESULT get_EndAddress(BSTR* text) override {
    *text = zo::BstrFromAnsi(size);
    return S_OK;
  }
  HRESULT get_Access(SHORT* out) override {
    *out = access;
    return S_OK;
  }
  HRESULT get_Enable(SHORT*) override { return E_NOTIMPL; }
  HRESULT SetProtect(BSTR, BSTR, SHORT, SHORT) override { return E_NOTIMPL; }
  HRESULT Reserved1(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
};

// The memory command's protect list with the manager's address texts.
class ProtectTarget : public zc::ComClass<ProtectTarget, dbgfake::MemoryCommandDefaults, dbgfake::ManagerDefaults> {
 public:
  struct Range {
    std::string start, size;
    SHORT access;
  };
  std::vector<Range> ranges;
  std::string refusedStart;  // AddMemoryProtect refuses this start
  std::vector<std::string> log;
  std::vector<std::pair<std::uint32_t, std::string>> errors;

  ZELT_DV_NO_DISPATCH
  HRESULT GetProtectInfoList(VARIANT list) override {
    if (ranges.empty()) return S_OK;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(ranges.size()));
    for (LONG i = 0; i < static_cast<LONG>(ranges.size()); ++i) {
      ULONG token = 100 + static_cast<ULONG>(i);
      SafeArrayPutElement(array, &i, &token);
    }
    *list.pparray = array;
    return S_OK;
  }
  HRESULT GetProtectInfoInterface(ULONG entry, IUnknown** unknown) override {
    const std::size_t i = entry - 100;
    if (i >= ranges.size()) return E_INVALIDARG;
    auto info = zc::MakeObject<FakeProtectInfo>();
    info->start = ranges[i].start;
    info->size = ranges[i].size;
    info->access = ranges[i].access;
    return info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown));
  }
  HRESULT DeleteMemoryProtect(VARIANT list) override {
    LONG upper = -1;
    SafeArrayGetUBound(list.parray, 1, &upper);
    log.push_back("Delete " + std::to_string(upper + 1));
    ranges.clear();
    return S_OK;
  }
  HRESULT AddMemoryProtect(BSTR start, BSTR size, LONG access) override {
    const std::string first = zo::AnsiFromBstr(start);
    log.push_back("Add " + first + " " + zo::AnsiFromBstr(size) + " " + std::to_string(access));
    return first == refusedStart ? static_cast<HRESULT>(0x80042C05) : S_OK;
  }
  HRESULT IsAddressInRange(LONG, LONG) override { return S_OK; }
  HRESULT GetMaxAddress(LONG* address) override {
    *address = static_cast<LONG>(0xFFFFFFFF);
    return S_OK;
  }
  HRESULT FormatAddress(LONG address, BSTR* text) override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(address));
    *text = zo::BstrFromAnsi(buf);
    return S_OK;
  }
  HRESULT ShowErrorMessage(LONG code, BSTR parameter) override {
    errors.emplace_back(static_cast<std::uint32_t>(code), parameter ? zo::AnsiFromBstr(parameter) : "(null)");
    return S_OK;
  }
};

// "RunCtl.DebugOption": records InsertDebugOptionPage's arguments.
class FakeDebugOption : public zc::ComClass<FakeDebugOption, IDispatch> {
 public:
  std::vector<std::pair<LONG, SHORT>> inserted;
  HRESULT answer = S_OK;
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    if (zo::AnsiFromBstr(names[0]) != "InsertDebugOptionPage") return DISP_E_UNKNOWNNAME;
    ids[0] = 1;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != 1 || params->cArgs != 2) return DISP_E_MEMBERNOTFOUND;
    inserted.emplace_back(params->rgvarg[1].lVal, params->rgvarg[0].iVal);
    return answer;
  }
};

std::vector<std::string> Row(CListCtrl& list, int row) {
  std::vector<std::string> out;
  for (int c = 0; c < 4; ++c) out.emplace_back(static_cast<LPCSTR>(list.GetItemText(row, c)));
  return out;
}

class ProtectionPageTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    protect_ = zc::MakeObject<ProtectTarget>();
    dumpview::Addin().memoryCommand = protect_.Get();
    protect_->ranges = {{"0", "0x100000000", 1}, {"0x2000", "0x100", 10}, {"0x1000", "0x10", 2}};
  }
  // Runs the page in a sheet; drive works the page, then the sheet ends
  // with the button it answers.
  void RunPage(CMemoryOption& page, const std::function<int(CMemoryOption&)>& drive) {
    CPropertySheet sheet("Options");
    sheet.AddPage(&page);
    zt::ModalHookScope hook([&](HWND dialog) {
      if (!page.m_hWnd || dialog != sheet.GetSafeHwnd()) return;
      zui::PressDialogButton(dialog, drive(page));
    });
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    sheet.DoModal();
  }
  void Select(CMemoryOption& page, std::initializer_list<int> rows) {
    for (int r = 0; r < page.m_wndList.GetItemCount(); ++r) page.m_wndList.SetItemState(r, 0, LVIS_SELECTED);
    for (int r : rows) page.m_wndList.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  }
  zc::ComPtr<zc::ComObject<ProtectTarget>> protect_;
};

TEST(ProtectionTexts, SizesSortAsNumbersAndKindsAsText) {
  EXPECT_LT(dumpview::CompareProtectColumn("0x10", "0x100", 2), 0);
  EXPECT_GT(dumpview::CompareProtectColumn("0x00100", "0x10", 2), 0);
  EXPECT_LT(dumpview::CompareProtectColumn("16", "0x100", 0), 0);
  EXPECT_LT(dumpview::CompareProtectColumn("Read", "Write", 3), 0);
  EXPECT_STREQ("Read", dumpview::ProtectKindName(9));
  EXPECT_STREQ("Read/Write", dumpview::ProtectKindName(3));
  EXPECT_STREQ("Read", dumpview::ProtectKindName(7));
}

TEST(ProtectionTexts, ImportTakesTheLastSectionAndKeepsTheListWithoutRanges) {
  const std::vector<CString> kept = {"0x10,0x10,1"};
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    CString fixed;
    BOOL found;
    std::vector<CString> entries;
  } cases[] = {
      {"two ranges, fixed first",
       {"[Other]", "x=1", "[MemoryProtect]", "MaxNum=2", "  Item0=0x1000,0x100,1", "Item1= 0x2000,0x10,3 ", "",
        "[Next]", "Item2=0x3000,0x10,1"},
       "0x0,0x10,10",
       TRUE,
       {"0x0,0x10,10", "0x1000,0x100,1", "0x2000,0x10,3"}},
      {"only MaxNum", {"[MemoryProtect]", "MaxNum=0", "[Next]"}, "", TRUE, kept},
      {"a later section replaces an earlier one",
       {"[MemoryProtect]", "A=0x1,0x1,1", "[End]", "[MemoryProtect]", "B=0x2,0x2,2"},
       "",
       TRUE,
       {"0x2,0x2,2"}},
      {"no section", {"[Other]", "A=1"}, "", FALSE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CString> entries;
    EXPECT_EQ(c.found, dumpview::ImportProtectSections(c.lines, entries, kept, c.fixed));
    EXPECT_EQ(c.entries, entries);
  }
}

TEST_F(ProtectionPageTest, TheServersRangesAreShownSortedWithTheBlankRowLast) {
  CMemoryOption page;
  RunPage(page, [&](CMemoryOption& p) {
    CListCtrl& list = p.m_wndList;
    EXPECT_EQ(4, list.GetItemCount());
    EXPECT_EQ((std::vector<std::string>{"0", "FFFFFFFF", "0x100000000", "Read"}), Row(list, 0));
    EXPECT_EQ((std::vector<std::string>{"0x1000", "0000100F", "0x00000010", "Write"}), Row(list, 1));
    EXPECT_EQ((std::vector<std::string>{"0x2000", "000020FF", "0x00000100", "Write"}), Row(list, 2));
    EXPECT_EQ("", Row(list, 3)[0]);
    p.OnColumn(2);  // by size: 0x10 before 0x100
    EXPECT_EQ("0x1000", Row(list, 0)[0]);
    EXPECT_EQ("0x2000", Row(list, 1)[0]);
    p.OnColumn(2);  // descending, the blank row still last
    EXPECT_EQ("0", Row(list, 0)[0]);
    EXPECT_EQ("0x1000", Row(list, 2)[0]);
    EXPECT_EQ("", Row(list, 3)[0]);
    return IDCANCEL;
  });
  EXPECT_TRUE(protect_->log.empty());
}

TEST_F(ProtectionPageTest, TheFixedRangeStaysAndApplyRewritesTheList) {
  CMemoryOption page;
  RunPage(page, [&](CMemoryOption& p) {
    // Rows: 0 "0", 1 "0x1000", 2 the fixed "0x2000", 3 blank.
    Select(p, {1, 2});
    zt::AnswerMessageBoxes({IDOK});
    p.OnDelete();
    const auto boxes = zui::MessageBoxLog();
    EXPECT_EQ(1u, boxes.size());
    if (!boxes.empty()) {
      EXPECT_EQ("The fixed range cannot be changed or deleted.", boxes[0].text);
    }
    EXPECT_EQ(3u, p.m_aEntries.size());
    EXPECT_FALSE(p.m_bModified);
    Select(p, {1});
    p.OnDelete();
    EXPECT_EQ(2u, p.m_aEntries.size());
    EXPECT_TRUE(p.m_bModified);
    return IDOK;
  });
  EXPECT_EQ((std::vector<std::string>{"Delete 3", "Add 0 0x100000000 1", "Add 0x2000 0x100 10"}), protect_->log);
}

TEST_F(ProtectionPageTest, ARefusedRangeIsReportedAndKeepsTheSheetOpen) {
  protect_->refusedStart = "0x1000";
  CMemoryOption page;
  int applies = 0;
  RunPage(page, [&](CMemoryOption& p) {
    p.m_bModified = TRUE;
    EXPECT_FALSE(p.OnApply());
    ++applies;
    return IDCANCEL;
  });
  EXPECT_EQ(1, applies);
  ASSERT_EQ(1u, protect_->errors.size());
  EXPECT_EQ(0xE10C2C05u, protect_->errors[0].first);
  EXPECT_EQ("00001000 - 0000100F", protect_->errors[0].second);
  // Every range was still offered.
  EXPECT_EQ(4u, protect_->log.size());
}

TEST_F(ProtectionPageTest, ImportReadsAProfileAndIgnoresOtherFiles) {
  const std::string profile = sandbox().root() + "/debug.zdp";
  ASSERT_TRUE(zw::WriteTextLines(profile, {"[MemoryProtect]", "MaxNum=1", "Item0=0x4000,0x20,3", "[End]"}));
  const std::string other = sandbox().root() + "/debug.txt";
  ASSERT_TRUE(zw::WriteTextLines(other, {"[MemoryProtect]", "Item0=0x5000,0x20,3"}));
  CMemoryOption page;
  RunPage(page, [&](CMemoryOption& p) {
    p.ImportFile(other.c_str());
    EXPECT_EQ(3u, p.m_aEntries.size());
    EXPECT_FALSE(p.m_bModified);
    zt::AnswerFileDialog({profile});
    p.OnImport();
    EXPECT_EQ((std::vector<CString>{"0x2000,0x100,10", "0x4000,0x20,3"}), p.m_aEntries);
    EXPECT_TRUE(p.m_bModified);
    EXPECT_EQ(3, p.m_wndList.GetItemCount());
    return IDCANCEL;
  });
}

TEST_F(ProtectionPageTest, TheEntryDialogCompletesTheRange) {
  CMappingEntry entry;
  struct Case {
    const char *start, *size, *end;
    int mode;
    BOOL ok;
    const char *wantStart, *wantEnd, *wantSize;
  } cases[] = {
      {"0x1000", "0x100", "", 1, TRUE, "00001000", "000010FF", "0x00000100"},
      {"0x2000", "0x100", "0x10FF", 0, TRUE, "00002000", "000020FF", "0x00000100"},
      {"0", "0x100000000", "", 1, TRUE, "00000000", "FFFFFFFF", "0x100000000"},
      {"0x1000", "0", "0x10FF", 0, TRUE, "00001000", "000010FF", "0x00000100"},
      {"0x1000", "0", "", 0, FALSE, "0x1000", "", "0"},
      {"0x1000", "12z", "", 1, FALSE, "0x1000", "", "12z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.size + " " + c.end);
    entry.m_strStart = c.start;
    entry.m_strSize = c.size;
    entry.m_strEnd = c.end;
    EXPECT_EQ(c.ok, entry.CheckEntry(c.mode));
    EXPECT_EQ(c.wantStart, std::string(entry.m_strStart));
    EXPECT_EQ(c.wantEnd, std::string(entry.m_strEnd));
    EXPECT_EQ(c.wantSize, std::string(entry.m_strSize));
  }
}

TEST_F(ProtectionPageTest, TheOptionNotificationHandsThePageToTheSheetAsAToken) {
  auto option = zc::MakeObject<FakeDebugOption>();
  host_->SetObject("RunCtl.DebugOption", static_cast<IDispatch*>(option.Get()));
  VARIANT v1, none;
  VariantInit(&v1);
  VariantInit(&none);
  v1.vt = VT_I2;
  v1.iVal = 0;
  EXPECT_EQ(S_OK, dumpview::HandleNotify(0x2100, v1, none));
  ASSERT_EQ(1u, option->inserted.size());
  EXPECT_EQ(-1, option->inserted[0].second);
  auto* page = static_cast<CMemoryOption*>(zw::PointerFromToken(static_cast<std::uint32_t>(option->inserted[0].first)));
  ASSERT_NE(nullptr, page);
  EXPECT_TRUE(page->m_aEntries.empty());  // not opened yet
  v1.iVal = 1;
  EXPECT_EQ(S_OK, dumpview::HandleNotify(0x2100, v1, none));
  EXPECT_EQ(nullptr, zw::PointerFromToken(static_cast<std::uint32_t>(option->inserted[0].first)));
  // A refusal of the sheet is reported as the server's message.
  option->answer = static_cast<HRESULT>(0x80042B10);
  v1.iVal = 0;
  dumpview::HandleNotify(0x2100, v1, none);
  ASSERT_EQ(1u, protect_->errors.size());
  EXPECT_EQ(0xE10C2B10u, protect_->errors[0].first);
  v1.iVal = 1;
  dumpview::HandleNotify(0x2100, v1, none);
}

}  // namespace
}  // namespace dvtest
