#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fileview.h"
#include "gdi/gdi.h"
#include "mfc/gdi.h"
#include "mfc/wnd.h"
#include "partner_fakes.h"
#include "prjsvc.h"
#include "projhub/fileitem.h"
#include "sampletree.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "win/module.h"

namespace {

using treedesk::CFileView;

struct ImageDraw {
  bool checks;
  int image, x, y;
};

class RecordingView : public CFileView {
 public:
  void DrawNodeImage(CDC*, CImageList& list, int image, int x, int y) override {
    drawn.push_back({&list == &checkImages, image, x, y});
  }
  std::vector<ImageDraw> drawn;
};

// The host's find request object: its properties by dispatch id.
class FakeEditJump : public tdtest::StackDispatch<IDispatch> {
 public:
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (flags & DISPATCH_PROPERTYPUT) {
      if (id != 3 || !params || params->cArgs < 1) return DISP_E_MEMBERNOTFOUND;
      findString = tdtest::VariantText(params->rgvarg[0]);
      ++puts;
      return S_OK;
    }
    if (!result) return E_POINTER;
    VariantInit(result);
    if (id == 3) {
      result->vt = VT_BSTR;
      result->bstrVal = zo::BstrFromAnsi(findString);
      return S_OK;
    }
    const SHORT values[] = {0, jumpType, prev, 0, wordOnly, matchCase};
    if (id < 1 || id > 5) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_I2;
    result->iVal = values[id];
    return S_OK;
  }
  SHORT jumpType = 0, prev = 0, wordOnly = 0, matchCase = 0;
  std::string findString;
  int puts = 0;
};

class FileViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    treedesk::SetResourceModule(LoadLibraryA(TREEDESK_RES_MODULE));
    frame = std::make_unique<CWnd>();
    ASSERT_TRUE(
        frame->CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr, 0));
    host = zc::MakeObject<tdtest::FakeHost>();
    svc.project = &service;
    svc.host = host.Get();
    view = std::make_unique<RecordingView>();
    view->front = &svc;
    ASSERT_TRUE(view->CreateView(frame.get(), treedesk::kFileViewControlId));
    treedesk::SetFileView(view.get());
    t = tdtest::FillSampleTree(*view, service);
  }
  void TearDown() override {
    svc.notify.Stop();
    view.reset();
    frame->DestroyWindow();
    treedesk::SetResourceModule(nullptr);
    zt::SandboxTest::TearDown();
  }
  int Image(HTREEITEM node) {
    int image = -1, selected = -1;
    view->GetItemImage(node, image, selected);
    return image;
  }
  size_t Asked(const char* name, LONG code) {
    size_t n = 0;
    for (const auto& call : service.Calls()) n += call.name == name && call.code == code;
    return n;
  }

  std::unique_ptr<CWnd> frame;
  tdtest::FakeProjectService service;
  zc::ComPtr<zc::ComObject<tdtest::FakeHost>> host;
  treedesk::CPrjSvc svc;
  std::unique_ptr<RecordingView> view;
  tdtest::SampleTree t;
};

TEST_F(FileViewTest, ProjectNamesAndProjectLookups) {
  struct Case {
    std::string text, name;
  } names[] = {{"Main", "Main"}, {"My Lib [Vorn]", "My Lib"}, {"A B C", "A B"}};
  for (const auto& c : names) EXPECT_EQ(CFileView::ProjectNameOfText(c.text), c.name);

  EXPECT_EQ(view->GetProjectItemOf(t.mainC), t.main);
  EXPECT_EQ(view->GetProjectItemOf(t.stdioH), t.main);
  EXPECT_EQ(view->GetProjectItemOf(t.libFolder), t.lib);
  EXPECT_EQ(view->GetProjectItemOf(t.root), HTREEITEM());
  std::string name = "x";
  EXPECT_FALSE(view->GetProjectNameOfItem(t.root, name));
  EXPECT_EQ(name, "");
  EXPECT_TRUE(view->GetProjectNameOfItem(t.libC, name));
  EXPECT_EQ(name, "My Lib");

  EXPECT_EQ(view->FindProjectItem("my lib"), t.lib);
  EXPECT_EQ(view->FindProjectItem("My"), HTREEITEM());
  EXPECT_EQ(view->FindProjectItemByName("MAIN"), t.main);

  HTREEITEM found;
  EXPECT_TRUE(view->FindFolderInProject("Main.zbp", "sources", found));
  EXPECT_EQ(found, t.sources);
  EXPECT_TRUE(view->FindFolderInProject("my lib", "", found));
  EXPECT_EQ(found, t.lib);
  EXPECT_FALSE(view->FindFolderInProject("Main", "Nope", found));
  EXPECT_FALSE(view->FindFolderInProject("Other", "", found));
}

TEST_F(FileViewTest, FindFileItemByPathOrName) {
  struct Case {
    const char* path;
    int mode;
    HTREEITEM expected;
  } cases[] = {
      {"c:\\w\\UTIL.asm", 0, t.utilAsm}, {"D:\\x\\lib.c", 1, t.libC},
      {"D:\\x\\lib.c", 0, HTREEITEM()},  {"C:\\inc\\stdio.h", 0, HTREEITEM()},  // the dependency group is not searched
      {"C:\\W\\main.lcf", 0, t.lcf},
  };
  for (const auto& c : cases) EXPECT_EQ(view->FindFileItem(view->GetRootItem(), c.path, c.mode), c.expected) << c.path;
}

TEST_F(FileViewTest, ActiveProjectComparesWithCase) {
  view->SetActiveProject("Main");
  EXPECT_EQ(view->GetItemState(t.main, TVIS_BOLD), static_cast<UINT>(TVIS_BOLD));
  view->SetActiveProject("my lib");
  EXPECT_EQ(view->GetItemState(t.main, TVIS_BOLD), 0u);
  EXPECT_EQ(view->GetItemState(t.lib, TVIS_BOLD), 0u);
  view->SetActiveProject("My Lib", TRUE);
  EXPECT_EQ(view->GetItemState(t.lib, TVIS_BOLD | TVIS_SELECTED), static_cast<UINT>(TVIS_BOLD | TVIS_SELECTED));
  EXPECT_EQ(view->GetCaretItem(), t.lib);
}

TEST_F(FileViewTest, BuildCheckTakesImagesFromTheService) {
  service.itemFileData[{103, tdtest::Token(t.mainC)}] = "16";
  service.itemFileData[{103, tdtest::Token(t.utilAsm)}] = "8";
  service.itemFileData[{103, tdtest::Token(t.libC)}] = "20";
  EXPECT_TRUE(view->DrawBuildCheck());
  int image = 0, selected = 0;
  view->GetItemImage(t.mainC, image, selected);
  EXPECT_EQ(image * 100 + selected, 1617);
  view->GetItemImage(t.libC, image, selected);
  EXPECT_EQ(image * 100 + selected, 2021);
  EXPECT_EQ(Image(t.utilAsm), 8);
  // Nodes the service has no image for keep theirs.
  EXPECT_EQ(Image(t.root), 0);
  EXPECT_EQ(Image(t.main), 2);
  EXPECT_EQ(Image(t.sources), 4);
  EXPECT_EQ(Image(t.function), 28);
}

TEST_F(FileViewTest, ExpandingACSourceReloadsItsFunctions) {
  service.itemFileData[{13, tdtest::Token(t.mainC)}] = "C:\\W";
  sandbox().writeFile("W/main.c", "int main(void) { return 0; }");
  view->Expand(t.mainC, TVE_EXPAND);
  EXPECT_EQ(view->GetChildItem(t.mainC), HTREEITEM());
  ASSERT_EQ(Asked("get_FileData", 104), 1u);
  ASSERT_EQ(Asked("get_FileData", 13), 1u);
  auto calls = service.CallsNamed("get_FileData");
  EXPECT_EQ(calls[0].code, 104);
  EXPECT_EQ(svc.notify.watched, (std::vector<std::string>{"C:\\W"}));

  // A source whose first child is an ordinary node is left alone.
  HTREEITEM plain = view->InsertItem("note", treedesk::kNodeOtherFile, treedesk::kNodeOtherFile + 1, t.libC);
  view->InsertItem("!", treedesk::kNodeFunction, treedesk::kNodeFunction, t.libC);
  view->Expand(t.libC, TVE_EXPAND);
  EXPECT_EQ(view->GetChildItem(t.libC), plain);
  EXPECT_NE(view->GetNextSiblingItem(plain), HTREEITEM());
  EXPECT_EQ(Asked("get_FileData", 104), 1u);
}

TEST_F(FileViewTest, TimersWaitWhileDisabled) {
  view->timerEnabled = 0;
  view->SendMessage(WM_TIMER, treedesk::kTimerFolderChanged);
  EXPECT_EQ(Asked("get_ProjectData", 1019), 0u);
  view->timerEnabled = 1;
  view->SendMessage(WM_TIMER, treedesk::kTimerFolderChanged);
  EXPECT_EQ(Asked("get_ProjectData", 1019), 1u);
  auto calls = service.CallsNamed("get_ProjectData");
  EXPECT_EQ(calls.back().first + calls.back().second, "");

  // Timer 2 hands one queued notice on.
  treedesk::ClearBufferUpdates();
  treedesk::PushBufferUpdate({treedesk::kUpdateText, "C:\\W\\a.c", "text"});
  view->SendMessage(WM_TIMER, treedesk::kTimerUpdateQueued);
  ASSERT_EQ(Asked("put_ProjectData", 1014), 1u);
}

TEST_F(FileViewTest, TimerSetFromAnotherThreadRunsOnTheViewsThread) {
  std::thread listener([&] { view->SetViewTimer(treedesk::kTimerFolderChanged, 1); });
  listener.join();
  zt::PumpUntilIdle();
  sandbox().clock().advance(20);
  zt::PumpUntilIdle();
  EXPECT_EQ(Asked("get_ProjectData", 1019), 1u);
  // The timer was killed when it fired.
  sandbox().clock().advance(20);
  zt::PumpUntilIdle();
  EXPECT_EQ(Asked("get_ProjectData", 1019), 1u);
}

TEST_F(FileViewTest, WatchedFolderChangeAsksForTheProjectStates) {
  sandbox().writeFile("F/old.c", "x");
  svc.notify.SetView(view.get());
  ASSERT_TRUE(svc.notify.Start());
  svc.notify.AddWatchFile("C:\\F");
  sandbox().writeFile("F/new.c", "y");
  for (int i = 0; i < 1000 && Asked("get_ProjectData", 1019) == 0; ++i) {
    zt::PumpUntilIdle();
    sandbox().clock().advance(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(Asked("get_ProjectData", 1019), 1u);
}

TEST_F(FileViewTest, FindFromHostStopsAtTheEnds) {
  FakeEditJump request;
  view->SelectItem(t.main);
  // The dialog opening takes the caret node's text.
  view->SendMessage(treedesk::kMsgHostFind, 0, reinterpret_cast<LPARAM>(static_cast<IDispatch*>(&request)));
  EXPECT_EQ(request.findString, "Main [Vorn]");
  request.jumpType = 2;
  request.findString = "keep";
  view->FindFromHost(0, &request);
  EXPECT_EQ(request.findString, "keep");

  request.jumpType = 0;
  struct Case {
    const char* text;
    SHORT prev, wordOnly, matchCase;
    HTREEITEM from, expected;
  } cases[] = {
      {"sources", 0, 0, 0, t.main, t.sources},
      {"Sources", 0, 0, 1, t.sources, t.libFolder},
      {"Sources", 0, 0, 1, t.libFolder, HTREEITEM()},  // the last node: no wrap
      {"lib", 1, 0, 0, t.libC, t.lib},
      {"work", 1, 0, 0, t.main, t.root},
      {"work", 1, 0, 0, t.root, HTREEITEM()},  // the first node going back
      {"MAIN", 0, 0, 1, t.root, HTREEITEM()},
      {"main", 0, 1, 0, t.root, t.main},
  };
  for (const auto& c : cases) {
    request.findString = c.text;
    request.prev = c.prev;
    request.wordOnly = c.wordOnly;
    request.matchCase = c.matchCase;
    view->ClearSelection();
    view->SelectItem(c.from);
    const LRESULT found = view->FindFromHost(1, &request);
    EXPECT_EQ(found, c.expected ? 1 : 0) << c.text;
    if (c.expected) {
      EXPECT_EQ(view->GetCaretItem(), c.expected) << c.text;
      EXPECT_EQ(view->GetSelectedCount(), 1u) << c.text;
    } else {
      EXPECT_EQ(view->GetCaretItem(), c.from) << c.text;
    }
  }
  request.jumpType = 1;
  view->SelectItem(t.root);
  EXPECT_EQ(view->FindFromHost(1, &request), 0);
}

TEST_F(FileViewTest, SelectionQueries) {
  view->SendMessage(WM_COMMAND, treedesk::kCmdSelectAll);
  EXPECT_EQ(view->GetSelectedCount(), view->GetCount() - 1);
  EXPECT_FALSE(view->IsSelected(t.root));
  std::vector<std::string> names;
  view->CollectSelectedProjects(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Main", "My Lib"}));

  // Deselecting clears the visible nodes; collapsed ones keep their state.
  view->DeselectAll();
  EXPECT_EQ(view->GetSelectedCount(), 2u);
  EXPECT_TRUE(view->IsSelected(t.stdioH));
  view->ClearSelection();
  EXPECT_FALSE(view->SelectionContainsSource());
  view->SetSelected(t.lcf, TRUE);
  EXPECT_FALSE(view->SelectionContainsSource());
  BOOL flag = TRUE;
  std::string text = "x";
  view->GetSelectedCompileFile(flag, text);
  EXPECT_FALSE(flag);
  EXPECT_EQ(text, "");
  view->SetSelected(t.lcf, FALSE);
  view->SetSelected(t.sources, TRUE);
  EXPECT_TRUE(view->SelectionContainsSource());
  view->SetSelected(t.sources, FALSE);
  view->SetSelected(t.mainC, TRUE);
  view->GetSelectedCompileFile(flag, text);
  EXPECT_TRUE(flag);
  EXPECT_EQ(text, "main.c");

  // A selected folder gives all its files, an unselected one its selected files.
  std::vector<std::string> paths;
  view->CollectSelectedFilePaths(t.main, paths, FALSE);
  EXPECT_EQ(paths, (std::vector<std::string>{"C:\\W\\main.c"}));
  view->SetSelected(t.sources, TRUE);
  paths.clear();
  view->CollectSelectedFilePaths(t.main, paths, FALSE);
  EXPECT_EQ(paths, (std::vector<std::string>{"C:\\W\\main.c", "C:\\W\\util.asm"}));
}

TEST_F(FileViewTest, ClicksClearSelectionOpenFilesAndMarkTheDockWindow) {
  view->SetSelected(t.main, TRUE);
  view->SetSelected(t.lib, TRUE);
  view->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5000));
  EXPECT_EQ(view->GetSelectedCount(), 0u);
  EXPECT_EQ(view->versionControlFlags, 1);
  view->SendMessage(WM_SETFOCUS);
  ASSERT_FALSE(host->dockWindows.empty());
  EXPECT_EQ(host->dockWindows.back(), static_cast<LONG>(static_cast<std::uint32_t>(view->GetSafeHwnd())));

  svc.treeIdle = 1;
  CRect row;
  view->GetItemRect(t.mainC, &row, TRUE);
  const LPARAM at = MAKELPARAM(row.left + 2, row.top + 1);
  view->SendMessage(WM_LBUTTONDOWN, 0, at);
  EXPECT_EQ(view->GetCaretItem(), t.mainC);
  view->SendMessage(WM_LBUTTONDBLCLK, 0, at);
  EXPECT_EQ(host->opened, (std::vector<std::string>{"C:\\W\\main.c|1"}));
  EXPECT_EQ(view->openMode, 0);
  EXPECT_EQ(svc.treeIdle, 1);
}

TEST_F(FileViewTest, ShiftClickSelectsRowsAndF1ShowsTheTopic) {
  auto click = [&](HTREEITEM node, UINT keys) {
    CRect row;
    view->GetItemRect(node, &row, TRUE);
    view->SendMessage(WM_LBUTTONDOWN, keys, MAKELPARAM(row.left + 2, row.top + 1));
  };
  click(t.sources, 0);
  click(t.lcf, MK_SHIFT);
  std::vector<HTREEITEM> selected;
  for (HTREEITEM node = view->GetFirstSelectedItem(); node; node = view->GetNextSelectedItem(node))
    selected.push_back(node);
  EXPECT_EQ(selected, (std::vector<HTREEITEM>{t.sources, t.mainC, t.utilAsm, t.lcf}));
  EXPECT_EQ(view->GetCaretItem(), t.lcf);
  // Above the selection: from the clicked row to the last selected one.
  click(t.main, MK_SHIFT);
  EXPECT_EQ(view->GetSelectedCount(), 5u);
  EXPECT_TRUE(view->IsSelected(t.main));
  click(t.lib, MK_CONTROL);
  EXPECT_EQ(view->GetSelectedCount(), 6u);

  tdtest::FakeMessageHelp help;
  svc.messageHelp = &help;
  HELPINFO info{};
  info.cbSize = sizeof info;
  view->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(help.topics, (std::vector<std::string>{"html\\BLD_WIN_WSP_FileView.htm"}));
  svc.messageHelp = nullptr;
}

TEST_F(FileViewTest, KeyPressClosesTheLabelTip) {
  HTREEITEM wide =
      view->InsertItem(std::string(200, 'n').c_str(), treedesk::kNodeSource, treedesk::kNodeSource + 1, t.sources);
  CRect label;
  view->GetItemRect(wide, &label, TRUE);
  AfxToolTip tip;
  ASSERT_TRUE(AfxToolTipAt(view.get(), CPoint(label.left + 1, label.top + 1), tip));
  EXPECT_TRUE(AfxToolTipShown());
  view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_FALSE(AfxToolTipShown());
  AfxToolTipAt(view.get(), CPoint(label.left + 1, label.top + 1), tip);
  view->SendMessage(WM_SYSKEYDOWN, VK_MENU, 0);
  EXPECT_FALSE(AfxToolTipShown());
}

TEST_F(FileViewTest, FunctionNodeOpensItsSourceAtItsLine) {
  tdtest::FakeSources sources;
  projhub::CFunctionItemInfo info;
  info.m_place.m_path = "C:\\W\\main.c";
  info.m_place.m_line = 12;
  info.m_pData = &info.m_place;
  view->SetItemData(t.function, reinterpret_cast<DWORD_PTR>(&info));
  DWORD flags = 0;
  EXPECT_FALSE(view->NodeFlags(t.function, flags)) << "a function's record is no file record";

  EXPECT_FALSE(view->OpenFunctionSource(t.function, false)) << "no source editor";
  svc.sources = &sources;
  struct Case {
    SHORT external;
    bool alt;
    const char* opened;
  } cases[] = {{0, false, "7|C:\\W\\main.c|12|-1"},
               {1, false, "8|C:\\W\\main.c|12|-1"},
               {0, true, "8|C:\\W\\main.c|12|-1"},
               {1, true, "7|C:\\W\\main.c|12|-1"}};
  for (const auto& c : cases) {
    sources.opened.clear();
    svc.readExternalEditor = [&c] { return c.external; };
    EXPECT_TRUE(view->OpenFunctionSource(t.function, c.alt));
    EXPECT_EQ(sources.opened, (std::vector<std::string>{c.opened})) << c.external << c.alt;
  }
  // A node without a record, and a file node, open nothing.
  sources.opened.clear();
  EXPECT_FALSE(view->OpenFunctionSource(t.mainC, false));
  view->SetItemData(t.function, 0);
  EXPECT_FALSE(view->OpenFunctionSource(t.function, false));
  EXPECT_TRUE(sources.opened.empty());
  svc.sources = nullptr;
}

class NodeDrawingTest : public FileViewTest {
 protected:
  void SetUp() override {
    FileViewTest::SetUp();
    dc.CreateCompatibleDC(nullptr);
    view->focusOverride = 0;
  }
  // Draws one node as the tree's painting would.
  SECTreePaintContext Draw(HTREEITEM node) {
    view->drawn.clear();
    SECTreePaintContext pc;
    pc.pDC = &dc;
    pc.hItem = node;
    pc.nState = view->GetItemState(node, 0xFFFF);
    view->GetItemImage(node, pc.iImage, pc.iSelectedImage);
    pc.rectLabel = CRect(40, 16, 100, 32);
    pc.xOffset = 10;
    pc.yOffset = 2;
    view->DrawItem(pc);
    return pc;
  }
  int TreeImage() {
    for (const auto& d : view->drawn)
      if (!d.checks && d.image != treedesk::kImageMark) return d.image;
    return -1;
  }
  size_t Ops(zgdi::DrawOp::Kind kind) {
    size_t n = 0;
    for (const auto& op : zgdi::Recording(dc.GetSafeHdc())) n += op.kind == kind;
    return n;
  }
  CDC dc;
  std::vector<std::unique_ptr<projhub::CBuilderFileInfo>> records;
  void Flags(HTREEITEM node, DWORD flags) {
    records.push_back(std::make_unique<projhub::CBuilderFileInfo>());
    records.back()->m_flags = flags;
    view->SetItemData(node, reinterpret_cast<DWORD_PTR>(records.back().get()));
  }
};

TEST_F(NodeDrawingTest, BuildStateChoosesIconAndColours) {
  struct Case {
    const char* what;
    HTREEITEM node;
    DWORD flags;
    int image;
    COLORREF text;
  } cases[] = {
      {"C source not built", t.mainC, 0, treedesk::kImageGreySource, 0xC0C0C0},
      {"C source built", t.mainC, 4, treedesk::kNodeCSource, 0x000000},
      {"library built", t.utilAsm, 4 | 8, treedesk::kNodeCSource, 0x000000},
      {"library not built", t.utilAsm, 0x10, treedesk::kImageGreySource, 0xC0C0C0},
      {"other source not built", t.utilAsm, 0, treedesk::kImageGreyOther, 0xC0C0C0},
      {"linker file not built", t.lcf, 0, treedesk::kImageGreySource, 0xC0C0C0},
      {"missing dependency", t.stdioH, 0, treedesk::kImageGreyOther, 0xC0C0C0},
  };
  for (const auto& c : cases) {
    Flags(c.node, c.flags);
    SECTreePaintContext pc = Draw(c.node);
    EXPECT_EQ(TreeImage(), c.image) << c.what;
    EXPECT_EQ(pc.rgbText, c.text) << c.what;
  }
  // An expanded folder with children shows image 5; a collapsed one 4.
  Draw(t.sources);
  EXPECT_EQ(TreeImage(), treedesk::kNodeFolder + 1);
  view->Expand(t.sources, TVE_COLLAPSE);
  Draw(t.sources);
  EXPECT_EQ(TreeImage(), treedesk::kNodeFolder);
}

TEST_F(NodeDrawingTest, MarksFrameAndVersionControl) {
  Flags(t.mainC, 1 | 4);
  Draw(t.mainC);
  bool mark = false;
  for (const auto& d : view->drawn)
    if (d.image == treedesk::kImageMark) mark = d.x == 100 + 10 + 2 && d.y == 16 + 2 + 1;
  EXPECT_TRUE(mark);

  // Selected without focus: a frame around the text; with focus the selected colours.
  view->SetSelected(t.main, TRUE);
  Draw(t.main);
  EXPECT_EQ(Ops(zgdi::DrawOp::FrameRect), 1u);
  view->focusOverride = 1;
  SECTreePaintContext pc = Draw(t.main);
  EXPECT_EQ(pc.rgbText, 0xFFFFFFu);
  EXPECT_EQ(pc.rgbBk, 0x800000u);
  EXPECT_EQ(Ops(zgdi::DrawOp::FrameRect), 1u);
  view->focusOverride = 0;
  view->SetSelected(t.main, FALSE);

  // Version control: checked in colours the text, checked out adds the mark.
  service.archiveStatus["My Lib"] = 1;
  pc = Draw(t.lib);
  EXPECT_EQ(pc.rgbText, 0x7F7F7Fu);
  service.archiveStatus["C:\\W\\lib\\lib.c"] = 2;
  Draw(t.libC);
  bool checkedOut = false;
  for (const auto& d : view->drawn) checkedOut |= d.checks && d.image == 0;
  EXPECT_TRUE(checkedOut);

  // The insertion mark of a drop: three lines and two I-beam ends.
  const size_t before = Ops(zgdi::DrawOp::Line);
  view->insertMark = t.libC;
  Draw(t.libC);
  EXPECT_EQ(Ops(zgdi::DrawOp::Line) - before, 9u);
}

TEST_F(FileViewTest, ColoursComeFromTheWorkspaceWindow) {
  class Colors : public treedesk::ViewColorService {
   public:
    void RegisterColors(const std::string&, COLORREF, COLORREF, BOOL, BOOL) override {}
    void GetColors(const std::string& item, COLORREF& fore, COLORREF& back) override {
      asked.push_back(item);
      fore = 0x10 + static_cast<COLORREF>(asked.size());
      back = 0x20 + static_cast<COLORREF>(asked.size());
    }
    // The workspace window answers a font height: the negated point size.
    bool GetFont(std::string& face, LONG& height) override {
      face = "Zelt Gothic";
      height = -12;
      return true;
    }
    std::vector<std::string> asked;
  } colors;
  svc.colors = &colors;
  view->ApplyFontsAndColors();
  EXPECT_EQ(colors.asked, (std::vector<std::string>{"File View", "File View (Selected)", "File View (Not Built)",
                                                    "File View (Version Controlled)"}));
  EXPECT_EQ(view->colors[0], 0x11u);
  EXPECT_EQ(view->colors[7], 0x24u);
  LOGFONTA font{};
  ASSERT_TRUE(view->viewFont.GetSafeHandle());
  view->viewFont.GetLogFont(&font);
  EXPECT_STREQ(font.lfFaceName, "Zelt Gothic");
  EXPECT_EQ(font.lfHeight, -12);
  EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
  svc.colors = nullptr;
}

// The arrows move the caret and the selection with it, scrolling it into
// view; the scroll bar's codes move the rows.
TEST_F(FileViewTest, KeysAndScrollCodesMoveThroughTheRows) {
  view->SetWindowPos(nullptr, 0, 0, 300, 3 * view->GetItemHeight() + 2, SWP_NOZORDER);
  for (HTREEITEM node : {t.root, t.main, t.sources, t.link}) view->Expand(node, TVE_EXPAND);
  const UINT shown = view->GetVisibleCount();
  ASSERT_GE(shown, 2u);
  ASSERT_GT(view->GetVisibleItemCount(), static_cast<int>(shown) + 1);
  view->SelectItem(t.root);
  for (UINT i = 0; i < shown; ++i) view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  const HTREEITEM caret = view->GetCaretItem();
  EXPECT_EQ(view->GetItemIndex(caret), static_cast<int>(shown));
  EXPECT_EQ(view->GetSelectedCount(), 1u);
  EXPECT_TRUE(view->IsSelected(caret));
  EXPECT_EQ(view->GetFirstVisibleItem(), view->GetNextVisibleItem(t.root)) << "the caret on the last row shown";
  view->SendMessage(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(view->GetFirstVisibleItem(), t.root);
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(view->GetFirstVisibleItem(), view->GetNextVisibleItem(t.root));
}

}  // namespace
