// Reading Intel HEX and S-record files into areas.
#include "symstore/memfile.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "symstore/messages.h"
#include "symstore/module.h"
#include "win/module.h"
#include "win/profile.h"

namespace symstore {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of n hex digits; false when one is not a hex digit.
bool HexValue(const char* text, int n, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < n; ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) return false;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return true;
}

bool HexBytes(const char* text, int count, std::vector<BYTE>& out) {
  out.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::uint32_t v;
    if (!HexValue(text + 2 * i, 2, v)) return false;
    out[static_cast<std::size_t>(i)] = static_cast<BYTE>(v);
  }
  return true;
}

std::uint64_t FormatLimit(int code) {
  switch (code) {
    case kFormatH16:
    case kFormatS16:
      return 0xFFFF;
    case kFormatH20:
      return 0xFFFFF;
    case kFormatS24:
      return 0xFFFFFF;
    case kFormatS32:
    case kFormatH32:
      return 0xFFFFFFFF;
    default:
      return 0;
  }
}

// The count cut so that the data ends at the format's last address; 0 or
// less when the data starts beyond it.
int CutToLimit(int code, std::uint32_t address, int count) {
  const std::uint64_t end = FormatLimit(code) + 1;
  if (address >= end) return 0;
  if (std::uint64_t{address} + static_cast<std::uint64_t>(count) > end) return static_cast<int>(end - address);
  return count;
}

CString& SettingsRoot() {
  static CString root;
  return root;
}

}  // namespace

int MemoryFileFormatCode(const char* path) {
  CString extension;
  if (!GetFileExtension(path, extension)) return 0;
  static const struct {
    const char* ext;
    int code;
  } kFormats[] = {{".h16", kFormatH16}, {".h20", kFormatH20}, {".h32", kFormatH32},
                  {".s16", kFormatS16}, {".s24", kFormatS24}, {".s32", kFormatS32}};
  for (const auto& f : kFormats)
    if (extension.CompareNoCase(f.ext) == 0) return f.code;
  return 0;
}

bool FitsMemoryFileFormat(int code, std::uint32_t start, std::uint64_t size) {
  if (code < kFormatH16 || code > kFormatH32) return false;
  if (size == 0) return true;
  return std::uint64_t{start} + size - 1 <= FormatLimit(code);
}

BYTE RecordChecksum(const char* hexText, int code) {
  unsigned sum = 0;
  const std::size_t n = hexText ? std::strlen(hexText) : 0;
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    std::uint32_t v = 0;
    HexValue(hexText + i, 2, v);
    sum += v;
  }
  const bool intel = code == kFormatH16 || code == kFormatH20 || code == kFormatH32;
  return static_cast<BYTE>(intel ? (0x100 - (sum & 0xFF)) & 0xFF : ~sum & 0xFF);
}

void SetSettingsRoot(const char* folder) { SettingsRoot() = folder ? folder : ""; }

CString SettingsFile() {
  CString root = SettingsRoot();
  if (root.IsEmpty()) {
    char program[MAX_PATH] = {};
    if (!GetModuleFileNameA(nullptr, program, MAX_PATH)) return CString();
    root = program;
    for (int level = 0; level < 2; ++level) {
      const int cut = root.ReverseFind('\\');
      if (cut < 0) return CString();
      root = root.Left(cut);
    }
  }
  return root + "\\Config\\SymStore\\SymStore.ini";
}

int ReadCacheSizeSetting(std::int32_t& value) {
  value = -1;
  const CString ini = SettingsFile();
  if (ini.IsEmpty()) return 0;
  char text[21] = {};
  GetPrivateProfileStringA("Memory", "CacheSize", "", text, sizeof text, ini);
  if (!text[0]) return 0;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 0);
  if (v < 1 || v > 0x7FFF) return 0;
  value = static_cast<std::int32_t>(v);
  return 1;
}

Mem::~Mem() { FreeAreas(); }

void Mem::SetSaveOptions(const char* path, std::uint32_t start, std::uint64_t size, std::uint32_t outputAddress) {
  m_path = path ? path : "";
  m_saveStart = start;
  m_saveSize = size;
  m_saveOutput = outputAddress;
}

void Mem::FreeAreas() {
  for (INT_PTR i = 0; i < m_areas.GetSize(); ++i) delete m_areas.GetAt(i);
  m_areas.RemoveAll();
  m_currentArea = nullptr;
}

void Mem::Report(DWORD group, DWORD number, const char* text1, const char* text2) {
  if (!m_quiet) ReportMessage(group, number, text1, text2, kOutputWindow | kMessageBox | kMessageLog);
}

int Mem::FormatError(int line, DWORD number) {
  CString text;
  text.Format("%d", line);
  Report(0x6100, number, m_path, text);
  return 0;
}

int Mem::AddRecordData(std::uint32_t address, int length, const BYTE* bytes) {
  if (length <= 0 || !bytes) return 0;
  CSymStoreArea* area = nullptr;
  if (m_currentArea && m_currentArea->IsNext(address)) area = m_currentArea;
  for (INT_PTR i = 0; !area && i < m_areas.GetSize(); ++i)
    if (m_areas.GetAt(i)->IsNext(address)) area = m_areas.GetAt(i);
  if (!area) {
    area = new CSymStoreArea;
    m_areas.Add(area);
  }
  m_currentArea = area;
  return area->WriteData(address, length, bytes);
}

int Mem::ReadQuiet(int quiet) {
  m_quiet = quiet;
  const CString path = m_path;
  const int ok = Read(path);
  m_quiet = 0;
  return ok;
}

int Mem::Read(const char* path) {
  FreeAreas();
  const CString name(path ? path : "");
  if (!Open(name, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) {
    m_path = name;
    Report(0x6100, 0xA1, name, name);
    return 0;
  }
  m_path = name;
  const int code = MemoryFileFormatCode(name);
  int ok = 0;
  if (code == kFormatS16 || code == kFormatS24 || code == kFormatS32)
    ok = ReadSRecords(code);
  else if (code == kFormatH16 || code == kFormatH20 || code == kFormatH32)
    ok = ReadIntel(code);
  if (ok) SortAreasByStart(m_areas);
  Close();
  return ok;
}

namespace {
enum class LineState { Cancelled, End, Line };

// The next line that is not empty, without its line end; the cancel flag
// is tested before each line, and n counts every line read.
LineState NextRecordLine(FCLASS& file, std::string& line, int& n) {
  for (;;) {
    if (file.m_abort) return LineState::Cancelled;
    CString text;
    if (!file.ReadString(text)) return LineState::End;
    ++n;
    line = static_cast<const char*>(text);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (!line.empty()) return LineState::Line;
  }
}
}  // namespace

int Mem::ReadIntel(int code) {
  std::uint32_t base = 0;
  std::string line;
  std::vector<BYTE> data;
  for (int n = 0;;) {
    const LineState state = NextRecordLine(*this, line, n);
    if (state != LineState::Line) return state == LineState::End ? 1 : 0;
    if (line[0] != ':' || line.size() < 11) return FormatError(n, 0x99);
    const char* t = line.c_str();
    std::uint32_t count, field, type, checksum;
    if (!HexValue(t + 1, 2, count)) return FormatError(n, 0x99);
    if (line.size() < 11 + 2 * count) return FormatError(n, 0x99);
    if (!HexValue(t + 3, 4, field) || !HexValue(t + 7, 2, type) || !HexBytes(t + 9, static_cast<int>(count), data) ||
        !HexValue(t + 9 + 2 * count, 2, checksum))
      return FormatError(n, 0x99);
    const std::string body(t + 1, 8 + 2 * count);
    if (RecordChecksum(body.c_str(), code) != checksum) return FormatError(n, 0x9A);
    if (type == 0x02 || type == 0x04) {
      std::uint32_t value = 0;
      for (BYTE b : data) value = (value << 8) | b;
      base = type == 0x02 ? value * 16 : (value << 16) + field;
      continue;
    }
    if (type == 0x01 || type == 0x03) continue;
    const std::uint32_t address = field + base;
    const int length = CutToLimit(code, address, static_cast<int>(count));
    if (!AddRecordData(address, length, data.data())) return 0;
  }
}

int Mem::ReadSRecords(int code) {
  std::string line;
  std::vector<BYTE> data;
  for (int n = 0;;) {
    const LineState state = NextRecordLine(*this, line, n);
    if (state != LineState::Line) return state == LineState::End ? 1 : 0;
    if (line[0] != 'S' || line.size() < 2) return FormatError(n, 0x99);
    const int type = HexDigit(line[1]);
    if (type <= 0) continue;  // S0, or no hex digit: a header
    int addressDigits;
    switch (type) {
      case 1:
      case 9:
        addressDigits = 4;
        break;
      case 2:
      case 8:
        addressDigits = 6;
        break;
      case 3:
      case 7:
        addressDigits = 8;
        break;
      default:
        return FormatError(n, 0x99);
    }
    const char* t = line.c_str();
    std::uint32_t count;
    if (line.size() < 4 || !HexValue(t + 2, 2, count)) return FormatError(n, 0x99);
    if (count == 0) continue;
    const int dataLength = static_cast<int>(count) - addressDigits / 2 - 1;
    if (dataLength < 0 || line.size() < 4 + 2 * static_cast<std::size_t>(count)) return FormatError(n, 0x99);
    std::uint32_t address, checksum;
    if (!HexValue(t + 4, addressDigits, address) || !HexBytes(t + 4 + addressDigits, dataLength, data) ||
        !HexValue(t + 4 + addressDigits + 2 * dataLength, 2, checksum))
      return FormatError(n, 0x99);
    const std::string body(t + 2,
                           2 + static_cast<std::size_t>(addressDigits) + 2 * static_cast<std::size_t>(dataLength));
    if (RecordChecksum(body.c_str(), code) != checksum) return FormatError(n, 0x9A);
    if (type >= 7) continue;
    const int length = CutToLimit(code, address, dataLength);
    if (dataLength > 0 && !AddRecordData(address, length, data.data())) return 0;
  }
}

void SortAreasByStart(CSymStoreAreaPtrArray& areas) {
  const INT_PTR n = areas.GetSize();
  for (INT_PTR gap = n / 2; gap > 0; gap /= 2)
    for (INT_PTR i = gap; i < n; ++i)
      for (INT_PTR j = i; j >= gap && areas.GetAt(j - gap)->m_start > areas.GetAt(j)->m_start; j -= gap) {
        CSymStoreArea* a = areas.GetAt(j);
        areas.SetAt(j, areas.GetAt(j - gap));
        areas.SetAt(j - gap, a);
      }
}

}  // namespace symstore
