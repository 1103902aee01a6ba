#include "trackview.h"

#include "addin/addin.h"
#include "com/objbase.h"
#include "kernelcodes.h"
#include "mfc/app.h"
#include "rtosmessage.h"
#include "shell.h"
#include "trackmain.h"
#include "ui/commctrl.h"
#include "ui/queue.h"

namespace osmo {
std::atomic<LONG>& TrackerCollectBusy() {
  static std::atomic<LONG> busy{0};
  return busy;
}
}  // namespace osmo

namespace {

constexpr UINT kTvGroup = 14091;
constexpr UINT kTvStatus = 14070;
constexpr UINT kTvDisplayMode = 14071;
constexpr UINT kTvRecordMode = 14072;
constexpr UINT kTvProgress = 14069;
constexpr UINT kTvToolBar = 14012;
constexpr UINT_PTR kTvPauseTimer = 1;
constexpr UINT kTvPauseMs = 500;

// Rows: 54177, 54176, 54174, 54175, stop trace; columns A-D.
constexpr int kTvStopped[5][4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 0, 0, 1}};
constexpr int kTvUploading[5][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 1}, {0, 0, 0, 0}};

CTrackMain* TvTracker() { return osmo::Tracker().get(); }

int TvRow(UINT id) {
  switch (id) {
    case 54177:
      return 0;
    case 54176:
      return 1;
    case 54174:
      return 2;
    case 54175:
      return 3;
    case 54003:
    case 54189:
      return 4;
    default:
      return -1;
  }
}

int TvColumn() {
  const osmo::ShellState& s = osmo::Shell();
  const DWORD flags = s.env.targetFlags;
  if ((flags & 0x100) || ((flags & 0x1) && s.env.kernelKind == osmo::kKernelVorn)) return 0;
  if (flags & 0x1) return 2;
  if (flags & 0x1000) return TvTracker() && TvTracker()->UsesTraceEvent() ? 3 : 1;
  return -1;
}

}  // namespace

// --- ACTrackerDoc ---

IMPLEMENT_DYNCREATE(ACTrackerDoc, ACBaseDoc)

ACTrackerDoc::ACTrackerDoc() : title(zaddin::LoadAddinString(14267).c_str()) {}

BOOL ACTrackerDoc::OnNewDocument() {
  if (!ACBaseDoc::OnNewDocument()) return FALSE;
  SetTitle(title);
  return TRUE;
}

// --- ACTrackerFrame ---

IMPLEMENT_DYNCREATE(ACTrackerFrame, ACBaseFrame)

BEGIN_MESSAGE_MAP(ACTrackerFrame, ACBaseFrame)
ON_WM_CREATE()
END_MESSAGE_MAP()

int ACTrackerFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (ACBaseFrame::OnCreate(lpCreateStruct) == -1) return -1;
  m_toolBarId = kTvToolBar;
  if (!toolBar.CreateEx(this, 0x800, 0x50002032, CRect(0, 0, 0, 0), kTvToolBar) || !toolBar.LoadToolBar(kTvToolBar))
    return -1;
  return 0;
}

// --- ACTrackerView ---

IMPLEMENT_DYNCREATE(ACTrackerView, ACBaseView)

BEGIN_MESSAGE_MAP(ACTrackerView, ACBaseView)
ON_COMMAND(54174, OnStartUpload)
ON_COMMAND(54175, OnResetMark)
ON_COMMAND(54176, OnToggleCapture)
ON_COMMAND(54177, OnToggleTraceRecording)
ON_COMMAND(54003, OnStopTrace)
ON_COMMAND(54189, OnStopTrace)
ON_COMMAND(54171, OnTrackerSettings)
ON_UPDATE_COMMAND_UI(54174, OnUpdateUpload)
ON_UPDATE_COMMAND_UI(54175, OnUpdateResetMark)
ON_UPDATE_COMMAND_UI(54003, OnUpdateStopTrace)
ON_UPDATE_COMMAND_UI(54189, OnUpdateStopTrace)
ON_UPDATE_COMMAND_UI(54176, OnUpdateCapture)
ON_UPDATE_COMMAND_UI(54177, OnUpdateTraceRecording)
ON_BN_CLICKED(kTvDisplayMode, OnTraceModeClicked)
ON_BN_CLICKED(kTvRecordMode, OnTraceModeClicked)
ON_MESSAGE(osmo::kTrackerProgress, OnProgress)
ON_WM_TIMER()
ON_WM_SETFOCUS()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

ACTrackerView::ACTrackerView() : ACBaseView(14039) {
  titleText = zaddin::LoadAddinString(14267).c_str();
  stopTraceText = zaddin::LoadAddinString(14269).c_str();
  for (int i = 0; i < 4; ++i) statusTexts[i] = zaddin::LoadAddinString(14262 + static_cast<UINT>(i)).c_str();
  osmo::TrackerCollectBusy() = 0;
}

ACTrackerView::~ACTrackerView() { JoinUpload(); }

void ACTrackerView::JoinUpload() {
  if (!upload_) return;
  // The worker may be sending its progress to this thread meanwhile.
  HANDLE thread = upload_->m_hThread;
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    MSG msg;
    PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE);
  }
  delete upload_;
  upload_ = nullptr;
}

bool ACTrackerView::CommandEnabled(UINT id) const {
  const int row = TvRow(id);
  const int column = TvColumn();
  pilothub::IManager* manager = osmo::Shell().manager;
  if (row < 0 || column < 0 || !manager || manager->IsStopped() == 0) return false;
  const auto& table = osmo::TrackerCollectBusy() ? kTvUploading : kTvStopped;
  return table[row][column] != 0;
}

LONG ACTrackerView::IsTraceRecording() const {
  pilothub::ITraceCommand* trace = osmo::Shell().trace;
  if (!trace || !TvTracker() || TvTracker()->UsesTraceEvent() == 0) return 0;
  LONG recording = 0;
  trace->GetTraceRecording(&recording);
  return recording;
}

void ACTrackerView::OnInitialUpdate() {
  ACBaseView::OnInitialUpdate();
  if (CDocument* doc = GetDocument()) {
    doc->SetTitle(titleText);
    doc->SetPathName(titleText, FALSE);
  }
  OnProgress(0, 0);
  ArrangeControls();
  CFrameWnd* frame = GetParentFrame();
  if (!frame || !frame->IsZoomed()) ResizeParentToFit(FALSE);
}

void ACTrackerView::OnUpdate(CView*, LPARAM, CObject*) {
  if (initialising) return;
  ArrangeControls();
  pilothub::ITraceCommand* trace = osmo::Shell().trace;
  if (TvTracker() && TvTracker()->UsesTraceEvent() && trace) {
    SHORT state = 0;
    trace->GetRecordMode(&state);
    const auto v = static_cast<unsigned short>(state);
    ::CheckDlgButton(GetSafeHwnd(), kTvDisplayMode, v > 1 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(GetSafeHwnd(), kTvRecordMode, v < 2 ? BST_CHECKED : BST_UNCHECKED);
  } else {
    ::CheckDlgButton(GetSafeHwnd(), kTvDisplayMode, BST_CHECKED);
    for (UINT id : {kTvDisplayMode, kTvRecordMode})
      if (CWnd* radio = GetDlgItem(id)) radio->EnableWindow(FALSE);
  }
  CFrameWnd* frame = GetParentFrame();
  if (!frame || !frame->IsZoomed()) ResizeParentToFit(FALSE);
}

void ACTrackerView::ArrangeControls() {
  CWnd* group = GetDlgItem(kTvGroup);
  if (!group) return;
  const CSize c = osmo::GetCharSize(this);
  const int w = c.cx, h = c.cy;
  CRect box;
  group->GetWindowRect(&box);
  ScreenToClient(&box);
  const int x = box.left, y = box.top;
  struct Place {
    UINT id;
    int left, top, width, height;
  };
  const Place places[] = {{kTvGroup, x, y, 40 * w, 5 * h},
                          {kTvDisplayMode, x + 6 * w, y + 2 * h, 17 * w, h + 4},
                          {kTvRecordMode, x + 23 * w, y + 2 * h, 17 * w, h + 4},
                          {kTvStatus, x, y + 6 * h, 40 * w, h + 4},
                          {kTvProgress, x, y + 8 * h, 40 * w, h + 4}};
  for (const Place& p : places)
    if (CWnd* control = GetDlgItem(p.id)) {
      if (font.GetSafeHandle()) control->SendMessage(WM_SETFONT, font.GetSafeHandle().v, TRUE);
      control->MoveWindow(p.left, p.top, p.width, p.height);
    }
  SetScrollSizes(MM_TEXT, CSize(40 * w + 2 * x, 9 * h + 2 * y));
}

LRESULT ACTrackerView::OnProgress(WPARAM step, LPARAM) {
  CWnd* bar = GetDlgItem(kTvProgress);
  auto show = [&](int position, const CString& text) {
    if (bar) bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(position), 0);
    SetDlgItemText(kTvStatus, text);
  };
  switch (step) {
    case 0:
      show(0, statusTexts[0]);
      if (bar) bar->EnableWindow(FALSE);
      break;
    case 1:
      if (bar) bar->EnableWindow(TRUE);
      show(0, statusTexts[1]);
      break;
    case 2:
      show(50, statusTexts[2]);
      break;
    case 3:
      show(80, statusTexts[3]);
      break;
    case 4:
      // The full bar stays a moment on the layer's clock, then the idle text.
      if (bar) bar->SendMessage(PBM_SETPOS, 100, 0);
      SetTimer(kTvPauseTimer, kTvPauseMs, nullptr);
      break;
    default:
      break;
  }
  return 0;
}

void ACTrackerView::OnTimer(UINT_PTR id) {
  if (id != kTvPauseTimer) return;
  KillTimer(kTvPauseTimer);
  if (CWnd* bar = GetDlgItem(kTvProgress)) bar->SendMessage(PBM_SETPOS, 0, 0);
  SetDlgItemText(kTvStatus, statusTexts[0]);
}

void ACTrackerView::OnStartUpload() {
  if (uploadRunning) return;
  JoinUpload();
  uploadRunning = 1;
  upload_ = AfxBeginThread(&ACTrackerView::UploadThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (!upload_) {
    uploadRunning = 0;
    return;
  }
  upload_->m_bAutoDelete = FALSE;
  upload_->ResumeThread();
}

UINT ACTrackerView::UploadThread(LPVOID parameter) {
  auto* view = static_cast<ACTrackerView*>(parameter);
  CoInitialize(nullptr);
  osmo::TrackerCollectBusy() = 1;
  const HWND window = view->GetSafeHwnd();
  ::SendMessageA(window, osmo::kTrackerProgress, 1, 0);
  CTrackMain* tracker = TvTracker();
  if (tracker && tracker->UsesTraceEvent() == 0) {
    view->OnTraceReady();
  } else {
    pilothub::ITraceCommand* trace = osmo::Shell().trace;
    if (!trace || trace->LoadTraceFormat(275) != 0) {
      CRtosMessage().ReportRtosMessage(0x71, 0x61, nullptr, nullptr, 1);
      osmo::TrackerCollectBusy() = 0;
      ::SendMessageA(window, osmo::kTrackerProgress, 0, 0);
    }
  }
  CoUninitialize();
  view->uploadRunning = 0;
  return 0;
}

void ACTrackerView::OnTraceReady() {
  const HWND window = GetSafeHwnd();
  if (resetPending) {
    osmo::TrackerCollectBusy() = 0;
    ::SendMessageA(window, osmo::kTrackerProgress, 0, 0);
    resetPending = 0;
  }
  if (CTrackMain* tracker = TvTracker()) tracker->Collect(window);
  osmo::TrackerCollectBusy() = 0;
}

void ACTrackerView::OnResetMark() { resetPending = 1; }

void ACTrackerView::OnToggleCapture() {
  CTrackMain* tracker = TvTracker();
  if (!tracker) return;
  if (!tracker->IsCapturing() && tracker->NeedsTraceStop() && tracker->StopTrace() == 0)
    CRtosMessage().ReportRtosMessage(0x70, 0x62, nullptr, nullptr, 1);
  tracker->ToggleCapture();
}

void ACTrackerView::OnToggleTraceRecording() {
  pilothub::ITraceCommand* trace = osmo::Shell().trace;
  if (!trace || !TvTracker() || TvTracker()->UsesTraceEvent() == 0) return;
  trace->SetTraceRecording(IsTraceRecording() == 0 ? 1 : 0);
}

void ACTrackerView::OnStopTrace() {
  if (AfxMessageBox(stopTraceText, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  CTrackMain* tracker = TvTracker();
  if (tracker && tracker->StopTrace() == 0) CRtosMessage().ReportRtosMessage(0x70, 0x62, nullptr, nullptr, 1);
  if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
}

void ACTrackerView::OnTrackerSettings() { osmo::ShowRtosProperties(2); }

void ACTrackerView::OnUpdateUpload(CCmdUI* ui) {
  ui->Enable(CommandEnabled(54174) && TvTracker() && TvTracker()->IsCapturing());
}

void ACTrackerView::OnUpdateResetMark(CCmdUI* ui) { ui->Enable(CommandEnabled(54175)); }

void ACTrackerView::OnUpdateStopTrace(CCmdUI* ui) { ui->Enable(CommandEnabled(ui->m_nID)); }

void ACTrackerView::OnUpdateCapture(CCmdUI* ui) {
  ui->Enable(CommandEnabled(54176));
  ui->SetCheck(TvTracker() && TvTracker()->IsCapturing() ? 1 : 0);
}

void ACTrackerView::OnUpdateTraceRecording(CCmdUI* ui) {
  ui->Enable(CommandEnabled(54177));
  ui->SetCheck(IsTraceRecording() ? 1 : 0);
}

void ACTrackerView::OnTraceModeClicked() {
  pilothub::IManager* manager = osmo::Shell().manager;
  pilothub::ITraceCommand* trace = osmo::Shell().trace;
  if (!manager || manager->IsStopped() == 0 || !trace || !TvTracker() || TvTracker()->UsesTraceEvent() != 1) return;
  const SHORT mode = ::IsDlgButtonChecked(GetSafeHwnd(), kTvRecordMode) == BST_CHECKED ? 0 : 2;
  SHORT state = 0;
  if (SUCCEEDED(trace->GetRecordMode(&state)) && state != mode) trace->SetRecordMode(mode);
}

BOOL ACTrackerView::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\RTOS_TRK_UpLoad.htm");
  return TRUE;
}
