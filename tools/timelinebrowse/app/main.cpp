// TimelineBrowse: the explorer of stored track file sets.
#include <cstdio>
#include <string>
#include <vector>

#include "gdi/raster.h"
#include "browseapp.h"
#include "ui/apartment.h"
#include "ui/display.h"
#include "ui/displaystart.h"
#include "ui/snapshot.h"
#include "win/process.h"

namespace {

class CTimelineBrowseProgram : public timelinebrowse::CTimelineBrowseApp {
 public:
  BOOL InitInstance() override {
    const std::string shot = zui::SnapshotFile();
    const bool snapshot = !shot.empty();
    const bool display = zui::DisplayWanted(false);
    if (snapshot || display) zgdi::SetRasterEnabled(true);
    zui::BecomeUiThread();
    if (!CTimelineBrowseApp::InitInstance()) return FALSE;
    if (display) {
      std::string error;
      if (!zui::StartDisplay(GetCurrentThreadId(), nullptr, &error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    if (snapshot && m_pMainWnd) {
      OnIdle(0);
      if (!zui::WriteWindowPng(m_pMainWnd->GetSafeHwnd(), shot))
        std::fprintf(stderr, "Cannot write the snapshot %s\n", shot.c_str());
      if (!display) m_pMainWnd->PostMessage(WM_CLOSE, 0, 0);
    }
    return TRUE;
  }
  int ExitInstance() override {
    zui::StopDisplay();
    return CTimelineBrowseApp::ExitInstance();
  }
};

CTimelineBrowseProgram theApp;

}  // namespace

int main(int argc, char** argv) {
  theApp.m_commandLine = zw::JoinCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  return AfxWinMain(HINSTANCE(), HINSTANCE(), theApp.m_commandLine.data(), SW_SHOWNORMAL);
}
