// podemu: answers pod requests on 127.0.0.1 (an ephemeral port) and takes
// script commands, one line each, on a second port.  It prints
// "podemu <pod port> <control port>" on its standard output when ready.
// With "--unix <path>" it also takes the pod link on that Unix socket (the
// USB pod library's stand-in connects there).  With "--pty plain" or
// "--pty handshake <baud>" the pod link is a pty instead, whose device name
// ends the ready line: requests carry a checksum byte; in handshake mode the
// pod answers the baud blocks with the baud rate, waits for "BSET_END" and
// ends its replies with a checksum byte.  The control command
// "scramble <key>" scrambles every byte both ways (0: off).
//
// Without a scripted reply the pod answers from its own tables: the
// information reads (0x07, 0x10, 0x11), memory (0x40, 0x41) at the address
// width, registers (0x30, 0x31), the run state (0x80 to 0x85, 0x14: bit 0 of
// the CPU status while running), the map (0x20 to 0x22, 0x27), trap (0x90,
// 0x92, 0x93) and trap-map (0x23 to 0x25) tables, the status data under the
// last status format (0x1c, 0x13), trace memory (0x110, 0x64, 0x305), the
// flash buffer (0xc01, 0xc02), the flash set-up, status and operations
// (0xc00, 0xc04, 0xc06) and options (0xd00, 0xd01); other requests get
// an empty reply.
//
// Packets: a 16-bit size (the whole packet), a 16-bit command id, data;
// replies carry an 8-byte trailer (error flag, error number, 16-bit CPU
// status, 32-bit standby/emulator status) after their data.
//
// Control commands (each answered by one line, "ok" unless said):
//   reply <id> <hex data> [<flag> <number> <cpu status>]  queue a reply for id
//   status <cpu status>            CPU status of every later trailer
//   send <id> <hex data> [<flag> <number> <cpu status>]   unsolicited packet
//   drop | hold | release | corrupt | wrongid | stale | badsize
//                                  faults of the next reply (hold keeps every
//                                  reply until release)
//   segment <n>                    send replies in pieces of n bytes
//   closeafter <k> | exitafter <k> close the pod link / end the program after
//                                  k more reply bytes
//   exit                           end at once
//   progress <k>                   k packets of id 0xc07 before the next reply
//                                  to a flash operation (0xc06)
//   width <a>                      address width of every address field;
//                                  default 4, and the width of the CPU
//                                  information last answered (0x10)
//   trace <frames> <bytes> [<mark>]
//                                  trace memory of frames records of bytes
//                                  each (frame i holds i, big-endian, in its
//                                  first four bytes) and the mark of its
//                                  trace status (default -1)
//   tracefile <path>               trace memory from a fixture: one frame a
//                                  line of hex digits (blanks and ';'
//                                  comments ignored), each line its own size
//   traceflags <n>                 the flags word of the trace status
//   field <key> <value> [send]     writes value into the status data at the
//                                  field of key in the last status format
//                                  (0x1c); with send, the status data follows
//                                  as a status-data packet (0x13)
//   flashbuf <n>                   the flash buffer size that the flash
//                                  set-up (0xc00) answers; default 0x100
//   flashread <hex address> <n>    n bytes of the flash memory that the
//                                  flash operations (0xc06) programmed, in
//                                  hex (0xff where nothing was programmed)
//   podid <hex>                    the pod id that the pod-id request (0x24)
//                                  answers after a 16-bit 0; default 4C09
//   coverage <hex address> <hex>   coverage bitmap bytes from the byte of the
//                                  address (bit k of a byte: address 8j + k)
//                                  that the coverage read (0xc2) answers
//   log                            the requests seen: "<id> <hex data>" each,
//                                  then "end"
//   clear                          forget the requests seen
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tetherif/securitytest.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct Reply {
  Bytes data;
  int flag = 0;
  int number = 0;
  int status = -1;
};

struct State {
  std::map<int, std::deque<Reply>> scripted;
  std::map<int, Bytes> last;  // last reply packet per id (for stale)
  std::vector<std::string> log;
  int cpuStatus = 0;
  bool drop = false, hold = false, corrupt = false, wrongId = false, stale = false, badSize = false;
  long closeAfter = -1, exitAfter = -1;
  int segment = 0;
  int progress = 0;  // progress packets before the next flash operation's reply
  int width = 4;     // address width of the memory and map commands
  unsigned long podId = 0x4C09;
  std::map<unsigned long, unsigned char> memory;
  std::map<int, Bytes> maps;  // area -> start, end, attribute, options as sent
  Bytes flash = Bytes(0x10000, 0xFF);
  // The flash memory behind the buffer: blocks as the flash set-up (0xc00)
  // gave them, contents programmed chunk by chunk (0xc06).
  int flashBufferSize = 0x100;
  std::vector<std::pair<unsigned long, unsigned long>> flashBlocks;  // start, end
  std::map<unsigned long, unsigned char> flashMemory;
  std::map<int, Bytes> options;  // option number -> its values as sent (32-bit each)
  std::vector<Bytes> held;
  int bankWidth = 1, regWidth = 4;
  std::map<std::pair<unsigned long, int>, unsigned long> registers;  // (bank, id) -> value
  bool running = false;
  unsigned long pc = 0;
  std::map<int, unsigned long> traps;
  std::map<int, Bytes> trapMaps;                    // number -> start and last as sent
  std::map<unsigned long, unsigned char> coverage;  // coverage bitmap bytes: byte k holds addresses 8k to 8k+7
  Bytes statusFormat;                               // 4 bytes per field: key, byte, bit, count
  Bytes statusData;
  long traceFrames = 0;
  int traceBytes = 0;
  long traceMark = -1;
  std::vector<Bytes> traceFixture;  // frames of a fixture, when loaded
  unsigned long traceFlags = 0;
} st;

int g_pod = -1;
bool g_pty = false;
bool g_checksum = false;  // handshake mode
bool g_handshaken = true;
std::string g_baud;
int g_key = 0;

unsigned char Scr(unsigned char b) {
  unsigned v = ((b << 4) | (b >> 4)) & 0xFF;
  return static_cast<unsigned char>(((v << g_key) | (v >> (8 - g_key))) & 0xFF);
}
unsigned char Descr(unsigned char b) {
  unsigned v = ((b >> g_key) | (b << (8 - g_key))) & 0xFF;
  return static_cast<unsigned char>(((v << 4) | (v >> 4)) & 0xFF);
}

int Listen(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(fd, 4);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

Bytes Hex(const std::string& s) {
  Bytes b;
  std::string h;
  for (char c : s)
    if (isxdigit(static_cast<unsigned char>(c))) h += c;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    b.push_back(static_cast<unsigned char>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return b;
}

std::string HexText(const unsigned char* p, size_t n) {
  std::string s;
  char buf[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", p[i]);
    s += buf;
  }
  return s.empty() ? "-" : s;
}

Bytes Packet(int id, const Reply& r) {
  Bytes p;
  size_t size = 4 + r.data.size() + 8;
  p.push_back(static_cast<unsigned char>(size >> 8));
  p.push_back(static_cast<unsigned char>(size));
  p.push_back(static_cast<unsigned char>(id >> 8));
  p.push_back(static_cast<unsigned char>(id));
  p.insert(p.end(), r.data.begin(), r.data.end());
  int status = r.status >= 0 ? r.status : (st.cpuStatus | (st.running ? 1 : 0));
  p.push_back(static_cast<unsigned char>(r.flag));
  p.push_back(static_cast<unsigned char>(r.number));
  p.push_back(static_cast<unsigned char>(status >> 8));
  p.push_back(static_cast<unsigned char>(status));
  for (int i = 0; i < 4; ++i) p.push_back(0);
  if (g_checksum) {
    size += 1;
    p[0] = static_cast<unsigned char>(size >> 8);
    p[1] = static_cast<unsigned char>(size);
    unsigned sum = 0;
    for (auto b : p) sum += b;
    p.push_back(static_cast<unsigned char>(sum));
  }
  return p;
}

void CloseLink() {
  if (g_pty) return;  // the pty stays
  if (g_pod >= 0) close(g_pod);
  g_pod = -1;
}

ssize_t PodSend(const unsigned char* p, size_t n) {
  if (!g_pty) return send(g_pod, p, n, MSG_NOSIGNAL);
  if (!g_key) return write(g_pod, p, n);
  Bytes b(p, p + n);
  for (auto& c : b) c = Scr(c);
  return write(g_pod, b.data(), n);
}

void Write(const Bytes& p) {
  if (g_pod < 0) return;
  size_t off = 0;
  while (off < p.size()) {
    size_t n = p.size() - off;
    if (st.segment > 0 && n > static_cast<size_t>(st.segment)) n = static_cast<size_t>(st.segment);
    bool cut = false;
    if (st.closeAfter >= 0 && static_cast<long>(n) >= st.closeAfter) {
      n = static_cast<size_t>(st.closeAfter);
      cut = true;
    }
    bool die = false;
    if (st.exitAfter >= 0 && static_cast<long>(n) >= st.exitAfter) {
      n = static_cast<size_t>(st.exitAfter);
      die = true;
    }
    if (n > 0 && PodSend(p.data() + off, n) < 0) return CloseLink();
    off += n;
    if (st.closeAfter >= 0) st.closeAfter -= static_cast<long>(n);
    if (st.exitAfter >= 0) st.exitAfter -= static_cast<long>(n);
    if (die) _exit(3);
    if (cut) {
      st.closeAfter = -1;
      return CloseLink();
    }
    if (st.segment > 0) usleep(2000);
  }
}

void Answer(int id, Bytes packet) {
  if (st.drop) {
    st.drop = false;
    return;
  }
  if (st.corrupt && packet.size() > 4) {
    st.corrupt = false;
    for (size_t i = 4; i < packet.size() - 8; ++i) packet[i] ^= 0x5A;
  }
  if (st.wrongId) {
    st.wrongId = false;
    packet[3] = static_cast<unsigned char>(packet[3] + 1);
  }
  if (st.badSize) {
    st.badSize = false;
    packet[0] = 0;
    packet[1] = 4;
  }
  if (st.stale) {
    st.stale = false;
    auto it = st.last.find(id);
    if (it != st.last.end()) {
      if (st.hold)
        st.held.push_back(it->second);
      else
        Write(it->second);
    }
  }
  st.last[id] = packet;
  if (st.hold)
    st.held.push_back(packet);
  else
    Write(packet);
}

// Big-endian fields of the requests and replies.
unsigned long Take(const Bytes& b, size_t& at, int width) {
  unsigned long v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | (at < b.size() ? b[at++] : 0);
  return v;
}
void Put(Bytes& b, unsigned long v, int width) {
  for (int i = width - 1; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Frame i of trace memory: the fixture's line i, or i in its first (up to)
// four bytes.
void PutFrame(Bytes& b, long i) {
  if (!st.traceFixture.empty()) {
    if (i >= 0 && static_cast<size_t>(i) < st.traceFixture.size())
      b.insert(b.end(), st.traceFixture[static_cast<size_t>(i)].begin(), st.traceFixture[static_cast<size_t>(i)].end());
    return;
  }
  Bytes f(static_cast<size_t>(st.traceBytes), 0);
  const int n = std::min(4, st.traceBytes);
  for (int k = 0; k < n; ++k)
    f[static_cast<size_t>(k)] = static_cast<unsigned char>(static_cast<unsigned long>(i) >> (8 * (n - 1 - k)));
  b.insert(b.end(), f.begin(), f.end());
}

// Writes value into the status data at the field of key.
bool WriteField(int key, unsigned long value) {
  for (size_t e = 0; e + 4 <= st.statusFormat.size(); e += 4) {
    if (st.statusFormat[e] != key) continue;
    size_t byte = st.statusFormat[e + 1];
    int bit = st.statusFormat[e + 2];
    const int count = st.statusFormat[e + 3];
    for (int i = 0; i < count; ++i) {
      if (bit > 7) {
        ++byte;
        bit = 0;
      }
      if (st.statusData.size() <= byte) st.statusData.resize(byte + 1, 0);
      const unsigned char m = static_cast<unsigned char>(1u << bit);
      st.statusData[byte] =
          static_cast<unsigned char>(((value >> i) & 1) ? (st.statusData[byte] | m) : (st.statusData[byte] & ~m));
      ++bit;
    }
    return true;
  }
  return false;
}

Reply StatusData() {
  Reply r;
  Put(r.data, st.statusData.size(), 2);
  r.data.insert(r.data.end(), st.statusData.begin(), st.statusData.end());
  return r;
}

Reply Default(int id, const Bytes& req) {
  Reply r;
  const int A = st.width;
  size_t at = 0;
  switch (id) {
    case 0x07:  // firmware information
      r.data = Hex("00 03 02 10 0200 004C0911 000000 0034 00000400 4C09 04 01 00000200");
      break;
    case 0x10:  // CPU information: bank, address, register and bus widths of the tables
      r.data = {0,
                1,
                static_cast<unsigned char>(st.bankWidth),
                0,
                16,
                static_cast<unsigned char>(A),
                16,
                0,
                0,
                static_cast<unsigned char>(st.regWidth),
                0,
                0,
                0,
                1,
                1};
      break;
    case 0x11:  // emulator information: the trace memory's size in member 14
      r.data = Hex("00000000 00 0000000000000000 0000 00 04 00000000 00000000");
      Put(r.data, static_cast<unsigned long>(st.traceFrames), 4);
      r.data.push_back(4);
      r.data.resize(r.data.size() + 16, 0);
      break;
    case 0x31: {  // bank, word count, ids -> bank, word n, values
      const unsigned long bank = Take(req, at, st.bankWidth);
      const int n = static_cast<int>(Take(req, at, 2));
      Put(r.data, bank, st.bankWidth);
      Put(r.data, static_cast<unsigned long>(n), 2);
      for (int i = 0; i < n; ++i) Put(r.data, st.registers[{bank, static_cast<int>(Take(req, at, 2))}], st.regWidth);
      break;
    }
    case 0x30: {  // bank, word count, ids, values -> bank
      const unsigned long bank = Take(req, at, st.bankWidth);
      const int n = static_cast<int>(Take(req, at, 2));
      std::vector<int> ids;
      for (int i = 0; i < n; ++i) ids.push_back(static_cast<int>(Take(req, at, 2)));
      for (int i = 0; i < n; ++i) st.registers[{bank, ids[static_cast<size_t>(i)]}] = Take(req, at, st.regWidth);
      Put(r.data, bank, st.bankWidth);
      break;
    }
    case 0x80:
      st.running = true;
      break;
    case 0x83:  // byte mode, address
      Take(req, at, 1);
      st.pc = Take(req, at, A);
      st.running = true;
      break;
    case 0x85:  // word flags, address: one step
      Take(req, at, 2);
      st.pc = Take(req, at, A);
      st.running = false;
      break;
    case 0x81:
    case 0x82:
      st.running = false;
      Put(r.data, st.pc, A);
      break;
    case 0x14:
      st.running = false;
      st.pc = 0;
      break;
    case 0x90: {  // word number, address
      const int n = static_cast<int>(Take(req, at, 2));
      st.traps[n] = Take(req, at, A);
      break;
    }
    case 0x92: {
      auto it = st.traps.find(static_cast<int>(Take(req, at, 2)));
      if (it == st.traps.end())
        r.flag = 1, r.number = 35;
      else
        Put(r.data, it->second, A);
      break;
    }
    case 0x93:
      st.traps.erase(static_cast<int>(Take(req, at, 2)));
      break;
    case 0x23:  // word number, start, last
      if (req.size() >= 2) st.trapMaps[(req[0] << 8) | req[1]] = Bytes(req.begin() + 2, req.end());
      break;
    case 0x25:
      st.trapMaps.erase(static_cast<int>(Take(req, at, 2)));
      break;
    case 0x22:
      st.maps.erase(static_cast<int>(Take(req, at, 2)));
      break;
    case 0x27:  // word count; each: word area, start, end, attribute, options
      Put(r.data, st.maps.size(), 2);
      for (auto& m : st.maps) {
        Put(r.data, static_cast<unsigned long>(m.first), 2);
        r.data.insert(r.data.end(), m.second.begin(), m.second.end());
      }
      break;
    case 0x1c: {  // word flags, word interval, word count[, entries]
      const unsigned long flags = Take(req, at, 2);
      Take(req, at, 2);
      const size_t n = Take(req, at, 2);
      if (flags != 0)
        st.statusFormat.assign(req.begin() + static_cast<long>(std::min(at, req.size())),
                               req.begin() + static_cast<long>(std::min(at + 4 * n, req.size())));
      break;
    }
    case 0xc2: {  // address, word length -> address, word n, the bitmap bytes from address / 8
      const unsigned long address = Take(req, at, A);
      const unsigned long n = Take(req, at, 2);
      Put(r.data, address, A);
      Put(r.data, n, 2);
      for (unsigned long i = 0; i < n; ++i) {
        auto m = st.coverage.find(address / 8 + i);
        r.data.push_back(m == st.coverage.end() ? 0 : m->second);
      }
      break;
    }
    case 0x110:  // first, last, flags, mark, empty
      Put(r.data, 0, 4);
      Put(r.data, static_cast<unsigned long>(st.traceFrames - 1), 4);
      Put(r.data, st.traceFlags, 2);
      Put(r.data, static_cast<unsigned long>(st.traceMark), 4);
      r.data.push_back(st.traceFrames == 0 ? 1 : 0);
      break;
    case 0x64: {  // word, dword start, dword count, ... -> word, dword n, dword, word, frames
      Take(req, at, 2);
      const long start = static_cast<long>(static_cast<std::int32_t>(Take(req, at, 4)));
      const long count = static_cast<long>(static_cast<std::int32_t>(Take(req, at, 4)));
      long n = 0;
      Bytes frames;
      for (long i = start; i < start + count && i < st.traceFrames; ++i, ++n)
        if (i >= 0) PutFrame(frames, i);
      Put(r.data, 0, 2);
      Put(r.data, static_cast<unsigned long>(n), 4);
      Put(r.data, 0, 4);
      Put(r.data, 0, 2);
      r.data.insert(r.data.end(), frames.begin(), frames.end());
      break;
    }
    case 0x305: {  // word start, word count, dword -> word, frames
      const long start = static_cast<long>(Take(req, at, 2));
      const long count = static_cast<long>(Take(req, at, 2));
      Put(r.data, 0, 2);
      for (long i = start; i < start + count && i < st.traceFrames; ++i) PutFrame(r.data, i);
      break;
    }
    case 0x08:
    case 0x0c:
    case 0x301:
      // start value, a 32-bit value, then the firmware information.
      r.data = Hex("01 00000002 00 03 02 10 0200 004C0911 000000 0034 00000400 4C09 04 01 00000200");
      if (id == 0x0c) {
        Bytes more = Hex("00 02 07");
        r.data.insert(r.data.end(), more.begin(), more.end());
      }
      break;
    case 0xf1:
      r.data = Hex("00001000 00002000 0003");
      break;
    case 0xe9: {
      r.data = Hex("0011");
      const char* text = "pod error text";
      r.data.push_back(static_cast<unsigned char>(std::strlen(text)));
      r.data.insert(r.data.end(), text, text + std::strlen(text));
      break;
    }
    case 0x13:
      r = StatusData();
      break;
    case 0x24:  // without data: the pod-id request; with an area: the trap map
      if (!req.empty()) {
        const int n = static_cast<int>(Take(req, at, 2));
        auto it = st.trapMaps.find(n);
        Put(r.data, static_cast<unsigned long>(n), 2);
        if (it != st.trapMaps.end())
          r.data.insert(r.data.end(), it->second.begin(), it->second.end());
        else
          r.data.resize(r.data.size() + 2 * static_cast<size_t>(A), 0);
        break;
      }
      r.data = {0,
                0,
                static_cast<unsigned char>(st.podId >> 24),
                static_cast<unsigned char>(st.podId >> 16),
                static_cast<unsigned char>(st.podId >> 8),
                static_cast<unsigned char>(st.podId)};
      break;
    case 0x20:  // map area: word area, start, end, attribute, options
      if (req.size() >= 2) st.maps[(req[0] << 8) | req[1]] = Bytes(req.begin() + 2, req.end());
      break;
    case 0x21: {
      auto it = req.size() >= 2 ? st.maps.find((req[0] << 8) | req[1]) : st.maps.end();
      if (it != st.maps.end())
        r.data = it->second;
      else
        r.data = Bytes(static_cast<size_t>(2 * st.width + 3), 0);
      break;
    }
    case 0x40:
    case 0x41: {  // address, word length, byte access size[, data]
      const size_t w = static_cast<size_t>(st.width);
      if (req.size() < w + 3) break;
      unsigned long a = 0;
      for (size_t i = 0; i < w; ++i) a = (a << 8) | req[i];
      const int n = (req[w] << 8) | req[w + 1];
      if (id == 0x40) {
        for (int i = 0; i < n && w + 3 + static_cast<size_t>(i) < req.size(); ++i)
          st.memory[a + static_cast<unsigned long>(i)] = req[w + 3 + static_cast<size_t>(i)];
      } else {
        r.data = {static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n), 0};
        for (int i = 0; i < n; ++i) {
          auto m = st.memory.find(a + static_cast<unsigned long>(i));
          r.data.push_back(m == st.memory.end() ? static_cast<unsigned char>(a + i) : m->second);
        }
      }
      break;
    }
    case 0xc01:
    case 0xc02: {  // word start, word length[, data]
      if (req.size() < 4) break;
      const size_t start = static_cast<size_t>((req[0] << 8) | req[1]);
      const size_t n = static_cast<size_t>((req[2] << 8) | req[3]);
      if (id == 0xc02) {
        for (size_t i = 0; i < n && 4 + i < req.size() && start + i < st.flash.size(); ++i)
          st.flash[start + i] = req[4 + i];
      } else {
        r.data = {0, 0};
        for (size_t i = 0; i < n; ++i) r.data.push_back(start + i < st.flash.size() ? st.flash[start + i] : 0xFF);
      }
      break;
    }
    case 0xc00: {  // word kind, word count, dword starts, dword ends; answers the buffer size
      if (req.size() < 4) break;
      const size_t n = static_cast<size_t>((req[2] << 8) | req[3]);
      auto dword = [&](size_t at) {
        return at + 4 <= req.size() ? (static_cast<unsigned long>(req[at]) << 24) | (req[at + 1] << 16) |
                                          (req[at + 2] << 8) | req[at + 3]
                                    : 0ul;
      };
      st.flashBlocks.clear();
      for (size_t i = 0; i < n; ++i) st.flashBlocks.emplace_back(dword(4 + 4 * i), dword(4 + 4 * (n + i)));
      r.data = {static_cast<unsigned char>(st.flashBufferSize >> 8), static_cast<unsigned char>(st.flashBufferSize)};
      break;
    }
    case 0xc04:
      r.data = {0};
      break;       // flash status: byte kind, word index; nothing protected
    case 0xc06: {  // byte code, word block, word chunk, dword value
      if (req.size() < 5) break;
      const int code = req[0] & 0x7F;
      const size_t block = static_cast<size_t>((req[1] << 8) | req[2]);
      const unsigned long chunk = static_cast<unsigned long>((req[3] << 8) | req[4]);
      if (code == 1) st.flashMemory.clear();
      if (block >= st.flashBlocks.size()) break;
      const auto [first, last] = st.flashBlocks[block];
      if (code == 2) {
        for (auto it = st.flashMemory.lower_bound(first); it != st.flashMemory.end() && it->first <= last;)
          it = st.flashMemory.erase(it);
      } else if (code == 8 || code == 9) {  // program the chunk from the buffer, or load it
        const unsigned long base = first + chunk * static_cast<unsigned long>(st.flashBufferSize);
        for (unsigned long i = 0; i < static_cast<unsigned long>(st.flashBufferSize) && base + i <= last; ++i) {
          if (code == 8) {
            st.flashMemory[base + i] = st.flash[i];
          } else {
            auto m = st.flashMemory.find(base + i);
            st.flash[i] = m == st.flashMemory.end() ? 0xFF : m->second;
          }
        }
      }
      break;
    }
    case 0x06:
      r.data = {0, 0};
      break;      // security number: an empty answer text
    case 0x0e: {  // security test: word length, text; the firmware's reply to the test text
      const size_t n = req.size() >= 2 ? static_cast<size_t>((req[0] << 8) | req[1]) : 0;
      std::string text(req.begin() + (req.size() >= 2 ? 2 : 0), req.end());
      text.resize(std::min(n, text.size()));
      const std::string reply = text == tetherif::kSecurityTestText ? tetherif::kSecurityTestReply : "";
      r.data = {static_cast<unsigned char>(reply.size() >> 8), static_cast<unsigned char>(reply.size())};
      r.data.insert(r.data.end(), reply.begin(), reply.end());
      break;
    }
    case 0xd00:  // option: word number, word count, 32-bit values
      if (req.size() >= 4) st.options[(req[0] << 8) | req[1]] = Bytes(req.begin() + 2, req.end());
      break;
    case 0xd01: {  // word number[, offered values]: the values last set, else those offered
      if (req.size() < 2) break;
      auto it = st.options.find((req[0] << 8) | req[1]);
      r.data = it != st.options.end() ? it->second : Bytes(req.begin() + 2, req.end());
      if (r.data.size() < 2) r.data = {0, 0};
      break;
    }
    default:
      break;
  }
  return r;
}

void OnRequest(const Bytes& pkt) {
  int id = (pkt[2] << 8) | pkt[3];
  // Serial requests end with their checksum byte.
  Bytes data(pkt.begin() + 4, pkt.end() - (g_pty && pkt.size() > 4 ? 1 : 0));
  char idText[8];
  std::snprintf(idText, sizeof idText, "%04x", id);
  st.log.push_back(std::string(idText) + " " + HexText(data.data(), data.size()));
  if (id == 0xc06) {
    for (; st.progress > 0; --st.progress) Write(Packet(0xc07, Reply{}));
  }
  Reply r;
  auto it = st.scripted.find(id);
  if (it != st.scripted.end() && !it->second.empty()) {
    r = it->second.front();
    it->second.pop_front();
  } else {
    r = Default(id, data);
  }
  if (id == 0x10 && r.flag == 0 && r.data.size() >= 10) {
    st.bankWidth = r.data[2];
    st.width = r.data[5];
    st.regWidth = r.data[9];
  }
  Answer(id, Packet(id, r));
}

Reply ParseReply(std::istringstream& in) {
  Reply r;
  std::string hex;
  in >> hex;
  if (hex != "-") r.data = Hex(hex);
  std::string f, n, s;
  if (in >> f) r.flag = std::stoi(f, nullptr, 0);
  if (in >> n) r.number = std::stoi(n, nullptr, 0);
  if (in >> s) r.status = std::stoi(s, nullptr, 0);
  return r;
}

// The commands that set a fault for the requests to come.
const std::pair<const char*, bool State::*> kFaultCommands[] = {
    {"drop", &State::drop},       {"hold", &State::hold},   {"corrupt", &State::corrupt},
    {"wrongid", &State::wrongId}, {"stale", &State::stale}, {"badsize", &State::badSize},
};

std::string Control(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  for (const auto& [name, fault] : kFaultCommands)
    if (cmd == name) {
      st.*fault = true;
      return "ok";
    }
  if (cmd == "reply" || cmd == "send") {
    std::string id;
    in >> id;
    int n = std::stoi(id, nullptr, 16);
    Reply r = ParseReply(in);
    if (cmd == "reply")
      st.scripted[n].push_back(r);
    else
      Write(Packet(n, r));
  } else if (cmd == "progress") {
    in >> st.progress;
  } else if (cmd == "flashbuf") {
    std::string v;
    in >> v;
    st.flashBufferSize = static_cast<int>(std::stoul(v, nullptr, 0) & 0x7FFF);
  } else if (cmd == "flashread") {
    std::string a;
    unsigned long n = 0;
    in >> a >> n;
    const unsigned long address = std::stoul(a, nullptr, 16);
    Bytes bytes;
    for (unsigned long i = 0; i < n && i < 0x10000; ++i) {
      auto m = st.flashMemory.find(address + i);
      bytes.push_back(m == st.flashMemory.end() ? 0xFF : m->second);
    }
    return HexText(bytes.data(), bytes.size());
  } else if (cmd == "coverage") {  // hex address, hex bitmap bytes from its byte
    std::string a, hex;
    in >> a >> hex;
    const unsigned long byte = std::stoul(a, nullptr, 16) / 8;
    const Bytes bits = Hex(hex);
    for (size_t i = 0; i < bits.size(); ++i) st.coverage[byte + i] = bits[i];
  } else if (cmd == "podid") {
    std::string v;
    in >> v;
    st.podId = std::stoul(v, nullptr, 16);
  } else if (cmd == "width") {
    in >> st.width;
  } else if (cmd == "trace") {
    in >> st.traceFrames >> st.traceBytes;
    st.traceMark = -1;
    in >> st.traceMark;
    st.traceFixture.clear();
  } else if (cmd == "tracefile") {
    std::string path;
    std::getline(in >> std::ws, path);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "error cannot open";
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    std::fclose(f);
    std::vector<Bytes> frames;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const size_t comment = line.find(';');
      if (comment != std::string::npos) line.resize(comment);
      std::string digits;
      for (char c : line)
        if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
      if (digits.empty()) continue;
      if (digits.size() % 2 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return "error bad frame line";
      frames.push_back(Hex(digits));
    }
    st.traceFixture = frames;
    st.traceFrames = static_cast<long>(frames.size());
    st.traceBytes = frames.empty() ? 0 : static_cast<int>(frames.front().size());
    st.traceMark = -1;
  } else if (cmd == "traceflags") {
    std::string v;
    in >> v;
    st.traceFlags = std::stoul(v, nullptr, 0) & 0xFFFF;
  } else if (cmd == "field") {
    int key = 0;
    unsigned long value = 0;
    std::string then;
    in >> key >> value >> then;
    if (!WriteField(key, value)) return "error no such field";
    if (then == "send") Write(Packet(0x13, StatusData()));
  } else if (cmd == "status") {
    std::string v;
    in >> v;
    st.cpuStatus = std::stoi(v, nullptr, 0);
  } else if (cmd == "release") {
    st.hold = false;
    auto held = std::move(st.held);
    st.held.clear();
    for (auto& p : held) Write(p);
  } else if (cmd == "segment") {
    in >> st.segment;
  } else if (cmd == "closeafter") {
    in >> st.closeAfter;
  } else if (cmd == "exitafter") {
    in >> st.exitAfter;
  } else if (cmd == "scramble") {
    in >> g_key;
    g_key &= 7;
  } else if (cmd == "exit") {
    _exit(0);
  } else if (cmd == "log") {
    std::string out;
    for (auto& l : st.log) out += l + "\n";
    return out + "end";
  } else if (cmd == "clear") {
    st.log.clear();
  } else {
    return "error unknown command";
  }
  return "ok";
}

}  // namespace

int ListenUnix(const char* path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path);
  unlink(path);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(fd, 4);
  return fd;
}

int main(int argc, char** argv) {
  int podPort = 0, ctlPort = 0;
  int podListen = Listen(podPort);
  int unixListen = argc > 2 && std::strcmp(argv[1], "--unix") == 0 ? ListenUnix(argv[2]) : -1;
  std::string ptyName;
  if (argc > 2 && std::strcmp(argv[1], "--pty") == 0) {
    g_pod = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(g_pod);
    unlockpt(g_pod);
    ptyName = ptsname(g_pod);
    g_pty = true;
    if (std::strcmp(argv[2], "handshake") == 0) {
      g_checksum = true;
      g_handshaken = false;
      g_baud = argc > 3 ? argv[3] : "115200";
    }
  }
  int ctlListen = Listen(ctlPort);
  std::printf("podemu %d %d %s\n", podPort, ctlPort, ptyName.c_str());
  std::fflush(stdout);
  int ctl = -1;
  Bytes podIn;
  std::string ctlIn;
  for (;;) {
    std::vector<pollfd> fds = {{podListen, POLLIN, 0}, {ctlListen, POLLIN, 0}};
    if (unixListen >= 0) fds.push_back({unixListen, POLLIN, 0});
    if (g_pod >= 0) fds.push_back({g_pod, POLLIN, 0});
    if (ctl >= 0) fds.push_back({ctl, POLLIN, 0});
    // Ends when its parent is gone.
    if (poll(fds.data(), fds.size(), 1000) <= 0) {
      if (getppid() == 1) return 0;
      continue;
    }
    for (auto& p : fds) {
      if (!p.revents) continue;
      if (p.fd == podListen || p.fd == unixListen) {
        int fd = accept4(p.fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
          CloseLink();
          g_pod = fd;
          int one = 1;
          if (p.fd == podListen) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
          podIn.clear();
        }
      } else if (p.fd == ctlListen) {
        int fd = accept4(ctlListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
          if (ctl >= 0) close(ctl);
          ctl = fd;
          ctlIn.clear();
        }
      } else if (p.fd == g_pod) {
        unsigned char buf[4096];
        ssize_t n = g_pty ? read(g_pod, buf, sizeof buf) : recv(g_pod, buf, sizeof buf, 0);
        if (n <= 0) {
          if (g_pty) {
            usleep(10000);  // no one on the other side yet
            continue;
          }
          CloseLink();
          continue;
        }
        if (g_key)
          for (ssize_t i = 0; i < n; ++i) buf[i] = Descr(buf[i]);
        if (!g_handshaken) {
          static std::string seen;
          static bool answered = false;
          seen.append(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
          if (!answered && seen.find('\x1c') != std::string::npos) {
            answered = true;
            Write(Bytes(g_baud.begin(), g_baud.end()));
          }
          size_t end = seen.find("BSET_END");
          if (end == std::string::npos) continue;
          g_handshaken = true;
          std::string rest = seen.substr(end + 8);
          podIn.assign(rest.begin(), rest.end());
        } else {
          podIn.insert(podIn.end(), buf, buf + n);
        }
        while (podIn.size() >= 4) {
          size_t size = (podIn[0] << 8) | podIn[1];
          if (size < 4) {
            podIn.clear();
            break;
          }
          if (podIn.size() < size) break;
          Bytes pkt(podIn.begin(), podIn.begin() + static_cast<long>(size));
          podIn.erase(podIn.begin(), podIn.begin() + static_cast<long>(size));
          OnRequest(pkt);
        }
      } else if (p.fd == ctl) {
        char buf[4096];
        ssize_t n = recv(ctl, buf, sizeof buf, 0);
        if (n <= 0) {
          close(ctl);
          ctl = -1;
          continue;
        }
        ctlIn.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = ctlIn.find('\n')) != std::string::npos) {
          std::string line = ctlIn.substr(0, nl);
          ctlIn.erase(0, nl + 1);
          std::string out = Control(line) + "\n";
          (void)!send(ctl, out.data(), out.size(), MSG_NOSIGNAL);
        }
      }
    }
  }
}
