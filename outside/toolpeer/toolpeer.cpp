// An outside tool of the IDE's tool link, for tests: one top-level window
// of a given class that sends packets to the IDE's main frame as
// WM_COPYDATA (kind 0x1048, its own window as wParam) and answers the
// IDE's requests.  Driven by lines on stdin, reporting on stdout:
//
//   toolpeer CLASS [TITLE]  prints "hwnd <hex>", then reads commands:
//   toolpeer --chart CLASS [TITLE]  the same as a state chart tool: packets of
//                           kind 1101 (u16 Command, u16 Size, u32 Request);
//                           the IDE's own requests 0x1000, 0x1001 and 0x1002
//                           are answered (0x2000/0x2001 with status RESULT,
//                           0x2002 with the version text)
//   find                    the IDE's main frame ("Vantori IDE CLASS"): "ide <hex>" or "ide none"
//   target HEX              sends go to that window instead: "ok"
//   send HEXTEXT            one packet ({WND}: this window): "sent <0|1>"
//   sendfile PATH           the packet of a golden file: "sent <0|1>" or "bad file"
//   answer CODE RESULT      the answer to the IDE's 0x202/0x203/0x204 carries RESULT; "off": none
//   version TEXT            the version text answered to 0x204 ("\n" as \n)
//   stall                   the window's thread blocks until "release" ("stalled"): nothing
//                           sent to the window is taken meanwhile
//   ping                    "pong" from the window's thread
//   exit                    ends the process
// Every packet received is printed as "recv <hex bytes>", and each answer
// sent as "answered <code> <0|1>".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "packettext.h"
#include "testkit/linepeer.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/kernel.h"

namespace {

constexpr UINT WM_ANSWER = WM_APP + 1;

zt::LinePeer g_peer;
HWND g_hwnd;
HWND g_target;
// The result each IDE request is answered with; -1: not answered.
std::map<std::uint32_t, long> g_answers = {{0x202, 0}, {0x203, 0}, {0x204, 0}};
std::string g_version = "ToolPeer\nPeer Works\nCopyright(C) Peer Works\n2.0.0.0\n2.0.0.1";
std::deque<std::pair<std::uint32_t, std::uint32_t>> g_pending;  // code, request
// The chart protocol (--chart): its data kind, answers and version text.
bool g_chart = false;
std::map<std::uint32_t, long> g_chartAnswers = {{0x1000, 0}, {0x1001, 0}, {0x1002, 0}};
std::string g_chartVersion = "CompanyName \"Peer Works\",ProductName \"ChartPeer\",FileVersion \"3.0\"";

void Say(const std::string& text) { zt::LinePeer::Say(text); }

std::uint32_t Word(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void Put(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

int Send(const std::vector<std::uint8_t>& packet) {
  COPYDATASTRUCT cds{g_chart ? 1101u : 0x1048u, static_cast<DWORD>(packet.size()),
                     const_cast<std::uint8_t*>(packet.data())};
  DWORD_PTR result = 0;
  const LRESULT r = SendMessageTimeoutA(g_target, WM_COPYDATA, static_cast<WPARAM>(static_cast<std::uint32_t>(g_hwnd)),
                                        reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 30000, &result);
  return r ? 0 : 1;
}

void Answer(std::uint32_t code, std::uint32_t request) {
  const auto it = g_answers.find(code);
  if (it == g_answers.end() || it->second < 0) return;
  std::vector<std::uint8_t> packet;
  Put(packet, 0);
  Put(packet, static_cast<std::uint32_t>(g_hwnd));
  Put(packet, code);
  Put(packet, request);
  Put(packet, static_cast<std::uint32_t>(it->second));
  if (code == 0x204) {
    packet.insert(packet.end(), g_version.begin(), g_version.end());
    packet.push_back(0);
  }
  const std::uint32_t n = static_cast<std::uint32_t>(packet.size());
  std::memcpy(packet.data(), &n, 4);
  Say("answered " + std::to_string(code) + " " + std::to_string(Send(packet)));
}

void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
  bytes.push_back(static_cast<std::uint8_t>(v));
  bytes.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The answer to one of the IDE's own chart requests.
void ChartAnswer(std::uint32_t code, std::uint32_t request) {
  const auto it = g_chartAnswers.find(code);
  if (it == g_chartAnswers.end() || it->second < 0) return;
  std::vector<std::uint8_t> packet;
  Put16(packet, (code & 0x0FFF) | 0x2000);
  Put16(packet, 0);
  Put(packet, request);
  Put16(packet, static_cast<std::uint32_t>(it->second));
  Put16(packet, 0);
  if (code == 0x1002) packet.insert(packet.end(), g_chartVersion.begin(), g_chartVersion.end());
  packet.push_back(0);
  const std::uint32_t size = static_cast<std::uint32_t>(packet.size() - 8);
  packet[2] = static_cast<std::uint8_t>(size);
  packet[3] = static_cast<std::uint8_t>(size >> 8);
  Say("answered " + std::to_string(code) + " " + std::to_string(Send(packet)));
}

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
    const auto* bytes = static_cast<const std::uint8_t*>(cds->lpData);
    Say("recv " + toolpeer::HexLine(bytes, cds->cbData));
    if (g_chart && cds->cbData >= 8) {
      const std::uint32_t code = static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8);
      if (code >= 0x1000 && code <= 0x1002) {
        if (!g_target) g_target = HWND(static_cast<std::uint32_t>(wParam));
        g_pending.emplace_back(code, Word(bytes + 4));
        PostMessageA(hwnd, WM_ANSWER, 0, 0);
      }
    } else if (cds->cbData >= 16) {
      const std::uint32_t code = Word(bytes + 8);
      if (code >= 0x202 && code <= 0x204) {
        // Answered once this message has returned, as a tool's own send.
        if (!g_target) g_target = HWND(static_cast<std::uint32_t>(wParam));
        g_pending.emplace_back(code, Word(bytes + 12));
        PostMessageA(hwnd, WM_ANSWER, 0, 0);
      }
    }
    return TRUE;
  }
  if (msg == WM_ANSWER) {
    while (!g_pending.empty()) {
      const auto [code, request] = g_pending.front();
      g_pending.pop_front();
      g_chart ? ChartAnswer(code, request) : Answer(code, request);
    }
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

void RunCommand(const std::string& line) {
  const std::size_t blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  const std::string arg = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  char text[64];
  if (word == "find") {
    g_target = FindWindowA("Vantori IDE CLASS", nullptr);
    if (g_target)
      std::snprintf(text, sizeof text, "ide %08x", static_cast<unsigned>(g_target));
    else
      std::snprintf(text, sizeof text, "ide none");
    Say(text);
  } else if (word == "target") {
    g_target = HWND(static_cast<std::uint32_t>(std::strtoul(arg.c_str(), nullptr, 16)));
    Say("ok");
  } else if (word == "send" || word == "sendfile") {
    std::vector<std::uint8_t> packet;
    const bool ok = word == "send" ? toolpeer::ParsePacketText(arg, static_cast<std::uint32_t>(g_hwnd), packet)
                                   : toolpeer::ReadPacketFile(arg, static_cast<std::uint32_t>(g_hwnd), packet);
    if (!ok || packet.empty()) {
      Say("bad file");
      return;
    }
    Say("sent " + std::to_string(Send(packet)));
  } else if (word == "answer") {
    const std::size_t sp = arg.find(' ');
    const auto code = static_cast<std::uint32_t>(std::strtoul(arg.substr(0, sp).c_str(), nullptr, 0));
    const std::string value = sp == std::string::npos ? "0" : arg.substr(sp + 1);
    (g_chart ? g_chartAnswers : g_answers)[code] = value == "off" ? -1 : std::strtol(value.c_str(), nullptr, 0);
    Say("ok");
  } else if (word == "version") {
    (g_chart ? g_chartVersion : g_version) = Unescape(arg);
    Say("ok");
  } else if (word == "stall") {
    Say("stalled");
    g_peer.WaitRelease();
  } else if (word == "ping") {
    Say("pong");
  } else if (word == "exit") {
    DestroyWindow(g_hwnd);
    std::exit(0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--chart") == 0) {
    g_chart = true;
    --argc;
    ++argv;
  }
  if (argc < 2) return 64;
  WNDCLASSA wc{};
  wc.lpfnWndProc = PeerProc;
  wc.lpszClassName = argv[1];
  RegisterClassA(&wc);
  g_hwnd = CreateWindowExA(0, argv[1], argc > 2 ? argv[2] : "Tool", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND(),
                           HMENU(), HINSTANCE(), nullptr);
  if (!g_hwnd) return 1;
  char line[48];
  std::snprintf(line, sizeof line, "hwnd %08x", static_cast<unsigned>(g_hwnd));
  Say(line);
  return g_peer.Run(RunCommand);
}
