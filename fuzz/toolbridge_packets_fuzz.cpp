// One packet from a tool window through the tool link's packet handling,
// as the host's relay hands it over: the delivered bytes, whatever their
// length word says.  A window word of 0 stands for the sending window, so
// that the inputs reach the checks past the header.  Every answer the tool
// gets is whole: its length word is the bytes sent, at least 16.  The
// notifications the IDE sends the connected tool after each input are
// driven too.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "com/objbase.h"
#include "fuzzworld.h"
#include "instance.h"
#include "ui/apartment.h"
#include "ui/window.h"
#include "win/filesys.h"

namespace {

LRESULT CALLBACK ToolProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const toolbridge::PacketView answer(cds->lpData, cds->cbData);
    if (cds->dwData != 0x1048 || cds->cbData < 16 || answer.length() != cds->cbData) std::abort();
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct Bridge {
  std::unique_ptr<toolbridge::InstanceInfo> info;
  HWND frame, tool;
  Bridge() {
    const fuzz::World& w = fuzz::world();
    CreateDirectoryA((w.windowsDir + "bin").c_str(), nullptr);
    CreateDirectoryA((w.windowsDir + "Config").c_str(), nullptr);
    CreateDirectoryA((w.windowsDir + "Config\\Addins").c_str(), nullptr);
    CreateDirectoryA((w.windowsDir + "Config\\Addins\\ToolBridge").c_str(), nullptr);
    std::ofstream(w.dir + "/Config/Addins/ToolBridge/ExtTool0.ini") << "[SYSTEM]\nName=Fuzz\nWndClass=FuzzTool\n";
    toolbridge::SetHostProgramFolderForTests(w.windowsDir + "bin\\");
    CoInitialize(nullptr);
    zui::BecomeUiThread();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ToolProc;
    wc.lpszClassName = "FuzzTool";
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "Static", "frame", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    tool = CreateWindowExA(0, "FuzzTool", "tool", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    // Without a host every partner is unbound: the packets meet the link's
    // own checks and answers.
    info = std::make_unique<toolbridge::InstanceInfo>(nullptr, 1);
    info->setMainWindowForTests(frame);
    info->notifyConnect();
  }
};

Bridge& TheBridge() {
  static Bridge* bridge = new Bridge;  // kept to the end: windows and COM outlive the inputs
  return *bridge;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  Bridge& b = TheBridge();
  b.info->status().setConnected();
  const std::uint32_t tool = static_cast<std::uint32_t>(b.tool);
  if (!b.info->server().findClient(b.tool)) {
    std::vector<std::uint8_t> connect = toolbridge::PacketBuilder(tool, toolbridge::CMD_CONNECT, 1).finish();
    b.info->server().receive(b.tool, toolbridge::PacketView(connect.data(), connect.size()));
  }
  std::vector<std::uint8_t> packet(data, data + size);
  if (size >= 8 && toolbridge::PacketView(packet.data(), size).window() == 0) toolbridge::PutWord(packet, 4, tool);
  // The exact bytes delivered, so that a read past them is seen.
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size ? size : 1]);
  std::copy(packet.begin(), packet.end(), exact.get());
  b.info->server().receive(b.tool, toolbridge::PacketView(exact.get(), size));
  // What the IDE then tells the connected tool: the event changes of its
  // breakpoints and an I/O access with the input's first three words.
  if (toolbridge::Client* c = b.info->server().findClient(b.tool)) {
    b.info->server().notifyAll(toolbridge::CMD_NOTIFY_EVENT, nullptr);
    std::uint32_t values[3] = {};
    for (std::size_t i = 0; i < 3 && 4 * i + 4 <= size; ++i) values[i] = toolbridge::PacketView(data, size).word(4 * i);
    b.info->manager().sendNotify(*c, size % 2 ? toolbridge::CMD_NOTIFY_IO_READ : toolbridge::CMD_NOTIFY_IO_WRITE,
                                 values);
  }
  return 0;
}
