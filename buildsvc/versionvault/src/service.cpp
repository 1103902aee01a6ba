// The version-control service: the file-list flows, the lock summary and
// the one-file and list queries over the archiver.
#include "kitbag/convert.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "vault.h"

namespace versionvault {

// Turns COM calls into archiver runs: a VARIANT of files becomes a StringList, a CCmdArc made for
// that call does the work, and answers go back as BSTRs or string arrays. Check-out, check-in and
// cancel share one flow that filters files by lock state before acting; the queries go straight to
// the archiver. The reader resolves references into its own copy, so the caller's VARIANT stays
// unchanged, and input that can't be copied or isn't an array gives an empty list.
StringList ListOf(const VARIANT& list) {
  StringList out;
  VARIANT copy;
  VariantInit(&copy);
  if (FAILED(VariantCopyInd(&copy, &list))) return out;
  CStringArray array;
  if ((copy.vt & VT_ARRAY) && copy.parray) SafeArrayToStringArray(&copy, array);
  VariantClear(&copy);
  for (INT_PTR i = 0; i < array.GetSize(); ++i) out.emplace_back(static_cast<const char*>(array.GetAt(i)));
  return out;
}

// Ownership of the new array passes to the target, whichever of the three forms the target has. An
// empty list still stores an array, with no elements.
void StoreList(VARIANT* target, const StringList& list) {
  if (!target) return;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(list.size()));
  for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
    BSTR text = zo::BstrFromAnsi(list[static_cast<size_t>(i)]);
    SafeArrayPutElement(array, &i, text);
    // SafeArrayPutElement stores its own copy of the string, so this one must be freed on each
    // pass.
    SysFreeString(text);
  }
  if ((target->vt & VT_BYREF) && (target->vt & VT_ARRAY) && target->pparray) {
    // The caller's array pointer is about to be overwritten, so the old array is destroyed first.
    if (*target->pparray) SafeArrayDestroy(*target->pparray);
    *target->pparray = array;
  } else if (target->vt == (VT_BYREF | VT_VARIANT) && target->pvarVal) {
    VariantClear(target->pvarVal);
    target->pvarVal->vt = VT_ARRAY | VT_BSTR;
    target->pvarVal->parray = array;
  } else {
    VariantClear(target);
    target->vt = VT_ARRAY | VT_BSTR;
    target->parray = array;
  }
}

namespace {

// The text a query of the archive tool answers for one file; S_FALSE when
// the query fails.
HRESULT AnswerOf(bool (CCmdArc::*query)(const std::string&, std::string&), BSTR file, BSTR* answer) {
  if (!answer) return E_POINTER;
  *answer = nullptr;
  CCmdArc arc;
  std::string text;
  if (!(arc.*query)(AnsiOf(file), text)) return S_FALSE;
  *answer = zo::BstrFromAnsi(text);
  return S_OK;
}

enum class Flow { kCheckOut, kCheckIn, kCancel };

// Check-out takes the files nobody has locked, the others those locked.
bool RunFlow(const StringList& files, Flow flow) {
  if (files.empty()) return true;
  CCmdArc arc;
  arc.LoadCommands();
  StringList kept;
  for (const std::string& file : files) {
    std::string lock;
    if (!arc.QueryLockName(file, lock)) {
      ShowArchiveError(LastArchiveError(), 0x30);
      return false;
    }
    // Keeps a file when both sides agree. With an empty lock, check-out compares true with true
    // and keeps it, while check-in compares true with false and drops it; a non-empty lock
    // reverses both results.
    if (lock.empty() == (flow == Flow::kCheckOut)) kept.push_back(file);
  }
  for (const std::string& file : kept) {
    const bool done = flow == Flow::kCheckOut  ? arc.CheckOutFile(file)
                      : flow == Flow::kCheckIn ? arc.CheckInFile(file)
                                               : arc.CancelCheckOutFile(file);
    // Only the answer No ends the run early, and files already handled stay handled. After any
    // other answer the loop goes on, and the flow still returns true.
    if (!done && ShowArchiveError(LastArchiveError(), 0x34) == IDNO) return false;
  }
  return true;
}

}  // namespace

HRESULT CService::ShowSettings() {
  ShowSettingsSheet();
  return S_OK;
}

HRESULT CService::CheckOut(VARIANT files) { return RunFlow(ListOf(files), Flow::kCheckOut) ? S_OK : S_FALSE; }

HRESULT CService::CheckIn(VARIANT files) {
  if (RunFlow(ListOf(files), Flow::kCheckIn)) return S_OK;
  ShowArchiveError(LastArchiveError(), 0x30);
  return S_FALSE;
}

HRESULT CService::CancelCheckOut(VARIANT files) {
  if (RunFlow(ListOf(files), Flow::kCancel)) return S_OK;
  ShowArchiveError(LastArchiveError(), 0x30);
  return S_FALSE;
}

// The state is 0 when no listed file yields an archive path, 1 when the project has no archive
// path, otherwise a bit set: 2 for an unlocked file seen, 4 for a locked one.
HRESULT CService::GetLockSummary(BSTR project, VARIANT files, LONG* state) {
  if (!state) return E_POINTER;
  *state = 0;
  const StringList list = ListOf(files);
  if (list.empty()) return S_OK;
  CCmdArc arc;
  const std::string name = AnsiOf(project);
  arc.SetProject(name);
  std::string archive;
  ReadArchivePath(name, archive);
  if (archive.empty()) {
    *state = 1;
    return S_OK;
  }
  arc.LoadCommands();
  // Paired with RestoreFolder below; the early returns all come before this point.
  arc.EnterProjectFolder();
  for (const std::string& file : list) {
    std::string path;
    if (!arc.QueryArchivePath(file, path)) continue;
    std::string lock;
    arc.QueryLockName(path, lock);
    *state |= lock.empty() ? 2 : 4;
    // 6 is 2 | 4: both kinds were found and further files can't change the result. Leaving by
    // break, not return, keeps the folder restore.
    if (*state == 6) break;
  }
  arc.RestoreFolder();
  return S_OK;
}

HRESULT CService::GetFileInfo(BSTR file, BSTR* answer) { return AnswerOf(&CCmdArc::QueryArchivePath, file, answer); }

HRESULT CService::QueryFileStatus(BSTR file, BSTR* answer) { return AnswerOf(&CCmdArc::QueryLockName, file, answer); }

HRESULT CService::GetFilesInfo(VARIANT files, VARIANT* lines) {
  CCmdArc arc;
  StringList out;
  if (!arc.QueryArchivePathList(ListOf(files), out)) return S_FALSE;
  // Only a result of more than two lines loses its first two: five lines become three, while two
  // stay as they are.
  if (out.size() > 2) out.erase(out.begin(), out.begin() + 2);
  StoreList(lines, out);
  return S_OK;
}

HRESULT CService::QueryFolderStatus(BSTR folder, VARIANT* lines) {
  CCmdArc arc;
  StringList out;
  if (!arc.QueryFolderLockNames(AnsiOf(folder), out)) return S_FALSE;
  StoreList(lines, out);
  return S_OK;
}

}  // namespace versionvault
