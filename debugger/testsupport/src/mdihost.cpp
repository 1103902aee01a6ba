#include "debuggerfakes/mdihost.h"

#include "ui/messages.h"
#include "ui/window.h"

namespace dbgfake {

bool MdiHost::Create(const char* appName) {
  app_ = std::make_unique<CWinApp>(appName);
  frame_ = new SECMDIFrameWnd;
  if (!frame_->Create(nullptr, "Frame")) return false;
  frame_->EnableDocking(CBRS_ALIGN_ANY);
  frame_->ShowWindow(SW_SHOW);
  app_->m_pMainWnd = frame_;
  return true;
}

void MdiHost::Destroy() {
  if (!app_) return;
  if (frame_ && ::IsWindow(frame_->GetSafeHwnd())) frame_->DestroyWindow();
  frame_ = nullptr;
  app_.reset();
  MSG m;
  while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
  }
}

}  // namespace dbgfake
