// A stand-in log viewer for the link's tests, built on rllink: it takes the
// link from its start line, writes one line per message it gets to the file
// named by SIMFRONT_FAKEVIEWER_LOG, and after the first message (Load)
// sends the bytes listed in SIMFRONT_FAKEVIEWER_SEND ("33,42").  It answers
// Quit with 3 and ends, unless SIMFRONT_FAKEVIEWER_IGNORE_QUIT is set.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "rllink/rllink.h"
#include "win/file.h"
#include "win/mapping.h"
#include "win/process.h"

namespace {

FILE* g_log = nullptr;

void Line(const std::string& text) {
  if (!g_log) return;
  std::fprintf(g_log, "%s\n", text.c_str());
  std::fflush(g_log);
}

std::string Describe(const rllink::Message& m) {
  std::ostringstream s;
  switch (m.command) {
    case rllink::kGo:
      return "go";
    case rllink::kStop:
      return "stop";
    case rllink::kQuit:
      return "quit";
    case rllink::kLoad:
      return "load";
    case rllink::kVariableEnd:
      return "variableend";
    case rllink::kRegVar:
      s << "regvar " << m.variable.id << " " << m.variable.name << "/" << m.variable.function << "/" << m.variable.file;
      return s.str();
    case rllink::kSetMapInfo:
      s << "setmapinfo " << m.map.area << " " << int(m.map.attribute) << " " << int(m.map.counterSize) << " "
        << m.map.start << " " << m.map.size;
      return s.str();
    case rllink::kClsMapInfo:
      return "clsmapinfo " + std::to_string(m.value);
    case rllink::kEndian:
      return "endian " + std::to_string(m.value);
    case rllink::kDelVar:
      return "delvar " + std::to_string(m.variable.id);
    default:
      return "?";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) line += (i ? " " : "") + std::string(argv[i]);
  if (const char* log = std::getenv("SIMFRONT_FAKEVIEWER_LOG")) g_log = std::fopen(log, "a");
  Line("pid " + std::to_string(getpid()));
  std::optional<rllink::IpcHandles> h = rllink::ParseCommandLine(line);
  if (!h) {
    Line("bad start line");
    return 2;
  }
  HANDLE commands = zw::InheritedHandle(h->commandRead), replies = zw::InheritedHandle(h->replyWrite);
  HANDLE execution = zw::InheritedHandle(h->executionLog);
  if (auto* image = static_cast<const char*>(MapViewOfFile(execution, FILE_MAP_READ, 0, 0, 0)))
    Line("execution log " + std::string(image, 6));
  const bool ignoreQuit = std::getenv("SIMFRONT_FAKEVIEWER_IGNORE_QUIT") != nullptr;
  std::vector<std::uint8_t> script;
  if (const char* send = std::getenv("SIMFRONT_FAKEVIEWER_SEND")) {
    std::stringstream s(send);
    for (std::string item; std::getline(s, item, ',');)
      if (!item.empty()) script.push_back(static_cast<std::uint8_t>(std::atoi(item.c_str())));
  }

  std::vector<std::uint8_t> pending;
  bool sentScript = false;
  for (;;) {
    std::uint8_t buffer[512];
    DWORD got = 0;
    if (!ReadFile(commands, buffer, sizeof buffer, &got, nullptr) || got == 0) {
      Line("end of pipe");
      return 0;
    }
    pending.insert(pending.end(), buffer, buffer + got);
    for (;;) {
      rllink::Message m;
      std::size_t used = 0;
      rllink::DecodeResult r = rllink::Decode(pending.data(), pending.size(), m, used);
      if (r == rllink::DecodeResult::kNeedMore) break;
      if (r == rllink::DecodeResult::kBad) {
        Line("bad message");
        return 3;
      }
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
      Line(Describe(m));
      DWORD written = 0;
      if (!sentScript) {
        sentScript = true;
        if (!script.empty()) WriteFile(replies, script.data(), static_cast<DWORD>(script.size()), &written, nullptr);
      }
      if (m.command == rllink::kQuit && !ignoreQuit) {
        const std::uint8_t end = rllink::kEndLink;
        WriteFile(replies, &end, 1, &written, nullptr);
        return 0;
      }
    }
  }
}
