// The tracker window of command 54162: the capture and trace switches, the
// upload of the kernel log with its worker thread, and the progress of a
// collection (status text and bar).
#pragma once

#include <atomic>

#include "framework.h"
#include "mfc/app.h"
#include "mfc/ctlbar.h"

class ACTrackerDoc : public ACBaseDoc {
  DECLARE_DYNCREATE(ACTrackerDoc)
 public:
  ACTrackerDoc();
  BOOL OnNewDocument() override;
  virtual void RefreshAll() { UpdateAllViews(nullptr, -1, nullptr); }
  CString title;
};

class ACTrackerFrame : public ACBaseFrame {
  DECLARE_DYNCREATE(ACTrackerFrame)
 public:
  CToolBar toolBar;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};

class ACTrackerView : public ACBaseView {
  DECLARE_DYNCREATE(ACTrackerView)
 public:
  ACTrackerView();
  ~ACTrackerView() override;
  void OnInitialUpdate() override;
  int GetContextMenuIndex() override { return 9; }
  // The trace (or, for memory targets, the log) is there: the collection.
  void OnTraceReady();
  // Whether a tracker command is available now (the command-state tables).
  bool CommandEnabled(UINT id) const;
  LONG IsTraceRecording() const;
  void ArrangeControls();
  // Waits for the upload worker to end.
  void JoinUpload();

  CString titleText, stopTraceText, statusTexts[4];
  std::atomic<LONG> uploadRunning{0};
  std::atomic<LONG> resetPending{0};

 protected:
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  afx_msg void OnStartUpload();
  afx_msg void OnResetMark();
  afx_msg void OnToggleCapture();
  afx_msg void OnToggleTraceRecording();
  afx_msg void OnStopTrace();
  afx_msg void OnTrackerSettings();
  afx_msg void OnUpdateUpload(CCmdUI* ui);
  afx_msg void OnUpdateResetMark(CCmdUI* ui);
  afx_msg void OnUpdateCapture(CCmdUI* ui);
  afx_msg void OnUpdateTraceRecording(CCmdUI* ui);
  afx_msg void OnUpdateStopTrace(CCmdUI* ui);
  afx_msg void OnTraceModeClicked();
  afx_msg LRESULT OnProgress(WPARAM step, LPARAM);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSetFocus(CWnd*) {}
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  static UINT UploadThread(LPVOID view);
  CWinThread* upload_ = nullptr;
};

namespace osmo {
// 1 from the start of an upload until its collection ended.
std::atomic<LONG>& TrackerCollectBusy();
}  // namespace osmo
