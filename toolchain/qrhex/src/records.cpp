#include "records.h"

#include <algorithm>

#include "toolchain/atomicoutput.h"

namespace qrhex {

HexFile::HexFile() = default;
HexFile::~HexFile() = default;
HexFile::HexFile(HexFile&&) noexcept = default;
HexFile& HexFile::operator=(HexFile&&) noexcept = default;

void putHex(std::string& out, std::uint32_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i) out.push_back(kDigits[(value >> (4 * i)) & 0xF]);
}

namespace {
// A whole record line: Intel (":" ... two's complement) or S ("S" ... one's complement).
std::string intelLine(int type, std::uint32_t address, const std::uint8_t* data, int n) {
  std::string s = ":";
  unsigned sum = static_cast<unsigned>(n) + ((address >> 8) & 0xFF) + (address & 0xFF) + static_cast<unsigned>(type);
  putHex(s, static_cast<unsigned>(n), 2);
  putHex(s, address & 0xFFFF, 4);
  putHex(s, static_cast<unsigned>(type), 2);
  for (int i = 0; i < n; ++i) {
    putHex(s, data[i], 2);
    sum += data[i];
  }
  putHex(s, (0x100 - (sum & 0xFF)) & 0xFF, 2);
  s += "\r\n";
  return s;
}

std::string sLine(char type, int addressBytes, std::uint32_t address, const std::uint8_t* data, int n) {
  std::string s = "S";
  s.push_back(type);
  unsigned count = static_cast<unsigned>(addressBytes + n + 1);
  unsigned sum = count;
  putHex(s, count, 2);
  for (int i = addressBytes - 1; i >= 0; --i) {
    unsigned b = (address >> (8 * i)) & 0xFF;
    putHex(s, b, 2);
    sum += b;
  }
  for (int i = 0; i < n; ++i) {
    putHex(s, data[i], 2);
    sum += data[i];
  }
  putHex(s, ~sum & 0xFF, 2);
  s += "\r\n";
  return s;
}

int addressBytes(Form f) { return f == Form::S16 ? 2 : f == Form::S24 ? 3 : 4; }
char dataType(Form f) { return f == Form::S16 ? '1' : f == Form::S24 ? '2' : '3'; }
char endType(Form f) { return f == Form::S16 ? '9' : f == Form::S24 ? '8' : '7'; }
bool isIntel(Form f) { return f == Form::Intel16 || f == Form::Intel20; }
}  // namespace

std::uint32_t RecordWriter::highest() const {
  switch (form_) {
    case Form::Intel16:
    case Form::S16:
      return 0xFFFF;
    case Form::Intel20:
      return 0xFFFFF;
    case Form::S24:
      return 0xFFFFFF;
    case Form::S32:
      return 0xFFFFFFFF;
  }
  return 0xFFFF;
}

void RecordWriter::pageFor(HexFile& f, std::uint32_t address) {
  if (form_ != Form::Intel20) return;
  std::uint32_t page = address >> 16;
  if (page == f.page) return;
  std::uint8_t seg[2] = {static_cast<std::uint8_t>((page * 0x1000) >> 8), 0};
  f.bytes += intelLine(2, 0, seg, 2);
  f.page = page;
  ++f.records;
}

void RecordWriter::dataRecord(HexFile& f, std::uint32_t address, const std::uint8_t* data, int n) {
  pageFor(f, address);
  if (isIntel(form_))
    f.bytes += intelLine(0, address, data, n);
  else
    f.bytes += sLine(dataType(form_), addressBytes(form_), address, data, n);
  ++f.records;
  constexpr std::size_t kSpillSize = 256 * 1024;
  if (f.spill && f.bytes.size() >= kSpillSize) f.spill(f);
}

void RecordWriter::flush(HexFile& f) {
  if (f.pendingCount == 0) return;
  dataRecord(f, f.recordStart, f.pending, f.pendingCount);
  f.pendingCount = 0;
}

void RecordWriter::putLoadByte(HexFile& f, std::uint32_t address, std::uint8_t value) {
  if (f.pendingCount && address != f.recordStart + static_cast<std::uint32_t>(f.pendingCount)) flush(f);
  if (f.pendingCount == 0) {
    f.recordStart = address;
    if (address > highest()) fatal(152);
  }
  std::uint64_t own = std::uint64_t(f.recordStart) + static_cast<std::uint32_t>(f.pendingCount);
  if (own > highest()) fatal(153);
  f.pending[f.pendingCount++] = value;
  f.done = std::max<std::uint64_t>(f.done, own + 1);
  if (((own + 1) & 0xF) == 0) flush(f);
}

std::uint32_t RecordWriter::writePadding(HexFile& f, std::uint32_t start, std::uint32_t length, std::uint8_t fill) {
  if (length == 0) return 0;
  flush(f);
  std::uint64_t end = std::uint64_t(start) + length;
  switch (form_) {
    case Form::Intel16:
    case Form::S16:
      if (start >= 0x10000) fatal(152);
      if (end > 0x10000) fatal(153);
      break;
    case Form::Intel20:
      if (start > 0x100000) fatal(152);
      if (end > 0x100000) fatal(153);
      break;
    case Form::S24:
      if (start > 0xFFFFFF) fatal(152);
      if (end > 0x1000000) fatal(153);
      break;
    case Form::S32:
      break;
  }
  std::uint8_t data[16];
  for (std::uint8_t& d : data) d = fill;
  std::uint64_t at = start;
  while (at < end) {
    std::uint64_t left = end - at;
    std::uint64_t piece = left >= 16 ? 16 - (at & 0xF) : left;
    dataRecord(f, static_cast<std::uint32_t>(at), data, static_cast<int>(piece));
    at += piece;
  }
  f.done = std::max(f.done, end);
  return length;
}

std::string RecordWriter::termination() const {
  std::uint32_t a = start_.value_or(0);
  return sLine(endType(form_), addressBytes(form_), a, nullptr, 0);
}

void RecordWriter::writeStart(HexFile& f, std::uint32_t start) {
  flush(f);
  if (form_ == Form::Intel16) return;
  if (form_ == Form::Intel20) {
    std::uint8_t d[4] = {static_cast<std::uint8_t>(start >> 24), static_cast<std::uint8_t>(start >> 16),
                         static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start)};
    f.bytes += intelLine(3, 0, d, 4);
    ++f.records;
    return;
  }
  // A start address the termination record cannot hold is refused, not masked.
  if ((form_ == Form::S16 && start > 0xFFFF) || (form_ == Form::S24 && start > 0xFFFFFF)) fatal(152);
  start_ = start;
  if (f.ended) return;
  f.bytes += termination();
  ++f.records;
  f.ended = true;
}

void RecordWriter::writeEnd(HexFile& f) {
  flush(f);
  if (f.ended || f.records == 0) return;
  f.bytes += isIntel(form_) ? std::string(":00000001FF\r\n") : termination();
  f.ended = true;
}

void RecordWriter::writeComments(HexFile& f, const std::vector<Comment>& items,
                                 const std::function<std::optional<std::string>(const std::string&)>& readFile) {
  for (const Comment& item : items) {
    std::string text = item.text;
    if (item.isFile) {
      std::optional<std::string> bytes = readFile(item.text);
      if (!bytes) fatal(20, item.text);
      text = *bytes;
      std::size_t eof = text.find('\x1A');
      if (eof != std::string::npos) text.resize(eof);
    }
    if (text.empty()) continue;
    if (isIntel(form_)) {
      // No comment line may read as a record: every ':' that begins a line
      // goes, as does one that begins a block of 128.
      bool lineStart = true, dropping = false;
      for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ':' && (lineStart || at % 128 == 0)) {
          if (!dropping) messages_.warning(500);  // once for a run of them
          dropping = true;
          continue;
        }
        dropping = false;
        f.bytes += c;
        lineStart = c == '\n' || c == '\r';
      }
      if (text.back() != '\n') f.bytes += "\r\n";
    } else {
      if (text.size() > 128) messages_.warning(501);
      for (std::size_t at = 0; at < text.size(); at += 128) {
        std::string block = text.substr(at, 128) + "\r\n";
        f.bytes +=
            sLine('0', 2, 0, reinterpret_cast<const std::uint8_t*>(block.data()), static_cast<int>(block.size()));
      }
    }
  }
}

}  // namespace qrhex
