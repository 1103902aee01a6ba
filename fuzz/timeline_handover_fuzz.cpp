// TimelineScope's hand-over on arbitrary bytes.  The first byte picks the
// part, the rest is its input:
//   0  the bytes a DDE execute request carries (a block without its final
//      NUL, as another program may send it) through the main frame's
//      execute handler to the document manager's commands;
//   1  a path made into the open command a second start sends, read back by
//      the running instance: the path opened is the one sent;
//   2  a command line through the program's switches; a file it names is
//      handed over as in 1;
//   3  a program file's bytes read as its version record, as the about box
//      reads it.
// Opening is recorded, not done: no file of the machine is read.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzzworld.h"
#include "mfc/frame.h"
#include "tsapp.h"
#include "timeline/commandline.h"
#include "timeline/versionrecord.h"
#include "ui/apartment.h"
#include "ui/dde.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/globalmem.h"
#include "zelt/lazydocmgr.h"

namespace {

class HandOverApp : public CWinApp {
 public:
  HandOverApp() : CWinApp("TimelineScope") {}
  CDocument* OpenDocumentFile(LPCSTR path) override {
    opened = path ? path : "";
    ++opens;
    return nullptr;
  }
  std::string opened;
  int opens = 0;
};

struct HandOverWorld {
  HandOverApp app;
  CFrameWnd* frame = new CFrameWnd;
  HWND client;
  HandOverWorld() {
    (void)fuzz::world();
    zui::BecomeUiThread();
    app.m_pDocManager = new zelt::CLazyDocManager;
    frame->Create(nullptr, "TimelineScope");
    app.m_pMainWnd = frame;
    client = ::CreateWindowExA(0, "Static", "client", 0, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(), nullptr);
  }
};

HandOverWorld& TheWorld() {
  static HandOverWorld* world = new HandOverWorld;  // the windows outlive the inputs
  return *world;
}

// The execute request with these bytes; the acknowledgement's packing and
// block are given back as a client does.  Answers whether it was acknowledged.
bool Execute(HandOverWorld& w, const std::string& bytes) {
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.empty() ? 1 : bytes.size());
  if (!mem) return false;
  std::memcpy(::GlobalLock(mem), bytes.data(), bytes.size());
  ::GlobalUnlock(mem);
  ::SendMessageA(w.frame->GetSafeHwnd(), WM_DDE_EXECUTE, static_cast<WPARAM>(static_cast<std::uint32_t>(w.client)),
                 ::PackDDElParam(WM_DDE_EXECUTE, 0, static_cast<std::uint32_t>(mem)));
  bool acked = false, answered = false;
  MSG m;
  while (::PeekMessageA(&m, w.client, 0, 0, PM_REMOVE)) {
    if (m.message != WM_DDE_ACK) continue;
    UINT_PTR status = 0, block = 0;
    if (::UnpackDDElParam(WM_DDE_ACK, m.lParam, &status, &block)) {
      ::FreeDDElParam(WM_DDE_ACK, m.lParam);
      acked = (status & 0x8000) != 0;
      if (block) ::GlobalFree(HGLOBAL(static_cast<std::uint32_t>(block)));
      answered = true;
    }
  }
  if (!answered) __builtin_trap();  // every request is acknowledged
  return acked;
}

// The open command for a path, sent and read back: the running instance
// opens the path the command names.
void HandOver(HandOverWorld& w, const std::string& path) {
  if (path.find('\0') != std::string::npos) return;
  const std::string command = static_cast<LPCSTR>(timeline::HandOverCommand(path.c_str()));
  if (command.compare(0, 7, "[open(\"") != 0 || command.size() < 10 || command.compare(command.size() - 3, 3, "\")]"))
    __builtin_trap();
  const std::string sent = command.substr(7, command.size() - 10);
  w.app.opens = 0;
  Execute(w, command + '\0');
  if (sent.find("\")") == std::string::npos && (w.app.opens != 1 || w.app.opened != sent)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  HandOverWorld& w = TheWorld();
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      w.app.opens = 0;
      Execute(w, rest);
      if (w.app.opens > 1 || (w.app.opens == 1 && rest.find(w.app.opened) == std::string::npos)) __builtin_trap();
      break;
    case 1:
      HandOver(w, rest);
      break;
    case 2: {
      if (rest.find('\0') != std::string::npos) break;
      std::string line = rest;
      timeline::CMyCommandLineInfo info;
      w.app.m_lpCmdLine = line.data();
      w.app.ParseCommandLine(info);
      w.app.m_lpCmdLine = nullptr;
      timeline::ShareFlag(info);
      if (info.m_nShellCommand == CCommandLineInfo::FileOpen) HandOver(w, static_cast<LPCSTR>(info.m_strFileName));
      break;
    }
    default: {
      const std::string program = fuzz::world().dir + "/program";
      fuzz::PutFile(program, rest.data(), rest.size());
      const std::string name = fuzz::world().windowsDir + "program";
      timeline::CVersionRecord record(name.c_str());
      record.String("OriginalFilename");
      record.TranslationString("LegalCopyright");
      timeline::CAboutDlg about(name.c_str());
      break;
    }
  }
  return 0;
}
