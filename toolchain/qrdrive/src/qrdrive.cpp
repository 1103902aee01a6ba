#include "qrdrive/qrdrive.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "qrpassrun/qrpassrun.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/interrupt.h"
#include "win/atomicfile.h"
#include "win/env.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/module.h"
#include "win/pathmap.h"

namespace qrdrive {

namespace {

constexpr LONG kFamilyCode = 0x10002;

std::optional<std::string> envValue(const char* name) {
  auto v = zw::GetEnv(name);
  if (!v || v->empty()) return std::nullopt;
  return v;
}

// The message file: a new work file "TC......" in TMP, or in the current
// folder, held open (and so marked as in use) for the whole run.  The run's
// intermediates are its companions ("TA......", "TB......" of the same six
// characters): after a killed run the next one removes all of them.
bool makeMessageFile(std::string& name, HANDLE& held) {
  std::string folder = envValue("TMP").value_or(".");
  if (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
  if (zw::CreateWorkFile(folder, "TC", "", &name, &held, {"TA", "TB"})) return true;
  held = INVALID_HANDLE_VALUE;
  name = folder + (folder.find('/') != std::string::npos ? "/" : "\\") + "TCXXXXXX";
  return false;
}

}  // namespace

std::string RunTreeHome(const std::string& programPath) {
  std::size_t file = programPath.find_last_of("\\/");
  if (file == std::string::npos || file == 0) return {};
  std::size_t folder = programPath.find_last_of("\\/", file - 1);
  if (folder == std::string::npos) return {};
  // A folder in a drive's or the file system's root: the root itself.
  if (folder == 0 || programPath[folder - 1] == ':') return programPath.substr(0, folder + 1);
  return programPath.substr(0, folder);
}

Links LibraryLinks() { return Links{&GetDriverVersion, &ExecLangModule}; }

int ExitStatus(int result) {
  if (result == 0) return 0;
  return result > 0 && result < 256 ? result : 255;
}

int Main(int argc, char** argv, std::FILE* out, std::FILE* err, const Links& links) {
  const char* version = links.version ? links.version() : nullptr;
  if (!version || std::strtod(version, nullptr) < 1.6) {
    std::fputs("qrdrive-Fatal-101 : DLL version mismatch\n", err);
    return 1;
  }
  std::vector<char*> words;
  std::string messageFile, messageNative;
  HANDLE held = INVALID_HANDLE_VALUE;
  int crashSlot = -1;
  try {
    for (int i = 1; i < argc; ++i) words.push_back(argv[i]);
    words.push_back(nullptr);
    // Made and registered with the ending signals held back, so that none finds it unregistered.
    tc::InterruptHold hold;
    if (!makeMessageFile(messageFile, held)) {
      std::fprintf(err, "qrdrive-Fatal-20 : Can't open \"%s\"\n", messageFile.c_str());
      return 2;
    }
    messageNative = zw::ToNative(messageFile);
    tc::SetInterruptFile(0, messageNative.c_str());
    crashSlot = tc::AddCrashFile(messageNative.c_str());
  } catch (const std::bad_alloc&) {
    std::fputs("qrdrive-Fatal-104 : Out of memory\n", out);
    return 2;
  }
  // The run tree is the installation: without QRHOME its home is the
  // folder above the one that holds this program, links resolved.
  auto home = envValue("QRHOME");
  if (!home) {
    std::string runTree = RunTreeHome(zw::ModuleFileName(zw::ProgramModule()));
    if (!runTree.empty()) home = runTree;
  }
  auto familyHome = envValue("QRHOMEVorn");
  int result = links.exec(words.data(), argc > 0 ? argc - 1 : 0, messageFile.c_str(), home ? home->c_str() : nullptr,
                          familyHome ? familyHome->c_str() : nullptr, kFamilyCode);
  std::string bytes;
  if (zw::ReadWholeFile(zw::ToNative(messageFile), bytes)) {
    std::string text = zw::FromCrLf(bytes);
    std::fwrite(text.data(), 1, text.size(), err);
    std::fflush(err);
  }
  DeleteFileA(messageFile.c_str());
  CloseHandle(held);
  tc::SetInterruptFile(0, nullptr);
  tc::DropCrashFile(crashSlot);
  return ExitStatus(result);
}

}  // namespace qrdrive
