// The Omf object: options, loading and saving.
#include "symstore/omfobject.h"
#include "symstore/optiondialogs.h"

#include <algorithm>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "shell/waitcursor.h"
#include "symbols/memimage.h"
#include "symstore/memfile.h"
#include "symstore/messages.h"
#include "symstore/module.h"
#include "symstore/progress.h"
#include "symstore/savedialog.h"
#include "symstore/services.h"
#include "ui/msgbox.h"
#include "win/registry.h"

namespace symstore {
namespace {

constexpr int kOutputLog = kOutputWindow | kMessageLog;
constexpr int kOutputAll = kOutputWindow | kMessageBox | kMessageLog;

bool IsMemoryExtension(const char* path) { return MemoryFileFormatCode(path) != 0; }

bool IsObjectExtension(const char* path) {
  CString ext;
  return GetFileExtension(path, ext) && ext.CompareNoCase(".abs") == 0;
}

HRESULT ToValue(const VARIANT& v, std::uint32_t& out) {
  std::int32_t value = 0;
  const HRESULT hr = VariantToLong(v, value);
  if (hr == S_OK) out = static_cast<std::uint32_t>(value);
  return hr;
}

HRESULT PutUI4(VARIANT* out, std::uint32_t value) {
  if (!out) return E_POINTER;
  VariantInit(out);
  out->vt = VT_UI4;
  out->ulVal = value;
  return S_OK;
}

void Notify(long id, const CString* path) {
  if (path) {
    CComVariant first(static_cast<const char*>(*path));
    RaiseHostNotification(id, &first, nullptr, 0);
  } else {
    RaiseHostNotification(id, nullptr, nullptr, 0);
  }
}

DWORD RegistryDword(const char* name, bool* present) {
  *present = false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\SymStore\\", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return 0;
  DWORD type = 0, value = 0, size = sizeof value;
  const bool ok =
      RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
      type == REG_DWORD;
  RegCloseKey(key);
  *present = ok;
  return ok ? value : 0;
}

// The image's target: the debugger through the host services.
class DebuggerTarget : public ImageTarget {
 public:
  DWORD TargetWrite(DWORD address, int length, const BYTE* bytes, int width) override {
    return symstore::TargetWrite(address, length, bytes, width);
  }
  DWORD GetTargetMaxAddress() override { return symstore::GetTargetMaxAddress(); }
  int ReportMessage(DWORD group, DWORD number, LPCSTR text1, LPCSTR text2, int flags) override {
    return symstore::ReportMessage(group, number, text1, text2, flags);
  }
};

}  // namespace

// A new instance sees the program that is loaded; only the instance that
// loaded it takes it away when it goes.
COmf::COmf() {
  if (HostApplication()) ResetOptions();
}

COmf::~COmf() {
  if (m_ownsProgram) Reset();
}

void COmf::ResetOptions() {
  m_fileKind = -1;
  m_objectUpper = GetTargetMaxAddress();
  m_objectLower = 0;
  m_loadMode = 3;
  m_optionsGiven = 1;
  m_memoryEnd = m_objectUpper;
  m_memoryStart = 0;
  m_memoryOffset = 0;
  m_saveStart = 0;
  m_saveSize = 0;
  m_saveOutput = 0;
  m_saveOptionsSet = 0;
  m_useOutputAddress = 0;
  m_objectFile.Empty();
  m_memoryFile.Empty();
  m_saveFile.Empty();
}

void COmf::Reset() {
  EmptyNameCaches();
  if (HostApplication()) ResetOptions();
  ReleaseReader();
  FreeReaderLibrary();
  m_ownsProgram = 0;
  m_picBase = 0;
  m_picBaseSet = 0;
}

HRESULT COmf::PutObjectUpperAddress(VARIANT value) { return ToValue(value, m_objectUpper); }
HRESULT COmf::GetObjectUpperAddress(VARIANT* value) { return PutUI4(value, m_objectUpper); }
HRESULT COmf::PutObjectLowerAddress(VARIANT value) { return ToValue(value, m_objectLower); }
HRESULT COmf::GetObjectLowerAddress(VARIANT* value) { return PutUI4(value, m_objectLower); }

HRESULT COmf::PutObjectLoadMode(LONG value) {
  m_loadMode = value;
  return S_OK;
}

HRESULT COmf::GetObjectLoadMode(LONG* value) {
  if (!value) return E_POINTER;
  *value = m_loadMode;
  return S_OK;
}

HRESULT COmf::PutObjectLoadFlag(VARIANT_BOOL flag) {
  if (flag == VARIANT_TRUE)
    m_loadMode |= 0x100;
  else
    m_loadMode &= ~0x100;
  return S_OK;
}

HRESULT COmf::GetObjectLoadFlag(VARIANT_BOOL* flag) {
  if (!flag) return E_POINTER;
  *flag = (m_loadMode & 0x100) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT COmf::PutFileName(BSTR name) {
  CString path;
  if (!BstrToText(name, path)) {
    m_objectFile.Empty();
    m_memoryFile.Empty();
    m_fileKind = -1;
    return S_OK;
  }
  if (IsObjectExtension(path)) {
    m_objectFile = path;
    m_fileKind = 0;
    return S_OK;
  }
  if (IsMemoryExtension(path)) {
    m_memoryFile = path;
    m_fileKind = 1;
    return S_OK;
  }
  return S_FALSE;
}

HRESULT COmf::GetFileName(BSTR* text) {
  if (!text) return E_POINTER;
  const CString& name = m_fileKind == 0 ? m_objectFile : m_fileKind == 1 ? m_memoryFile : CString();
  *text = zo::BstrFromAnsi(static_cast<const char*>(name));
  return S_OK;
}

HRESULT COmf::PutMemoryEndAddress(VARIANT value) { return ToValue(value, m_memoryEnd) == S_OK ? S_OK : S_FALSE; }
HRESULT COmf::GetMemoryEndAddress(VARIANT* value) { return PutUI4(value, m_memoryEnd); }
HRESULT COmf::PutMemoryStartAddress(VARIANT value) { return ToValue(value, m_memoryStart) == S_OK ? S_OK : S_FALSE; }
HRESULT COmf::GetMemoryStartAddress(VARIANT* value) { return PutUI4(value, m_memoryStart); }

HRESULT COmf::PutMemoryOffset(VARIANT value) {
  std::uint32_t v = 0;
  if (ToValue(value, v) != S_OK) return S_FALSE;
  m_memoryOffset = static_cast<std::int32_t>(v);
  return S_OK;
}

HRESULT COmf::GetMemoryOffset(VARIANT* value) { return PutUI4(value, static_cast<std::uint32_t>(m_memoryOffset)); }
HRESULT COmf::PutSaveStartAddress(VARIANT value) { return ToValue(value, m_saveStart) == S_OK ? S_OK : S_FALSE; }
HRESULT COmf::GetSaveStartAddress(VARIANT* value) { return PutUI4(value, m_saveStart); }
HRESULT COmf::PutSaveSize(VARIANT value) { return ToValue(value, m_saveSize) == S_OK ? S_OK : S_FALSE; }
HRESULT COmf::GetSaveSize(VARIANT* value) { return PutUI4(value, m_saveSize); }

HRESULT COmf::PutSaveOutputAddress(VARIANT value) {
  if (ToValue(value, m_saveOutput) != S_OK) return S_FALSE;
  m_useOutputAddress = 1;
  return S_OK;
}

HRESULT COmf::GetSaveOutputAddress(VARIANT* value) { return PutUI4(value, m_saveOutput); }

HRESULT COmf::LoadFile(BSTR path, LONG a, LONG b, LONG c, LONG d) {
  CString name;
  BstrToText(path, name);
  if (IsObjectExtension(name)) {
    m_objectFile = name;
    m_objectUpper = static_cast<std::uint32_t>(a);
    m_objectLower = static_cast<std::uint32_t>(b);
    m_loadMode = c;
    m_optionsGiven = 1;
    return LoadObjectFile() ? S_OK : S_FALSE;
  }
  if (IsMemoryExtension(name)) {
    m_memoryFile = name;
    m_memoryEnd = static_cast<std::uint32_t>(a);
    m_memoryStart = static_cast<std::uint32_t>(b);
    m_memoryOffset = d;
    return LoadMemoryFile() ? S_OK : S_FALSE;
  }
  return S_FALSE;
}

HRESULT COmf::Load(BSTR path) {
  CString name;
  BstrToText(path, name);
  if (IsObjectExtension(name)) {
    m_objectFile = name;
    return LoadObjectFile() ? S_OK : S_FALSE;
  }
  if (IsMemoryExtension(name)) {
    m_memoryFile = name;
    return LoadMemoryFile() ? S_OK : S_FALSE;
  }
  ReportMessage(0x6D00, 0xAD, name, nullptr, kOutputAll);
  return S_FALSE;
}

HRESULT COmf::SaveMemoryFile(BSTR path, LONG start, LONG size, LONG outputAddress) {
  BstrToText(path, m_saveFile);
  m_saveStart = static_cast<std::uint32_t>(start);
  m_saveSize = static_cast<std::uint32_t>(size);
  m_saveOutput = static_cast<std::uint32_t>(outputAddress);
  m_saveOptionsSet = 1;
  return SaveFile() ? S_OK : S_FALSE;
}

HRESULT COmf::Save(BSTR path) {
  BstrToText(path, m_saveFile);
  return SaveFile() ? S_OK : S_FALSE;
}

HRESULT COmf::Reserved1() { return S_FALSE; }

HRESULT COmf::PutAccessWidth(LONG value) {
  m_accessWidth = value;
  return S_OK;
}

HRESULT COmf::GetAccessWidth(LONG* value) {
  if (!value) return E_POINTER;
  *value = m_accessWidth;
  return S_OK;
}

// The save options are asked by a dialog that the add-in binds; without it
// a save needs its options set first.
namespace {
INT_PTR RunSaveDialog(COmf& omf, bool copyAlways);
}  // namespace

HRESULT COmf::PrepareSave(BSTR path) {
  CString name;
  BstrToText(path, name);
  if (!IsMemoryExtension(name)) return S_FALSE;
  if (m_saveOptionsSet) return S_OK;
  if (RunSaveDialog(*this, false) == IDOK) return S_OK;
  m_saveOptionsSet = 0;
  return S_FALSE;
}

int COmf::LoadObjectFile() {
  EmptyNameCaches();
  DeleteImage(0);
  m_fileKind = 0;
  CString path;
  if (!ResolveFilePath(m_objectFile, path)) {
    ReportMessage(0x6000, 0xA1, m_objectFile, m_objectFile, kOutputAll);
    return 0;
  }
  if (!IsObjectExtension(path)) {
    ReportMessage(0x6000, 0xAD, m_objectFile, nullptr, kOutputAll);
    return 0;
  }
  const std::uint32_t lower = std::min(m_objectLower, m_objectUpper);
  const std::uint32_t upper = std::max(m_objectLower, m_objectUpper);
  if (!IsWriteRangeAligned(lower, upper, m_accessWidth)) {
    ReportMessage(0x6B00, 0xAC, nullptr, nullptr, kOutputLog);
    return 0;
  }
  if (!IsTargetConnected()) {
    ReportMessage(0x6600, 0xAA, m_objectFile, nullptr, kOutputAll);
    return 0;
  }
  if (IsTargetRunning() && !IsMaskConnected() && m_loadMode != 1) {
    ReportMessage(0x6600, 0x2C, m_objectFile, nullptr, kOutputAll);
    return 0;
  }
  zsh::BeginWaitCursor();
  Notify(kNotifyLoadStart, &path);
  int result = 0;
  if (!LoadReaderLibrary(path) || !CreateReader()) {
    Notify(kNotifyLoadFailed, nullptr);
  } else {
    m_ownsProgram = 1;
    result = RunReader();
    if (result) {
      CSymStoreAreaPtrArray areas;
      Omf* reader = CurrentReader();
      LockReader();
      const int got = reader ? reader->GetMemoryAreas(areas) : 0;
      if (got) {
        DeleteImage(0);
        GetImage(0)->CopyAreas(areas);
        GetImage(0)->m_path = path;  // the writing's progress names the program
      }
      UnlockReader();
      if (!got) {
        result = 0;
      } else {
        Notify(kNotifyLoadImageReady, &path);
        if (m_loadMode & 2) result = WriteImage(m_objectLower, m_objectUpper, 0);
      }
    }
    Notify(result ? kNotifyLoadEnd : kNotifyLoadFailed, nullptr);
  }
  if (!result) ReleaseReader();
  zsh::EndWaitCursor();
  return result;
}

int COmf::RunReader() {
  Omf* reader = CurrentReader();
  if (!reader || m_objectFile.IsEmpty()) return 0;
  CString path;
  ResolveFilePath(m_objectFile, path);
  LoadParameters params;
  params.path = path;
  params.mode = m_loadMode;
  params.errorThread = GetErrorThreadId();
  params.bigEndian = IsTargetBigEndian();
  bool present = false;
  params.dumpLevel = static_cast<std::int32_t>(RegistryDword("SymStoreDebugDumpLevel", &present));
  const DWORD saving = RegistryDword("MemorySavingMode", &present);
  params.memorySaving = present && saving != 0 ? 1 : 0;
  reader->SetLoadParameters(params);
  ReportMessage(0x0C00, 0, path, nullptr, kOutputWindow);
  const int answer = RunProgressJob(kJobReadObject, reader, [reader] { return reader->Reload(); });
  if (answer == 1) {
    if ((m_loadMode & 1) && !reader->IsLoaded()) {
      if (IsScriptRunning()) {
        // The script goes on; its output tells why nothing can be debugged.
        ReportMessage(0x2400, 0, nullptr, nullptr, kOutputWindow);
        return 1;
      }
      return MessageBoxA(zui::QuestionOwner(), LoadResourceText(13489), nullptr, MB_YESNO | MB_ICONWARNING) == IDYES
                 ? 1
                 : 0;
    }
    return 1;
  }
  if (answer == 2) ReportMessage(0x0F00, 0, nullptr, nullptr, kOutputWindow);
  return 0;
}

int COmf::LoadMemoryFile() {
  DeleteImage(0);
  m_fileKind = 1;
  CString path;
  if (!ResolveFilePath(m_memoryFile, path)) {
    ReportMessage(0x6100, 0xA1, m_memoryFile, m_memoryFile, kOutputAll);
    return 0;
  }
  if (!IsMemoryExtension(path)) {
    ReportMessage(0x6100, 0xAD, m_memoryFile, nullptr, kOutputAll);
    return 0;
  }
  if (!IsWriteRangeAligned(m_memoryStart, m_memoryEnd, m_accessWidth, m_memoryOffset)) {
    ReportMessage(0x6B00, 0xAC, nullptr, nullptr, kOutputLog);
    return 0;
  }
  if (!IsTargetConnected()) {
    ReportMessage(0x6700, 0xAA, m_memoryFile, nullptr, kOutputAll);
    return 0;
  }
  if (IsTargetRunning()) {
    ReportMessage(0x6700, 0x2C, m_memoryFile, nullptr, kOutputAll);
    return 0;
  }
  zsh::BeginWaitCursor();
  Notify(kNotifyMemFileLoadStart, &path);
  Mem mem;
  mem.m_path = path;
  ReportMessage(0x0D00, 0, path, nullptr, kOutputWindow);
  const int answer = RunProgressJob(kJobReadMemoryFile, &mem, [&mem] { return mem.ReadQuiet(0); });
  int result = 0;
  if (answer == 2) ReportMessage(0x0F00, 0, nullptr, nullptr, kOutputWindow);
  if (answer == 1) {
    if (mem.m_areas.GetSize() > 0) {
      DeleteImage(0);
      GetImage(0)->CopyAreas(mem.m_areas);
      GetImage(0)->m_path = path;
      Notify(kNotifyLoadImageReady, &path);
      result = WriteImage(m_memoryStart, m_memoryEnd, m_memoryOffset);
    }
    Notify(kNotifyMemFileLoadEnd, nullptr);
  }
  zsh::EndWaitCursor();
  return result;
}

int COmf::WriteImage(std::uint32_t first, std::uint32_t second, std::int32_t offset) {
  CSymStoreAreaManager* image = GetImage(0);
  if (!image) return 0;
  DebuggerTarget target;
  image->SetTarget(&target);
  image->SetWriteOptions(std::min(first, second), std::max(first, second), offset, m_accessWidth);
  ReportMessage(0x1000, 0, nullptr, nullptr, kOutputWindow);
  const int answer = RunProgressJob(kJobWriteImage, image, [image] { return image->WriteImageToTarget(); });
  image->SetTarget(nullptr);
  if (answer == 1) {
    ReportMessage(0x1400, 0, nullptr, nullptr, kOutputWindow);
    return 1;
  }
  if (answer == 2) ReportMessage(0x0F00, 0, nullptr, nullptr, kOutputWindow);
  return 0;
}

int COmf::SaveFile() {
  CString path = m_saveFile;
  if (!path.IsEmpty() && !IsAbsolutePath(path) && path.Left(1) != "\\") {
    CString project, work;
    HostProjectFolders(project, work);
    path = project + "\\" + path;
  }
  CString ext;
  if (!GetFileExtension(path, ext)) path += ".S32";
  if (!IsMemoryExtension(path)) {
    ReportMessage(0x6200, 0xAD, path, nullptr, kOutputAll);
    return 0;
  }
  m_saveFile = path;
  const int code = MemoryFileFormatCode(path);
  const std::uint32_t fileAddress = m_useOutputAddress ? m_saveOutput : m_saveStart;
  const std::uint64_t size = m_saveSize == 0 ? 0x100000000ull : m_saveSize;
  if (!FitsMemoryFileFormat(code, fileAddress, size)) {
    CString range;
    FormatAddressRange(fileAddress, static_cast<DWORD>(fileAddress + size - 1), range);
    ReportMessage(0x6200, 0x91, path, range, kOutputAll);
    return 0;
  }
  if (!IsTargetConnected()) {
    ReportMessage(0x6800, 0xAA, path, nullptr, kOutputAll);
    return 0;
  }
  if (IsTargetRunning()) {
    ReportMessage(0x6800, 0x2C, path, nullptr, kOutputAll);
    return 0;
  }
  zsh::BeginWaitCursor();
  Notify(kNotifyMemFileSaveStart, nullptr);
  int result = 0;
  if (!path.IsEmpty() && m_saveOptionsSet) {
    Mem mem;
    mem.SetSaveOptions(path, m_saveStart, size, fileAddress);
    ReportMessage(0x0E00, 0, path, nullptr, kOutputWindow);
    const std::uint32_t start = m_saveStart;
    const int answer = RunProgressJob(kJobWriteMemoryFile, &mem, [&mem, &path, start, size, fileAddress] {
      return mem.Write(path, start, size, fileAddress, 4);
    });
    if (answer == 1) result = 1;
    if (answer == 2) ReportMessage(0x0F00, 0, nullptr, nullptr, kOutputWindow);
  }
  Notify(kNotifyMemFileSaveEnd, nullptr);
  zsh::EndWaitCursor();
  return result;
}

HRESULT COmf::LoadMemoryImage(BSTR path, LONG* image) {
  if (!image) return E_POINTER;
  CString name, full;
  BstrToText(path, name);
  if (!ResolveFilePath(name, full) || !IsMemoryExtension(full)) return S_FALSE;
  DWORD handle = 0;
  // The same file loaded twice gets an image of its own.
  for (int n = 0; !CreateNamedImage(n ? full + "|" + std::to_string(n).c_str() : full, &handle); ++n) {
  }
  *image = static_cast<LONG>(handle);
  Mem mem;
  mem.m_path = full;
  if (!mem.ReadQuiet(1)) return S_FALSE;
  CSymStoreAreaManager* target = GetImage(handle);
  if (!target) return S_FALSE;
  target->CopyAreas(mem.m_areas);
  return S_OK;
}

HRESULT COmf::ReleaseMemoryImage(LONG image) {
  DeleteImage(static_cast<DWORD>(image));
  return S_OK;
}

HRESULT COmf::GetMemoryImageBytes(LONG image, LONG address, LONG length, LONG, LONG* start, LONG* count,
                                  VARIANT* bytes) {
  CSymStoreAreaManager* m = GetImage(static_cast<DWORD>(image));
  if (!m || !start || !count || !bytes) return S_FALSE;
  const auto a = static_cast<std::uint32_t>(address);
  const auto n = static_cast<std::uint32_t>(length);
  CSymStoreArea* area = m->FindArea(a);
  if (!area) {
    for (INT_PTR i = 0; i < m->m_areas.GetSize() && !area; ++i) {
      CSymStoreArea* candidate = m->m_areas.GetAt(i);
      if (candidate && candidate->m_inUse && candidate->m_start > a && std::uint64_t{a} + n - 1 >= candidate->m_start)
        area = candidate;
    }
  }
  DWORD first = a, size = n;
  if (!area || n == 0 || !area->Clip(first, size)) return S_FALSE;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, size);
  if (!array) return E_OUTOFMEMORY;
  DWORD at = first;
  LONG index = 0;
  while (at < first + size || (size && at == first)) {
    CSymStorePage* page = area->FindPage(at);
    if (!page) {
      SafeArrayDestroy(array);
      return S_FALSE;
    }
    BYTE chunk[CSymStorePage::kSize];
    DWORD from = at;
    int want = static_cast<int>(std::min<std::uint64_t>(std::uint64_t{first} + size - at, CSymStorePage::kSize));
    if (!page->ReadData(from, want, chunk) || want <= 0) {
      SafeArrayDestroy(array);
      return S_FALSE;
    }
    for (int k = 0; k < want; ++k, ++index) SafeArrayPutElement(array, &index, &chunk[k]);
    at += static_cast<DWORD>(want);
    if (static_cast<DWORD>(index) >= size) break;
  }
  VariantClear(bytes);
  bytes->vt = VT_ARRAY | VT_UI1;
  bytes->parray = array;
  *start = static_cast<LONG>(first);
  *count = static_cast<LONG>(size);
  return S_OK;
}

// Members of the lists and look-ups, the dialogs and position-independent
// code come with the model objects and the add-in's dialogs.
namespace {

// The load dialog of a file kind: fields(dialog, omf, pass) pairs each
// dialog value with its option; the options go in, and come back on OK.
template <class Dialog, class Fields>
INT_PTR RunLoadDialog(COmf& omf, Fields fields) {
  Dialog dialog;
  fields(dialog, omf, [](auto& shown, const auto& option) { shown = option; });
  const INT_PTR answer = dialog.DoModal();
  if (answer == IDOK) fields(dialog, omf, [](const auto& shown, auto& option) { option = shown; });
  return answer;
}

INT_PTR RunObjectLoadDialog(COmf& omf) {
  return RunLoadDialog<CLoadObjectFileConfigDialog>(omf, [](auto& dialog, COmf& o, auto pass) {
    pass(dialog.m_upper, o.m_objectUpper);
    pass(dialog.m_lower, o.m_objectLower);
    pass(dialog.m_mode, o.m_loadMode);
    pass(dialog.m_width, o.m_accessWidth);
  });
}

INT_PTR RunMemoryLoadDialog(COmf& omf) {
  return RunLoadDialog<CLoadMemoryFileConfigDialog>(omf, [](auto& dialog, COmf& o, auto pass) {
    pass(dialog.m_end, o.m_memoryEnd);
    pass(dialog.m_start, o.m_memoryStart);
    pass(dialog.m_offset, o.m_memoryOffset);
    pass(dialog.m_width, o.m_accessWidth);
  });
}

// The save options dialog, filled from the stored options when they are
// set (else empty); with copyAlways its values come back also on Cancel.
INT_PTR RunSaveDialog(COmf& omf, bool copyAlways) {
  CSaveMemoryFileConfigDialog dialog;
  if (omf.m_saveOptionsSet == 1) {
    dialog.m_start = omf.m_saveStart;
    dialog.m_size = omf.m_saveSize;
    dialog.m_end = omf.m_saveStart + omf.m_saveSize - 1;
    dialog.m_output = omf.m_saveOutput;
    dialog.m_set = true;
    dialog.m_useOutput = omf.m_useOutputAddress != 0;
  } else {
    dialog.m_start = dialog.m_end = dialog.m_size = dialog.m_output = 0;
  }
  const INT_PTR answer = dialog.DoModal();
  if (answer == IDOK || (copyAlways && answer == IDCANCEL)) {
    omf.m_saveStart = dialog.m_start;
    omf.m_saveSize = dialog.m_size;
    omf.m_saveOutput = dialog.m_output;
    omf.m_saveOptionsSet = dialog.m_set ? 1 : 0;
    omf.m_useOutputAddress = dialog.m_useOutput ? 1 : 0;
  }
  return answer;
}

}  // namespace

HRESULT COmf::ShowOptionsDialog(VARIANT_BOOL forLoad, BSTR fileType) {
  CString type;
  BstrToText(fileType, type);
  if (type.IsEmpty()) return S_FALSE;
  if (type == LoadResourceText(13400)) {
    if (forLoad == VARIANT_TRUE) RunObjectLoadDialog(*this);
    return S_OK;
  }
  for (UINT id : {13403u, 13404u, 13416u, 13417u, 13424u, 13418u, 13419u, 13420u}) {
    if (type != LoadResourceText(id)) continue;
    if (forLoad == VARIANT_TRUE)
      RunMemoryLoadDialog(*this);
    else
      RunSaveDialog(*this, true);
    return S_OK;
  }
  return S_FALSE;
}

HRESULT COmf::ShowLoadOptionsDialog(BSTR path) {
  CString name;
  BstrToText(path, name);
  if (IsObjectExtension(name)) return RunObjectLoadDialog(*this) == IDOK ? S_OK : S_FALSE;
  if (IsMemoryExtension(name)) return RunMemoryLoadDialog(*this) == IDOK ? S_OK : S_FALSE;
  return S_FALSE;
}

}  // namespace symstore
