// The state transition list and chart, their model and the time cursor.
#include "appworld.h"
#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "rlchart.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"
#include "win/syscolor.h"

namespace rltest {
namespace {

const std::string kChartGolden = RECORDLENS_GOLDEN_DIR;

// ------------------------------------------------------------ time cursor

struct DrawnPicture {
  CBitmap* picture;
  int x, y;
};

std::vector<DrawnPicture> DrawTracker(CTimeTracker& t, HDC dc) {
  std::vector<DrawnPicture> pictures;
  CDC* cdc = CDC::FromHandle(dc);
  t.DrawCursor(cdc, true, [&](CDC*, CBitmap& b, int x, int y) { pictures.push_back({&b, x, y}); });
  return pictures;
}

TEST(TimeTracker, AZeroWidthCursorIsTwoPixelsWideWithItsHandlesBeside) {
  HDC dc = CreateCompatibleDC(nullptr);
  for (bool first : {true, false}) {
    CTimeTracker t;
    t.firstCursor = first;
    t.m_rect = CRect(20, 30, 20, 60);
    const std::vector<DrawnPicture> pictures = DrawTracker(t, dc);
    std::vector<zgdi::DrawOp> ops = zgdi::Recording(dc);
    ASSERT_FALSE(ops.empty());
    const zgdi::DrawOp& outline = ops.back();
    EXPECT_EQ(zgdi::DrawOp::Rectangle, outline.kind);
    EXPECT_EQ(RGB(128, 0, 128), outline.penColor);
    EXPECT_EQ(CLR_INVALID, outline.brushColor);
    EXPECT_EQ(CRect(19, 29, 21, 61), CRect(outline.rect));
    ASSERT_EQ(2u, pictures.size());
    // Both handles 5 pixels left of the line; the top one 9 above its top.
    EXPECT_EQ(15, pictures[0].x);
    EXPECT_EQ(21, pictures[0].y);
    EXPECT_EQ(15, pictures[1].x);
    EXPECT_EQ(59, pictures[1].y);
    EXPECT_EQ(first ? &t.firstTop : &t.secondTop, pictures[0].picture);
    EXPECT_EQ(first ? &t.firstBottom : &t.secondBottom, pictures[1].picture);
  }
  // Without an outline only the handles are drawn; a reversed rectangle is normalised.
  CTimeTracker t;
  t.m_rect = CRect(40, 80, 30, 50);
  const std::size_t before = zgdi::Recording(dc).size();
  std::vector<DrawnPicture> pictures;
  t.DrawCursor(CDC::FromHandle(dc), false, [&](CDC*, CBitmap& b, int x, int y) { pictures.push_back({&b, x, y}); });
  EXPECT_EQ(before, zgdi::Recording(dc).size());
  ASSERT_EQ(2u, pictures.size());
  EXPECT_EQ(25, pictures[0].x);
  EXPECT_EQ(41, pictures[0].y);
  DeleteDC(dc);
}

// ------------------------------------------------------------ model

STChartModel Model() {
  STChartModel m;
  m.transitions = {{5, 0, "main", "f"}, {9, 0, "f", "main"}, {20, 0, "main", "g"}};
  m.rows = {"main", "f", "g"};
  m.base = 0;
  return m;
}

TEST(ChartModel, ScaleCommandsOfBothModes) {
  STChartModel m = Model();
  // "x 2 Time Hor." in step mode: the unit is kept and the mode has to switch.
  EXPECT_FALSE(m.ScaleCommand(kCmdTimeScaleFirst + 3));
  EXPECT_EQ(8, m.timeUnit);
  EXPECT_EQ(2, m.stepUnit);
  EXPECT_TRUE(m.ScaleCommand(kCmdStepScaleFirst + 4));
  EXPECT_EQ(32, m.unit());
  // After "x 4" comes "x 1/4", and back.
  EXPECT_EQ(kCmdStepScaleFirst, m.NextScaleCommand(1));
  EXPECT_EQ(kCmdStepScaleFirst + 3, m.NextScaleCommand(-1));
  m.timeMode = true;
  EXPECT_EQ(8, m.unit());
  EXPECT_EQ(kCmdTimeScaleFirst + 4, m.NextScaleCommand(1));
  EXPECT_FALSE(m.ScaleCommand(1));
}

TEST(ChartModel, TimesTransitionsRowsAndMarks) {
  STChartModel m = Model();
  struct Case {
    DWORD time;
    int transition;
  } cases[] = {{4, -1}, {5, 0}, {8, 0}, {9, 1}, {19, 1}, {20, 2}, {999, 2}};
  for (const Case& c : cases) EXPECT_EQ(c.transition, m.TransitionOfTime(c.time)) << c.time;
  // A reset at time 0 or 1 is the start, a later one is marked.
  EXPECT_FALSE(STChartModel::MarksReset({0, 0, "x", "VECTOR_RESET"}));
  EXPECT_FALSE(STChartModel::MarksReset({1, 0, "x", "VECTOR_RESET"}));
  EXPECT_TRUE(STChartModel::MarksReset({2, 0, "x", "VECTOR_RESET"}));
  EXPECT_FALSE(STChartModel::MarksReset({9, 0, "x", "main"}));
  // States that Reorder removed fall into row 0.
  m.rows = {"g", "main"};
  EXPECT_EQ(1, m.RowOfState("g"));
  EXPECT_EQ(2, m.RowOfState("main"));
  EXPECT_EQ(0, m.RowOfState("f"));
  // Step mode: x of transitions and cursors; a drag snaps to a transition.
  EXPECT_EQ(std::vector<int>({1, 3, 5}), (std::vector<int>{m.TransitionX(0), m.TransitionX(1), m.TransitionX(2)}));
  EXPECT_EQ(4, m.CursorX(2));
  EXPECT_EQ(1, m.SnapCursor(1, 0));
  EXPECT_EQ(2, m.SnapCursor(5, 0));
  EXPECT_EQ(3, m.SnapCursor(500, 0));
  m.timeMode = true;
  EXPECT_EQ(9, m.TransitionX(1));
  EXPECT_EQ(2, m.SnapCursor(6, 0));
  // Marks: one per time, sorted; a later one replaces the earlier.
  m.SetMark(30, 1);
  m.SetMark(10, 3);
  m.SetMark(30, 5);
  EXPECT_EQ((std::vector<std::pair<DWORD, int>>{{10, 3}, {30, 5}}), m.marks);
  EXPECT_EQ(0, m.MarkAt(20));
  // A time far out costs no memory beyond its entry.
  m.SetMark(0xFFFFFFF0u, 7);
  EXPECT_EQ(3u, m.marks.size());
}

TEST(ChartModel, StateButtonsFindTransitionsIntoARow) {
  STChartModel m = Model();  // main > f > main > g
  m.rows = {"main", "f"};    // g falls into "others"
  struct Case {
    int cursor, row;
    bool forward;
    int found;
  } cases[] = {
      {0, 2, true, 1},  {1, 2, true, -1}, {1, 1, true, 2},  {2, 0, true, 3},   {3, 0, true, -1},
      {3, 2, false, 1}, {3, 1, false, 2}, {1, 1, false, 0}, {1, 2, false, -1}, {0, 1, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.found, m.FindStateTransition(c.cursor, c.row, c.forward))
        << c.cursor << " " << c.row << " " << c.forward;
}

// ------------------------------------------------------------ views

class RlChart : public RlApp {
 protected:
  void SetUp() override {
    RlApp::SetUp();
    program = symstoretest::BuildRunTreeProgramFrom(sandbox(), RECORDLENS_TESTDATA, "resets");
    ASSERT_TRUE(program.built) << program.log;
    OmfWrapper w;
    const std::uint8_t id[] = {'D', 'V', 'o', 'r', 'n', '0'};
    w.SetProcessorId(id);
    ASSERT_EQ(0, w.LoadObjectFile(program.windows.c_str()));
    main = w.GetFunctionInfo("main", nullptr)->startAddress;
    work = w.GetFunctionInfo("work", nullptr)->startAddress;
    reset = w.GetFunctionInfo("VECTOR_RESET", nullptr)->startAddress;
    LogBuilder b;
    // main, work, main, the reset, main, work, main: six transitions.
    b.Object(program.windows)
        .Exec(Linear(
            {X(1, reset), X(2, main), X(4, work), X(6, main), X(8, reset), X(10, main), X(12, work), X(14, main)}));
    b.Messages({{M(work, 6, 1, 0, 0)}, 0, 0});
    log = WriteLog("run\\run.lvf", b.Build());
  }
  CSTChartView* OpenChart() {
    auto* frame = dynamic_cast<CSTChartFrame*>(Frame().viewList.tree.OpenView(12, nullptr));
    return frame ? frame->chart() : nullptr;
  }
  // The log started and the chart open in a frame of that size at "x 4"
  // (32 pixels a transition).
  CSTChartView* OpenWideChart(int width, int height) {
    Start("-log " + log);
    CSTChartView* chart = OpenChart();
    if (!chart) return nullptr;
    chart->GetParentFrame()->MoveWindow(0, 0, width, height, TRUE);
    chart->SendMessage(WM_COMMAND, kCmdStepScaleFirst + 4, 0);
    return chart;
  }
  symstoretest::RunTreeProgram program;
  DWORD main = 0, work = 0, reset = 0;
  std::string log;
};

TEST_F(RlChart, TheListNamesEachTransition) {
  Start("-log " + log);
  CComListView* list = Open(11);
  ASSERT_TRUE(list);
  std::vector<std::string> rows;
  for (int r = 0; r < list->RowCount(); ++r)
    rows.push_back(list->CellText(r, 0) + " " + list->CellText(r, 2) + ">" + list->CellText(r, 3));
  EXPECT_EQ((std::vector<std::string>{"2 VECTOR_RESET>main", "4 main>work", "6 work>main", "8 main>VECTOR_RESET",
                                      "10 VECTOR_RESET>main", "12 main>work", "14 work>main"}),
            rows);
  EXPECT_EQ("State Transition List View", Title(list));
}

TEST_F(RlChart, CursorsModesAndJumps) {
  Start("-log " + log);
  CSTChartView* chart = OpenChart();
  ASSERT_TRUE(chart);
  auto* frame = dynamic_cast<CSTChartFrame*>(chart->GetParentFrame());
  ASSERT_EQ(7, chart->model.count());
  EXPECT_EQ(3u, chart->model.rows.size());
  // Cursor 1 on transition 2, cursor 2 on transition 1.
  EXPECT_EQ("          4", frame->times[0]);
  EXPECT_EQ("          2", frame->times[1]);
  EXPECT_EQ("          2", frame->times[2]);
  // Going to a time between two transitions puts cursor 1 on the earlier.
  chart->GoToTime(7);
  EXPECT_EQ(3, chart->cursor1.transition);
  EXPECT_EQ("          6", frame->times[0]);
  // Jump: cursor 1 to the transition of the time entered.
  {
    zt::ModalHookScope hook([](HWND d) {
      SetDlgItemTextA(d, 1005, "11");
      zui::PressDialogButton(d, IDOK);
    });
    chart->SendMessage(WM_COMMAND, 32815, 0);
  }
  EXPECT_EQ(5, chart->cursor1.transition);
  // "x 2 Time Hor." in step mode: time mode with unit 8.
  chart->SendMessage(WM_COMMAND, kCmdTimeScaleFirst + 3, 0);
  EXPECT_TRUE(chart->model.timeMode);
  EXPECT_TRUE(frame->timeMode);
  EXPECT_EQ(8, chart->model.unit());
  // The mode button back to step mode.
  frame->SendMessage(WM_COMMAND, 1047, 0);
  EXPECT_FALSE(chart->model.timeMode);
  // The message at time 6 is a mark.
  EXPECT_EQ(1u, chart->model.marks.size());
  // The state pane's buttons: forward to the next transition into work
  // (row 3, the third pair), back to the previous one into main.
  auto* pane = dynamic_cast<CSTChartFuncView*>(frame->splitter.GetPane(0, 0));
  ASSERT_TRUE(pane);
  EXPECT_EQ(8u, pane->buttons.size());
  chart->GoToTime(2);
  pane->SendMessage(WM_COMMAND, 6000 + 2 * 3 + 1, 0);
  EXPECT_EQ(2, chart->cursor1.transition);
  pane->SendMessage(WM_COMMAND, 6000 + 2 * 3 + 1, 0);
  EXPECT_EQ(6, chart->cursor1.transition);
  pane->SendMessage(WM_COMMAND, 6000 + 2 * 2, 0);
  EXPECT_EQ(5, chart->cursor1.transition);
  // Sort, descending, through its dialog.
  {
    zt::ModalHookScope hook([](HWND d) {
      SendDlgItemMessageA(d, 1021, CB_SETCURSEL, 1, 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(1021, CBN_SELCHANGE), 0);
      CheckRadioButton(d, 1026, 1027, 1027);
      SendMessageA(d, WM_COMMAND, 1027, 0);
      zui::PressDialogButton(d, IDOK);
    });
    chart->SendMessage(WM_COMMAND, 32820, 0);
  }
  EXPECT_EQ((std::vector<std::string>{"work", "main", "VECTOR_RESET"}), chart->model.rows);
  // The Reorder dialog offers every state and keeps the rows' order on OK.
  {
    zt::ModalHookScope hook([](HWND d) {
      EXPECT_EQ(3, static_cast<int>(SendDlgItemMessageA(d, 1009, LB_GETCOUNT, 0, 0)));
      zui::PressDialogButton(d, IDOK);
    });
    chart->SendMessage(WM_COMMAND, 32819, 0);
  }
  EXPECT_EQ((std::vector<std::string>{"work", "main", "VECTOR_RESET"}), chart->model.rows);
  // Reorder: a state left out draws in row 0.
  chart->Reorder({"main"});
  EXPECT_EQ(0, chart->model.RowOfState("work"));
  chart->SendMessage(WM_COMMAND, 32818, 0);
  EXPECT_EQ(3u, chart->model.rows.size());
  // The time tip: the time of the transition under a click below the mark
  // band, away from both cursors (at x 2 and 14).
  chart->GoToTime(14);
  chart->Invalidate();
  chart->UpdateWindow();
  chart->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, chart->RowHeight() * 3));
  ASSERT_TRUE(chart->timeTip);
  CString tip;
  chart->timeTip->GetWindowText(tip);
  EXPECT_EQ(std::string("10"), static_cast<const char*>(tip));
  chart->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(8, chart->RowHeight() * 3));
  EXPECT_FALSE(chart->timeTip);
  chart->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, chart->RowHeight() * 3));
  EXPECT_FALSE(chart->timeTip);  // beyond the last transition
  // "Open View": the transition list at cursor 1's time.
  chart->SendMessage(WM_COMMAND, 152, 0);
  auto* list = dynamic_cast<CComListView*>(Frame().viewList.tree.firstView[11]);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->CellText(list->currentIndex, 0), std::to_string(chart->CursorTime(chart->cursor1)));
}

TEST_F(RlChart, ASynchronousChartMovesTheListAndFollowsIt) {
  Start("-log " + log);
  CComListView* list = Open(11);
  CSTChartView* chart = OpenChart();
  ASSERT_TRUE(list && chart);
  list->ToggleSynchronous();
  chart->SendMessage(WM_COMMAND, 32861, 0);
  EXPECT_TRUE(chart->synchronous);
  CString caption;
  chart->GetParentFrame()->GetWindowText(caption);
  EXPECT_EQ(std::string("State Transition Chart View [Synchronous]"), static_cast<const char*>(caption));
  // The chart's cursor 1 moves the list.
  chart->GoToTime(10);
  EXPECT_EQ("10", list->CellText(list->currentIndex, 0));
  // The list's row moves the chart's cursor 1.
  list->SelectRow(5, 0, false);
  EXPECT_EQ(12u, chart->CursorTime(chart->cursor1));
  // Not synchronous: the chart stays.
  chart->SendMessage(WM_COMMAND, 32861, 0);
  list->SelectRow(1, 0, false);
  EXPECT_EQ(12u, chart->CursorTime(chart->cursor1));
}

class RlChartPictures : public RlChart {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    RlChart::SetUp();
  }
  void TearDown() override {
    RlChart::TearDown();
    zgdi::SetRasterEnabled(false);
  }
};

TEST_F(RlChartPictures, CursorsMarkAndResetLine) {
  CSTChartView* chart = OpenWideChart(520, 220);
  ASSERT_TRUE(chart);
  CFrameWnd* frame = chart->GetParentFrame();
  frame->UpdateWindow();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(frame->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, kChartGolden, "chart_cursors.png"));
}

TEST_F(RlChartPictures, CursorsOutsideTheViewShowTheirHandlesAtTheEdge) {
  CSTChartView* chart = OpenWideChart(300, 220);
  ASSERT_TRUE(chart);
  CFrameWnd* frame = chart->GetParentFrame();
  chart->SendMessage(WM_COMMAND, 32817, 0);  // "End": both cursors lie left of the view
  frame->UpdateWindow();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(frame->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, kChartGolden, "chart_cursors_outside.png"));
}

// A log with every case the chart draws: a reset entered at time 1 (no red
// line) and later (a red line), a state left out by Reorder, and a message
// of each marked kind, one without a text and one after the last transition.
class RlChartCases : public RlChartPictures {
 protected:
  void SetUp() override {
    RlChartPictures::SetUp();
    LogBuilder b;
    b.Object(program.windows)
        .Exec(Linear({X(0, main), X(1, reset), X(3, main), X(5, work), X(7, main), X(9, reset), X(11, main),
                      X(13, work), X(15, main)}));
    // Kinds 3, 13, 1, 31 and 22 are marks 1, 3, 5, 6 and 7; kind 0 has no
    // text, kind 39 no mark; time 20 lies after the last transition.
    b.Messages({{M(main, 2, 3), M(main, 4, 13), M(work, 6, 1), M(main, 8, 39), M(main, 10, 31), M(work, 12, 22),
                 M(main, 14, 0), M(main, 20, 1)},
                0,
                7});
    log = WriteLog("cases\\cases.lvf", b.Build());
  }
};

// What the chart draws, pixel by pixel, at 32 pixels a transition: the
// bands, the dotted rows, the transitions with their stretches, the red
// line of a later reset and each message's picture in the mark band.
TEST_F(RlChartCases, EachPartOfThePictureLiesWhereItsRuleSays) {
  CSTChartView* chart = OpenWideChart(560, 240);
  ASSERT_TRUE(chart);
  CFrameWnd* frame = chart->GetParentFrame();
  ASSERT_EQ(32, chart->model.unit());
  // Both cursors out of the way, on transitions 6 and 7 (x 192 and 224).
  chart->MoveCursor(chart->cursor2, 6);
  chart->MoveCursor(chart->cursor1, 7);
  frame->UpdateWindow();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(chart->GetSafeHwnd(), &image));
  // The client's origin in the snapshot of the whole window.
  CRect window;
  chart->GetWindowRect(&window);
  CPoint origin(0, 0);
  chart->ClientToScreen(&origin);
  const int ox = origin.x - window.left, oy = origin.y - window.top;
  auto At = [&](int x, int y) { return image.colorAt(ox + x, oy + y); };
  const int h = chart->RowHeight();
  const COLORREF white = ::GetSysColor(COLOR_WINDOW), black = RGB(0, 0, 0), navy = RGB(0, 0, 128), red = RGB(255, 0, 0);
  // Rows: others, then the states in the order of the list.
  ASSERT_EQ((std::vector<std::string>{"main", "VECTOR_RESET", "work"}), chart->model.rows);
  auto RowY = [&](int k) { return 2 * h + h / 2 + k * h; };
  const struct {
    const char* what;
    int x, y;
    COLORREF colour;
  } cases[] = {
      {"mark band line", 300, h - 1, black},
      {"cursor band line", 300, 2 * h - 1, black},
      {"dotted row 0", 300, RowY(0), navy},
      {"row 0 between its dots", 301, RowY(0), white},
      {"dotted row 3", 400, RowY(3), navy},
      // main until the first transition at x 31, then down to the reset.
      {"stretch on main", 10, RowY(1), black},
      {"first transition", 31, RowY(1) + 3, black},
      {"no red line at a reset at time 1", 31, RowY(3) + 5, white},
      {"stretch on VECTOR_RESET", 45, RowY(2), black},
      {"no stretch beside it on main", 46, RowY(1), navy},
      // The reset at time 9 (transition 4 at x 159): a red dotted line
      // over the chart below the bands.
      {"red line below the last row", 159, RowY(3) + 5, red},
      {"red line between its dots", 159, RowY(3) + 6, white},
      {"red line below the bands", 159, 2 * h + 1, white},
      {"red line starts below the band", 159, 2 * h, red},
      // Marks centred on their x (time 2 at 32, 4 at 64, 6 at 96, 10 at
      // 160, 12 at 192), their pictures' grey corners transparent.
      {"exception mark", 32, h / 2, red},
      {"exception mark's corner", 27, (h - 10) / 2, white},
      {"interrupt mark", 64, h / 2, RGB(255, 128, 0)},
      {"interrupt mark's corner", 68, (h - 10) / 2 + 9, white},
      {"message mark", 96, h / 2, RGB(0, 0, 255)},
      {"event hit mark", 160, h / 2, RGB(0, 128, 0)},
      {"trigger mark", 192, h / 2, RGB(128, 0, 128)},
      // Time 8 (kind 39) has no mark, time 14 (kind 0) no text.
      {"no mark without a kind", 128, h / 2, white},
      {"no mark without a text", 224, h / 2, white},
  };
  for (const auto& c : cases) EXPECT_EQ(c.colour, At(c.x, c.y)) << c.what << " at " << c.x << "," << c.y;
}

// Scrolling by a page and centring on a cursor go by the page, the client
// width cut down to whole transitions in step mode.
TEST_F(RlChartCases, APageIsWholeTransitionsWide) {
  CSTChartView* chart = OpenWideChart(250, 240);
  ASSERT_TRUE(chart);
  CRect client;
  chart->GetClientRect(&client);
  const int page = client.Width() / 32 * 32;
  ASSERT_GT(client.Width() % 32, 0) << "a client of whole transitions shows nothing here";
  ASSERT_GT(chart->model.ContentWidth(), client.Width());
  chart->SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_EQ(std::min(page, chart->model.ContentWidth() - page), chart->model.horizontal);
  chart->SendMessage(WM_COMMAND, 32816, 0);  // "Top"
  EXPECT_EQ(0, chart->model.horizontal);
  // Cursor 1 to transition 6 (time 11): 6 x 32 less half a page.
  chart->GoToTime(11);
  ASSERT_EQ(6, chart->cursor1.transition);
  EXPECT_EQ(std::min(6 * 32 - page / 2, chart->model.ContentWidth() - page), chart->model.horizontal);
}

// The bar's and the state pane's buttons are icon buttons: the scale
// buttons 211 and 210, the mode button 214 in step mode and 215 in time
// mode, each row's pair 208 (back) and 209 (forward).
TEST_F(RlChartCases, TheButtonsShowTheirIcons) {
  Start("-log " + log);
  CSTChartView* chart = OpenChart();
  ASSERT_TRUE(chart);
  auto* frame = dynamic_cast<CSTChartFrame*>(chart->GetParentFrame());
  ASSERT_TRUE(frame);
  auto Icon = [](CWnd* button) -> std::uint32_t {
    if (!button || !(button->GetStyle() & BS_ICON)) return 0;
    return static_cast<std::uint32_t>(button->SendMessage(BM_GETIMAGE, IMAGE_ICON, 0));
  };
  auto Resource = [](UINT id) { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)).v; };
  EXPECT_EQ(Resource(211), Icon(frame->bar.GetDlgItem(1045)));
  EXPECT_EQ(Resource(210), Icon(frame->bar.GetDlgItem(1046)));
  EXPECT_EQ(Resource(214), Icon(frame->bar.GetDlgItem(1047)));
  frame->SendMessage(WM_COMMAND, 1047, 0);
  EXPECT_EQ(Resource(215), Icon(frame->bar.GetDlgItem(1047)));
  auto* pane = dynamic_cast<CSTChartFuncView*>(frame->splitter.GetPane(0, 0));
  ASSERT_TRUE(pane);
  ASSERT_FALSE(pane->buttons.empty());
  EXPECT_EQ(Resource(208), Icon(pane->buttons[0].get()));
  EXPECT_EQ(Resource(209), Icon(pane->buttons[1].get()));
  EXPECT_NE(0u, Resource(208));
}

// The state pane is as wide as its longest name and its buttons: a narrow
// pane scrolls horizontally, the buttons moving with the names, and its
// rows follow the chart's vertical scrolling.
TEST_F(RlChartCases, ANarrowStatePaneScrollsItsNamesAndButtonsTogether) {
  CSTChartView* chart = OpenWideChart(560, 120);
  ASSERT_TRUE(chart);
  auto* frame = dynamic_cast<CSTChartFrame*>(chart->GetParentFrame());
  ASSERT_TRUE(frame);
  auto* pane = dynamic_cast<CSTChartFuncView*>(frame->splitter.GetPane(0, 0));
  ASSERT_TRUE(pane);
  const int h = chart->RowHeight();
  int character = 0, drawn = 0;
  {
    CClientDC dc(pane);
    character = dc.GetTextExtent("A", 1).cx;
    drawn = dc.GetTextExtent("VECTOR_RESET", 12).cx;
  }
  // "VECTOR_RESET" is the longest name: twelve characters (or as it is
  // drawn when wider), the indents and a pair of buttons.
  const int width = std::max(12 * character, drawn) + 4 + 2 * (h + 1);
  EXPECT_EQ(width, pane->GetTotalSize().cx);
  CRect client;
  pane->GetClientRect(&client);
  ASSERT_LT(client.Width(), width) << "the pane is wide enough for every name";
  EXPECT_TRUE(pane->GetStyle() & WS_HSCROLL);
  auto ButtonLeft = [&](std::size_t i) {
    CRect r;
    pane->buttons[i]->GetWindowRect(&r);
    pane->ScreenToClient(&r);
    return r.left;
  };
  ASSERT_GE(pane->buttons.size(), 2u);
  // At the right edge of the names, partly out of view.
  EXPECT_EQ(width - 2 * (h + 1), ButtonLeft(0));
  EXPECT_EQ(width - (h + 1), ButtonLeft(1));
  EXPECT_LE(2 + drawn, ButtonLeft(0)) << "the buttons cover the longest name";
  pane->SendMessage(WM_HSCROLL, SB_BOTTOM, 0);
  const int scrolled = width - client.Width();
  EXPECT_EQ(scrolled, pane->GetScrollPosition().x);
  EXPECT_EQ(width - 2 * (h + 1) - scrolled, ButtonLeft(0));
  EXPECT_EQ(width - (h + 1) - scrolled, ButtonLeft(1));
  pane->SendMessage(WM_HSCROLL, SB_TOP, 0);
  EXPECT_EQ(0, pane->GetScrollPosition().x);
  EXPECT_EQ(width - 2 * (h + 1), ButtonLeft(0));
  // Scrolling the chart down one row moves the pane's first row with it.
  chart->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(1, pane->firstRow);
  EXPECT_EQ(0, pane->GetScrollPosition().y);
}

// The chart's own pop-up carries the check marks of the current mode's
// unit and of Synchronous.
TEST_F(RlChartCases, ThePopupChecksTheCurrentScaleAndSynchronous) {
  Start("-log " + log);
  CSTChartView* chart = OpenChart();
  ASSERT_TRUE(chart);
  auto Checked = [&]() {
    CMenu bar;
    EXPECT_TRUE(bar.LoadMenu(168));
    CMenu* popup = bar.GetSubMenu(0);
    std::vector<UINT> checked;
    if (!popup) return checked;
    chart->SendMessage(WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<std::uint32_t>(popup->GetSafeHmenu())), 0);
    for (UINT id = kCmdStepScaleFirst; id <= 32861; ++id)
      if (popup->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) checked.push_back(id);
    bar.DestroyMenu();
    return checked;
  };
  EXPECT_EQ((std::vector<UINT>{32851}), Checked());
  chart->SendMessage(WM_COMMAND, kCmdTimeScaleFirst + 3, 0);  // "x 2 Time Hor."
  chart->SendMessage(WM_COMMAND, 32861, 0);
  EXPECT_EQ((std::vector<UINT>{32859, 32861}), Checked());
}

// Reorder's available list: a state in use is drawn in the grey text
// colour and stays unhighlighted when selected; one given back with DEL
// is drawn selected in the highlight colours.
TEST_F(RlChartPictures, ReorderDrawsTheStatesInUseGreyAndNeverHighlighted) {
  Start("-log " + log);
  CSTChartView* chart = OpenChart();
  ASSERT_TRUE(chart);
  struct Row {
    bool highlight = false, grey = false;
    long height = 0;
  };
  // What row 0 of the available list shows.
  auto RowZero = [](HWND d) {
    HWND list = GetDlgItem(d, 1009);
    UpdateWindow(list);
    zgdi::Image image;
    Row row;
    RECT r{};
    if (!zui::SnapshotWindow(list, &image) || SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)) < 0)
      return row;
    // The snapshot holds the border; the row's rectangle is the client's.
    RECT client{};
    GetClientRect(list, &client);
    const int edge = (image.width - static_cast<int>(client.right)) / 2;
    for (int y = r.top + edge; y < r.bottom + edge && y < image.height; ++y)
      for (int x = r.left + edge; x < r.right + edge && x < image.width; ++x) {
        row.highlight |= image.colorAt(x, y) == ::GetSysColor(COLOR_HIGHLIGHT);
        // Grey text: a shade between the window's white and black.
        const COLORREF c = image.colorAt(x, y);
        row.grey |=
            GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && GetRValue(c) > 0x30 && GetRValue(c) < 0xC0;
      }
    row.height = r.bottom - r.top;
    return row;
  };
  Row inUse, givenBack;
  {
    zt::ModalHookScope hook([&](HWND d) {
      SendDlgItemMessageA(d, 1009, LB_SETCURSEL, 0, 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(1009, LBN_SELCHANGE), 0);
      inUse = RowZero(d);
      // The chosen row of that state goes back.
      char first[64] = {};
      SendDlgItemMessageA(d, 1009, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
      const int at = static_cast<int>(
          SendDlgItemMessageA(d, 1010, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(first)));
      SendDlgItemMessageA(d, 1010, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(1010, LBN_SELCHANGE), 0);
      zui::ClickButton(GetDlgItem(d, 1012));
      givenBack = RowZero(d);
      zui::PressDialogButton(d, IDCANCEL);
    });
    chart->SendMessage(WM_COMMAND, 32819, 0);
  }
  EXPECT_EQ(13, inUse.height);
  EXPECT_TRUE(inUse.grey);
  EXPECT_FALSE(inUse.highlight);
  EXPECT_TRUE(givenBack.highlight);
  EXPECT_FALSE(givenBack.grey);
}

// The simulator road's logged run.
class RlRoadChart : public RlRoadSet {};

TEST_F(RlRoadChart, MainAndAddChangeOncePerCall) {
  Start("-log C:\\logged\\quorsim.lvf");
  CComListView* list = Open(11);
  ASSERT_TRUE(list);
  int in = 0, out = 0;
  for (int r = 0; r < list->RowCount(); ++r) {
    in += list->CellText(r, 2) == "main" && list->CellText(r, 3) == "add";
    out += list->CellText(r, 2) == "add" && list->CellText(r, 3) == "main";
  }
  EXPECT_EQ(10, in);
  EXPECT_EQ(10, out);
}

}  // namespace
}  // namespace rltest
