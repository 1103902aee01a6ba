// A framework program that ends wrongly on purpose, for the harness's own
// check of how programs end: its main frame "Ending Peer" closes as any
// does, and then, by its first word,
//   leak    the program ends with a block allocated and forgotten
//   status  it ends with status 3
//   hang    it never ends (its exit waits for nothing that comes)
// and without a word it ends cleanly.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/raster.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "ui/apartment.h"
#include "ui/display.h"
#include "win/process.h"

namespace {

class CEndingPeerApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    how_ = m_lpCmdLine ? m_lpCmdLine : "";
    zgdi::SetRasterEnabled(true);
    zui::BecomeUiThread();
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, "Ending Peer")) return FALSE;
    m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOWNORMAL);
    std::string error;
    if (!zui::StartDisplay(GetCurrentThreadId(), nullptr, &error)) std::fprintf(stderr, "%s\n", error.c_str());
    return TRUE;
  }
  int ExitInstance() override {
    zui::StopDisplay();
    CWinApp::ExitInstance();
    if (how_ == "leak") {
      forgotten_ = new char[392];
      forgotten_ = nullptr;
    }
    if (how_ == "hang") {
      std::mutex m;
      std::condition_variable never;
      std::unique_lock<std::mutex> hold(m);
      never.wait(hold, [] { return false; });
    }
    return how_ == "status" ? 3 : 0;
  }

 private:
  std::string how_;
  char* volatile forgotten_ = nullptr;
};

CEndingPeerApp theApp;

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine = zw::JoinCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  return AfxWinMain(HINSTANCE(), HINSTANCE(), commandLine.data(), SW_SHOWNORMAL);
}
