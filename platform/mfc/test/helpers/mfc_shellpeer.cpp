// A framework application with shell open enabled: the running instance
// of the DDE hand-over tests.  Prints
//   "ready hwnd <hex> app <atom> system <atom> name <program title>"
// once its main frame is up (minimised), "open <path>" for each document
// it is asked to open, and for the line "state" on stdin
// "iconic <0|1> visible <0|1> foreground <0|1>" (another window of its
// own is in the foreground at start, and again after the line "other",
// answered "other").  It ends when stdin closes.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "mfc/app.h"
#include "mfc/doc.h"
#include "mfc/frame.h"

namespace {

void Say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

class CShellPeerApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, "Shell Peer")) return FALSE;
    m_pMainWnd = frame;
    m_pDocManager = new CDocManager;
    EnableShellOpen();
    frame->ShowWindow(SW_SHOWMINIMIZED);
    const HWND hwnd = frame->GetSafeHwnd();
    const HWND other = ::CreateWindowExA(0, "Static", "Other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, HWND(), HMENU(),
                                         HINSTANCE(), nullptr);
    ::SetForegroundWindow(other);
    char line[160];
    std::snprintf(line, sizeof line, "ready hwnd %08x app %u system %u name %s", static_cast<unsigned>(hwnd), m_atomApp,
                  m_atomSystemTopic, m_pszExeName);
    Say(line);
    std::thread([hwnd, other] {
      std::string cmd;
      char c;
      while (::read(0, &c, 1) == 1) {
        if (c != '\n') {
          cmd += c;
          continue;
        }
        if (cmd == "state")
          Say(std::string("iconic ") + (IsIconic(hwnd) ? "1" : "0") + " visible " +
              (IsWindowVisible(hwnd) ? "1" : "0") + " foreground " + (GetForegroundWindow() == hwnd ? "1" : "0"));
        if (cmd == "other") {
          ::SetForegroundWindow(other);
          Say("other");
        }
        cmd.clear();
      }
      PostMessageA(hwnd, WM_CLOSE, 0, 0);
    }).detach();
    return TRUE;
  }
  CDocument* OpenDocumentFile(LPCSTR lpszFileName) override {
    Say(std::string("open ") + (lpszFileName ? lpszFileName : ""));
    return &doc_;
  }

 private:
  CDocument doc_;
};

CShellPeerApp theApp;

}  // namespace

int main() {
  char empty[] = "";
  return AfxWinMain(HINSTANCE(), HINSTANCE(), empty, SW_SHOWNORMAL);
}
