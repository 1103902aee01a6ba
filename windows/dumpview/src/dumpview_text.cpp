// The memory view's texts: the print text of a range, the file text with
// a separator between the fields, and the "Memory.Modify" script of the
// units on screen, with their files.
#include <algorithm>
#include <cstdint>
#include <string>

#include "context.h"
#include "dumpview.h"
#include "kitbag/pathutil.h"
#include "mfc/waitcursor.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/textfile.h"

using namespace dumpview;

namespace {

constexpr DWORD kReadChunkUnits = 0x800;

int BytesOfUnit(int unitSize) { return unitSize == 2 ? 4 : unitSize == 1 ? 2 : 1; }

DWORD AllOnes(int unitSize) { return unitSize == 2 ? 0xFFFFFFFFu : unitSize == 1 ? 0xFFFFu : 0xFFu; }

// Copies the elements of a one-dimensional array (indexed from its lower
// bound) into out, at most max of them.
void CopyArrayUnits(const VARIANT& data, DWORD* out, DWORD max) {
  if (!(data.vt & VT_ARRAY) || !data.parray) return;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(data.parray, 1, &lower);
  SafeArrayGetUBound(data.parray, 1, &upper);
  void* raw = nullptr;
  if (FAILED(SafeArrayAccessData(data.parray, &raw))) return;
  const VARTYPE vt = static_cast<VARTYPE>(data.vt & VT_TYPEMASK);
  const std::int64_t count = std::min<std::int64_t>(static_cast<std::int64_t>(upper) - lower + 1, max);
  for (std::int64_t i = 0; i < count; ++i) {
    switch (vt) {
      case VT_UI1:
      case VT_I1:
        out[i] = static_cast<const BYTE*>(raw)[i];
        break;
      case VT_UI2:
      case VT_I2:
        out[i] = static_cast<const std::uint16_t*>(raw)[i];
        break;
      default:
        out[i] = static_cast<const std::uint32_t*>(raw)[i];
        break;
    }
  }
  SafeArrayUnaccessData(data.parray);
}

bool ReadProtected(pilothub::IMemoryCommand* memory, DWORD address, int size) {
  return memory && memory->CheckMemoryAccess(static_cast<LONG>(address), size, 1) == S_OK;
}

}  // namespace

HRESULT CDumpView::ReadUnits(DWORD start, int unitSize, DWORD count, DWORD* buffer, BOOL bRunningRead) {
  if (count == 0 || !buffer) return S_OK;
  // Units no chunk delivers read as all ones, never as leftovers.
  std::fill(buffer, buffer + count, AllOnes(unitSize));
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory) return E_FAIL;
  const DWORD ub = static_cast<DWORD>(BytesOfUnit(unitSize));
  HRESULT hr = S_OK;
  for (DWORD done = 0; done < count;) {
    const DWORD chunk = std::min(kReadChunkUnits, count - done);
    const LONG address = static_cast<LONG>(start + done * ub);
    VARIANT data;
    VariantInit(&data);
    hr = bRunningRead ? memory->ReadMemoryArray(address, static_cast<LONG>(chunk), unitSize, &data)
                      : memory->ReadMemoryArrayEx(address, static_cast<LONG>(chunk), unitSize, &data);
    if (SUCCEEDED(hr)) CopyArrayUnits(data, buffer + done, chunk);
    VariantClear(&data);
    done += chunk;
  }
  return hr;
}

void CDumpView::BuildDumpText(CString& out, DWORD start, DWORD byteLength, int unitSize, int format, int cellChars,
                              BOOL bAscii, BOOL bRunningRead) {
  if (byteLength == 0) return;
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  LONG maxLong = static_cast<LONG>(m_nAddressMax);
  SHORT little = 1;
  if (zc::ComPtr<pilothub::IManager> manager = Manager()) manager->GetMaxAddress(&maxLong);
  if (memory) memory->GetTargetByteOrder(&little);
  const std::uint64_t maxAddress = static_cast<DWORD>(maxLong);
  const int ub = BytesOfUnit(unitSize);
  const DWORD units = static_cast<DWORD>((static_cast<std::uint64_t>(byteLength) + ub - 1) / ub);
  std::vector<DWORD> buffer(units);
  m_hrDumpRead = ReadUnits(start, unitSize, units, buffer.data(), bRunningRead);

  const std::uint64_t lines = (static_cast<std::uint64_t>(byteLength) + 15) / 16;
  const std::uint64_t lastByte = static_cast<std::uint64_t>(start) + byteLength - 1;
  bool ended = false;
  for (std::uint64_t n = 0; n < lines && !ended; ++n) {
    const std::uint64_t line = static_cast<std::uint64_t>(start) + 16 * n;
    out += FormatAddressText(static_cast<DWORD>(line)) + " : ";
    for (int o = 0; o < 16; o += ub) {
      const std::uint64_t u = (16 * n + o) / ub;
      CString cell;
      if (ended) {
        cell = CString(' ', cellChars);
      } else {
        if (ReadProtected(memory, static_cast<DWORD>(line + o), ub))
          cell = CString('X', cellChars);
        else
          FormatUnit(cell, buffer[u], unitSize, format, cellChars);
        const std::uint64_t next = line + o + ub;
        if (u + 1 >= units || next > 0xFFFFFFFFull || next + ub > maxAddress + 1) ended = true;
      }
      out += cell + " ";
    }
    if (bAscii) {
      for (int j = 0; j < 16; ++j) {
        const std::uint64_t a = line + j;
        if (a > maxAddress || a > lastByte) break;
        const DWORD value = buffer[(16 * n + j) / ub];
        const int pos = j % ub;
        const int shift = ub == 1 ? 0 : little ? pos * 8 : (ub - 1 - pos) * 8;
        const BYTE b = static_cast<BYTE>(value >> shift);
        out += ReadProtected(memory, static_cast<DWORD>(a), 1) ? '.' : AsciiOf(b);
      }
    }
    out += "\n";
  }
}

void CDumpView::GetDumpText(CString& out, DWORD start, DWORD count, int unitSize) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * BytesOfUnit(unitSize);
  BuildDumpText(out, start, static_cast<DWORD>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFull)), unitSize,
                m_nDisplayFormat, m_nCellChars, m_bShowAscii, FALSE);
}

HRESULT CDumpView::GetDumpTextForScript(DWORD start, DWORD length, int unitSize, CString& out) {
  m_hrDumpRead = S_OK;
  BuildDumpText(out, start, length, unitSize, 2, 2 * BytesOfUnit(unitSize), unitSize == 0, TRUE);
  return m_hrDumpRead;
}

HRESULT CDumpView::ReadScriptUnit(DWORD start, int unitSize, DWORD* buffer) {
  return ReadUnits(start, unitSize, 1, buffer, GetAccessRun() != 0);
}

CString CDumpView::CompactBlanks(const CString& text) {
  CString out;
  CString field;
  for (int i = 0; AfxExtractSubString(field, text, i, ' '); ++i) {
    field.Trim();
    if (!field.IsEmpty()) out += field + " ";
  }
  return out;
}

CString CDumpView::GetFileText(char separator) {
  const DWORD n = std::max<DWORD>(static_cast<DWORD>(std::max(m_nUnitsOnScreen, 0)), 16);
  const std::uint64_t lastTop =
      static_cast<std::uint64_t>(m_nAddressMax) + 1 >= n ? static_cast<std::uint64_t>(m_nAddressMax) + 1 - n : 0;
  const DWORD first = static_cast<DWORD>(std::min<std::uint64_t>(m_nTopAddress, lastTop));
  CString text;
  GetDumpText(text, first, n, m_nUnitSize);
  if (separator == 0) return text;

  const int width = (16 / GetUnitBytes()) * (m_nCellChars + 1);
  CString out;
  CString line;
  // Every line is written, the last short one and those without an ASCII
  // column included.
  for (int i = 0; AfxExtractSubString(line, text, i, '\n') && !line.IsEmpty(); ++i) {
    const int p = line.Find(':');
    if (p < 1) break;
    CString cells = CompactBlanks(line.Mid(p + 2, width));
    if (separator != ' ') cells.Replace(' ', separator);
    CString ascii = line.Mid(std::min(p + 2 + width, line.GetLength()));
    ascii.Replace(separator, '.');
    out += line.Left(p - 1) + CString(separator, 1) + cells + ascii + "\n";
  }
  return out;
}

BOOL CDumpView::SaveDumpText(const CString& path, char separator) {
  const CString text = GetFileText(separator);
  return zw::WriteTextFile(static_cast<LPCSTR>(path), static_cast<LPCSTR>(text), true) ? TRUE : FALSE;
}

void CDumpView::WriteScript(CString& out) {
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory) return;
  const int ub = GetUnitBytes();
  std::uint64_t a = m_nTopAddress;
  std::uint64_t remaining = static_cast<std::uint64_t>(std::max(m_nUnitsOnScreen, 0)) * ub;
  if (a >= m_nAddressMax) return;
  while (remaining > 0) {
    VARIANT data;
    VariantInit(&data);
    if (SUCCEEDED(memory->ReadMemoryArray(static_cast<LONG>(a), 1, m_nUnitSize, &data)) && (data.vt & VT_ARRAY)) {
      DWORD value = 0;
      CopyArrayUnits(data, &value, 1);
      CString unit;
      FormatUnit(unit, value, m_nUnitSize, m_nDisplayFormat, m_nCellChars);
      if (m_nDisplayFormat == 2) unit = "0x" + unit;
      CString line;
      line.Format("Memory.Modify \"%s\", \"%s\", %d\n", static_cast<LPCSTR>(FormatAddressText(static_cast<DWORD>(a))),
                  static_cast<LPCSTR>(unit), ub);
      out += line;
    }
    VariantClear(&data);
    a += ub;
    remaining -= std::min<std::uint64_t>(remaining, ub);
    if (a >= m_nAddressMax || a > 0xFFFFFFFFull) break;
  }
}

BOOL CDumpView::CheckScriptExtension(CString& path, LPCSTR extension) {
  const std::string name = zw::FileNameOf(static_cast<LPCSTR>(path));
  if (name.find('.') == std::string::npos) return FALSE;
  const std::string given = kbg::ExtensionOf(name);
  if (given.empty()) {
    path += extension;
    return TRUE;
  }
  return zw::EqualNoCase(given, extension) ? TRUE : FALSE;
}

BOOL CDumpView::SaveScript(CString path) {
  if (!CheckScriptExtension(path, "zis")) return FALSE;
  CWaitCursor wait;
  CString text;
  WriteScript(text);
  // The old file stays whole when the new one cannot be written.
  return zw::WriteTextFile(static_cast<LPCSTR>(path), static_cast<LPCSTR>(text), true) ? TRUE : FALSE;
}

BOOL CDumpView::SaveText(CString path) {
  if (!CheckScriptExtension(path, "txt") && !CheckScriptExtension(path, "csv") && !CheckScriptExtension(path, "prn"))
    return FALSE;
  CWaitCursor wait;
  const CString ext(kbg::ExtensionOf(static_cast<LPCSTR>(path)).c_str());
  const char separator = ext.CompareNoCase("csv") == 0 ? ',' : ext.CompareNoCase("prn") == 0 ? ' ' : '\t';
  return SaveDumpText(path, separator);
}
