/*
 * Reads every task of the kernel into a text of one line each and writes that text to a file when
 * a script calls CoreDump. CoreDumpText does the reading and formatting; CoreDump opens the file
 * only once the whole text is there, so a failed read leaves an older dump untouched.
 */
#include "coredump.h"

#include <cstdio>

#include "kernelcodes.h"
#include "oleaut/dispkit.h"
#include "osnames.h"
#include "ossrv.h"
#include "shell.h"
#include "ufilebasic.h"

namespace osmo {

ZO_LIST_DISPATCH_TABLE(ICoreDump, ZELT_OSMOVIEW_COREDUMP_MEMBERS)

bool CoreDumpText(std::string& text) {
  text.clear();
  COSsrv* kernel = Shell().kernel;
  if (!kernel) return false;
  CArray<DWORD, DWORD> ids;
  const int result = kernel->GetObjectIds(kTypeTask, ids);
  // Only these two results stop the dump; with no ids the loop does nothing and the empty text
  // counts as success.
  if (result == kNoHostMemory || result == kReadFailed) return false;
  for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
    CInfoTask task;
    kernel->ReadTask(ids[i], task);
    std::string name;
    // One nameless task fails the whole dump with earlier lines already in text, so callers must
    // go by the result.
    if (NameManager().GetName(ids[i], kTypeTask, name) != 0 || name.empty()) return false;
    char line[512];
    const char* wait = WaitCauseToText(task);
    std::string object = " ";
    if (task.waitObject != 0) object = " " + std::to_string(static_cast<long>(task.waitObject));
    // The second hex value is the stack in use: top 0x2000 and pointer 0x1F80 give 0x80.
    std::snprintf(line, sizeof line, "%s %ld %ld %s 0x%lX 0x%lX 0x%lX %ld %ld %s", name.c_str(),
                  static_cast<long>(ids[i]), static_cast<long>(task.currentPriority), TaskStateToText(task),
                  static_cast<unsigned long>(static_cast<DWORD>(task.stackTop)),
                  static_cast<unsigned long>(static_cast<DWORD>(task.stackTop) - task.stackPointer),
                  static_cast<unsigned long>(task.startAddress), static_cast<long>(task.suspendCount),
                  static_cast<long>(task.wakeupCount), wait ? wait : "");
    text += line + object + "\n";
  }
  return true;
}

HRESULT CCoreDump::CoreDump() {
  std::string text;
  if (!CoreDumpText(text)) return S_FALSE;
  // "OsmoDATA.txt" in the current folder, replaced whole (a read-only one
  // too); a write that fails is answered, not hidden.
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  CUFileBasic file("OsmoDATA.txt", folder);
  return file.WriteAll(text.c_str()) == 0 ? S_OK : E_FAIL;
}

}  // namespace osmo
