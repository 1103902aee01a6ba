// The progress dialog of long jobs.
#include "symstore/progress.h"

#include <atomic>
#include <thread>

#include "dbglock/debuggerlock.h"
#include "mfc/dialog.h"
#include "res/res.h"
#include "shell/waitcursor.h"
#include "symstore/module.h"
#include "ui/commctrl.h"
#include "ui/queue.h"
#include "ui/winuser.h"
#include "win/pathmap.h"

namespace symstore {
namespace {

constexpr int kProgressControl = 13407;
constexpr int kTextControl = 13408;
constexpr UINT kStartWork = WM_APP + 0x1D0;
constexpr UINT kKeepPolling = WM_APP + 0x1D1;
constexpr UINT_PTR kTimerId = 1;

struct JobStrings {
  int kind;
  UINT caption;
  UINT text;
};
const JobStrings kJobStrings[] = {
    {kJobReadObject, 13407, 13410},      {kJobReadMemoryFile, 13408, 13411}, {kJobWriteImage, 13414, 13415},
    {kJobWriteMemoryFile, 13409, 13412}, {kJobCheckSum, 13687, 13687},
};

class CProgressDialog : public CDialog {
 public:
  CProgressDialog(int kind, FCLASS* object, const std::function<int()>& work)
      : kind_(kind), object_(object), work_(work) {}
  ~CProgressDialog() override { Join(); }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (const JobStrings& s : kJobStrings)
      if (s.kind == kind_) {
        SetWindowText(LoadResourceText(s.caption));
        CString text;
        const CString format = LoadResourceText(s.text);
        const CString name(zw::FileNameOf(object_->m_path.str()).c_str());
        const int at = format.Find("%s");
        text = at < 0 ? format : format.Left(at) + name + format.Mid(at + 2);
        SetDlgItemText(kTextControl, text);
      }
    timer_ = SetTimer(kTimerId, 500, nullptr);
    // The work starts with the first message, after the dialog is shown.
    PostMessage(kStartWork, 0, 0);
    return TRUE;
  }

  void OnCancel() override {
    if (timer_) KillTimer(timer_);
    timer_ = 0;
    object_->m_abort = 1;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case kStartWork:
        if (!worker_.joinable()) worker_ = std::thread(&CProgressDialog::Work, this, m_hWnd);
        PostMessage(kKeepPolling, 0, 0);
        return 0;
      case kKeepPolling:
        // Keeps the modal loop waiting for the worker's message.
        if (!ended_) {
          MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
          PostMessage(kKeepPolling, 0, 0);
        }
        return 0;
      case WM_TIMER:
        if (wParam == kTimerId) {
          ShowProgress();
          return 0;
        }
        break;
      case kProgressDoneMessage:
        if (timer_) KillTimer(timer_);
        timer_ = 0;
        ended_ = true;
        Join();
        EndDialog(static_cast<int>(wParam));
        return 0;
      default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }

 private:
  void Work(HWND dialog) {
    int result = 3;
    try {
      result = work_() ? 1 : (object_->m_abort ? 2 : 3);
    } catch (...) {
      result = 3;
    }
    ::PostMessageA(dialog, kProgressDoneMessage, static_cast<WPARAM>(result), 0);
  }

  void ShowProgress() {
    if (CWnd* bar = GetDlgItem(kProgressControl))
      bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(ProgressPercent(object_->m_consumed, object_->m_lengthLimit)),
                       0);
  }

  void Join() {
    if (worker_.joinable()) worker_.join();
  }

  int kind_;
  FCLASS* object_;
  std::function<int()> work_;
  std::thread worker_;
  UINT_PTR timer_ = 0;
  bool ended_ = false;
};

}  // namespace

int ProgressPercent(std::int64_t done, std::int64_t total) {
  if (done <= 0) return 0;
  if (done >= total) return 100;
  if (total / 100 > 1) return static_cast<int>(done / (total / 100));
  return static_cast<int>(done * 100 / total);
}

int RunProgressJob(int kind, FCLASS* object, const std::function<int()>& work) {
  if (!object) return 3;
  object->m_abort = 0;
  const zui::DLGDEF* dialog = zres::FindDialog(ResourceModule(), MAKEINTRESOURCEA(13402));
  if (!dialog) {
    const int ok = work();
    return ok ? 1 : (object->m_abort ? 2 : 3);
  }
  CProgressDialog dlg(kind, object, work);
  if (!dlg.InitModalIndirect(dialog)) return 3;
  // The job runs on a thread of its own that calls the debugger: a caller
  // holding the debugger lock lets it go while it waits.
  INT_PTR r = 0;
  {
    zdbg::DebuggerLockReleased released;
    r = dlg.DoModal();
  }
  return r == 1 || r == 2 ? static_cast<int>(r) : 3;
}

}  // namespace symstore
