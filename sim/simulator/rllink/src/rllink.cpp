#include "rllink/rllink.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace rllink {
namespace {

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Get32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Payload length of a fixed-size message; -1 for RegVar and unknown bytes.
int FixedPayload(std::uint8_t command) {
  switch (command) {
    case kGo:
    case kStop:
    case kQuit:
    case kLoad:
    case kVariableEnd:
      return 0;
    case kSetMapInfo:
      return 12;
    case kClsMapInfo:
    case kEndian:
      return 1;
    case kDelVar:
      return 2;
    default:
      return -1;
  }
}

// A whole 32-bit number of a start line: decimal, optionally negative.
bool ParseNumber(const std::string& token, std::uint32_t& out) {
  if (token.empty() || token.size() > 11) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(token.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < -2147483648LL || v > 4294967295LL) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

std::string CounterMemoryName(int area) {
  char name[32];
  std::snprintf(name, sizeof name, "quorsim%03d.mem", area);
  return name;
}

std::vector<std::uint8_t> Encode(Command command) { return {static_cast<std::uint8_t>(command)}; }

std::vector<std::uint8_t> EncodeRegVar(const Variable& v) {
  const auto n = static_cast<std::uint8_t>(v.name.size()), f = static_cast<std::uint8_t>(v.function.size()),
             l = static_cast<std::uint8_t>(v.file.size());
  std::vector<std::uint8_t> b{kRegVar};
  Put32(b, static_cast<std::uint32_t>(n + f + l + 6));
  Put16(b, v.id);
  b.insert(b.end(), {n, f, l, 0});
  b.insert(b.end(), v.name.begin(), v.name.begin() + n);
  b.insert(b.end(), v.function.begin(), v.function.begin() + f);
  b.insert(b.end(), v.file.begin(), v.file.begin() + l);
  return b;
}

std::vector<std::uint8_t> EncodeSetMapInfo(const MapInfo& m) {
  std::vector<std::uint8_t> b{kSetMapInfo};
  Put16(b, m.area);
  b.push_back(m.attribute);
  b.push_back(m.counterSize);
  Put32(b, m.start);
  Put32(b, m.size);
  return b;
}

std::vector<std::uint8_t> EncodeClsMapInfo(std::uint8_t value) { return {kClsMapInfo, value}; }
std::vector<std::uint8_t> EncodeEndian(std::uint8_t value) { return {kEndian, value}; }
std::vector<std::uint8_t> EncodeDelVar(std::uint16_t id) {
  std::vector<std::uint8_t> b{kDelVar};
  Put16(b, id);
  return b;
}

DecodeResult Decode(const std::uint8_t* bytes, std::size_t length, Message& out, std::size_t& used) {
  used = 0;
  if (length == 0) return DecodeResult::kNeedMore;
  out = Message{};
  out.command = bytes[0];
  if (out.command == kRegVar) {
    if (length < 11) return DecodeResult::kNeedMore;
    const std::uint32_t field = Get32(bytes + 1);
    const std::size_t n = bytes[7], f = bytes[8], l = bytes[9];
    // The byte after the three lengths is always 0.
    if (field != n + f + l + 6 || bytes[10] != 0) return DecodeResult::kBad;
    if (length < 11 + n + f + l) return DecodeResult::kNeedMore;
    out.variable.id = Get16(bytes + 5);
    const char* text = reinterpret_cast<const char*>(bytes + 11);
    out.variable.name.assign(text, n);
    out.variable.function.assign(text + n, f);
    out.variable.file.assign(text + n + f, l);
    used = 11 + n + f + l;
    return DecodeResult::kMessage;
  }
  const int payload = FixedPayload(out.command);
  if (payload < 0) return DecodeResult::kBad;
  if (length < 1 + static_cast<std::size_t>(payload)) return DecodeResult::kNeedMore;
  const std::uint8_t* p = bytes + 1;
  switch (out.command) {
    case kSetMapInfo:
      out.map = ReadAccessArea(p);
      break;
    case kClsMapInfo:
    case kEndian:
      out.value = p[0];
      break;
    case kDelVar:
      out.variable.id = Get16(p);
      break;
    default:
      break;
  }
  used = 1 + static_cast<std::size_t>(payload);
  return DecodeResult::kMessage;
}

std::optional<std::string> FormatCommandLine(const std::string& program, const IpcHandles& h) {
  char line[kMaxCommandLine + 1];
  const int n = std::snprintf(line, sizeof line, kCommandLineFormat, program.c_str(), static_cast<int>(h.commandRead),
                              static_cast<int>(h.replyWrite), static_cast<int>(h.executionLog),
                              static_cast<int>(h.messageLog), static_cast<int>(h.dataLog));
  if (n < 0 || static_cast<std::size_t>(n) > kMaxCommandLine) return std::nullopt;
  return std::string(line, static_cast<std::size_t>(n));
}

std::optional<IpcHandles> ParseCommandLine(const std::string& line) {
  if (line.size() > kMaxCommandLine) return std::nullopt;
  std::istringstream in(line);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  // The program's path may hold spaces: the last nine tokens are the link's.
  if (tokens.size() < 10 || tokens[tokens.size() - 9] != "-IPC") return std::nullopt;
  std::uint32_t v[8] = {};
  for (int i = 0; i < 8; ++i)
    if (!ParseNumber(tokens[tokens.size() - 8 + static_cast<std::size_t>(i)], v[i])) return std::nullopt;
  if (v[3] != 0 || v[5] != 0 || v[7] != 0) return std::nullopt;
  return IpcHandles{v[0], v[1], v[2], v[4], v[6]};
}

std::uint32_t ReadLe32(const std::uint8_t* p) { return Get32(p); }
ExecutionRecord ReadExecutionRecord(const std::uint8_t* r) { return {Get32(r), Get32(r + 4)}; }
DataRecord ReadDataRecord(const std::uint8_t* r) {
  return {Get32(r), Get32(r + 4), Get16(r + 8), r[10], r[11], Get32(r + 12), Get32(r + 16), Get32(r + 20)};
}
MessageRecord ReadMessageRecord(const std::uint8_t* r) {
  return {Get32(r), Get32(r + 4), Get32(r + 8), Get32(r + 12), r[16]};
}

bool ReadSymbolEntry(const std::uint8_t* bytes, std::size_t length, Variable& out, std::size_t& used) {
  used = 0;
  if (length < kSymbolHeadSize) return false;
  const std::size_t n = bytes[2], f = bytes[3], l = bytes[4];
  if (length - kSymbolHeadSize < n + f + l) return false;
  const char* text = reinterpret_cast<const char*>(bytes + kSymbolHeadSize);
  out.id = Get16(bytes);
  out.name.assign(text, n);
  out.function.assign(text + n, f);
  out.file.assign(text + n + f, l);
  used = kSymbolHeadSize + n + f + l;
  return true;
}

MapInfo ReadAccessArea(const std::uint8_t* p) { return {Get16(p), p[2], p[3], Get32(p + 4), Get32(p + 8)}; }

std::uint64_t CounterBlockSize(const MapInfo& area) {
  if (area.counterSize == 16) return std::uint64_t{area.size} * 7;
  if (area.counterSize == 32) return std::uint64_t{area.size} * 14;
  return 0;
}

std::optional<RingSpans> LocateRing(const std::uint8_t* descriptor, std::uint64_t part, std::uint64_t imageSize,
                                    std::size_t recordSize, bool endFromImageStart) {
  if (recordSize == 0 || part > imageSize || imageSize - part < kDescriptorSize) return std::nullopt;
  const std::uint64_t room = imageSize - part;  // bytes of the part within the image
  std::uint64_t end = Get32(descriptor), start = Get32(descriptor + 4), last = Get32(descriptor + 8);
  if (endFromImageStart) {
    if (end < part) return std::nullopt;
    end -= part;
  }
  RingSpans spans;
  if (last == 0) return spans;  // empty
  if (end > room || start < kDescriptorSize || last < kDescriptorSize) return std::nullopt;
  if ((start - kDescriptorSize) % recordSize != 0 || (last - kDescriptorSize) % recordSize != 0) return std::nullopt;
  if (start + recordSize > end || last + recordSize > end) return std::nullopt;
  spans.olderOffset = start;
  if (start <= last) {
    spans.olderLength = last - start + recordSize;
  } else {
    spans.olderLength = (end - start) / recordSize * recordSize;
    spans.newerOffset = kDescriptorSize;
    spans.newerLength = last - kDescriptorSize + recordSize;
  }
  return spans;
}

bool WalkRing(const std::uint8_t* image, std::size_t imageSize, std::size_t part, std::size_t recordSize,
              bool endFromImageStart, const std::function<void(const std::uint8_t*)>& visit) {
  if (part > imageSize) return false;
  const std::optional<RingSpans> spans = LocateRing(image + part, part, imageSize, recordSize, endFromImageStart);
  if (!spans) return false;
  const std::uint8_t* d = image + part;
  for (std::uint64_t o = 0; o < spans->olderLength; o += recordSize) visit(d + spans->olderOffset + o);
  for (std::uint64_t o = 0; o < spans->newerLength; o += recordSize) visit(d + spans->newerOffset + o);
  return true;
}

}  // namespace rllink
