// The exported entry points.  Each call has its own run state, created at
// the start and released on every return.
#include <new>

#include "qrpassrun/qrpassrun.h"
#include "run.h"
#include "win/file.h"
#include "win/kobject.h"
#include "win/text.h"

namespace {

void setUp(qrpassrun::Run& run, char** argv, int argc, const char* home, const char* familyHome) {
  run.home = home && *home ? home : "";
  run.familyHome = familyHome && *familyHome ? familyHome : "";
  run.argv.assign(1, std::string());
  for (int i = 0; argv && i < argc; ++i) run.argv.emplace_back(argv[i] ? argv[i] : "");
}

}  // namespace

extern "C" int ExecLangModule(char** argv, int argc, const char* messageFile, const char* home, const char* familyHome,
                              LONG familyCode) {
  (void)familyCode;  // one family: the code does not change what the call does
  if (!messageFile) return 2;
  try {
    qrpassrun::Run run;
    HANDLE file = CreateFileA(messageFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    run.messageFile = file;
    run.messageName = messageFile;
    int result;
    try {
      setUp(run, argv, argc, home, familyHome);
      result = qrpassrun::DoRun(run);
    } catch (const std::bad_alloc&) {
      result = qrpassrun::Report(run, qrpassrun::kNoMemory, std::nullopt);
    }
    CloseHandle(file);
    return result;
  } catch (...) {
    return 2;
  }
}

extern "C" int CheckOption(char** argv, int argc, const char* home, const char* familyHome, BSTR* message,
                           LONG familyCode) {
  (void)familyCode;
  if (message) *message = nullptr;
  try {
    qrpassrun::Run run;
    run.check = true;
    try {
      setUp(run, argv, argc, home, familyHome);
    } catch (const std::bad_alloc&) {
      return qrpassrun::kNoMemory;
    }
    int result = qrpassrun::DoRun(run);
    if (result == 0) return 0;
    if (message && run.lastSubject) *message = SysAllocString(zw::ToWide(*run.lastSubject).c_str());
    return run.lastCode ? run.lastCode : result;
  } catch (...) {
    return 2;
  }
}

extern "C" const char* GetDriverVersion() { return qrpassrun::kDriverVersion; }
