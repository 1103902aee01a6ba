// The start of a timeline program: raster mode and the display when asked
// for, and the ZELT_SNAPSHOT picture of the main window after start-up.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "gdi/raster.h"
#include "mfc/app.h"
#include "ui/apartment.h"
#include "ui/display.h"
#include "ui/displaystart.h"
#include "ui/snapshot.h"
#include "win/process.h"

namespace timeline {

template <class App>
class CTimelineProgram : public App {
 public:
  BOOL InitInstance() override {
    const std::string shot = zui::SnapshotFile();
    const bool snapshot = !shot.empty();
    const bool display = zui::DisplayWanted(false);
    if (snapshot || display) zgdi::SetRasterEnabled(true);
    zui::BecomeUiThread();
    // A key held at the start (Shift turns the hand-over round).
    if (display) zui::SyncModifierKeys();
    // On the screen before the start opens its file: a file that cannot be
    // opened is told to the person.
    if (display) {
      std::string error;
      if (!zui::StartDisplay(GetCurrentThreadId(), nullptr, &error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    if (!App::InitInstance()) return FALSE;
    if (snapshot && this->m_pMainWnd) {
      this->OnIdle(0);
      if (!zui::WriteWindowPng(this->m_pMainWnd->GetSafeHwnd(), shot))
        std::fprintf(stderr, "Cannot write the snapshot %s\n", shot.c_str());
      if (!display) this->m_pMainWnd->PostMessage(WM_CLOSE, 0, 0);
    }
    return TRUE;
  }
  int ExitInstance() override {
    zui::StopDisplay();
    return App::ExitInstance();
  }
  // Runs the program with its arguments.
  int Run(int argc, char** argv) {
    this->m_commandLine = zw::JoinCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    return AfxWinMain(HINSTANCE(), HINSTANCE(), this->m_commandLine.data(), SW_SHOWNORMAL);
  }
};

}  // namespace timeline
