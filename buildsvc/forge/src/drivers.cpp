// The compiler driver libraries of the CPU families, called in the
// engine's own process.
#include <cstdio>
#include <cstring>

#include "engine.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/clock.h"
#include "win/env.h"
#include "win/error.h"

namespace forge {

namespace {

using Shape3 = int (*)(char**, int, const char*, const char*, const char*, LONG);
using Shape1 = int (*)(char**, int, const char*, const char*, const char*, LONG, int);
using Shape2 = int (*)(char**, int, const char*, const char*, const char*, const char*, LONG, int);

// One row for each pairing of a driver command with a CPU family. The first seven members are
// fixed table data, while the folders, module and entry are filled by BindDrivers and cleared by
// ReleaseDrivers. kind selects the signature that entry is cast to: 3 is Shape3, 1 is Shape1,
// anything else Shape2.
struct Family {
  int kind;
  LONG code;
  const char* family;
  const char* homeVar;
  const char* familyHomeVar;
  const char* command;
  const char* library;
  std::string toolHome, familyHome, libraryPath;
  HMODULE module = nullptr;
  void* entry = nullptr;
};

// Row order matters, since RunDriver takes the first row that fits. qrdriveKavelc stands in two
// rows: without a CPU macro it gets Kavel/C, and only CPU=Kavel/C1 reaches the second. The table
// belongs to the process, not to a Run, so it relies on Forge letting one call in at a time.
Family g_families[] = {
    {1, 0x10001, "Quor", "QRHOME", "QRHOMEQuorI", "qrdriveQuorI", "qrpassrunQuorI.DLL", {}, {}, {}},
    {2, 0x10001, "Quor", "QRHOMEQuorI", "QRHOMEQuorIP", "qrdriveQuorIP", "qrpassrunQuorIP.DLL", {}, {}, {}},
    {3, 0x10002, "Vorn", "QRHOME", "QRHOMEVorn", "qrdrive", "qrpassrun.DLL", {}, {}, {}},
    {3, 0x10003, "Kavel/C", "QRHOME", "QRHOMEKavelC", "qrdriveKavelc", "qrpassrunKavelC.DLL", {}, {}, {}},
    {3, 0x10003, "Kavel/C1", "QRHOME", "QRHOMEKavelC", "qrdriveKavelc", "qrpassrunKavelC.DLL", {}, {}, {}},
    {3, 0x10004, "Kavel/X", "QRHOME", "QRHOMEKavelX", "qrdriveKavelx", "qrpassrunKavelX.DLL", {}, {}, {}},
    {3, 0x10005, "Kavel", "QRHOME", "QRHOMEKavel", "qrdriveKavel", "qrpassrunKavel.DLL", {}, {}, {}},
    {1, 0x10006, "QuorA", "QRHOME", "QRHOMEQuorA", "qrdriveQuor", "qrpassrunQuorA.DLL", {}, {}, {}},
};

const char kBuilderKey[] = "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder\\";

// builderKey: whether the key of the families opens (none of its keys does
// without it).
std::string homeFolder(const Family& f, const char* variable, bool builderKey) {
  // The row "Vorn" with the variable QRHOME gives a key ending in "Builder\Vorn\QRHOME"; the
  // folder is that key's value "file0".
  std::string key = std::string(kBuilderKey) + f.family + "\\" + variable;
  std::string folder;
  HKEY h;
  if (builderKey && RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) == ERROR_SUCCESS) {
    // A registry string may be stored without its ending zero. The zeroed buffer is one byte
    // larger than the size passed in, so the text always ends inside it; a value over 260 bytes
    // fails the query and leaves the folder empty.
    char buf[261] = {};
    DWORD size = 260, type = 0;
    if (RegQueryValueExA(h, "file0", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
      folder.assign(buf, strnlen(buf, 260));
    RegCloseKey(h);
  }
  // Callers append "\bin\" themselves, so "C:\qr\" has to become "C:\qr".
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  DebugOut(std::string("qrpassrun_get_path_by_regstry (") + f.family + "," + variable + "," + f.library + "," + folder +
           ")\n");
  return folder;
}

std::string envText(const char* name) {
  char buf[4096];
  // For a value that does not fit, the call answers the size it needs, so n reaches sizeof buf or
  // more. Unset and too long both come back as an empty string.
  DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

const std::string* cpuMacro(Run& run) {
  // Looks at the outermost level even during a nested make, so a CPU macro given to the nested
  // command line or set in a makefile does not choose the driver. An empty value counts as none.
  const Macro* m = run.levels[0].cmdMacros.find("CPU");
  return m && !m->value.empty() ? &m->value : nullptr;
}

}  // namespace

bool IsDriverName(const std::string& word) {
  // Compares the whole word, so "qrdrive.exe" does not match; compileKindName cuts the extension
  // before asking. qrdriveTesk has no row in g_families and ends in RunDriver as a command that
  // could not be started.
  for (const char* n : {"qrdriveQuorI", "qrdrive", "qrdriveTesk", "qrdriveKavelx", "qrdriveKavelc", "qrdriveKavel",
                        "qrdriveQuor", "qrdriveQuorIP"})
    if (EqualNoCase(word, n)) return true;
  return false;
}

void BindDrivers(Run&) {
  DWORD started = GetTickCount();
  HKEY builder;
  // sizeof counts the ending zero, so taking off 2 drops both it and the last backslash.
  const std::string builderKey(kBuilderKey, sizeof kBuilderKey - 2);
  // One look at the common parent key spares two failing lookups per row when it is missing.
  const bool any = RegOpenKeyExA(HKEY_CURRENT_USER, builderKey.c_str(), 0, KEY_READ, &builder) == ERROR_SUCCESS;
  if (any) RegCloseKey(builder);
  for (Family& f : g_families) {
    f.toolHome = homeFolder(f, f.homeVar, any);
    f.familyHome = homeFolder(f, f.familyHomeVar, any);
    // Without a family home there is no library to look for.
    if (f.familyHome.empty()) continue;
    f.libraryPath = f.familyHome + "\\bin\\" + f.library;
    f.module = LoadLibraryA(f.libraryPath.c_str());
    // When the library does not load or lacks this export, entry stays null and RunDriver starts
    // the command as a child process instead.
    if (f.module) f.entry = reinterpret_cast<void*>(GetProcAddress(f.module, "ExecLangModule"));
  }
  DWORD ms = GetTickCount() - started;
  char buf[64];
  std::snprintf(buf, sizeof buf, "qrpassrun_init = %u.%03u\n", ms / 1000, ms % 1000);
  DebugOut(buf);
}

void ReleaseDrivers() {
  for (Family& f : g_families) {
    // BindDrivers skips a family without a home and does not touch its module or entry, so both
    // must be null again before the next call binds.
    if (f.module) FreeLibrary(f.module);
    f.module = nullptr;
    f.entry = nullptr;
    f.toolHome.clear();
    f.familyHome.clear();
    f.libraryPath.clear();
  }
}

// Answers 0 or -1. The command must have a first word, as runForgeCommand checks before calling;
// the argument list is built from the word after it.
int RunDriver(Run& run, const std::string& command) {
  std::vector<std::string> words = Words(command, true);
  std::vector<std::string> args(words.begin() + 1, words.end());
  bool link = false;
  // Follows the same rule as producesProgram: "-ox.abs", "-o x.abs" and "-o x.abf" link, while
  // "-ox.abf" alone is a compile step.
  for (std::size_t i = 0; i < args.size() && !link; ++i) {
    if (args[i].compare(0, 2, "-o") != 0) continue;
    if (args[i].find(".abs") != std::string::npos) link = true;
    if (i + 1 < args.size() &&
        (args[i + 1].find(".abs") != std::string::npos || args[i + 1].find(".abf") != std::string::npos))
      link = true;
  }
  Status(run, link ? FORGE_TOOL_BEGIN : FORGE_COMPILE_BEGIN);
  // Has to follow the status call above, which opens the capture files again. The driver gets file
  // B by its path, and the engine's handle shares the file with nobody.
  if (run.capture[1]) CloseHandle(run.capture[1]);
  run.capture[1] = nullptr;
  DeleteFileA(run.capturePath[1].c_str());

  const std::string* cpu = cpuMacro(run);
  Family* row = nullptr;
  for (Family& f : g_families) {
    if (!EqualNoCase(words[0], f.command)) continue;
    if (cpu && !EqualNoCase(*cpu, f.family)) continue;
    row = &f;
    break;
  }
  int result = 1;
  // Makes RunCommandLine report message 400 for the command.
  if (!row) run.failure = Run::Failure::NotStarted;
  if (row && row->entry) {
    Trace(run, "TMP = (" + envText("TMP") + ")");
    Trace(run, "getenv = (" + envText(row->homeVar) + ")");
    Trace(run, std::string(row->homeVar) + " = (" + envText(row->homeVar) + ")");
    Trace(run, std::string(row->familyHomeVar) + " = (" + envText(row->familyHomeVar) + ")");
    char cur[4096];
    DWORD n = GetCurrentDirectoryA(sizeof cur, cur);
    Trace(run, "GetCurrentDirectory = (" + std::string(cur, n < sizeof cur ? n : 0) + ")");
    Trace(run, "driver arg = (" + row->familyHome + ")");
    // The pointers lead into args, which must stay unchanged until the driver returns. argc counts
    // neither the command word nor the closing null.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const char* messages = run.capturePath[1].c_str();
    int argc = static_cast<int>(args.size());
    if (row->kind == 3)
      result = reinterpret_cast<Shape3>(row->entry)(argv.data(), argc, messages, nullptr, row->familyHome.c_str(),
                                                    row->code);
    else if (row->kind == 1)
      result = reinterpret_cast<Shape1>(row->entry)(argv.data(), argc, messages, nullptr, row->familyHome.c_str(),
                                                    row->code, 0);
    else
      result = reinterpret_cast<Shape2>(row->entry)(argv.data(), argc, messages, nullptr, row->toolHome.c_str(),
                                                    row->familyHome.c_str(), row->code, 0);
    // 4 is treated as success, so the step ends with an OK status.
    if (result == 4) result = 0;
    // The driver wrote capture file B anew; the engine's own lines follow it.
    ReopenCapture(run, 1, true);
    // Comes after the reopening because it reads the size of file B through the new handle: a
    // driver that wrote messages there is not reported a second time.
    if (result != 0) NoteProgramFailed(run, static_cast<DWORD>(result));
  } else {
    if (row) {
      // report is false because the begin status is already sent and the end status follows below.
      // A child that could not be started answers -1, which becomes 1 here.
      result = RunChildProcess(run, command, link ? Kind::Link : Kind::Compile, 0, false);
      if (result < 0) result = 1;
    }
    ReopenCapture(run, 1, true);
  }
  // Without status calls the default 1 counts as agreement. With them, an answer other than 1
  // fails the command although the driver succeeded.
  if (result == 0) return Status(run, link ? FORGE_TOOL_OK : FORGE_COMPILE_OK, 1) == 1 ? 0 : -1;
  // A negative driver result is a failure too, never "done".
  Status(run, link ? FORGE_TOOL_FAILED : FORGE_COMPILE_FAILED);
  return -1;
}

}  // namespace forge
