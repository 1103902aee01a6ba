// Writing target memory out as Intel HEX or S-records.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "symstore/memfile.h"
#include "symstore/messages.h"
#include "symstore/services.h"
#include "toolchain/atomicoutput.h"

namespace symstore {
namespace {

// Writes a range of target memory to an Intel HEX or S-record file, one record for up to 16 bytes.
// Mem::Write drives the work: it picks the format, adjusts the target cache mode, and loops over
// rows that ReadForSave supplies from a read-ahead buffer. FindRomGap tells the loop which
// addresses to leave out, and RecordOutput adds checksum and line end to each record. The result
// goes to an atomic output that is committed after a full run and discarded on an abort or read
// error. The buffer fields in Mem are emptied before and after each save.
std::string HexText(const char* format, std::uint32_t a, std::uint32_t b = 0) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

// Lines of one output file: each a record text and its checksum, CR LF.
class RecordOutput {
 public:
  RecordOutput(tc::AtomicOutput& out, int code) : out_(out), code_(code) {}
  void Record(const char* mark, const std::string& body) {
    char sum[3];
    // The checksum covers the body without the mark, and the format code selects how it is formed.
    // The three-byte buffer holds two hex digits and the terminator.
    std::snprintf(sum, sizeof sum, "%02X", RecordChecksum(body.c_str(), code_));
    out_.write(mark);
    out_.write(body);
    out_.write(sum);
    out_.write("\r\n");
  }
  void Line(const char* text) {
    out_.write(text);
    out_.write("\r\n");
  }

 private:
  tc::AtomicOutput& out_;
  int code_;
};

std::uint32_t ParseAddress(const CString& text, int base) {
  return static_cast<std::uint32_t>(std::strtoul(static_cast<const char*>(text), nullptr, base));
}

}  // namespace

// The full count stays in 64 bits, while m_consumed is a signed 32-bit field, so the copy is
// capped at 0x7FFFFFFF instead of turning negative on ranges over 2 GB.
void Mem::AddWork(std::uint64_t n) {
  m_workDone += n;
  const std::uint64_t shown = std::min<std::uint64_t>(m_workDone, 0x7FFFFFFF);
  m_consumed = static_cast<std::int32_t>(shown);
}

// Answers 1 when the space between the end of the data ROM entry and the start of the code ROM
// entry is exactly 0x7000 bytes. With data at F0000 of size 8000 and code at FF000, the gap is
// F8000 to FEFFF, and F8000 + 6FFF = FEFFF matches. The bounds are inclusive and have meaning just
// when the answer is 1. If several entries match a name, the last one counts.
int Mem::FindRomGap(std::uint32_t& gapStart, std::uint32_t& gapEnd) {
  gapStart = gapEnd = 0;
  CDWordArray entries;
  if (!GetMapEntries(entries)) return 0;
  bool code = false, data = false;
  std::uint32_t codeStart = 0, dataEnd = 0;
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    CString name, start, size;
    if (!GetMapEntryName(entries[i], name)) continue;
    if (name.CompareNoCase("iromc") == 0 || name.CompareNoCase("ifromc") == 0) {
      if (!GetMapEntryStartText(entries[i], start)) continue;
      codeStart = ParseAddress(start, 16);
      code = true;
    } else if (name.CompareNoCase("iromd") == 0 || name.CompareNoCase("ifromd") == 0) {
      if (!GetMapEntryStartText(entries[i], start) || !GetMapEntrySizeText(entries[i], size)) continue;
      dataEnd = ParseAddress(start, 16) + ParseAddress(size, 16);
      data = true;
    }
  }
  if (!code || !data) return 0;
  gapStart = dataEnd;
  gapEnd = codeStart - 1;
  return gapEnd == gapStart + 0x6FFF ? 1 : 0;
}

// Answers 0 or a message number. The first pass tries the buffer and refills it on a miss, and the
// second pass tries again, so sequential 16-byte rows cost one target read for each buffer load.
DWORD Mem::ReadForSave(std::uint32_t address, int count, BYTE* out, int width) {
  if (count > kCacheSize) return TargetRead(address, count, out, width);
  for (int pass = 0; pass < 2; ++pass) {
    // The sums are formed in 64 bits because a range ending at the top of the 32-bit address space
    // would wrap to a small number and pass as a hit.
    if (m_cacheLength > 0 && address >= m_cacheStart &&
        std::uint64_t{address} + static_cast<std::uint64_t>(count) <=
            std::uint64_t{m_cacheStart} + static_cast<std::uint64_t>(m_cacheLength)) {
      std::memcpy(out, m_cache + (address - m_cacheStart), static_cast<std::size_t>(count));
      return 0;
    }
    if (pass == 1) break;
    if (!IsRangeMapped(address, static_cast<DWORD>(count))) return 0x60;
    // The buffer counts as empty until the read below has succeeded, so a failed or partial read
    // cannot be served later as valid bytes.
    m_cacheLength = 0;
    CDWordArray entries;
    GetMapEntries(entries);
    std::int64_t available = -1;
    for (INT_PTR i = 0; i < entries.GetSize() && available < 0; ++i) {
      CString startText, sizeText;
      if (!GetMapEntryRange(entries[i], startText, sizeText)) continue;
      const std::uint64_t start = std::strtoull(startText, nullptr, 0);
      const std::uint64_t size = std::strtoull(sizeText, nullptr, 0);
      if (address >= start && address < start + size) available = static_cast<std::int64_t>(start + size - address);
    }
    if (available <= 0) return 0x60;
    // Reading ahead stops at the end of the map entry, so a row near that end does not fail
    // because of addresses beyond it that nobody asked for.
    const int length = static_cast<int>(std::min<std::int64_t>(available, kCacheSize));
    const DWORD number = TargetRead(address, length, m_cache, width);
    if (number != 0) return number;
    m_cacheStart = address;
    m_cacheLength = length;
  }
  // The range runs past the end of its map entry (into the next one): read
  // it whole, directly.
  return TargetRead(address, count, out, width);
}

// Answers 1 once the file is committed and 0 otherwise. Source and file addresses advance together
// from start and outputAddress, so the contents can be relocated in the file.
int Mem::Write(const char* path, std::uint32_t start, std::uint64_t size, std::uint32_t outputAddress, int width) {
  m_cacheLength = 0;
  const CString name(path ? path : "");
  m_path = name;
  const int code = MemoryFileFormatCode(name);
  if (!FitsMemoryFileFormat(code, outputAddress, size)) {
    CString range;
    FormatAddressRange(outputAddress, static_cast<DWORD>(outputAddress + size - 1), range);
    Report(0x6200, 0x91, name, range);
    return 0;
  }
  std::int16_t savedCache = 0;
  const bool haveCache = GetTargetCacheMode(savedCache) != 0;
  std::int32_t cacheSize = 0;
  if (haveCache && ReadCacheSizeSetting(cacheSize)) SetTargetCacheMode(static_cast<std::int16_t>(cacheSize));
  // Each exit after the mode change has to call this, or the target keeps the cache mode meant for
  // the save. Without a saved mode, nothing was changed and nothing is put back.
  const auto restore = [&] {
    if (haveCache) SetTargetCacheMode(savedCache);
  };

  tc::AtomicOutput out;
  if (!out.open(static_cast<const char*>(name), "sym")) {
    Report(0x6200, 0xA1, name, name);
    restore();
    return 0;
  }
  m_workTotal = size;
  m_workDone = 0;
  m_lengthLimit = static_cast<std::int32_t>(std::min<std::uint64_t>(size, 0x7FFFFFFF));
  m_consumed = 0;

  RecordOutput records(out, code);
  const bool intel = code == kFormatH16 || code == kFormatH20 || code == kFormatH32;
  std::uint32_t gapStart = 0, gapEnd = 0;
  const bool gap = size > 0 && FindRomGap(gapStart, gapEnd);
  std::uint64_t source = start, file = outputAddress, remaining = size;
  // Asks for an extended address record before the next data record. It starts true so that the
  // file opens with one, and each jump over the gap sets it again.
  bool request = true;
  int ok = 1;
  BYTE bytes[16];
  while (remaining > 0) {
    if (m_abort) {
      ok = 0;
      break;
    }
    std::uint64_t count = std::min<std::uint64_t>(16, remaining);
    if (gap) {
      const std::uint64_t last = source + count - 1;
      if (source >= gapStart && last <= gapEnd) {
        source += count;
        file += count;
        remaining -= count;
        request = true;
        continue;
      }
      // The row starts inside the gap and ends behind it. The skip is shorter than the row, so
      // remaining cannot fall below zero.
      if (source >= gapStart && source <= gapEnd) {
        const std::uint64_t skip = std::uint64_t{gapEnd} + 1 - source;
        source += skip;
        file += skip;
        remaining -= skip;
        request = true;
        count = std::min<std::uint64_t>(16, remaining);
        if (count == 0) break;
      } else if (source < gapStart && last >= gapStart) {
        // Cuts the row at the gap: with the gap at F8000, a row from F7FF8 keeps 8 bytes, and the
        // next round starts inside the gap.
        count = gapStart - source;
      }
    }
    std::uint32_t field = static_cast<std::uint32_t>(file & 0xFFFF);
    if (code == kFormatH20) {
      if (file % 0x8000 == 0 || request) {
        // H20 addresses are a segment plus an offset, with a new segment for each 32 KB. For file
        // address 1A340 the segment is 1A34 & F800 = 1800 and the offset is 2340, and 18000 + 2340
        // gives the address back.
        records.Record(":", HexText("02000002%04X", static_cast<std::uint32_t>((file / 16) & ~0x7FFull & 0xFFFF)));
        request = false;
      }
      // A record must not cross the 32 KB window, because its offset would run on under the old
      // segment.
      count = std::min<std::uint64_t>(count, 0x8000 - file % 0x8000);
      field = static_cast<std::uint32_t>(file % 0x8000);
    } else if (code == kFormatH32) {
      if (file % 0x10000 == 0 || request) {
        // H32 carries the upper 16 address bits here: 12345678 gives 1234 in this record and 5678
        // in the data record.
        records.Record(":", HexText("02000004%04X", static_cast<std::uint32_t>((file >> 16) & 0xFFFF)));
        request = false;
      }
      count = std::min<std::uint64_t>(count, 0x10000 - file % 0x10000);
      field = static_cast<std::uint32_t>(file % 0x10000);
    }
    AddWork(16);
    const int n = static_cast<int>(count);
    const DWORD number = ReadForSave(static_cast<std::uint32_t>(source), n, bytes, width);
    if (number != 0) {
      CString range;
      FormatAddressRange(static_cast<DWORD>(source), static_cast<DWORD>(source + count - 1), range);
      Report(0x6200, number, name, range);
      ok = 0;
      break;
    }
    std::string body;
    if (intel) {
      body = HexText("%02X%04X00", static_cast<std::uint32_t>(n), field);
    } else if (code == kFormatS16) {
      // The S-record length counts address, data and checksum bytes: 2 + 16 + 1 = 13 hex for a
      // full S1 row. S2 and S3 add one and two more address bytes. The Intel length above counts
      // data alone.
      body = HexText("%02X%04X", static_cast<std::uint32_t>(n + 3), static_cast<std::uint32_t>(file & 0xFFFF));
    } else if (code == kFormatS24) {
      body = HexText("%02X%06X", static_cast<std::uint32_t>(n + 4), static_cast<std::uint32_t>(file & 0xFFFFFF));
    } else {
      body = HexText("%02X%08X", static_cast<std::uint32_t>(n + 5), static_cast<std::uint32_t>(file));
    }
    for (int i = 0; i < n; ++i) body += HexText("%02X", bytes[i]);
    records.Record(intel ? ":" : (code == kFormatS16 ? "S1" : code == kFormatS24 ? "S2" : "S3"), body);
    source += count;
    file += count;
    remaining -= count;
  }
  if (ok) {
    if (intel)
      records.Line(":00000001FF");
    else if (code == kFormatS16)
      records.Record("S9", "030000");
    else if (code == kFormatS24)
      records.Record("S8", "04000000");
    else
      records.Record("S7", "0500000000");
    // The file can still fail here after each row was read, so the answer turns to 0 and the same
    // message as for a failed open is reported.
    if (!out.commit()) {
      Report(0x6200, 0xA1, name, name);
      ok = 0;
    }
  } else {
    out.discard();
  }
  restore();
  m_cacheLength = 0;
  return ok;
}

}  // namespace symstore
