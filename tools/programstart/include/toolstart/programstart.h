// The start of a tool's program: raster mode and the display when asked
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

namespace toolstart {

// When the display starts. Before the application's own start, a key held
// at the start counts (Shift turns a hand-over round) and a file the start
// cannot open is told on the screen; after it, the main window is made
// first.
enum class DisplayStart { BeforeApp, AfterApp };

template <class App, DisplayStart kDisplayStart>
class CToolProgram : public App {
 public:
  BOOL InitInstance() override {
    const std::string shot = zui::SnapshotFile();
    const bool snapshot = !shot.empty();
    const bool display = zui::DisplayWanted(false);
    if (snapshot || display) zgdi::SetRasterEnabled(true);
    zui::BecomeUiThread();
    if (kDisplayStart == DisplayStart::BeforeApp && display) {
      zui::SyncModifierKeys();
      StartDisplay();
    }
    if (!App::InitInstance()) return FALSE;
    if (kDisplayStart == DisplayStart::AfterApp && display) StartDisplay();
    // Without a display nobody sees a failed start: it is told on standard
    // error and the program ends with status 1.
    if constexpr (requires(App & a) { a.StartFailure(); }) {
      if (!display) {
        const std::string failure = this->StartFailure();
        if (!failure.empty()) {
          std::fprintf(stderr, "%s\n", failure.c_str());
          exitStatus_ = 1;
          return FALSE;
        }
      }
    }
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
    const int status = App::ExitInstance();
    return exitStatus_ ? exitStatus_ : status;
  }
  // Runs the program with its arguments.
  int Run(int argc, char** argv) {
    this->m_commandLine = zw::JoinCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    return AfxWinMain(HINSTANCE(), HINSTANCE(), this->m_commandLine.data(), SW_SHOWNORMAL);
  }

 private:
  int exitStatus_ = 0;
  static void StartDisplay() {
    std::string error;
    if (!zui::StartDisplay(GetCurrentThreadId(), nullptr, &error)) std::fprintf(stderr, "%s\n", error.c_str());
  }
};

}  // namespace toolstart
