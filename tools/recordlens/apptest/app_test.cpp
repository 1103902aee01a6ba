// The program in this process: its start from the command line, the log
// document, the view list's windows, the record lists with their time
// synchronisation, conditions and exports, and the operation messages.
#include "appworld.h"
#include "win/kobject.h"
#include "win/mapping.h"
#include "shell/winhelp.h"
#include "testkit/dialogs.h"
#include "testkit/shell.h"
#include "ui/msgbox.h"

namespace rltest {
namespace {

TEST_F(RlApp, TwoIpcNumbersSetOnlyThePipes) {
  Start("-IPC 5 6");
  EXPECT_TRUE(app->startedOnline);
  EXPECT_EQ(app->ipc[0], 5u);
  EXPECT_EQ(app->ipc[2], 0u);
  // The viewer's mutex is held while it runs.
  HANDLE m = OpenMutexA(SYNCHRONIZE, FALSE, "Zelt-RecordLens.exe");
  EXPECT_TRUE(m);
  if (m) CloseHandle(m);
  // Numbers not inherited: no pipe, so the thread ends at once.
  WaitPipeEnd();
  EXPECT_FALSE(app->logTemplate->OpenDocumentFile("dummy", TRUE));
  const std::vector<std::string> all = Messages(app->db);
  EXPECT_NE(std::find(all.begin(), all.end(), "FATAL, Cannot connect simulator with online mode (2 6)"), all.end())
      << ::testing::PrintToString(all);
  Stop();
  m = OpenMutexA(SYNCHRONIZE, FALSE, "Zelt-RecordLens.exe");
  EXPECT_FALSE(m);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RlApp, AnUnknownOptionIsAnOperationMessage) {
  Start("-x");
  EXPECT_EQ(Messages(app->db), std::vector<std::string>{"Invalid command line option = -x"});
  EXPECT_FALSE(app->startedOnline);
  EXPECT_FALSE(app->updateEnabled());
  // Nothing loaded: the client menu is the short one and the empty pane
  // exports its head and column titles only.
  EXPECT_FALSE(Frame().client.opened);
  app->db.releaseLog();
  COpeMsgView& pane = Frame().opeMsg.list;
  pane.DeleteAllItems();
  ASSERT_TRUE(pane.SaveTo("C:\\empty.csv"));
  EXPECT_EQ(Read("empty.csv"),
            "Log,\nAbs,\nDate,Tuesday July 29 06:07:25 2003\nView,  Operation Message View\n\nNo.,Message\n");
}

TEST_F(RlLoggedApp, TheSettingsFileOfTheCommandLineThenTheLogOfLog) {
  sandbox().writeFile("a.ini", "[Settings]\r\nOfflinePath=C:\\run\r\n");
  sandbox().writeFile("run/recordlens.ini", "[Settings]\r\nVIEW_LIST=ON\r\nOPE_MESSAGE=ON\r\n");
  Start("C:\\a.ini -log run.lvf");
  // a.ini moved the current folder to C:\run, where run.lvf opens.
  ASSERT_TRUE(app->document);
  EXPECT_TRUE(app->document->loaded);
  EXPECT_EQ(app->docPath, "run.lvf");
  CString caption;
  Frame().GetWindowText(caption);
  EXPECT_EQ(caption, CString("Log Viewer - run.lvf"));
  EXPECT_EQ(app->settingsFile, "C:\\run\\recordlens.ini");
  EXPECT_TRUE(Frame().viewList.IsVisible());
  EXPECT_TRUE(Frame().opeMsg.IsVisible());
  EXPECT_TRUE(Frame().client.opened);
}

TEST_F(RlLoggedApp, ViewWindowsAreNumberedAndFollowEachOther) {
  Start("-log " + log);
  ASSERT_TRUE(app->document && app->document->loaded);
  CComListView* first = Open(7);
  ASSERT_TRUE(first);
  EXPECT_EQ(Title(first), "Execution Flow List View");
  first->ToggleSynchronous();
  EXPECT_EQ(Title(first), "Execution Flow List View [Synchronous]");
  CComListView* second = Open(7);
  ASSERT_TRUE(second);
  EXPECT_EQ(Title(second), "Execution Flow List View - 2");
  EXPECT_EQ(Title(first), "Execution Flow List View - 1 [Synchronous]");
  second->ToggleSynchronous();
  second->ToggleSynchronous();
  EXPECT_EQ(Title(second), "Execution Flow List View - 2");
  second->ToggleSynchronous();
  CComListView* messages = Open(24);
  ASSERT_TRUE(messages);
  EXPECT_EQ(Title(messages), "Execution Message View");
  messages->ToggleSynchronous();
  CComListView* data = Open(3);
  ASSERT_TRUE(data);  // not synchronous: neither sends nor answers

  // The first flow list's row at time 40 moves the others, not itself.
  ASSERT_GE(first->RowCount(), 3);
  const int row = first->FindRowByTime(40, *first->rowCopy);
  first->SelectRow(row, 0, true);
  EXPECT_EQ(first->currentIndex, row);
  EXPECT_EQ(first->answeredHints, 0);
  EXPECT_FALSE(first->broadcasting);
  EXPECT_EQ(second->answeredHints, 1);
  EXPECT_EQ(second->RowTime(second->currentIndex), 40u);
  EXPECT_EQ(messages->answeredHints, 1);
  EXPECT_EQ(messages->RowTime(messages->currentIndex), 25u);
  EXPECT_EQ(data->answeredHints, 0);

  // A message at a time moves the flow lists to the record before it.
  messages->SelectRow(0, 0, true);
  EXPECT_EQ(first->RowTime(first->currentIndex), 10u);
  EXPECT_EQ(messages->answeredHints, 1);

  // The keys move the flow list's current row.
  first->SendMessage(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(first->currentIndex, first->RowCount() - 1);
  first->SendMessage(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(first->currentIndex, first->RowCount() - 2);
  first->SendMessage(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(first->currentIndex, 0);
  first->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(first->currentIndex, 1);

  // Closing the first window and opening two more: "- 3" and "- 4", no renaming.
  first->GetParentFrame()->SendMessage(WM_CLOSE);
  CComListView* third = Open(7);
  CComListView* fourth = Open(7);
  ASSERT_TRUE(third && fourth);
  EXPECT_EQ(Title(third), "Execution Flow List View - 3");
  EXPECT_EQ(Title(fourth), "Execution Flow List View - 4");
  EXPECT_EQ(Title(second), "Execution Flow List View - 2 [Synchronous]");
}

TEST_F(RlLoggedApp, TheDataListJumpsHexAndExportsWithHiddenColumns) {
  Start("-log " + log);
  auto* data = dynamic_cast<CDTListView*>(Open(3));
  ASSERT_TRUE(data);
  ASSERT_EQ(data->RowCount(), 12);
  // Past all, before all, between two, two writes at one time.
  const ItemList& rows = *data->rowCopy;
  EXPECT_EQ(data->FindRowByTime(999, rows), 12);
  EXPECT_EQ(data->FindRowByTime(5, rows), 0);
  EXPECT_EQ(data->FindRowByTime(125, rows), 2);
  EXPECT_EQ(data->FindRowByTime(200, rows), 10);
  data->SelectRow(data->FindRowByTime(999, rows), 0, true);
  EXPECT_EQ(data->currentIndex, 11);
  EXPECT_EQ(data->CellText(3, 4), "table[0]");
  EXPECT_EQ(data->CellText(3, 6), "4");
  data->OnHex();
  EXPECT_EQ(data->CellText(3, 6), "0x00000004");
  EXPECT_EQ(data->CellText(3, 0), "130");
  // The keyword "0x" names no program counter.
  EXPECT_FALSE(data->MatchRow(3, "0x1", false));
  EXPECT_TRUE(data->MatchRow(3, "130", false));

  // Prev and Next hidden: the titles end with "," and each row with two empty fields.
  for (ColumnEntry& e : data->columnCopy->entries)
    if (e.kind >= 5) e.order = -1;
  data->Refresh();
  ASSERT_TRUE(data->ExportTo("C:\\data.csv"));
  const std::string text = Read("data.csv");
  EXPECT_EQ(text.find("Log," + log + "\nAbs,"), 0u) << text;
  EXPECT_NE(text.find("\nDate,Tuesday July 29 06:07:25 2003\nView,Data Transition List\n\n"
                      "Time,PC,Function,Source,Symbol,\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n100,0x00001000,,logged.c,table[0],,\n"), std::string::npos) << text;
}

TEST_F(RlLoggedApp, TheFlowListGroupsLinesAndQuotesItsLastCell) {
  Start("-log " + log);
  auto* flow = dynamic_cast<CIEListView*>(Open(7));
  ASSERT_TRUE(flow);
  const int grouped = flow->RowCount();
  flow->ToggleDetail();
  EXPECT_EQ(flow->RowCount(), 5);
  EXPECT_GE(5, grouped);
  EXPECT_EQ(flow->CellText(1, 2), "bump");
  EXPECT_EQ(flow->CellText(0, 0), "10");
  EXPECT_EQ(flow->CellText(4, 3), "");  // no line at that address
  ASSERT_TRUE(flow->ExportFlow("C:\\flow.csv"));
  const std::string text = Read("flow.csv");
  EXPECT_NE(text.find("Time,PC,Source/Function,Line,Count,Statement\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n50,0x000ffff0,,,1,\"\"\n"), std::string::npos) << text;
}

TEST_F(RlLoggedApp, ConditionsFilterTheFlowRows) {
  Start("-log " + log);
  ASSERT_TRUE(app->document && app->document->execRows);
  const ItemList& all = *app->document->execRows;
  auto times = [&](const ItemList& l) {
    std::vector<DWORD> t;
    for (int i : l.indices) t.push_back(app->db.getTime(i, LOG_EXEC));
    return t;
  };
  std::unique_ptr<ItemList> late = ApplyConditions(app->db, 150, all, {{1, ">=0x10", 0}});
  ASSERT_TRUE(late);
  EXPECT_EQ(times(*late), (std::vector<DWORD>{20, 30, 40, 50}));
  EXPECT_TRUE(ApplyConditions(app->db, 150, all, {{1, "0x1G", 0}})->indices.empty());
  // (1) OR (2) AND (3): rows 1 and 2 merged, then row 3 over the merge.
  std::unique_ptr<ItemList> mixed = ApplyConditions(app->db, 150, all, {{1, ">=45", 0}, {1, "<=20", 1}, {1, ">15", 0}});
  ASSERT_TRUE(mixed);
  EXPECT_EQ(times(*mixed), (std::vector<DWORD>{50, 20}));
  // A field the kind lacks fails the dialog.
  EXPECT_FALSE(ApplyConditions(app->db, 150, all, {{9, "1", 0}}));
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

// The row a keyword search posted to its target.
int PostedRow(CWnd* target) {
  MSG msg{};
  int row = -1;
  while (PeekMessageA(&msg, target->m_hWnd, kMsgSelectRow, kMsgSelectRow, PM_REMOVE))
    row = static_cast<int>(msg.wParam);
  return row;
}

TEST_F(RlLoggedApp, TheKeywordSearchWalksItsMatchesAndReportsNone) {
  Start("-log " + log);
  auto* data = dynamic_cast<CDTListView*>(Open(3));
  ASSERT_TRUE(data);
  data->OnKeyword();
  CDialogKeyword* k = app->keywordDialog;
  ASSERT_TRUE(k && k->m_hWnd);
  EXPECT_EQ(k->target, data);
  k->SetDirection(1);
  k->Search("table");
  EXPECT_EQ(PostedRow(data), 0);
  k->Search("table");
  k->Search("table");
  EXPECT_EQ(PostedRow(data), 2);  // "From Top" three times: the third match
  k->SetDirection(2);
  k->Search("table");
  EXPECT_EQ(PostedRow(data), 11);
  // A new keyword starts at its first match; one that matches nothing
  // posts the row count.
  k->SetDirection(1);
  k->Search("130");
  EXPECT_EQ(PostedRow(data), 3);
  k->Search("nowhere");
  EXPECT_EQ(PostedRow(data), 12);
  EXPECT_EQ(app->settings.keywords.front(), "nowhere");
  EXPECT_EQ(app->settings.keywords.size(), 3u);
  // The found row is selected; past the last row the focus stays unselected.
  data->SendMessage(kMsgSelectRow, 3, 0);
  EXPECT_EQ(data->currentIndex, 3);
  data->SendMessage(kMsgSelectRow, 12, 0);
  EXPECT_EQ(data->GetListCtrl().GetNextItem(-1, LVNI_SELECTED), -1);
  EXPECT_EQ(data->GetListCtrl().GetNextItem(-1, LVNI_FOCUSED), 3);
}

TEST_F(RlLoggedApp, SavedViewsReopenAndTheSymbolTreeWaitsForSym) {
  sandbox().writeFile(
      "run/recordlens.ini",
      "[ChildView]\r\nNumber=4\r\nView1=CPPTreeTreeView 0 0 10 10\r\nView2=CDTListView 10 20 310 220\r\n"
      "View3=\r\nView4=CEMListView 0 0 200 100\r\n");
  Start("-log " + log);
  std::vector<std::string> names;
  for (POSITION pos = app->document->GetFirstViewPosition(); pos;)
    names.push_back(app->document->GetNextView(pos)->GetRuntimeClass()->m_lpszClassName);
  EXPECT_EQ(names, (std::vector<std::string>{"CDTListView", "CEMListView"}));
  // The tree has no symbol group without the switch.
  CTreeViewList& tree = Frame().viewList.tree;
  std::vector<std::string> groups;
  for (HTREEITEM g = tree.GetChildItem(tree.GetRootItem()); g; g = tree.GetNextSiblingItem(g))
    groups.push_back(static_cast<const char*>(tree.GetItemText(g)));
  EXPECT_EQ(groups, (std::vector<std::string>{"Data Transition", "Execution Flow", "State Transition", "Locality",
                                              "Execution Message"}));
  // Saving writes the open views with their frames' places.
  Open(7);
  app->saveViewList();
  EXPECT_EQ(app->GetProfileInt("ChildView", "Number", 0), 3u);
  EXPECT_EQ(std::string(app->GetProfileString("ChildView", "View1")).rfind("CDTListView 10 20 310 220", 0), 0u);
  EXPECT_EQ(std::string(app->GetProfileString("ChildView", "View3")).rfind("CIEListView ", 0), 0u);
  EXPECT_EQ(app->GetProfileString("ChildView", "View4", "gone"), CString("gone"));
}

TEST_F(RlLoggedApp, TheMessagePaneFollowsNewMessages) {
  Start("-log " + log);
  COpeMsgView& pane = Frame().opeMsg.list;
  app->db.addMessage("WARN, one");
  app->db.addMessage("MESSAGE, two");
  MSG msg{};
  while (PeekMessageA(&msg, pane.m_hWnd, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  const int n = pane.GetItemCount();
  ASSERT_GE(n, 2);
  EXPECT_EQ(pane.GetItemText(n - 1, 1), CString("MESSAGE, two"));
  EXPECT_EQ(pane.GetItemText(n - 1, 0), CString(std::to_string(n).c_str()));
  EXPECT_EQ(pane.GetNextItem(-1, LVNI_SELECTED), n - 1);
  ASSERT_TRUE(pane.SaveTo("C:\\messages.csv"));
  const std::string text = Read("messages.csv");
  EXPECT_NE(text.find("\nNo.,Message\n"), std::string::npos);
  EXPECT_NE(text.find("\n" + std::to_string(n) + ",MESSAGE, two\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

// The simulator road's logged run: its log with the program beside it.
class RlRoadLog : public RlRoadSet {};

TEST_F(RlRoadLog, TheFlowListNamesItsFunctionsAndTheDataListCountersWrites) {
  Start("-log C:\\logged\\quorsim.lvf");
  ASSERT_TRUE(app->document && app->document->loaded) << ::testing::PrintToString(Messages(app->db));
  auto* flow = dynamic_cast<CIEListView*>(Open(7));
  ASSERT_TRUE(flow);
  bool addAtSix = false, main = false;
  for (int r = 0; r < flow->RowCount(); ++r) {
    addAtSix |= flow->CellText(r, 2) == "add" && flow->CellText(r, 3) == "6";
    main |= flow->CellText(r, 2) == "main";
  }
  EXPECT_TRUE(addAtSix);
  EXPECT_TRUE(main);
  auto* data = dynamic_cast<CDTListView*>(Open(3));
  ASSERT_TRUE(data);
  std::vector<std::string> next;
  for (int r = 0; r < data->RowCount(); ++r)
    if (data->CellText(r, 4) == "counter") next.push_back(data->CellText(r, 6));
  EXPECT_EQ(next, (std::vector<std::string>{"0", "1", "3", "6", "10", "15", "21", "28", "36", "45"}));
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

TEST_F(RlRoadLog, TheFlowListGroupsLinesUnlessDetailed) {
  Start("-log C:\\logged\\quorsim.lvf");
  auto* flow = dynamic_cast<CIEListView*>(Open(7));
  ASSERT_TRUE(flow);
  const int grouped = flow->RowCount();
  int records = 0;
  for (int r = 0; r < grouped; ++r) records += std::stoi(flow->CellText(r, 4));
  flow->ToggleDetail();
  EXPECT_EQ(flow->RowCount(), records);
  EXPECT_LT(grouped, records);
  EXPECT_EQ(flow->CellText(0, 4), "1");
}

TEST(RecordLensProgress, PercentTexts) {
  EXPECT_EQ(CProgressDlg::PercentText(0, 0, 100), "0%");
  EXPECT_EQ(CProgressDlg::PercentText(100, 0, 100), "100%");
  EXPECT_EQ(CProgressDlg::PercentText(150, 0, 100), "50%");
  EXPECT_EQ(CProgressDlg::PercentText(30, 20, 40), "50%");
}

TEST_F(RlApp, AboutNamesTheProgramsFileVersion) {
  EXPECT_EQ(CAboutDlg::VersionLine(ZELT_RUN_TREE "/bin/RecordLens"), "Log Viewer Version 1.0.0.1");
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

TEST_F(RlLoggedApp, SortAndReorderRewriteTheRowsAndColumns) {
  Start("-log " + log);
  ASSERT_TRUE(app->document && app->document->execRows);
  ItemList rows = *app->document->execRows;
  // Key 1 (Time) descending.
  ApplySort(app->db, 150, rows, {{1, true}}, nullptr);
  std::vector<DWORD> times;
  for (int i : rows.indices) times.push_back(app->db.getTime(i, LOG_EXEC));
  EXPECT_EQ(times, (std::vector<DWORD>{50, 40, 30, 20, 10}));
  EXPECT_EQ(SortKeyType(154, 5), 13);
  EXPECT_EQ(SortKeyType(153, 3), 17);
  EXPECT_EQ(SortKeyType(156, 4), -1);

  // Reorder: "Next" then "Time" only.
  ColumnTable edited;
  CDialogEditItem reorder;
  reorder.available = &CDTListView::StaticColumns();
  reorder.edited = &edited;
  reorder.chosen = {"Next", "Time"};
  reorder.ApplyChosen();
  ASSERT_EQ(edited.count(), 2);
  EXPECT_EQ(edited.entries[0].kind, 6);
  EXPECT_EQ(edited.entries[0].order, 0);
  EXPECT_EQ(edited.entries[1].kind, 0);
  EXPECT_EQ(edited.entries[1].order, 1);
}

// An online load in this process: the simulator's images made here.
TEST_F(RlApp, AnOnlineUpdateKeepsItsSettingsBesideTheObjectFile) {
  const std::string program = CopyProgram();
  LogBuilder parts;
  parts.Object(program).Exec(Linear({X(10, 0x1000), X(20, 0x1016)}));
  const Bytes whole = parts.Build();
  auto image = [](const Bytes& bytes) {
    HANDLE m =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(bytes.size()), nullptr);
    void* view = MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0);
    std::memcpy(view, bytes.data(), bytes.size());
    UnmapViewOfFile(view);
    return m;
  };
  const Bytes empty(64, 0);
  HANDLE exec = image(whole), data = image(empty), messages = image(empty);
  sandbox().writeFile("prog/recordlens.ini", "[Settings]\r\nOPE_MESSAGE=ON\r\n");
  Start("-IPC 5 6");
  WaitPipeEnd();
  OnlineImages images;
  images.execution = exec;
  images.data = data;
  images.message = messages;
  app->db.setOnlineImages(images);
  // Stopped after a run: Update is offered, and taken.
  app->stopped = true;
  app->newData = true;
  ASSERT_TRUE(app->updateEnabled());
  app->runUpdate();
  EXPECT_FALSE(app->updateEnabled());
  ASSERT_TRUE(app->document && app->document->loaded) << ::testing::PrintToString(Messages(app->db));
  EXPECT_EQ(app->docPath, "C:\\prog\\quorsim.lvf");
  EXPECT_EQ(app->settingsFile, "C:\\prog\\recordlens.ini");
  EXPECT_TRUE(app->settings.opeMessage);
  EXPECT_EQ(app->document->execRows->count(), 2);
  for (HANDLE h : {exec, data, messages}) CloseHandle(h);
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

TEST_F(RlLoggedApp, TheEnvironmentIsSavedAndLoadedWithItsViews) {
  // The start-up settings, the user's, dock the view list at the top, 200 high.
  sandbox().writeFile("config/zelt/RECORDLENS.INI", "[Settings]\r\nViewList_DockBarID=TOP\r\n");
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  Start("-log " + log);
  EXPECT_EQ(Frame().viewList.m_szHorz, CSize(100, 200));
  EXPECT_EQ(Frame().viewList.GetDockBarID(), kDockTop);
  Open(7);
  Open(24);
  zt::AnswerFileDialog({"C:\\env.ini"});
  Frame().OnSaveEnvAs();
  EXPECT_EQ(app->settingsFile, "C:\\env.ini");
  const std::string saved = sandbox().readFile("env.ini");
  EXPECT_NE(saved.find("View1=CIEListView "), std::string::npos) << saved;
  EXPECT_NE(saved.find("View2=CEMListView "), std::string::npos) << saved;
  // Load Env: the views close and the saved ones come back.
  Frame().GetActiveFrame()->SendMessage(WM_CLOSE);
  zt::AnswerFileDialog({"C:\\env.ini"});
  Frame().OnLoadEnv();
  std::vector<std::string> names;
  for (POSITION pos = app->document->GetFirstViewPosition(); pos;)
    names.push_back(app->document->GetNextView(pos)->GetRuntimeClass()->m_lpszClassName);
  EXPECT_EQ(names, (std::vector<std::string>{"CIEListView", "CEMListView"}));
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

// The log handed over as a bare word (as the shell opens a .lvf) opens and
// is never written: the settings go beside it and into the user's folder,
// none into the current folder.  Load Env and Save Env As refuse it.
TEST_F(RlLoggedApp, ABareLogOpensAndNothingButSettingsFilesIsWritten) {
  sandbox().writeFile("cwd/.keep", "");
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\cwd"));
  const std::string bytes = sandbox().readFile("run/run.lvf");
  Start(log);
  ASSERT_TRUE(app->document && app->document->loaded) << ::testing::PrintToString(Messages(app->db));
  EXPECT_EQ(app->docPath, log);
  EXPECT_EQ(app->settingsFile, "C:\\run\\recordlens.ini");
  zui::ClearMessageBoxes();
  zt::AnswerMessageBoxes({IDOK, IDOK});
  zt::AnswerFileDialog({log});
  Frame().OnLoadEnv();
  zt::AnswerFileDialog({log});
  Frame().OnSaveEnvAs();
  EXPECT_EQ(app->settingsFile, "C:\\run\\recordlens.ini");
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "\"" + log + "\" is not a settings file.");
  EXPECT_EQ(boxes[0].caption, "RecordLens");
  Stop();
  EXPECT_EQ(sandbox().readFile("run/run.lvf"), bytes) << "the log was written";
  EXPECT_TRUE(sandbox().exists("run/recordlens.ini"));
  EXPECT_TRUE(sandbox().exists("config/zelt"));
  EXPECT_FALSE(sandbox().exists("cwd/RECORDLENS.INI"));
  EXPECT_FALSE(sandbox().exists("cwd/recordlens.ini"));
}

TEST_F(RlLoggedApp, TheConditionAndJumpDialogsWorkThroughTheirControls) {
  Start("-log " + log);
  auto* flow = dynamic_cast<CIEListView*>(Open(7));
  ASSERT_TRUE(flow);
  ASSERT_EQ(flow->RowCount(), 5);
  bool stayedOpen = false;
  {
    zt::ModalHookScope hook([&](HWND d) {
      // OK without a field in row 1 keeps the dialog.
      zui::PressDialogButton(d, IDOK);
      stayedOpen = IsWindow(d) && IsWindowVisible(d);
      SendDlgItemMessageA(d, 1034, CB_SETCURSEL, 1, 0);  // (1) Time
      SetDlgItemTextA(d, 1036, ">=0x10");
      zui::PressDialogButton(d, IDOK);
    });
    flow->OnCondition();
  }
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(flow->RowCount(), 4);
  EXPECT_EQ(flow->RowTime(0), 20u);
  // The condition is remembered for the kind and its text in the history.
  EXPECT_EQ(app->settings.slots.condField[0][0], 1);
  EXPECT_EQ(app->settings.slots.condText[0][0], ">=0x10");
  EXPECT_EQ(app->settings.conditions.front(), ">=0x10");
  {
    zt::ModalHookScope hook([](HWND d) {
      SetDlgItemTextA(d, 1005, "45");
      zui::PressDialogButton(d, IDOK);
    });
    flow->OnJump();
  }
  EXPECT_EQ(flow->RowTime(flow->currentIndex), 40u);  // between two: the earlier
  flow->OnDisplayAll();
  EXPECT_EQ(flow->RowCount(), 5);
}

// The texts of an OK that keeps the dialog open are at once at the top of
// every row's list, and each row keeps its own text.
TEST_F(RlLoggedApp, TheConditionHistoryReachesEveryRowOfTheOpenDialog) {
  Start("-log " + log);
  auto* flow = dynamic_cast<CIEListView*>(Open(7));
  ASSERT_TRUE(flow);
  std::vector<std::vector<std::string>> lists(5);
  std::vector<std::string> texts(5);
  {
    zt::ModalHookScope hook([&](HWND d) {
      SetDlgItemTextA(d, 1037, "<=20");
      SetDlgItemTextA(d, 1039, ">5");
      zui::PressDialogButton(d, IDOK);  // row 1 has no field: the dialog stays
      for (int i = 0; i < 5; ++i) {
        const int n = static_cast<int>(SendDlgItemMessageA(d, 1036 + i, CB_GETCOUNT, 0, 0));
        for (int j = 0; j < n; ++j) {
          char item[64] = {};
          SendDlgItemMessageA(d, 1036 + i, CB_GETLBTEXT, static_cast<WPARAM>(j), reinterpret_cast<LPARAM>(item));
          lists[static_cast<std::size_t>(i)].push_back(item);
        }
        char text[64] = {};
        GetDlgItemTextA(d, 1036 + i, text, sizeof text);
        texts[static_cast<std::size_t>(i)] = text;
      }
      zui::PressDialogButton(d, IDCANCEL);
    });
    flow->OnCondition();
  }
  for (const auto& list : lists) EXPECT_EQ(list, (std::vector<std::string>{">5", "<=20"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"", "<=20", "", ">5", ""}));
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

TEST_F(RlLoggedApp, HelpPropertyThePanesJumpAndTheKeywordDialogsEnd) {
  Start("-log " + log);
  zsh::ClearWinHelpLog();
  Frame().SendMessage(WM_COMMAND, 32775, 0);
  Frame().SendMessage(WM_COMMAND, 32774, 0);
  const std::vector<zsh::WinHelpCall> help = zsh::WinHelpLog();
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(help[0].command, static_cast<UINT>(HELP_CONTENTS));
  EXPECT_EQ(help[1].command, static_cast<UINT>(HELP_KEY));
  EXPECT_NE(help[0].file.find("\\..\\help\\recordlens_app_test.hlp"), std::string::npos) << help[0].file;

  std::string shown;
  {
    zt::ModalHookScope hook([&](HWND d) {
      char text[32] = {};
      GetDlgItemTextA(d, 1001, text, sizeof text);
      shown = text;
      zui::PressDialogButton(d, IDOK);
    });
    Frame().SendMessage(WM_COMMAND, 32771, 0);
  }
  EXPECT_EQ(shown, app->db.versionText());
  EXPECT_FALSE(shown.empty());

  // The pane's jump takes a row number from 1; 0 or past the last changes nothing.
  COpeMsgView& pane = Frame().opeMsg.list;
  MSG pending{};
  while (PeekMessageA(&pending, pane.m_hWnd, 0, 0, PM_REMOVE)) DispatchMessageA(&pending);
  ASSERT_GE(pane.GetItemCount(), 2);
  pane.SelectRow(1, 0);
  for (const char* typed : {"0", "99", "1"}) {
    zt::ModalHookScope hook([&](HWND d) {
      SetDlgItemTextA(d, 1005, typed);
      zui::PressDialogButton(d, IDOK);
    });
    pane.OnJump();
  }
  EXPECT_EQ(pane.selectedRow, 0);

  // Closing the keyword dialog tells its list and forgets the dialog.
  pane.OnKeyword();
  ASSERT_TRUE(app->keywordDialog);
  EXPECT_EQ(app->keywordDialog->viewKind, 131);
  zui::PressDialogButton(app->keywordDialog->m_hWnd, IDCANCEL);
  EXPECT_FALSE(app->keywordDialog);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, pane.m_hWnd, kMsgSelectRow, kMsgSelectRow, PM_REMOVE));
  EXPECT_EQ(msg.lParam, 1);
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

TEST_F(RlRoadLog, AGroupedRowAnnouncesItsRangeAndOpenViewStartsAtItsTime) {
  Start("");
  // File > Open.
  zt::AnswerFileDialog({"C:\\logged\\quorsim.lvf"});
  Frame().SendMessage(WM_COMMAND, kCmdOpen, 0);
  ASSERT_TRUE(app->document && app->document->loaded);
  auto* flow = dynamic_cast<CIEListView*>(Open(7));
  auto* data = dynamic_cast<CDTListView*>(Open(3));
  ASSERT_TRUE(flow && data);
  flow->ToggleSynchronous();
  data->ToggleSynchronous();
  // The start-up's group of 32 records: the first write of counter lies after it.
  ASSERT_EQ(flow->CellText(0, 4), "32");
  flow->SelectRow(1, 0, true);
  flow->SelectRow(0, 0, true);
  EXPECT_EQ(app->document->rangeFirst, 0u);
  EXPECT_EQ(app->document->rangeLast, 31u);
  EXPECT_EQ(data->currentIndex, 0);
  // A group after the third write selects that write.
  int later = -1;
  for (int r = 0; r < flow->RowCount() && later < 0; ++r)
    if (flow->RowTime(r) > data->RowTime(2) && flow->RowTime(r) < data->RowTime(3)) later = r;
  ASSERT_GE(later, 0);
  flow->SelectRow(later, 0, true);
  EXPECT_EQ(data->currentIndex, 2);

  // Open View from the data list: a flow list at its row's time.
  data->SelectRow(4, 0, true);
  data->currentIndex = 4;
  const DWORD at = data->RowTime(4);
  data->OnOpenView(150);
  CView* opened = nullptr;
  for (POSITION pos = app->document->GetFirstViewPosition(); pos;) opened = app->document->GetNextView(pos);
  auto* second = dynamic_cast<CIEListView*>(opened);
  ASSERT_TRUE(second && second != flow);
  EXPECT_EQ(Title(second), "Execution Flow List View - 2");
  EXPECT_LE(second->RowTime(second->currentIndex), at);
  EXPECT_GT(second->RowTime(second->currentIndex + 1), at);
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

TEST_F(RlApp, AFailedOpenKeepsTheShortMenuAndTheCaption) {
  zt::AnswerMessageBoxes({IDOK});
  Start("-log C:\\missing.lvf");
  ASSERT_TRUE(app->document);
  EXPECT_FALSE(app->document->loaded);
  CString caption;
  Frame().GetWindowText(caption);
  EXPECT_EQ(caption, CString("Log Viewer"));
  CMenu* bar = Frame().GetMenu();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->GetMenuItemCount(), 2);  // File and Help
  // The client's context menu is the long one after any open.
  EXPECT_TRUE(Frame().client.opened);
  const std::vector<std::string> all = Messages(app->db);
  EXPECT_NE(std::find(all.begin(), all.end(), "ERROR, Can not find log file (C:\\missing.lvf)"), all.end());
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

// A log that cannot be loaded, opened while another is shown, is told by name and leaves the shown log
// as it was: its records, views, caption, settings file and path.  A log whose program the person does
// not choose is one of them.
TEST_F(RlLoggedApp, AFailedOpenKeepsTheLogThatIsShown) {
  Start("-log " + log);
  ASSERT_TRUE(app->document && app->document->loaded);
  Open(7);
  const std::string bytes = sandbox().readFile("run/run.lvf");
  std::string badVersion = bytes;
  badVersion[rllink::kHeaderVersion] = 9;
  LogBuilder other;
  other.Object("C:\\gone\\prog.abs").Exec(Linear({X(10, main)}));
  sandbox().writeFile("bad/garbage.lvf", std::string(600, 'Z'));
  sandbox().writeFile("bad/version.lvf", badVersion);
  sandbox().writeFile("bad/cut.lvf", bytes.substr(0, 300));
  const std::string orphan = WriteLog("bad\\orphan.lvf", other.Build());
  CString caption;
  Frame().GetWindowText(caption);
  const struct {
    std::string path;
    std::vector<std::string> told;
  } cases[] = {
      {"C:\\bad\\missing.lvf", {"ERROR, Can not find log file (C:\\bad\\missing.lvf)"}},
      {"C:\\bad\\garbage.lvf", {"ERROR, Invalid log file version (C:\\bad\\garbage.lvf)"}},
      {"C:\\bad\\version.lvf", {"ERROR, Invalid log file version (C:\\bad\\version.lvf)"}},
      {"C:\\bad\\cut.lvf",
       {"ERROR, Invalid identifier in log file\nERROR, The log file ends before the records its header names "
        "(C:\\bad\\cut.lvf, 300 bytes)"}},
      {orphan,
       {"MESSAGE, Can not find abs file (C:\\gone\\prog.abs)\nSelect an abs file (prog.abs)",
        "ERROR, Failure to load object file (C:\\gone\\prog.abs)"}},
  };
  for (const auto& c : cases) {
    zui::ClearMessageBoxes();
    for (std::size_t i = 0; i < c.told.size(); ++i) zui::QueueMessageBoxAnswer(IDOK);
    // Only the log without its program asks for one; an answer left queued would meet a later dialog.
    if (c.path == orphan) zt::AnswerFileDialog({});
    EXPECT_EQ(app->logTemplate->OpenDocumentFile(c.path.c_str(), TRUE), nullptr) << c.path;
    std::vector<std::string> shown;
    for (const auto& box : zui::MessageBoxLog()) shown.push_back(box.text);
    EXPECT_EQ(shown, c.told) << c.path;
    EXPECT_TRUE(app->document->loaded) << c.path;
    EXPECT_EQ(app->docPath, log) << c.path;
    EXPECT_EQ(app->settingsFile, "C:\\run\\recordlens.ini") << c.path;
    CString now;
    Frame().GetWindowText(now);
    EXPECT_EQ(now, caption) << c.path;
    ASSERT_NE(app->document->GetFirstViewPosition(), nullptr) << c.path << ": the view went";
    EXPECT_EQ(app->db.execCount(), 5) << c.path;
  }
  zui::ClearMessageBoxes();
}

TEST_F(RlLoggedApp, ASecondOfflineOpenClosesTheViewsAndRestoresTheNewFolders) {
  Start("-log " + log);
  Open(7);
  Open(24);
  sandbox().writeFile("other/run.lvf", sandbox().readFile("run/run.lvf"));
  sandbox().writeFile("other/recordlens.ini", "[ChildView]\r\nNumber=1\r\nView1=CDTListView 0 0 300 200\r\n");
  ASSERT_TRUE(app->logTemplate->OpenDocumentFile("C:\\other\\run.lvf", TRUE));
  std::vector<std::string> names;
  for (POSITION pos = app->document->GetFirstViewPosition(); pos;)
    names.push_back(app->document->GetNextView(pos)->GetRuntimeClass()->m_lpszClassName);
  EXPECT_EQ(names, std::vector<std::string>{"CDTListView"});
  EXPECT_EQ(app->settingsFile, "C:\\other\\recordlens.ini");
  EXPECT_EQ(app->docPath, "C:\\other\\run.lvf");
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

TEST_F(RlLoggedApp, AClickOnALeafOpensItsViewAndReorderHidesAColumn) {
  sandbox().writeFile("run/recordlens.ini", "[Settings]\r\nVIEW_LIST=ON\r\n");
  Start("-log " + log);
  Frame().MoveWindow(0, 0, 900, 700, TRUE);
  Frame().RecalcLayout();
  CTreeViewList& tree = Frame().viewList.tree;
  HTREEITEM messages = nullptr;
  for (HTREEITEM g = tree.GetChildItem(tree.GetRootItem()); g; g = tree.GetNextSiblingItem(g))
    if (tree.GetItemText(g) == CString("Execution Message")) messages = tree.GetChildItem(g);
  ASSERT_TRUE(messages);
  CRect label;
  ASSERT_TRUE(tree.GetItemRect(messages, &label, TRUE));
  tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(label.CenterPoint().x, label.CenterPoint().y));
  tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(label.CenterPoint().x, label.CenterPoint().y));
  CComListView* view = nullptr;
  for (POSITION pos = app->document->GetFirstViewPosition(); pos;)
    view = dynamic_cast<CComListView*>(app->document->GetNextView(pos));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->viewKind, 156);
  EXPECT_EQ(view->GetListCtrl().GetColumnCount(), 4);
  // A group item opens nothing.
  tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM(label.CenterPoint().x, label.CenterPoint().y - label.Height()));
  int views = 0;
  for (POSITION pos = app->document->GetFirstViewPosition(); pos; app->document->GetNextView(pos)) ++views;
  EXPECT_EQ(views, 1);

  // Reorder: "<< DEL" on the first chosen column, then OK.
  {
    zt::ModalHookScope hook([](HWND d) {
      SendDlgItemMessageA(d, 1010, LB_SETCURSEL, 0, 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(1010, LBN_SELCHANGE), 0);
      zui::ClickButton(GetDlgItem(d, 1012));
      zui::PressDialogButton(d, IDOK);
    });
    view->OnReorder();
  }
  EXPECT_EQ(view->GetListCtrl().GetColumnCount(), 3);
  EXPECT_EQ(view->ColumnKind(0), 1);  // PC first now
  EXPECT_EQ(view->ColumnKind(3), -1);

  // "<< DEL" selects the column it gives back on the left, so that
  // "ADD >>" adds it again at the end.
  int selectedLeft = -1;
  bool addEnabled = false;
  {
    zt::ModalHookScope hook([&](HWND d) {
      SendDlgItemMessageA(d, 1010, LB_SETCURSEL, 0, 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(1010, LBN_SELCHANGE), 0);
      zui::ClickButton(GetDlgItem(d, 1012));
      selectedLeft = static_cast<int>(SendDlgItemMessageA(d, 1009, LB_GETCURSEL, 0, 0));
      addEnabled = IsWindowEnabled(GetDlgItem(d, 1011)) != FALSE;
      zui::ClickButton(GetDlgItem(d, 1011));
      zui::PressDialogButton(d, IDOK);
    });
    view->OnReorder();
  }
  EXPECT_EQ(selectedLeft, 1) << "the PC column of the static table";
  EXPECT_TRUE(addEnabled);
  EXPECT_EQ(view->ColumnKind(0), 2);
  EXPECT_EQ(view->ColumnKind(2), 1) << "PC added again at the end";
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

TEST_F(RlLoggedApp, ThePathDialogSetsTheSearchFolders) {
  Start("-log " + log);
  app->db.omf().SetSearchPaths({"C:\\one"});
  std::string shown;
  {
    zt::ModalHookScope hook([&](HWND d) {
      char text[64] = {};
      GetDlgItemTextA(d, 1050, text, sizeof text);
      shown = text;
      SetDlgItemTextA(d, 1050, "C:\\a;;C:\\b");
      zui::PressDialogButton(d, IDOK);
    });
    Frame().SendMessage(WM_COMMAND, 32864, 0);
  }
  EXPECT_EQ(shown, "C:\\one");
  EXPECT_EQ(app->db.omf().GetSearchPaths(), (std::vector<std::string>{"C:\\a", "", "C:\\b"}));
  // The settings keep them joined again.
  app->writeSettings();
  EXPECT_EQ(app->GetProfileString("Settings", "AbsFilePath"), CString("C:\\a;;C:\\b"));
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

TEST_F(RlLoggedApp, TheSortDialogSortsByItsKeysAndRemembersThem) {
  Start("-log " + log);
  auto* data = dynamic_cast<CDTListView*>(Open(3));
  ASSERT_TRUE(data);
  int offered = 0;
  {
    zt::ModalHookScope hook([&](HWND d) {
      offered = static_cast<int>(SendDlgItemMessageA(d, 1021, CB_GETCOUNT, 0, 0));
      zui::PressDialogButton(d, IDOK);                   // key 1 "(no item)": stays open
      SendDlgItemMessageA(d, 1021, CB_SETCURSEL, 1, 0);  // Time
      CheckRadioButton(d, 1026, 1027, 1027);             // descending
      zui::PressDialogButton(d, IDOK);
    });
    data->OnSort();
  }
  EXPECT_EQ(offered, 6);  // "(no item)" and the five columns that sort
  ASSERT_EQ(data->RowCount(), 12);
  EXPECT_EQ(data->RowTime(0), 200u);
  EXPECT_EQ(data->RowTime(11), 100u);
  EXPECT_EQ(app->settings.slots.sortKey[0][8], 1);
  EXPECT_EQ(app->settings.slots.sortDescending[0][8], 1);
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

// The log's template first, then one per view kind in their order; the
// symbol tree's only with "sym".
TEST_F(RlApp, TheTemplatesAreRegisteredInTheirOrder) {
  for (const bool sym : {false, true}) {
    Start(sym ? "-sym" : "");
    std::vector<UINT> ids;
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;)
      ids.push_back(app->GetNextDocTemplate(pos)->m_nIDResource);
    std::vector<UINT> want = {129, 154, 155, 150, 170, 151, 167, 152, 153, 172, 178, 180, 156};
    if (!sym) want.erase(std::find(want.begin(), want.end(), 172u));
    EXPECT_EQ(ids, want) << sym;
    Stop();
  }
}

}  // namespace
}  // namespace rltest
