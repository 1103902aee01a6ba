// The choice of the reader library by the processor tag of an object
// module, its version test, loading and freeing.
#include <cstring>
#include <vector>

#include "mfc/exception.h"
#include "mfc/file.h"
#include "symstore/messages.h"
#include "symstore/module.h"
#include "toolchain/bytereader.h"
#include "ui/msgbox.h"
#include "win/version.h"

namespace symstore {
namespace {

// The object readers' tags, and the tags our linker writes (its output is
// what the readers must read).
const ReaderRow kReaderRows[] = {
    {1, 0x02, "DKavelC", "ObjReadKavelC.dll"},  {1, 0x20, "DVorn", "ObjReadVorn.dll"},
    {1, 0x40, "DQuorI", "ObjReadQuor.dll"},     {1, 0x41, "DQuorIP", "ObjReadQuor.dll"},
    {1, 0x42, "QuorA", "ObjReadQuor.dll"},      {1, 0x03, "DKavel", "ObjReadKavelC.dll"},
    {1, 0x04, "DKavelEX", "ObjReadKavelC.dll"}, {1, 0x43, "Quor1", "ObjReadQuor.dll"},
    {1, 0x44, "Quor2", "ObjReadQuor.dll"},
};

struct LoadedLibrary {
  HMODULE handle = nullptr;
  CString name;
};

LoadedLibrary& Loaded() {
  static LoadedLibrary l;
  return l;
}

constexpr std::size_t kHeadSize = 256;

// The first bytes of a file; reading past them gives 0xFF.
class HeadSource : public tc::ieee::ByteSource {
 public:
  explicit HeadSource(const std::uint8_t* bytes) : bytes_(bytes) {}
  int get() override { return pos_ < kHeadSize ? bytes_[pos_++] : 0xFF; }

 private:
  const std::uint8_t* bytes_;
  std::size_t pos_ = 0;
};

bool ReadHead(const char* path, std::uint8_t* head) {
  std::memset(head, 0, kHeadSize);
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
  try {
    file.Read(head, kHeadSize);
  } catch (CException* e) {
    e->Delete();
  }
  file.Close();
  return true;
}

// The processor tag of a module header: the name after the module-begin
// byte; an unknown length form gives no tag.
bool ReadProcessorTag(const std::uint8_t* head, std::string& tag) {
  tag.clear();
  if (head[0] != 0xE0) return false;
  const std::uint8_t length = head[1];
  if ((length >= 0x85 && length <= 0xDD) || length >= 0xE0) return false;
  HeadSource source(head);
  tc::ieee::ByteReader reader(&source);
  reader.setReaderForms(true);
  try {
    reader.readByte();
    return reader.readLongName(tag);
  } catch (const tc::ieee::ReadError&) {
    return false;
  }
}

}  // namespace

const ReaderRow* ReaderTable(int* count) {
  if (count) *count = static_cast<int>(sizeof kReaderRows / sizeof kReaderRows[0]);
  return kReaderRows;
}

int ReaderLibraryForFile(const char* path, CString& library) {
  library.Empty();
  CString extension;
  if (!GetFileExtension(path, extension)) return 0;
  if (extension.CompareNoCase(".h16") == 0 || extension.CompareNoCase(".h20") == 0 ||
      extension.CompareNoCase(".h32") == 0 || extension.CompareNoCase(".s16") == 0 ||
      extension.CompareNoCase(".s24") == 0 || extension.CompareNoCase(".s32") == 0)
    return 1;
  if (extension.CompareNoCase(".abs") != 0) return 0;
  std::uint8_t head[kHeadSize];
  if (!ReadHead(path, head)) return 0;
  std::string tag;
  if (!ReadProcessorTag(head, tag) || tag.empty()) return 0;
  int code = -1;
  for (const ReaderRow& row : kReaderRows)
    if (tag == row.tag) code = row.code;
  if (code < 0) return 0;
  for (const ReaderRow& row : kReaderRows)
    if (row.kind == 1 && row.code == code) library = row.library;
  return library.IsEmpty() ? 0 : 1;
}

// Passes a product version above the required one: a higher most
// significant word, or the same one with a least significant word at least
// the required one.
int CheckReaderVersion(const char* path, DWORD requiredHigh, DWORD requiredLow) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return 0;
  DWORD high = 0x10000, low = 1;
  std::vector<unsigned char> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (GetFileVersionInfoA(path, handle, size, block.data()) &&
      VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &length) && fixed &&
      length >= sizeof(VS_FIXEDFILEINFO)) {
    high = fixed->dwProductVersionMS;
    low = fixed->dwProductVersionLS;
  }
  if (high > requiredHigh) return 1;
  return high == requiredHigh && low >= requiredLow ? 1 : 0;
}

int LoadReaderLibrary(const char* objectPath) {
  CString name;
  if (!ReaderLibraryForFile(objectPath, name)) {
    ReportMessage(0x6600, 0xA5, objectPath, nullptr, 11);
    return 0;
  }
  LoadedLibrary& loaded = Loaded();
  if (loaded.handle && name.CompareNoCase(loaded.name) == 0) return 1;
  ReleaseReader();
  FreeReaderLibrary();
  const CString path = ReaderFolder() + name;
  if (!CheckReaderVersion(path, 0x10001, 1)) {
    CString text;
    text.Format("Non-supported version. file is \"%s\".", static_cast<const char*>(name));
    MessageBoxA(zui::QuestionOwner(), text, nullptr, MB_OK | MB_ICONERROR);
    return 0;
  }
  HMODULE library = LoadLibraryA(path);
  if (library && BindReaderExports(library)) {
    loaded.handle = library;
    loaded.name = name;
    return 1;
  }
  if (library) loaded.handle = library;  // freed by the next FreeReaderLibrary
  ReportMessage(0xE000, 0, path, nullptr, 11);
  return 0;
}

void FreeReaderLibrary() {
  LoadedLibrary& loaded = Loaded();
  if (loaded.handle) FreeLibrary(loaded.handle);
  loaded.handle = nullptr;
  loaded.name.Empty();
  BindReaderExports(nullptr);
}

CString LoadedReaderLibrary() { return Loaded().name; }

}  // namespace symstore
