// The filter page's list and filter files, and the condition dialog with
// its tab pages, run in a sheet and as a modal dialog over the doubles.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "debuggerfakes/fakeevents.h"
#include "filterpage.h"
#include "find.h"
#include "mfc/resscope.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "testkit/shell.h"
#include "ui/msgbox.h"
#include "win/atomicfile.h"
#include "win/textfile.h"

namespace hvtest {
namespace {

using histview::CTraceFilterDialog;
using histview::CTraceFilterPage;

// A page whose condition dialog answers what the test says.
class ScriptedFilterPage : public CTraceFilterPage {
 public:
  std::function<bool(CTraceFilterDialog&)> answer;
  bool RunConditionDialog(CTraceFilterDialog& dialog) override { return answer ? answer(dialog) : false; }
};

class FilterPageTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
    columns_ = histview::FindEnv().columns;
    histview::FindEnv().columns = [] {
      return std::vector<std::string>{"Frame", "PC", "Status", "Bus size", "Event out", "Data"};
    };
    folder_ = (std::filesystem::temp_directory_path() / "filterpage").string() + "/";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    histview::FindEnv().columns = columns_;
    HistViewTest::TearDown();
  }
  void RunPage(const std::function<void(ScriptedFilterPage&)>& drive) {
    ScriptedFilterPage page;
    CPropertySheet sheet("Trace");
    sheet.AddPage(&page);
    bool ran = false;
    zt::ModalHookScope hook([&](HWND dialog) {
      if (ran || !page.m_hWnd || dialog != sheet.GetSafeHwnd()) return;
      ran = true;
      drive(page);
      zui::PressDialogButton(dialog, IDCANCEL);
    });
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    sheet.DoModal();
    EXPECT_TRUE(ran);
  }
  static std::vector<std::string> Rows(CTraceFilterPage& p) {
    auto* list = static_cast<CListBox*>(p.GetDlgItem(CTraceFilterPage::kList));
    std::vector<std::string> rows;
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      rows.emplace_back(text);
    }
    return rows;
  }
  static void Select(CTraceFilterPage& p, int row) {
    static_cast<CListBox*>(p.GetDlgItem(CTraceFilterPage::kList))->SetCurSel(row);
  }
  // Runs the condition dialog; drive sees it open and answers the button.
  static void RunDialog(CTraceFilterDialog& dialog, const std::function<int(CTraceFilterDialog&)>& drive) {
    bool ran = false;
    zt::ModalHookScope hook([&](HWND d) {
      if (ran || d != dialog.GetSafeHwnd()) return;
      ran = true;
      zui::PressDialogButton(d, drive(dialog));
    });
    dialog.DoModal();
    EXPECT_TRUE(ran);
  }
  std::function<std::vector<std::string>()> columns_;
  std::string folder_;
};

TEST_F(FilterPageTest, FilesSaveOneCrLfLinePerConditionAndLoadEveryLine) {
  const std::string path = folder_ + "three.trf";
  RunPage([&](ScriptedFilterPage& p) {
    p.m_lines = {"AND [PC] == 1", "OR [PC] == 2", "& (%data% 3)"};
    zt::AnswerFileDialog({path});
    p.SaveFile();
  });
  std::string bytes;
  ASSERT_TRUE(zw::ReadWholeFile(path, bytes));
  EXPECT_EQ("AND [PC] == 1\r\nOR [PC] == 2\r\n& (%data% 3)\r\n", bytes);

  const std::string gap = folder_ + "gap.trf";
  ASSERT_TRUE(zw::WriteFileAtomic(gap, "AND [PC] == 1\r\n\r\nOR [PC] == 2\r\n"));
  const std::string empty = folder_ + "empty.trf";
  ASSERT_TRUE(zw::WriteFileAtomic(empty, ""));
  RunPage([&](ScriptedFilterPage& p) {
    zt::AnswerFileDialog({gap});
    p.LoadFile();
    EXPECT_EQ((std::vector<std::string>{"AND [PC] == 1", "", "OR [PC] == 2", ""}), Rows(p))
        << "the empty line is a condition, the empty row follows";
    EXPECT_TRUE(p.m_modified);
    zt::AnswerFileDialog({empty});
    p.LoadFile();
    EXPECT_EQ(3u, p.m_lines.size()) << "an empty file keeps the list";
    zt::AnswerFileDialog({path});
    p.SaveFile();
  });
  ASSERT_TRUE(zw::ReadWholeFile(path, bytes));
  EXPECT_EQ("AND [PC] == 1\r\nOR [PC] == 2\r\n", bytes) << "saving drops the empty condition";
  EXPECT_EQ("proj.trf", histview::DefaultFilterFileName("C:\\p\\proj.v2.zdp"));
  EXPECT_EQ("plain.trf", histview::DefaultFilterFileName("plain"));
}

TEST_F(FilterPageTest, FileErrorsShowAMessageAndLeaveTheList) {
  RunPage([&](ScriptedFilterPage& p) {
    p.m_lines = {"AND [PC] == 1"};
    zt::AnswerMessageBoxes({IDOK, IDOK});
    zt::AnswerFileDialog({folder_ + "missing/none.trf"});
    p.LoadFile();
    zt::AnswerFileDialog({folder_ + "missing/none.trf"});
    p.SaveFile();
    EXPECT_EQ((std::vector<std::string>{"AND [PC] == 1"}), p.m_lines);
    EXPECT_FALSE(p.m_modified);
  });
  EXPECT_EQ(2u, zui::MessageBoxLog().size());
  EXPECT_FALSE(std::filesystem::exists(folder_ + "missing"));
}

TEST_F(FilterPageTest, EditingAddsReplacesAndDeletesLines) {
  std::vector<std::string> asked;
  RunPage([&](ScriptedFilterPage& p) {
    p.answer = [&](CTraceFilterDialog& d) {
      asked.push_back(std::to_string(d.m_expressionMode) + std::to_string(d.m_combination) + " " +
                      (d.m_expressionMode ? d.m_expression : d.m_itemLine));
      d.m_itemLine = "AND [PC] == 5";
      return true;
    };
    Select(p, 0);
    p.EditSelected();  // the empty row: a new line
    p.answer = [&](CTraceFilterDialog& d) {
      asked.push_back(std::to_string(d.m_expressionMode) + std::to_string(d.m_combination) + " " + d.m_itemLine);
      d.m_expression = "| (%pc% 7)";
      d.m_expressionMode = 1;
      return true;
    };
    Select(p, 0);
    p.EditSelected();  // replaced in place
    EXPECT_EQ((std::vector<std::string>{"| (%pc% 7)", ""}), Rows(p));
    p.answer = [&](CTraceFilterDialog& d) {
      asked.push_back(std::to_string(d.m_expressionMode) + std::to_string(d.m_combination) + " " + d.m_expression);
      d.m_expression.clear();
      return true;
    };
    Select(p, 0);
    p.EditSelected();  // ended empty: deleted
    EXPECT_TRUE(p.m_lines.empty());
    p.answer = [](CTraceFilterDialog&) { return false; };
    Select(p, 0);
    p.EditSelected();
    EXPECT_TRUE(p.m_lines.empty()) << "a cancelled new line adds nothing";
  });
  EXPECT_EQ((std::vector<std::string>{"01 ", "00 [PC] == 5", "11 %pc% 7"}), asked);
}

TEST_F(FilterPageTest, ApplyHandsTheLinesToTheDocumentAndARefusalKeepsThePage) {
  ASSERT_EQ(S_OK, Service()->OpenWindow());
  ASSERT_NE(nullptr, Doc());
  RunPage([&](ScriptedFilterPage& p) {
    p.m_lines = {"AND [PC] == 0x10"};
    p.m_modified = true;
    EXPECT_TRUE(p.OnApply());
    EXPECT_EQ(p.m_lines, Doc()->GetFilterLines());
    EXPECT_TRUE(Doc()->IsFilterOn());
    p.m_lines = {"AND nothing known"};
    p.m_modified = true;
    zt::AnswerMessageBoxes({IDOK});
    EXPECT_FALSE(p.OnApply());
  });
  ASSERT_FALSE(zui::MessageBoxLog().empty());
  EXPECT_EQ("The filter conditions are not valid.", zui::MessageBoxLog().back().text);
}

TEST_F(FilterPageTest, TheConditionDialogBuildsLinesOnTheTabOfTheItem) {
  trace_->namedCalls["GetAvailTrgStatus"] = [](const VARIANT&, VARIANT* out) {
    out->vt = VT_I4;
    out->lVal = 0xFE;
    return S_OK;
  };
  trace_->capability = 0xFF;
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  CTraceFilterDialog busSize;
  busSize.m_itemLine = "[Bus Size] != 16Bit";
  busSize.m_combination = 0;
  RunDialog(busSize, [](CTraceFilterDialog& d) {
    EXPECT_EQ(2, d.m_tabKind);
    auto* values = static_cast<CComboBox*>(d.m_tab2.GetDlgItem(histview::CFilterTab2::kValues));
    std::vector<std::string> texts;
    for (int i = 0; i < values->GetCount(); ++i) {
      CString t;
      values->GetLBText(i, t);
      texts.emplace_back(t);
    }
    EXPECT_EQ((std::vector<std::string>{"8Bit", "16Bit", "32Bit"}), texts);
    EXPECT_EQ(1, values->GetCurSel()) << "the line's value";
    EXPECT_FALSE(d.m_tab2.Equal());
    return IDOK;
  });
  EXPECT_EQ("AND [Bus Size] != 16Bit", busSize.m_itemLine);

  CTraceFilterDialog status;
  RunDialog(status, [](CTraceFilterDialog& d) {
    auto* items = static_cast<CListBox*>(d.GetDlgItem(CTraceFilterDialog::kItems));
    items->SetCurSel(2);  // Frame, PC, Status, ...
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CTraceFilterDialog::kItems, LBN_SELCHANGE), 0);
    EXPECT_EQ(3, d.m_tabKind);
    d.m_tab3.Check(0x80 | 0x02);
    return IDOK;
  });
  EXPECT_EQ("OR [Status] == Fetch,Write", status.m_itemLine) << "Fetch first";

  auto table = zc::MakeObject<dbgfake::FakeEventTable>();
  table->resourceCounts[-1] = 4;
  trace_->eventCommand = table->GetControllingUnknown();
  CTraceFilterDialog events;
  events.m_itemLine = "[Event out] == Ev2";
  RunDialog(events, [](CTraceFilterDialog& d) {
    EXPECT_EQ(4, d.m_tabKind);
    EXPECT_TRUE(d.HandleMnemonic('3')) << "Alt+3 toggles Ev3";
    EXPECT_FALSE(d.HandleMnemonic('Q'));
    return IDOK;
  });
  EXPECT_EQ("OR [Event out] == Ev2,Ev3", events.m_itemLine);

  CTraceFilterDialog range;
  range.m_itemLine = "[PC] == 0x20-0x10";
  RunDialog(range, [](CTraceFilterDialog& d) {
    CString first;
    d.m_tab1.GetDlgItemText(histview::CFilterTab1::kFirst, first);
    EXPECT_EQ("0x20", std::string(first));
    return IDOK;
  });
  EXPECT_EQ("OR [PC] == 0x10-0x20", range.m_itemLine) << "the greater first value is swapped";

  CTraceFilterDialog expression;
  expression.m_expressionMode = 1;
  expression.m_expression = "%pc% 1";
  RunDialog(expression, [](CTraceFilterDialog& d) {
    EXPECT_FALSE(d.GetDlgItem(CTraceFilterDialog::kItems)->IsWindowEnabled());
    EXPECT_TRUE(d.GetDlgItem(CTraceFilterDialog::kExpression)->IsWindowEnabled());
    return IDOK;
  });
  EXPECT_EQ("| (%pc% 1)", expression.m_expression);
}

TEST_F(FilterPageTest, ADataRangeComparesSignedOnlyWhileTheTraceShowsSignedDecimals) {
  ASSERT_EQ(S_OK, Service()->OpenWindow());
  ASSERT_NE(nullptr, Doc());
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  const auto range = [&](const char* first, const char* second) {
    CTraceFilterDialog dialog;
    RunDialog(dialog, [&](CTraceFilterDialog& d) {
      auto* items = static_cast<CListBox*>(d.GetDlgItem(CTraceFilterDialog::kItems));
      items->SetCurSel(items->FindStringExact(-1, "Data"));
      d.SendMessage(WM_COMMAND, MAKEWPARAM(CTraceFilterDialog::kItems, LBN_SELCHANGE), 0);
      d.m_tab1.SetDlgItemText(histview::CFilterTab1::kFirst, first);
      d.m_tab1.SetDlgItemText(histview::CFilterTab1::kSecond, second);
      return IDOK;
    });
    return dialog.m_itemLine;
  };
  const struct {
    SHORT radix;
    const char *first, *second, *line;
  } cases[] = {
      {1, "-3", "-7", "OR [Data] == -7--3"},
      {1, "-3", "5", "OR [Data] == -3-5"},
      {2, "7", "3", "OR [Data] == 3-7"},
      {2, "3", "7", "OR [Data] == 3-7"},
  };
  for (const auto& c : cases) {
    trace_->radix = c.radix;
    Doc()->OnUploadOrStop();
    EXPECT_EQ(c.line, range(c.first, c.second)) << c.radix << " " << c.first << " " << c.second;
  }
}

}  // namespace
}  // namespace hvtest
