// The other process of the window broker tests: one top-level window of a
// class and title, driven by lines on stdin, reporting on stdout.
//
//   ui_peer CLASS TITLE     prints "hwnd <hex> pid <pid> tid <tid>", then reads commands:
//   title TEXT              SetWindowTextA; "ok"
//   stall                   the window's thread blocks until "release" ("stalled")
//   stall-copydata          the next WM_COPYDATA blocks its handler until "release"
//   echo-back               each WM_COPYDATA sends one back to its sender from the handler
//   atom-add NAME           GlobalAddAtomA; prints the value
//   atom-delete VALUE       GlobalDeleteAtom; prints its answer
//   ping                    "pong" (from the window's thread: what it saw was printed before)
//   exit                    ends the process
// The window reports "copydata from <hex> data <hex> size <n> sum <n> other <0|1>" for each
// WM_COPYDATA (answering 0x5000 + size), "poke from <hex> item <atom name> data <text>" for a
// posted WM_DDE_POKE (freeing its pair and block, acknowledging it positively with the
// item atom) and "saw <hex message>" for any message of WM_USER and above or WM_SETTEXT
// that came from another process.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testkit/linepeer.h"
#include "ui/dde.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/atom.h"
#include "win/globalmem.h"
#include "win/kernel.h"

namespace {

zt::LinePeer g_peer;
bool g_stallCopyData = false;
bool g_echoBack = false;
DWORD g_uiThread = 0;
HWND g_hwnd;

void Say(const std::string& text) { zt::LinePeer::Say(text); }
void WaitRelease() { g_peer.WaitRelease(); }

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool other = (InSendMessageEx(nullptr) & ISMEX_OTHERPROCESS) != 0;
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
    unsigned sum = 0;
    for (DWORD i = 0; i < cds->cbData; ++i) sum += static_cast<const unsigned char*>(cds->lpData)[i];
    char line[160];
    std::snprintf(line, sizeof line, "copydata from %08x data %lx size %u sum %u other %d",
                  static_cast<unsigned>(wParam), static_cast<unsigned long>(cds->dwData), cds->cbData, sum,
                  other ? 1 : 0);
    Say(line);
    if (g_stallCopyData) {
      g_stallCopyData = false;
      Say("stalled");
      WaitRelease();
    }
    if (g_echoBack) {
      char hello[] = "hello";
      COPYDATASTRUCT back{0x2000, 5, hello};
      const LRESULT r =
          SendMessageA(HWND(static_cast<std::uint32_t>(wParam)), WM_COPYDATA,
                       static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)), reinterpret_cast<LPARAM>(&back));
      Say("echoed " + std::to_string(r));
    }
    return 0x5000 + static_cast<LRESULT>(cds->cbData);
  }
  if (msg == WM_DDE_POKE) {
    UINT_PTR data = 0, item = 0;
    if (!UnpackDDElParam(WM_DDE_POKE, lParam, &data, &item)) {
      Say("poke without a pair");
      return 0;
    }
    const HGLOBAL mem = HGLOBAL(static_cast<std::uint32_t>(data));
    std::string text;
    if (const auto* p = static_cast<const char*>(GlobalLock(mem))) {
      text.assign(p, GlobalSize(mem));
      GlobalUnlock(mem);
    }
    char name[64] = {};
    GlobalGetAtomNameA(static_cast<ATOM>(item), name, sizeof name);
    char line[200];
    std::snprintf(line, sizeof line, "poke from %08x item %s data %s", static_cast<unsigned>(wParam), name,
                  text.c_str());
    Say(line);
    GlobalFree(mem);
    PostMessageA(HWND(static_cast<std::uint32_t>(wParam)), WM_DDE_ACK,
                 static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)),
                 ReuseDDElParam(lParam, WM_DDE_POKE, WM_DDE_ACK, 0x8000, item));
    return 0;
  }
  if (other && (msg >= WM_USER || msg == WM_SETTEXT)) {
    char line[32];
    std::snprintf(line, sizeof line, "saw %x", msg);
    Say(line);
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void RunCommand(const std::string& line) {
  const std::size_t blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  const std::string arg = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  if (word == "title") {
    SetWindowTextA(g_hwnd, arg.c_str());
    Say("ok");
  } else if (word == "stall") {
    Say("stalled");
    WaitRelease();
  } else if (word == "stall-copydata") {
    g_stallCopyData = true;
    Say("ok");
  } else if (word == "echo-back") {
    g_echoBack = true;
    Say("ok");
  } else if (word == "atom-add") {
    Say(std::to_string(GlobalAddAtomA(arg.c_str())));
  } else if (word == "atom-delete") {
    Say(std::to_string(GlobalDeleteAtom(static_cast<ATOM>(std::strtoul(arg.c_str(), nullptr, 10)))));
  } else if (word == "ping") {
    Say("pong");
  } else if (word == "exit") {
    DestroyWindow(g_hwnd);
    std::exit(0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 64;
  WNDCLASSA wc{};
  wc.lpfnWndProc = PeerProc;
  wc.lpszClassName = argv[1];
  RegisterClassA(&wc);
  g_hwnd =
      CreateWindowExA(0, argv[1], argv[2], WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
  if (!g_hwnd) return 1;
  g_uiThread = GetCurrentThreadId();
  char line[96];
  std::snprintf(line, sizeof line, "hwnd %08x pid %u tid %u", static_cast<unsigned>(g_hwnd),
                static_cast<unsigned>(getpid()), static_cast<unsigned>(g_uiThread));
  Say(line);
  return g_peer.Run(RunCommand);
}
