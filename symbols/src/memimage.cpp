#include "symbols/memimage.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::uint64_t kTop = 0xFFFFFFFFull;

void WriteText(CStdioFile& file, const CString& text) { file.WriteString(text); }
}  // namespace

// ---- CSymStorePage ----

void CSymStorePage::Reset() {
  m_start = 0;
  m_used = 0;
  m_inUse = 0;
}

BOOL CSymStorePage::Contains(DWORD address) const {
  return m_inUse && m_used > 0 && address >= m_start && std::uint64_t{address} < std::uint64_t{m_start} + m_used;
}

BOOL CSymStorePage::IsNext(DWORD address) const {
  return m_inUse && std::uint64_t{address} == std::uint64_t{m_start} + m_used;
}

BOOL CSymStorePage::IsFull() const { return m_inUse && m_used == kSize; }

int CSymStorePage::WriteData(DWORD address, int length, const BYTE* bytes, int& written) {
  written = 0;
  if (length <= 0 || !bytes) return 0;
  if (m_inUse) {
    if (!IsNext(address)) return 0;
    if (std::uint64_t{address} >= std::uint64_t{m_start} + kSize) return 0;
  } else {
    m_start = address;
    m_inUse = 1;
  }
  std::uint64_t take = std::min<std::uint64_t>(static_cast<std::uint64_t>(length), kSize - m_used);
  take = std::min<std::uint64_t>(take, kTop - address + 1);
  std::memcpy(m_data + (address - m_start), bytes, static_cast<size_t>(take));
  written = static_cast<int>(take);
  m_used += written;
  return 1;
}

int CSymStorePage::ReadData(DWORD& address, int& length, BYTE* out) const {
  if (length <= 0 || m_used <= 0 || address < m_start) return 0;
  const std::uint64_t end = std::uint64_t{m_start} + m_used;  // exclusive
  if (address >= end) return 0;
  if (std::uint64_t{address} + static_cast<std::uint64_t>(length) > end) length = static_cast<int>(end - address);
  std::memcpy(out, m_data + (address - m_start), static_cast<size_t>(length));
  return 1;
}

void CSymStorePage::Relocate(DWORD from, int size, int delta) {
  if (delta == 0 || size <= 0) return;
  if (m_start >= from && std::uint64_t{m_start} <= std::uint64_t{from} + static_cast<std::uint32_t>(size) - 1)
    m_start += static_cast<DWORD>(delta);
}

void CSymStorePage::Dump(CStdioFile& file) const {
  if (!m_inUse) return;
  CString line;
  line.Format("<<<<range: 0x%08lx - 0x%08lx)>>>>\n", m_start, static_cast<DWORD>(m_start + m_used - 1));
  WriteText(file, line);
  for (int i = 0; i < m_used; ++i) {
    if (i > 0 && i % 16 == 0) WriteText(file, "\n");
    line.Format("%02lx ", static_cast<DWORD>(m_data[i]));
    WriteText(file, line);
  }
  WriteText(file, "\n");
}

// ---- CSymStoreArea ----

CSymStoreArea::~CSymStoreArea() { Clear(); }

void CSymStoreArea::Clear() {
  for (INT_PTR i = 0; i < m_pages.GetSize(); ++i) delete m_pages.GetAt(i);
  m_pages.RemoveAll();
  m_start = 0;
  m_total = 0;
  m_inUse = 0;
}

BOOL CSymStoreArea::IsNext(DWORD address) const { return m_inUse && std::uint64_t{address} == End(); }

BOOL CSymStoreArea::Contains(DWORD address) const { return m_inUse && address >= m_start && address < End(); }

BOOL CSymStoreArea::Overlaps(DWORD address, DWORD length) const {
  if (length == 0 || !m_inUse || m_total <= 0) return FALSE;
  const std::uint64_t last = std::uint64_t{address} + length - 1;
  return (address >= m_start || last >= m_start) && End() - 1 >= address;
}

BOOL CSymStoreArea::Clip(DWORD& address, DWORD& length) const {
  if (!Overlaps(address, length)) return FALSE;
  const std::uint64_t last = std::min<std::uint64_t>(End() - 1, std::uint64_t{address} + length - 1);
  address = std::max(address, m_start);
  length = static_cast<DWORD>(last - address + 1);
  return TRUE;
}

CSymStorePage* CSymStoreArea::LastPage() const {
  return m_pages.GetSize() ? m_pages.GetAt(m_pages.GetSize() - 1) : nullptr;
}

CSymStorePage* CSymStoreArea::FindPage(DWORD address) const {
  for (INT_PTR i = 0; i < m_pages.GetSize(); ++i)
    if (CSymStorePage* page = m_pages.GetAt(i); page && page->Contains(address)) return page;
  return nullptr;
}

int CSymStoreArea::WriteData(DWORD address, int length, const BYTE* bytes) {
  if (length <= 0 || !bytes) return 0;
  if (Overlaps(address, static_cast<DWORD>(length))) return 0;
  if (m_inUse) {
    if (!IsNext(address)) return 0;
    CSymStorePage* last = LastPage();
    if (last && !last->IsFull()) {
      int written = 0;
      if (last->WriteData(address, length, bytes, written)) {
        m_total += written;
        address += static_cast<DWORD>(written);
        bytes += written;
        length -= written;
        if (length > 0 && address == 0) return 1;  // reached the top of the address space
      }
    }
  } else {
    m_start = address;
    m_total = 0;
    m_inUse = 1;
  }
  while (length > 0) {
    auto* page = new CSymStorePage;
    int written = 0;
    if (!page->WriteData(address, std::min(length, CSymStorePage::kSize), bytes, written)) {
      delete page;
      break;
    }
    m_pages.Add(page);
    m_total += written;
    length -= written;
    bytes += written;
    if (std::uint64_t{address} + written > kTop) break;
    address += static_cast<DWORD>(written);
  }
  return 1;
}

void CSymStoreArea::Relocate(DWORD from, int size, int delta) {
  if (delta == 0 || size <= 0) return;
  if (!(m_start >= from && std::uint64_t{m_start} <= std::uint64_t{from} + static_cast<std::uint32_t>(size) - 1))
    return;
  for (INT_PTR i = 0; i < m_pages.GetSize(); ++i)
    if (CSymStorePage* page = m_pages.GetAt(i)) page->Relocate(from, size, delta);
  m_start += static_cast<DWORD>(delta);
}

void CSymStoreArea::Dump(CStdioFile& file) const {
  if (!m_inUse) return;
  CString line;
  line.Format("<<Section>>  address: 0x%08lX, size: 0x%lX. page-number: %d\n", m_start, static_cast<DWORD>(m_total),
              static_cast<int>(m_pages.GetSize()));
  WriteText(file, line);
  for (INT_PTR i = 0; i < m_pages.GetSize(); ++i)
    if (CSymStorePage* page = m_pages.GetAt(i)) page->Dump(file);
  WriteText(file, "\n");
}

// ---- ImageTarget ----

CString ImageTarget::FormatAddressRange(DWORD first, DWORD last) {
  if (first > last) std::swap(first, last);
  CString text;
  text.Format("0x%08lx - 0x%08lx", first, last);
  return text;
}

// ---- CSymStoreAreaManager ----

CSymStoreAreaManager::~CSymStoreAreaManager() { FreeAreas(); }

void CSymStoreAreaManager::BeginArea() {
  if (!m_current) m_current = new CSymStoreArea;
}

void CSymStoreAreaManager::EndArea() {
  if (!m_current) return;
  if (m_current->m_inUse)
    m_areas.Add(m_current);
  else
    delete m_current;
  m_current = nullptr;
}

int CSymStoreAreaManager::AddData(DWORD address, int length, const BYTE* bytes) {
  if (!m_current) BeginArea();
  if (m_current->m_inUse && !m_current->IsNext(address)) {
    EndArea();
    BeginArea();
  }
  return m_current->WriteData(address, length, bytes);
}

int CSymStoreAreaManager::CopyAreas(const CSymStoreAreaPtrArray& areas) {
  BYTE bytes[CSymStorePage::kSize];
  for (INT_PTR i = 0; i < areas.GetSize(); ++i) {
    const CSymStoreArea* area = areas.GetAt(i);
    if (!area || !area->m_inUse || area->m_total <= 0) continue;
    BeginArea();
    for (INT_PTR p = 0; p < area->m_pages.GetSize(); ++p) {
      const CSymStorePage* page = area->m_pages.GetAt(p);
      if (!page || !page->m_inUse) continue;
      DWORD address = page->m_start;
      int length = page->m_used;
      if (page->ReadData(address, length, bytes)) AddData(address, length, bytes);
    }
    EndArea();
  }
  return 1;
}

std::int32_t CSymStoreAreaManager::TotalSize() const {
  std::int64_t total = 0;
  for (INT_PTR i = 0; i < m_areas.GetSize(); ++i)
    if (const CSymStoreArea* area = m_areas.GetAt(i)) total += area->SizeOrZero();
  return static_cast<std::int32_t>(std::min<std::int64_t>(total, 0x7FFFFFFF));
}

CSymStoreArea* CSymStoreAreaManager::FindArea(DWORD address) const {
  INT_PTR lo = 0, hi = m_areas.GetSize() - 1, found = -1;
  while (lo <= hi) {
    const INT_PTR mid = (lo + hi) / 2;
    const CSymStoreArea* area = m_areas.GetAt(mid);
    if (!area) return nullptr;
    if (area->m_start <= address) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found < 0) return nullptr;
  CSymStoreArea* area = m_areas.GetAt(found);
  return area->Contains(address) ? area : nullptr;
}

int CSymStoreAreaManager::ReadByte(DWORD address, BYTE& out) const {
  const CSymStoreArea* area = FindArea(address);
  if (!area) return 0;
  const CSymStorePage* page = area->FindPage(address);
  if (!page) return 0;
  out = page->m_data[address - page->m_start];
  return 1;
}

void CSymStoreAreaManager::FreeAreas() {
  for (INT_PTR i = 0; i < m_areas.GetSize(); ++i) delete m_areas.GetAt(i);
  m_areas.RemoveAll();
  delete m_current;
  m_current = nullptr;
}

void CSymStoreAreaManager::SetWriteOptions(DWORD first, DWORD second, std::int32_t offset, int width) {
  m_lowerBound = std::min(first, second);
  m_upperBound = std::max(first, second);
  m_writeOffset = offset;
  m_accessWidth = width;
}

int CSymStoreAreaManager::Report(DWORD group, DWORD number, LPCSTR text2, int flags) {
  return m_target ? m_target->ReportMessage(group, number, nullptr, text2, flags) : 0;
}

int CSymStoreAreaManager::WriteImageToTarget() {
  const std::int32_t total = TotalSize();
  if (total <= 0) {
    Report(0x1300, 0, nullptr, 9);
    return 1;
  }
  m_lengthLimit = total;
  m_consumed = 0;
  m_writtenFlag = 0;
  const int w = m_accessWidth;
  bool padded = false;       // the last run was filled past its page's end
  std::uint64_t padEnd = 0;  // first address after that run
  BYTE run[CSymStorePage::kSize + 6];
  for (INT_PTR a = 0; a < m_areas.GetSize(); ++a) {
    const CSymStoreArea* area = m_areas.GetAt(a);
    if (!area || !area->m_inUse) continue;
    for (INT_PTR p = 0; p < area->m_pages.GetSize(); ++p) {
      const CSymStorePage* page = area->m_pages.GetAt(p);
      if (!page || !page->m_inUse) continue;
      const std::uint64_t b = page->m_start;
      const int len = page->m_used;
      if (w == 1) {
        if (!WriteToTarget(page->m_start + static_cast<DWORD>(m_writeOffset), len, page->m_data)) return 0;
      } else {
        std::uint64_t runStart = b;
        int runLen = 0;
        int skip = 0;
        bool write = true;
        if (padded && padEnd > b) {
          if (padEnd >= b + static_cast<std::uint64_t>(len)) {
            write = false;  // the fill bytes already covered this page
          } else {
            skip = static_cast<int>(padEnd - b);
            runStart = padEnd;
          }
        } else {
          const int lead = static_cast<int>(b % static_cast<std::uint64_t>(w));
          runStart = b - static_cast<std::uint64_t>(lead);
          std::memset(run, 0xFF, static_cast<size_t>(lead));
          runLen = lead;
        }
        if (write) {
          std::memcpy(run + runLen, page->m_data + skip, static_cast<size_t>(len - skip));
          runLen += len - skip;
          const std::uint64_t end = runStart + static_cast<std::uint64_t>(runLen);
          const int rest = static_cast<int>(end % static_cast<std::uint64_t>(w));
          padded = false;
          if (rest) {
            const int fill = w - rest;
            for (int k = 0; k < fill; ++k) {
              BYTE byte = 0xFF;
              if (end + static_cast<std::uint64_t>(k) <= kTop &&
                  !ReadByte(static_cast<DWORD>(end + static_cast<std::uint64_t>(k)), byte))
                byte = 0xFF;
              run[runLen++] = byte;
            }
            padded = true;
            padEnd = end + static_cast<std::uint64_t>(fill);
          }
          if (!WriteToTarget(static_cast<DWORD>(runStart) + static_cast<DWORD>(m_writeOffset), runLen, run)) return 0;
        }
      }
      m_consumed += len;
      if (m_abort) return 0;
    }
  }
  const int flushed = FlushToTarget();
  if (!m_writtenFlag) Report(0x1300, 0, nullptr, 9);
  return flushed;
}

int CSymStoreAreaManager::WriteToTarget(DWORD address, int length, const BYTE* bytes) {
  while (length > kWriteBufferSize) {
    if (!WriteToTarget(address, kWriteBufferSize, bytes)) return 0;
    address += kWriteBufferSize;
    bytes += kWriteBufferSize;
    length -= kWriteBufferSize;
  }
  if (length <= 0 || !bytes) return 1;
  if (!m_target) return 0;
  DWORD last = address + static_cast<DWORD>(length) - 1;
  if (m_target->GetTargetMaxAddress() < last || last < address) {
    CString range;
    range.Format("0x%lx - 0x%lx", address, last);
    Report(0x6B00, 0x61, range, 11);
    return 0;
  }
  DWORD first = address;
  if (!ClipToBounds(first, last)) return 1;
  const int clipped = static_cast<int>(last - first + 1);
  if (m_bufferFill > 0 && std::uint64_t{first} != std::uint64_t{m_bufferStart} + m_bufferFill) {
    if (!FlushToTarget()) return 0;
  }
  if (m_bufferFill + clipped > kWriteBufferSize) {
    if (!FlushToTarget()) return 0;
  }
  if (m_bufferFill == 0) m_bufferStart = first;
  std::memcpy(m_writeBuffer + m_bufferFill, bytes + (first - address), static_cast<size_t>(clipped));
  m_bufferFill += clipped;
  return 1;
}

int CSymStoreAreaManager::FlushToTarget() {
  if (m_bufferFill <= 0) return 1;
  if (!m_target) return 0;
  const DWORD error = m_target->TargetWrite(m_bufferStart, m_bufferFill, m_writeBuffer, m_accessWidth);
  if (error) {
    const CString range =
        m_target->FormatAddressRange(m_bufferStart, m_bufferStart + static_cast<DWORD>(m_bufferFill) - 1);
    Report(0x6B00, error, range, 11);
    return 0;
  }
  m_bufferFill = 0;
  m_bufferStart = 0;
  m_writtenFlag = 1;
  return 1;
}

BOOL CSymStoreAreaManager::ClipToBounds(DWORD& first, DWORD& last) const {
  if (first > last) std::swap(first, last);
  if (first < m_lowerBound) {
    if (last < m_lowerBound) return FALSE;
    first = m_lowerBound;
  }
  if (last > m_upperBound) {
    if (first > m_upperBound) return FALSE;
    last = m_upperBound;
  }
  return last >= first;
}

int CSymStoreAreaManager::DebugDump() {
  CStdioFile file;
  if (!file.Open("CSymStoreAreaManager_DebugDump.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText))
    return 0;
  for (INT_PTR i = 0; i < m_areas.GetSize(); ++i)
    if (const CSymStoreArea* area = m_areas.GetAt(i)) area->Dump(file);
  file.Close();
  return 1;
}

BOOL IsWriteRangeAligned(DWORD first, DWORD second, int width, std::int32_t offset) {
  if (width == 1) return TRUE;
  if (width != 2 && width != 4) return FALSE;
  const DWORD lo = std::min(first, second);
  const std::uint64_t hiNext = std::uint64_t{std::max(first, second)} + 1;
  const auto w = static_cast<DWORD>(width);
  return lo % w == 0 && hiNext % w == 0 && static_cast<DWORD>(offset) % w == 0;
}
