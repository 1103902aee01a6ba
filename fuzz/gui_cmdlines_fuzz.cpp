// The command lines of the GUI programs on arbitrary bytes, split as the
// programs split theirs: the first byte picks the program (the IDE host,
// the timeline programs, RecordLens), the rest is the line.  Every word
// either sets a switch or names the file; a switch of the host is found
// without case.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzworld.h"
#include "mfc/app.h"
#include "rllogic.h"
#include "timeline/commandline.h"
#include "win/process.h"
#include "win/text.h"
#include "zelt/zeltapp.h"

namespace {

CWinApp& Program() {
  static CWinApp* app = [] {
    (void)fuzz::world();
    return new CWinApp("Fuzz");
  }();
  return *app;
}

// The line as the program's start splits it.
void Parse(CCommandLineInfo& info, std::string line) {
  CWinApp& app = Program();
  app.m_lpCmdLine = line.data();
  app.ParseCommandLine(info);
  app.m_lpCmdLine = nullptr;
}

bool NamesAWord(const std::string& line, const CString& file) {
  if (file.IsEmpty()) return true;
  for (const std::string& word : zw::SplitCommandLine(line))
    if (word == static_cast<LPCSTR>(file)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 8192) return 0;
  const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  if (line.find('\0') != std::string::npos) return 0;  // a command line has no NUL
  switch (data[0] % 3) {
    case 0: {
      zelt::CZeltCommandLineInfo info;
      Parse(info, line);
      if (!NamesAWord(line, info.m_strFileName)) __builtin_trap();
      if (info.m_bExitAfterStart) {
        bool given = false;
        for (const std::string& word : zw::SplitCommandLine(line))
          given = given || ((word[0] == '/' || word[0] == '-') && _stricmp(word.c_str() + 1, "ExitAfterStart") == 0);
        if (!given) __builtin_trap();
      }
      break;
    }
    case 1: {
      timeline::CMyCommandLineInfo info;
      Parse(info, line);
      if (!NamesAWord(line, info.m_strFileName)) __builtin_trap();
      timeline::ShareFlag(info);
      break;
    }
    default: {
      recordlens::CRLCommandLineInfo info;
      Parse(info, line);
      break;
    }
  }
  return 0;
}
