// Process-wide state, the reader lock and the shared helpers.
#include "symstore/module.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "dbglock/debuggerlock.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "res/res.h"
#include "symstore/checksum.h"
#include "symstore/evalobjects.h"
#include "symstore/evalview.h"
#include "symstore/messages.h"
#include "symstore/omfobject.h"
#include "symstore/picdialogs.h"
#include "symstore/picpid.h"
#include "symstore/scriptfiles.h"
#include "symstore/services.h"
#include "ui/queue.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"

namespace symstore {
namespace {

// One instance holds everything the module shares. The raw interface pointers each own one
// reference, which TermModule gives back. The reader changes only between LockReader and
// UnlockReader; it is atomic so that CurrentReader can fetch it without the lock.
struct ModuleState {
  std::atomic<Omf*> reader{nullptr};
  std::unique_ptr<std::recursive_mutex> lock;
  std::mutex lockGuard;  // creation and destruction of the reader lock
  NewOmfFunction newOmf = nullptr;
  // Must match the reader that is loaded: ReleaseReader frees the old reader through it, so it may
  // change only after the old reader is gone.
  DeleteOmfFunction deleteOmf = nullptr;
  HMODULE module = nullptr;
  HMODULE resources = nullptr;
  CString readerFolder;
  IDispatch* host = nullptr;
  IOmf* omf = nullptr;
  IDispatch* objectFile = nullptr;
  IDispatch* memoryFile = nullptr;
  IDispatch* picPid = nullptr;
  IDispatch* evaluate = nullptr;
  IDispatch* evaluation = nullptr;
  IDispatch* checkSum = nullptr;
  std::atomic<int> floatDisplay{1};
};

ModuleState& State() {
  static ModuleState s;
  return s;
}

std::recursive_mutex* ReaderLock() {
  // The guard covers the fetch of the pointer, not its use, so no thread may hold or wait for the
  // reader lock when TermModule destroys it.
  std::lock_guard g(State().lockGuard);
  return State().lock.get();
}

}  // namespace

// Takes no lock. The pointer stays good only while the caller holds the reader lock, because
// ReleaseReader on another thread deletes the object.
Omf* CurrentReader() { return State().reader.load(); }

void SetModuleInstance(HMODULE module) { State().module = module; }
HMODULE ModuleInstance() { return State().module; }

// Null is stored as an empty folder, which makes ReaderFolder derive one from the module's own
// path.
void SetReaderFolder(const char* folder) { State().readerFolder = folder ? folder : ""; }

// A folder that was set wins. Otherwise a module at C:\App\Bin\x.dll gives C:\App\Bin\, then
// C:\App\Bin\..\Lib\, and GetFullPathNameA folds that to C:\App\Lib\.
CString ReaderFolder() {
  CString folder = State().readerFolder;
  if (folder.IsEmpty()) {
    char path[MAX_PATH] = {};
    if (State().module && GetModuleFileNameA(State().module, path, MAX_PATH)) {
      folder = path;
      const int cut = folder.ReverseFind('\\');
      folder = cut >= 0 ? folder.Left(cut + 1) : CString();
      folder += "..\\Lib\\";
      char full[MAX_PATH] = {};
      if (GetFullPathNameA(folder, MAX_PATH, full, nullptr)) folder = full;
    }
  }
  // Callers can append a file name directly. An empty folder stays empty, since adding the
  // separator would turn it into the root of the current drive.
  if (!folder.IsEmpty() && folder.Right(1) != "\\" && folder.Right(1) != "/") folder += "\\";
  return folder;
}

void SetResourceModule(HMODULE module) { State().resources = module; }
HMODULE ResourceModule() { return State().resources; }

// Empty when no resource module is set or the id has no string; LoadStringA cuts a text longer
// than 511 characters to fit the buffer.
CString LoadResourceText(UINT id) {
  CString text;
  if (!State().resources) return text;
  char buffer[512] = {};
  if (LoadStringA(State().resources, id, buffer, sizeof buffer) > 0) text = buffer;
  return text;
}

void SetHostApplication(IDispatch* application) {
  ModuleState& s = State();
  // The new reference is taken before the old one is dropped, so setting the same object again
  // cannot destroy it in between.
  if (application) application->AddRef();
  IDispatch* old = s.host;
  s.host = application;
  if (old) old->Release();
}

IDispatch* HostApplication() { return State().host; }

// The shared objects are handed out without AddRef. They are null before InitModule and after
// TermModule, and a caller that keeps one must take its own reference.
IOmf* SharedOmf() { return State().omf; }
IDispatch* SharedObjectFile() { return State().objectFile; }
IDispatch* SharedMemoryFile() { return State().memoryFile; }
IDispatch* SharedPicPid() { return State().picPid; }
IDispatch* SharedEvaluate() { return State().evaluate; }
IDispatch* SharedEvaluation() { return State().evaluation; }
IDispatch* SharedCheckSum() { return State().checkSum; }

// Returns 1 when everything is up and 0 at the first object that cannot be made. Objects made
// before the failure stay, and the null tests let a second call make just the missing ones.
int InitModule() {
  // Of the shared objects only those whose classes exist are made; the
  // others come with their classes.
  if (!State().omf && FAILED(COmf::CreateComObject(nullptr, IID_IOmf, reinterpret_cast<void**>(&State().omf))))
    return 0;
  if (!State().objectFile &&
      FAILED(CObjectFile::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&State().objectFile))))
    return 0;
  if (!State().memoryFile &&
      FAILED(CMemoryFile::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&State().memoryFile))))
    return 0;
  if (!State().picPid &&
      FAILED(CPicPid::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&State().picPid))))
    return 0;
  if (!State().evaluate &&
      FAILED(CEvaluate::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&State().evaluate))))
    return 0;
  if (!State().evaluation &&
      FAILED(CEvaluation::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&State().evaluation))))
    return 0;
  if (!State().checkSum) {
    // Runs only when the object is about to be made, so a repeated InitModule keeps the current
    // checksum settings.
    ResetCheckSumSettings();
    if (FAILED(CCheckSum::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&State().checkSum))))
      return 0;
  }
  SetOverloadChooser(&ChooseOverloadInDialog);
  StartErrorThread();
  {
    std::lock_guard g(State().lockGuard);
    // An existing lock is kept, because another thread may be holding it when InitModule runs
    // again.
    if (!State().lock) State().lock = std::make_unique<std::recursive_mutex>();
  }
  CreateBuiltinTypes();
  ResetImageTable();
  State().floatDisplay = 1;
  return 1;
}

void TermModule() {
  // The reader goes first, while its lock and its delete function are still there.
  ReleaseReader();
  if (IOmf* omf = State().omf) {
    // The shared pointer is cleared before Release, so code that runs during the destruction finds
    // null and not a dying object. The loop below does the same.
    State().omf = nullptr;
    omf->Release();
  }
  for (IDispatch** shared : {&State().objectFile, &State().memoryFile, &State().picPid, &State().evaluate,
                             &State().evaluation, &State().checkSum}) {
    if (IDispatch* object = *shared) {
      *shared = nullptr;
      object->Release();
    }
  }
  SetHostApplication(nullptr);
  StopErrorThread();
  {
    std::lock_guard g(State().lockGuard);
    State().lock.reset();
  }
  FreeBuiltinTypes();
  DeleteAllImages();
}

// The reader's lock is taken under the debugger lock: a step worker holds
// that one when it reaches the reader, so a thread that held the reader's
// first and then asked the debugger for its state would wait for it
// forever.  A holder of the reader lets the debugger lock go around a wait
// for another thread (a notice it sends to the UI thread): while the reader
// is busy, the thread that wants it lets the debugger lock go too and
// answers what is sent to it, so that such a holder goes on.
void LockReader() {
  zdbg::LockDebugger();
  std::recursive_mutex* l = ReaderLock();
  // Without a reader lock the debugger lock alone is held. UnlockReader tests for the same null,
  // so the pair still balances.
  if (!l) return;
  // The mutex is recursive, so a thread that already holds the reader can get it again;
  // ReleaseReader may therefore be called inside a LockReader section.
  while (!l->try_lock()) {
    zdbg::DebuggerLockReleased released;
    // Waits at most 2 ms, and less when a sent message arrives. PeekMessageA then delivers sent
    // messages as a side effect, while PM_NOREMOVE leaves the queued ones in place.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_SENDMESSAGE);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

void UnlockReader() {
  if (auto* l = ReaderLock()) l->unlock();
  zdbg::UnlockDebugger();
}

void ReleaseReader() {
  LockReader();
  // The pointer is swapped out before the deletion, so CurrentReader cannot hand out an object
  // that is being destroyed.
  Omf* old = State().reader.exchange(nullptr);
  if (old && State().deleteOmf) State().deleteOmf(old);
  UnlockReader();
}

// The earlier reader is released in any case. The result is 0 when no module is set,
// BindReaderExports has not supplied NewOmf, or that function returns null.
int CreateReader() {
  ReleaseReader();
  LockReader();
  Omf* made = nullptr;
  if (State().module && State().newOmf) made = State().newOmf(State().module);
  State().reader = made;
  UnlockReader();
  return made != nullptr ? 1 : 0;
}

void AdoptReader(Omf* reader, DeleteOmfFunction deleter) {
  // Must come before the new deleter is stored: the old reader has to be freed by the function
  // that belongs to it. The module owns the new reader from here on.
  ReleaseReader();
  LockReader();
  State().deleteOmf = deleter;
  State().reader = reader;
  UnlockReader();
}

int IsReaderLoaded() {
  Omf* r = CurrentReader();
  return r && r->IsLoaded() ? 1 : 0;
}

int BindReaderExports(HMODULE library) {
  if (!library) {
    // Never keep entry points into a library that is gone.
    State().newOmf = nullptr;
    State().deleteOmf = nullptr;
    return 0;
  }
  State().newOmf = reinterpret_cast<NewOmfFunction>(GetProcAddress(library, "NewOmf"));
  State().deleteOmf = reinterpret_cast<DeleteOmfFunction>(GetProcAddress(library, "DeleteOmf"));
  return State().newOmf && State().deleteOmf ? 1 : 0;
}

int IsAbsolutePath(const char* path) {
  if (!path) return 0;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // Only the letter and colon count, so "C:a.obj" passes, as does "\\server\share"; "\dir\a.obj"
  // does not. The tests stop at the terminator of a short string.
  if (letter(path[0]) && path[1] == ':') return 1;
  return path[0] == '\\' && path[1] == '\\' ? 1 : 0;
}

int GetFileExtension(const char* path, CString& extension) {
  extension.Empty();
  if (!path) return 0;
  const CString p(path);
  const int dot = p.ReverseFind('.');
  const int slash = std::max(p.ReverseFind('\\'), p.ReverseFind('/'));
  // A dot before the last separator belongs to a folder: "C:\a.b\file" has no extension, while
  // "a.tar.gz" gives ".gz" with its dot.
  if (dot < 0 || dot < slash) return 0;
  extension = p.Mid(dot);
  return 1;
}

namespace {
bool OpensForReading(const CString& path) {
  // Sharing both read and write lets a file pass that another program has open for writing. A
  // folder fails, since CreateFileA opens one only with a special flag.
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool TryFolder(const CString& folder, const char* name, CString& fullPath) {
  if (folder.IsEmpty()) return false;
  CString joined = folder + "\\" + name;
  char full[MAX_PATH] = {};
  const DWORD n = GetFullPathNameA(joined, MAX_PATH, full, nullptr);
  // A result of MAX_PATH or more is the size needed, which means that the buffer holds no path.
  if (n == 0 || n >= MAX_PATH) return false;
  if (!OpensForReading(full)) return false;
  fullPath = full;
  return true;
}
}  // namespace

// An absolute name is tested and returned as given. A relative one is tried in the project folder,
// then in the work folder; the output is empty when nothing opens.
int ResolveFilePath(const char* name, CString& fullPath) {
  fullPath.Empty();
  if (!name || !*name) return 0;
  if (IsAbsolutePath(name)) {
    if (!OpensForReading(name)) return 0;
    fullPath = name;
    return 1;
  }
  CString project, work;
  HostProjectFolders(project, work);
  if (TryFolder(project, name, fullPath)) return 1;
  if (TryFolder(work, name, fullPath)) return 1;
  return 0;
}

int BstrToText(BSTR text, CString& out) {
  out = zo::AnsiFromBstr(text).c_str();
  return out.IsEmpty() ? 0 : 1;
}

int GetFloatDisplaySetting() {
  const int v = State().floatDisplay;
  return v >= 1 && v <= 3 ? v : -1;
}

void SetFloatDisplaySetting(int value) { State().floatDisplay = value >= 1 && value <= 3 ? value : -1; }

// The VariantField readers return 0 for success and 1 for a wrong type, the reverse of the path
// helpers above. The type must match exactly: a VT_I2 holding 5 is refused and the value is
// zeroed.
int VariantFieldI4(const VARIANT& v, std::int32_t& value) {
  value = 0;
  if (v.vt != VT_I4) return 1;
  value = v.lVal;
  return 0;
}

int VariantFieldUI4(const VARIANT& v, std::uint32_t& value) {
  value = 0;
  if (v.vt != VT_UI4) return 1;
  value = v.ulVal;
  return 0;
}

int VariantFieldBstr(const VARIANT& v, CString& value) {
  value.Empty();
  if (v.vt != VT_BSTR) return 1;
  value = zo::AnsiFromBstr(v.bstrVal).c_str();
  return 0;
}

// The MakeVariant helpers clear the old content first, so the variant must be initialised before
// the call.
void MakeVariantI4(VARIANT& v, std::int32_t value) {
  VariantClear(&v);
  v.vt = VT_I4;
  v.lVal = value;
}

void MakeVariantUI4(VARIANT& v, std::uint32_t value) {
  VariantClear(&v);
  v.vt = VT_UI4;
  v.ulVal = value;
}

void MakeVariantI2(VARIANT& v, std::int16_t value) {
  VariantClear(&v);
  v.vt = VT_I2;
  v.iVal = value;
}

void MakeVariantUI2(VARIANT& v, std::uint16_t value) {
  VariantClear(&v);
  v.vt = VT_UI2;
  v.uiVal = value;
}

void MakeVariantBstr(VARIANT& v, const char* value) {
  VariantClear(&v);
  v.vt = VT_BSTR;
  v.bstrVal = zo::BstrFromAnsi(value ? value : "");
}

namespace {
template <class T, class Put>
int ArrayToList(const VARIANT& v, VARTYPE element, Put put) {
  // Success is 0. A scalar, another element type or an empty array gives 1, and an element that
  // fails midway leaves the earlier ones in the list.
  if (v.vt != (VT_ARRAY | element) || !v.parray) return 1;
  LONG lo = 0, hi = -1;
  if (FAILED(SafeArrayGetLBound(v.parray, 1, &lo)) || FAILED(SafeArrayGetUBound(v.parray, 1, &hi))) return 1;
  if (hi < lo) return 1;
  for (LONG i = lo; i <= hi; ++i) {
    T item{};
    if (FAILED(SafeArrayGetElement(v.parray, &i, &item))) return 1;
    put(item);
  }
  return 0;
}
}  // namespace

int VariantToStringList(const VARIANT& v, CStringArray& list) {
  list.RemoveAll();
  // SafeArrayGetElement allocates a new copy of each string, so every element is passed on to
  // TakeText and not just read.
  return ArrayToList<BSTR>(v, VT_BSTR, [&](BSTR b) { list.Add(CString(zo::TakeText(b))); });
}

int VariantToDWordList(const VARIANT& v, CDWordArray& list) {
  list.RemoveAll();
  return ArrayToList<LONG>(v, VT_I4, [&](LONG l) { list.Add(static_cast<DWORD>(l)); });
}

int VariantToByteList(const VARIANT& v, CByteArray& list) {
  list.RemoveAll();
  return ArrayToList<BYTE>(v, VT_UI1, [&](BYTE b) { list.Add(b); });
}

int StringListToVariant(const CStringArray& list, VARIANT& v) {
  VariantClear(&v);
  // An empty list leaves the variant VT_EMPTY and returns 1, so callers see "nothing" and not an
  // array of length zero.
  if (list.GetSize() == 0) return 1;
  SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(list.GetSize()));
  if (!a) return 1;
  for (LONG i = 0; i < static_cast<LONG>(list.GetSize()); ++i) {
    BSTR b = zo::BstrFromAnsi(static_cast<const char*>(list[i]));
    SafeArrayPutElement(a, &i, b);
    // SafeArrayPutElement stores its own copy of the string, so this one must be freed.
    SysFreeString(b);
  }
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = a;
  return 0;
}

int DWordListToVariant(const CDWordArray& list, VARIANT& v) {
  VariantClear(&v);
  if (list.GetSize() == 0) return 1;
  SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(list.GetSize()));
  if (!a) return 1;
  for (LONG i = 0; i < static_cast<LONG>(list.GetSize()); ++i) {
    // Only the type changes, not the bits: 0xFFFFFFFF travels as -1, and VariantToDWordList turns
    // it back.
    LONG value = static_cast<LONG>(list[i]);
    SafeArrayPutElement(a, &i, &value);
  }
  v.vt = VT_ARRAY | VT_I4;
  v.parray = a;
  return 0;
}

}  // namespace symstore
