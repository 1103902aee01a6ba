/*
 * Runs the link to the chart tool over WM_COPYDATA messages. Incoming packets enter at
 * ZipcAnalizePacket, which screens them, passes them to a handler through Dispatch and prints a
 * nonzero result. Outgoing packets are built by the Zipc... builder functions and leave through
 * SendPacket, mostly by way of SendToChart, which needs a connected link. The handlers share the
 * link state, the chart's window handle and the last request number, and answers are checked
 * against the latter two. CZipcAddin owns the link and the services it works with.
 */
#include "zipclink.h"

#include <cstdio>
#include <cstring>

#include "logger.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/error.h"
#include "win/module.h"
#include "win/version.h"
#include "win/text.h"

namespace chartbridge {

namespace {

// One add-in per process, kept as a plain pointer; setting it transfers no ownership.
CZipcAddin* g_zipcAddin = nullptr;

// Writes the low 16 bits, low byte first, whatever the host's byte order. The caller must have
// sized the buffer for at + 2 bytes.
void ZipcPut16(ZipcBytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Relies on ZipcPut16 dropping the upper half: 0x12345678 is stored as 78 56 34 12.
void ZipcPut32(ZipcBytes& b, std::size_t at, std::uint32_t v) {
  ZipcPut16(b, at, v);
  ZipcPut16(b, at + 2, v >> 16);
}

// Header layout: command at 0, stated size at 2, request number at 4, payload from 8. The total
// buffer length and the stated size are separate arguments because several packet forms carry zero
// bytes beyond the stated end.
ZipcBytes ZipcHeader(std::size_t total, std::uint16_t command, std::uint32_t size, std::uint32_t request) {
  ZipcBytes b(total, 0);
  ZipcPut16(b, 0, command);
  ZipcPut16(b, 2, size);
  ZipcPut32(b, 4, request);
  return b;
}

// A text at 12 after the status; the forms differ in their zero bytes
// after the text and in the length they state.
ZipcBytes ZipcTextForm(std::uint16_t command, std::uint32_t request, std::uint16_t status, const std::string& text,
                       std::size_t extra, std::size_t stated) {
  const std::size_t l = text.size();
  ZipcBytes b = ZipcHeader(l + 12 + extra, command, static_cast<std::uint32_t>(l + stated), request);
  ZipcPut16(b, 8, status);
  std::memcpy(b.data() + 12, text.data(), l);
  return b;
}

struct ZipcFoundWindows {
  const std::string* cls;
  std::vector<HWND>* found;
};

// The comparison is exact and case-sensitive. Returning TRUE keeps the enumeration going, so
// several matching windows can be collected.
BOOL CALLBACK ZipcVisitWindow(HWND hwnd, LPARAM param) {
  auto* pass = reinterpret_cast<ZipcFoundWindows*>(param);
  char cls[256] = {};
  if (GetClassNameA(hwnd, cls, sizeof cls) > 0 && *pass->cls == cls) pass->found->push_back(hwnd);
  return TRUE;
}

}  // namespace

CZipcAddin* ZipcAddin() { return g_zipcAddin; }
void SetZipcAddin(CZipcAddin* addin) { g_zipcAddin = addin; }

// ---- Packets

ZipcPacket::ZipcPacket(const void* data, std::size_t length)
    : data_(static_cast<const std::uint8_t*>(data)), length_(data ? length : 0) {}

// The end of the usable bytes: the stated size plus the 8 header bytes, but never beyond what was
// delivered. A stated size of 20 in a 16-byte packet gives 16, not 28.
std::size_t ZipcPacket::end() const {
  if (!hasHeader()) return length_;
  const std::size_t stated = std::size_t(size()) + 8;
  return stated < length_ ? stated : length_;
}

// Reads past the delivered bytes give 0, and u16 and u32 inherit this since they are built from
// u8. Handlers can therefore read a field before checking the length, as ZipcAnalizeConnect does
// for its log.
std::uint8_t ZipcPacket::u8(std::size_t at) const { return at < length_ ? data_[at] : 0; }
std::uint16_t ZipcPacket::u16(std::size_t at) const { return static_cast<std::uint16_t>(u8(at) | u8(at + 1) << 8); }
std::uint32_t ZipcPacket::u32(std::size_t at) const {
  return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
}

// Stops at the first zero byte or at end(), so an unterminated text is cut at the packet's limit.
// A start beyond the end gives an empty string.
std::string ZipcPacket::text(std::size_t at) const {
  std::string out;
  for (std::size_t i = at; i < end() && data_[i]; ++i) out.push_back(static_cast<char>(data_[i]));
  return out;
}

// The smallest payload a command must state, in bytes after the header. 0 means that no minimum
// applies; CheckRequest can still refuse an empty payload when its caller asks for that.
std::size_t ZipcFixedPayload(std::uint16_t command) {
  switch (command) {
    case 0x1004:
    case 0x1010:
    case 0x2000:
    case 0x2001:
      return 2;
    case 0x1006:
      return 12;
    case 0x1007:
    case 0x1011:
    case 0x100A:
    case 0x2002:
      return 4;
    case 0x1008:
      return 6;
    case 0x100F:
      return 8;
    default:
      return 0;
  }
}

// The payload is empty, yet the packet is 12 bytes long: four zero bytes follow the 8-byte header
// outside the stated size.
ZipcBytes ZipcOwnRequest(std::uint16_t command, std::uint32_t request) { return ZipcHeader(12, command, 0, request); }

ZipcBytes ZipcStatusAnswer(std::uint16_t command, std::uint32_t request, std::uint16_t status) {
  ZipcBytes b = ZipcHeader(16, command, 2, request);
  ZipcPut16(b, 8, status);
  return b;
}

// The number sits at 12, and the stated size of 8 ends at 16 in both forms. The long form only
// adds four zero bytes after that.
ZipcBytes ZipcNumberAnswer(std::uint16_t command, std::uint32_t request, std::uint32_t number, bool longForm) {
  ZipcBytes b = ZipcHeader(longForm ? 20 : 16, command, 8, request);
  ZipcPut32(b, 12, number);
  return b;
}

// The 16-bit number at 12 ends at 14, which is the 8 header bytes plus the stated 6. The last two
// bytes are filler.
ZipcBytes ZipcSizeAnswer(std::uint16_t command, std::uint32_t request, std::uint16_t number) {
  ZipcBytes b = ZipcHeader(16, command, 6, request);
  ZipcPut16(b, 12, number);
  return b;
}

// Status 0 and the text. For "abc" the packet has 3 + 12 + 5 = 20 bytes and states 3 + 9 = 12, so
// the stated end covers all five zero bytes after the text.
ZipcBytes ZipcTextAnswer(std::uint16_t command, std::uint32_t request, const std::string& text) {
  return ZipcTextForm(command, request, 0, text, 5, 9);
}

// Status 1 and the text. For "abc" the packet has 19 bytes and states 8, so the stated end is 16:
// the text at 12 to 14 and one zero byte. The other three zeros lie outside it.
ZipcBytes ZipcErrorAnswer(std::uint16_t command, std::uint32_t request, const std::string& text) {
  return ZipcTextForm(command, request, 1, text, 4, 5);
}

// The kind goes at 8, the count at 10 and the numbers from 12 on, four bytes each. The request
// number is 0 because the list answers no request.
ZipcBytes ZipcNumberList(std::uint16_t command, std::uint16_t kind, const std::vector<std::uint32_t>& numbers) {
  const std::size_t n = numbers.size();
  ZipcBytes b = ZipcHeader(4 * n + 16, command, static_cast<std::uint32_t>(4 * n + 12), 0);
  ZipcPut16(b, 8, kind);
  ZipcPut16(b, 10, static_cast<std::uint32_t>(n));
  for (std::size_t i = 0; i < n; ++i) ZipcPut32(b, 12 + 4 * i, numbers[i]);
  return b;
}

// A notification rather than an answer, hence request number 0. ZipcSndNFRun chooses the state
// value.
ZipcBytes ZipcRunState(std::uint16_t state) {
  ZipcBytes b = ZipcHeader(16, 0x4002, 2, 0);
  ZipcPut16(b, 8, state);
  return b;
}

// ---- Version information

std::string ZipcVersionText(const ZipcVersionRecord& r) {
  // All five names are written even when a value is empty, as in FileVersion "". Items are joined
  // by commas without spaces, a form ZipcParseVersionText reads back.
  const std::pair<const char*, const std::string*> items[] = {{"CompanyName", &r.CompanyName},
                                                              {"FileVersion", &r.FileVersion},
                                                              {"LegalCopyright", &r.LegalCopyright},
                                                              {"ProductName", &r.ProductName},
                                                              {"ProductVersion", &r.ProductVersion}};
  std::string out;
  for (const auto& [name, value] : items) {
    if (!out.empty()) out += ",";
    out += std::string(name) + " \"" + *value + "\"";
  }
  return out;
}

void ZipcParseVersionText(const std::string& text, ZipcVersionRecord& r) {
  // Clears the record first, so names missing from the text end up empty instead of keeping values
  // from an earlier answer.
  r = ZipcVersionRecord();
  std::pair<const char*, std::string*> fields[] = {{"CompanyName", &r.CompanyName},
                                                   {"FileVersion", &r.FileVersion},
                                                   {"LegalCopyright", &r.LegalCopyright},
                                                   {"ProductName", &r.ProductName},
                                                   {"ProductVersion", &r.ProductVersion}};
  std::string name, value;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      // A closing quote completes a pair. The name is trimmed of spaces and matched without regard
      // to case, and an unknown name is dropped. For the name " FileVersion " the first and last
      // letters are at 1 and 11, so 11 characters are kept.
      if (quoted) {
        const std::size_t first = name.find_first_not_of(' ');
        const std::string trimmed =
            first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
        for (auto& [field, into] : fields)
          if (zw::EqualNoCase(field, trimmed)) *into = value;
        name.clear();
        value.clear();
      }
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      name.clear();
      value.clear();
    } else {
      (quoted ? value : name).push_back(c);
    }
  }
}

void ZipcReadVersionBlock(const std::string& file, ZipcVersionRecord& r) {
  r = ZipcVersionRecord();
  std::string path = file;
  // An empty path selects the running process's own executable, which is what a null module handle
  // means to GetModuleFileNameA.
  if (path.empty()) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(HMODULE(), self, MAX_PATH);
    path = self;
  }
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  // On this and the later early returns the record stays empty; the caller gets no error.
  if (size == 0) return;
  std::vector<std::uint8_t> block(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return;
  void* pairs = nullptr;
  UINT length = 0;
  // Two 16-bit words, language and code page, are read below, so fewer than 4 bytes will not do.
  // Only the first translation is used.
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &pairs, &length) || length < 4) return;
  const auto* words = static_cast<const std::uint16_t*>(pairs);
  std::pair<const char*, std::string*> fields[] = {{"CompanyName", &r.CompanyName},
                                                   {"FileVersion", &r.FileVersion},
                                                   {"LegalCopyright", &r.LegalCopyright},
                                                   {"ProductName", &r.ProductName},
                                                   {"ProductVersion", &r.ProductVersion}};
  for (auto& [name, into] : fields) {
    char key[128];
    // The strings are filed under both words as eight hex digits: 0x0409 and 0x04B0 give
    // \StringFileInfo\040904b0\FileVersion.
    std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\%s", words[0], words[1], name);
    void* value = nullptr;
    UINT n = 0;
    // The value points into block, so it is copied into the record before block goes away. A
    // missing string leaves its field empty.
    if (VerQueryValueA(block.data(), key, &value, &n) && value) *into = static_cast<const char*>(value);
  }
}

// ---- The link

CZipcLink::CZipcLink(CZipcAddin& addin, HWND ownWindow) : addin_(addin), m_hOwnWnd(ownWindow), m_hZipcWnd() {}

CZipcLink::~CZipcLink() = default;

namespace {

// A packet in the log between the way's start and end lines: its first
// length bytes, then its header's fields.
void LogPacket(const char* way, const ZipcPacket& p, std::size_t length) {
  WriteLog("%s Start ---------------\n", way);
  DumpLog(p.data(), length);
  WriteLog("Command = 0x%04X\n", p.command());
  WriteLog("Size    = 0x%04X\n", p.size());
  WriteLog("Request = 0x%04X\n", p.request());
  WriteLog("%s End   ---------------\n", way);
}

}  // namespace

bool CZipcLink::SetZipcStatus(std::uint32_t state) {
  // States run from 0 to 3. A larger value is refused and leaves the current state as it was.
  if (state >= 4) return false;
  m_nZipcStatus = state;
  return true;
}

// Sends one packet and waits for delivery up to m_nTimeout. Returns 0 on success. Any failed send
// also clears the chart window and makes the link idle, so callers must not assume that the
// connection survived. A null target is refused before the state is touched.
std::uint32_t CZipcLink::SendPacket(HWND hWnd, const ZipcBytes& packet, bool reportLostWindow) {
  const ZipcPacket view(packet.data(), packet.size());
  WriteLog("SendMessageTimeout start\n");
  LogPacket("Send", view, packet.size());
  if (!hWnd) return ZIPC_ERR_DEST_WND;
  // COPYDATASTRUCT takes a non-const pointer, so a private copy is handed over instead of the
  // caller's packet.
  ZipcBytes copy(packet);
  COPYDATASTRUCT cds{kZipcDataKind, static_cast<DWORD>(copy.size()), copy.data()};
  DWORD_PTR answer = 0;
  // Cleared so that the error read after the call cannot be left over from an earlier one.
  SetLastError(0);
  // WM_COPYDATA carries the sender's window in wParam, which tells the receiver where the packet
  // came from.
  const LRESULT r = SendMessageTimeoutA(hWnd, WM_COPYDATA, static_cast<WPARAM>(static_cast<std::uint32_t>(m_hOwnWnd)),
                                        reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, m_nTimeout, &answer);
  const DWORD error = GetLastError();
  WriteLog("SendMessageTimeout = %d\n", static_cast<int>(r));
  if (r) return 0;
  m_hZipcWnd = HWND();
  SetZipcStatus(ZIPC_IDEL);
  if (error == ERROR_INVALID_WINDOW_HANDLE) {
    WriteLog("GetLastError = %d\n", static_cast<int>(error));
    // The window no longer exists. ZipcSndConnect asks for an error here, since its connection
    // attempt failed; other senders get 0, although the link is now idle.
    return reportLostWindow ? static_cast<std::uint32_t>(ZIPC_ERR_SEND) : 0u;
  }
  return ZIPC_ERR_SEND;
}

std::uint32_t CZipcLink::SendToChart(const ZipcBytes& packet) {
  // Packets leave here only on a connected link. During the handshake SendPacket has to be called
  // directly.
  if (m_nZipcStatus != ZIPC_CONNECTTED) return ZIPC_ERR_NOT_CONNECTED;
  return SendPacket(m_hZipcWnd, packet, false);
}

std::uint32_t CZipcLink::SendStatusAnswer(std::uint16_t command, std::uint32_t request, std::uint16_t status) {
  return SendToChart(ZipcStatusAnswer(command, request, status));
}

ZipcBytes CZipcLink::BuildErrorAnswer(std::uint16_t command, std::uint32_t request, std::uint32_t code) {
  return ZipcErrorAnswer(command, request, FormatResultMessage(addin_.detail, code, false));
}

std::uint32_t CZipcLink::SendErrorAnswer(std::uint16_t command, std::uint32_t request, std::uint32_t code) {
  // Without a connection the error answer is dropped quietly and 0 is returned, where SendToChart
  // would give ZIPC_ERR_NOT_CONNECTED.
  if (m_nZipcStatus != ZIPC_CONNECTTED) return 0;
  return SendToChart(BuildErrorAnswer(command, request, code));
}

std::uint32_t CZipcLink::SendNumberList(std::uint16_t command, std::uint16_t kind,
                                        const std::vector<std::uint32_t>& numbers) {
  return SendToChart(ZipcNumberList(command, kind, numbers));
}

// ---- The dispatcher

std::uint32_t CZipcLink::Refuse(const ZipcPacket& p, std::uint32_t code) {
  // The outcome of sending the answer is ignored: the caller gets the reason for the refusal,
  // which ZipcAnalizePacket then prints.
  SendErrorAnswer(ZipcAnswerCode(p.command()), p.request(), code);
  return code;
}

// The single entry for received packets. The checks run in a fixed order: header, reload, flash,
// stated length, then dispatch. Information codes are nonzero too, so a successful connect or
// disconnect is printed just like an error.
std::uint32_t CZipcLink::ZipcAnalizePacket(HWND hSrcWnd, const ZipcPacket& p) {
  WriteLog("ZipcAnalizePacket start\n");
  LogPacket("Recv", p, p.end());
  std::uint32_t result = 0;
  if (!p.hasHeader()) {
    // Not even a header: nothing to answer to.
    result = ZIPC_ERR_PAYLOAD_LENGTH;
  } else if (m_bReload) {
    WriteLog("GetReloadStatus is TRUE\n");
    result = Refuse(p, ZIPC_ERR_RELOADING);
  } else if (m_bFlash) {
    WriteLog("GetFlashStatus is TRUE\n");
    result = Refuse(p, ZIPC_ERR_FLASHING);
  } else if (!p.statedFits()) {
    // The stated length runs past the bytes delivered.
    WriteLog("ZIPC_ERR_PAYLOAD_LENGTH error\n");
    // Only requests, 0x1000 to 0x1FFF, get an error answer. A malformed answer or notification,
    // such as 0x2001 or 0x4001, is only reported on this side.
    result = (p.command() & 0xF000) == 0x1000 ? Refuse(p, ZIPC_ERR_PAYLOAD_LENGTH) : ZIPC_ERR_PAYLOAD_LENGTH;
  } else {
    result = Dispatch(hSrcWnd, p);
    // Both ways of connecting meet here: the chart's own request (0x1000) and its answer to ours
    // (0x2000). The chart's version is then requested under a new number, which ZipcAnalizeAppInfo
    // compares with the answer's. If that send fails, its code replaces the connect message.
    if ((p.command() == 0x1000 || p.command() == 0x2000) && result == ZIPC_INF_CONNECT) {
      ++m_nRequestId;
      const std::uint32_t sent = SendToChart(ZipcOwnRequest(0x1002, m_nRequestId));
      if (sent) result = sent;
    }
  }
  WriteLog("ZipcAnalizePacket end(0x%X)\n", result);
  if (result) addin_.output.OutputMessage(result);
  return result;
}

std::uint32_t CZipcLink::Dispatch(HWND src, const ZipcPacket& p) {
  switch (p.command()) {
    case 0x1000:
      return ZipcRecieveConnect(src, p);
    case 0x1001:
      return ZipcRecieveDisconnect(src, p);
    case 0x1002:
      return ZipcRecieveAppInfo(src, p);
    case 0x1003:
      return ZipcRecieveSupport(src, p);
    case 0x1004:
      return ZipcRecieveRun(src, p);
    case 0x1005:
      return ZipcRecieveS2D(src, p);
    case 0x1006:
      return ZipcRecieveDataBreak(src, p);
    case 0x1007:
      return ZipcRecieveBrkDel(src, p);
    case 0x1008:
      return ZipcRecieveBrkChg(src, p);
    case 0x1009:
      return ZipcRecieveFunctionList(src, p);
    case 0x100A:
      return ZipcRecieveFuncBreak(src, p);
    case 0x100C:
      return ZipcServiceRcvTxSymRtmaList(src, p);
    case 0x100D:
      return ZipcRecieveS2A(src, p);
    case 0x100E:
      return ZipcRecieveS2S(src, p);
    case 0x100F:
      return ZipcRecieveTrcSet(src, p);
    case 0x1010:
      return ZipcRecieveTrcChg(src, p);
    case 0x1011:
      return ZipcRecieveTrcDel(src, p);
    case 0x1012:
      return ZipcRecieveTrcGet(src, p);
    case 0x2000:
      return ZipcAnalizeConnect(src, p);
    case 0x2001:
      return ZipcAnalizeDisonnect(src, p);
    case 0x2002:
      return ZipcAnalizeAppInfo(src, p);
    case 0x4001:
      return ZipcRecieveNFEnd(src, p);
    default:
      return ZipcRecieveUnknown(src, p);
  }
}

std::uint32_t CZipcLink::CheckRequest(HWND src, const ZipcPacket& p, bool emptyRefused) {
  // Length is tested before the source window. Command 0x1006 needs 12 bytes, for example, so a
  // stated size of 10 is refused.
  if ((emptyRefused && p.size() == 0) || p.size() < ZipcFixedPayload(p.command())) {
    WriteLog("ZIPC_ERR_PAYLOAD_LENGTH error\n");
    return Refuse(p, ZIPC_ERR_PAYLOAD_LENGTH);
  }
  if (src != m_hZipcWnd) {
    WriteLog("ZIPC_ERR_DEST_WND error\n");
    return Refuse(p, ZIPC_ERR_DEST_WND);
  }
  return 0;
}

// A nonzero result means the request has already been refused and the answer attempted, so a
// handler should return that code without answering again.
std::uint32_t CZipcLink::StartRequest(const char* handler, HWND src, const ZipcPacket& p, bool emptyRefused) {
  WriteLog("%s start\n", handler);
  return CheckRequest(src, p, emptyRefused);
}

std::uint32_t CZipcLink::SymbolFailure(const ZipcPacket& p, std::uint32_t code, const std::string& symbol) {
  SendErrorAnswer(ZipcAnswerCode(p.command()), p.request(), ZIPC_ERR_REQUEST_FAILED);
  // Set after the answer is sent, because BuildErrorAnswer passes the same detail to the message
  // formatter. The chart gets the general failure, while the returned code and the symbol serve
  // the local message.
  addin_.detail = symbol;
  return code;
}

std::uint32_t CZipcLink::ZipcRecieveUnknown(HWND, const ZipcPacket& p) {
  addin_.output.OutputMessage(ZIPC_ERR_UNKNOWN_COMMAND);
  SendErrorAnswer(ZipcAnswerCode(p.command()), p.request(), ZIPC_ERR_UNKNOWN_COMMAND);
  // The message was printed above; returning 0 keeps ZipcAnalizePacket from printing it a second
  // time.
  return 0;
}

// ---- Connection

bool CZipcLink::FindChartWindows(const std::string& className) {
  // The class name and the list are members, and each search replaces both. EnumWindows returns
  // only after the last callback, so passing the address of a local is fine.
  m_strClassName = className;
  m_found.clear();
  ZipcFoundWindows pass{&m_strClassName, &m_found};
  EnumWindows(ZipcVisitWindow, reinterpret_cast<LPARAM>(&pass));
  return !m_found.empty();
}

// Starts a connection from this side. Success means only that the request was delivered: the link
// stays ZIPC_CONNECTING until ZipcAnalizeConnect sees the 0x2000 answer.
std::uint32_t CZipcLink::ZipcSndConnect(HWND hWnd) {
  WriteLog("ZipcSndConnect start\n");
  SetZipcStatus(ZIPC_CONNECTING);
  ++m_nRequestId;
  const std::uint32_t result = SendPacket(hWnd, ZipcOwnRequest(0x1000, m_nRequestId), true);
  WriteLog("SendMessageTimeout Result(0x%X)\n", result);
  if (result == 0) {
    // ZipcAnalizeConnect accepts an answer only from the window recorded here.
    m_hZipcWnd = hWnd;
    WriteLog("ZipcSndConnect Normal End(0x%X)\n", result);
    return 0;
  }
  m_hZipcWnd = HWND();
  SetZipcStatus(ZIPC_IDEL);
  addin_.output.OutputMessage(ZIPC_ERR_CONNECT_FAILED);
  return ZIPC_ERR_CONNECT_FAILED;
}

std::uint32_t CZipcLink::ZipcAnalizeConnect(HWND src, const ZipcPacket& p) {
  WriteLog("ZipcAnalizeConnect start\n");
  const std::uint16_t result = p.u16(8);
  WriteLog("size %d\n", p.size());
  WriteLog("requestid %d\n", static_cast<int>(p.request()));
  WriteLog("result %d\n", result);
  WriteLog("m_nRequestId %d\n", static_cast<int>(m_nRequestId));
  WriteLog("hSrcWnd 0x%X\n", static_cast<unsigned>(src));
  WriteLog("m_hZipcWnd 0x%X\n", static_cast<unsigned>(m_hZipcWnd));
  if (p.size() < ZipcFixedPayload(0x2000)) return ZIPC_ERR_PAYLOAD_LENGTH;
  // An answer must carry the number of the latest own request. If request 5 was followed by
  // request 6, an answer to 5 is rejected without changing the state.
  if (p.request() != m_nRequestId) return ZIPC_ERR_REQUEST_ID;
  if (src != m_hZipcWnd) return ZIPC_ERR_DEST_WND;
  if (result == 0) {
    WriteLog("Status -> ZIPC_CONNECTTED\n");
    SetZipcStatus(ZIPC_CONNECTTED);
    return ZIPC_INF_CONNECT;
  }
  if (result == 1) {
    WriteLog("Status -> ZIPC_IDEL\n");
    SetZipcStatus(ZIPC_IDEL);
    return ZIPC_ERR_CONNECT_FAILED;
  }
  WriteLog("Status error\n");
  return ZIPC_ERR_STATUS;
}

std::uint32_t CZipcLink::ZipcRecieveConnect(HWND src, const ZipcPacket& p) {
  WriteLog("ZipcRecieveConnect start\n");
  const std::uint16_t answer = ZipcAnswerCode(p.command());
  auto refuse = [&](std::uint32_t code) {
    // Sent straight to the asking window. Refuse would not do, since it sends nothing while the
    // link is unconnected and otherwise addresses m_hZipcWnd instead of src.
    SendPacket(src, BuildErrorAnswer(answer, p.request(), code), false);
    return code;
  };
  // The order decides which reason is given: a connected link with a running debugger reports
  // ZIPC_ERR_CONNECT_RUNNING, not ZIPC_ERR_ALREADY_CONNECTED.
  if (p.size() != 0) return refuse(ZIPC_ERR_PAYLOAD_LENGTH);
  if (m_nZipcStatus == ZIPC_NONE) return refuse(ZIPC_ERR_CONNECT_NO_DEBUGGER);
  WriteLog("GetDbgStatus %d\n", static_cast<int>(m_nDbgStatus));
  WriteLog("ZIPC_DBG_RUN %d\n", static_cast<int>(ZIPC_DBG_RUN));
  if (m_nDbgStatus == ZIPC_DBG_RUN) return refuse(ZIPC_ERR_CONNECT_RUNNING);
  if (m_nZipcStatus == ZIPC_CONNECTTED) return refuse(ZIPC_ERR_ALREADY_CONNECTED);
  // Window and state are set before the answer goes out, because a failed send resets both in
  // SendPacket and that reset must come last.
  m_hZipcWnd = src;
  SetZipcStatus(ZIPC_CONNECTTED);
  const std::uint32_t sent = SendPacket(src, ZipcStatusAnswer(answer, p.request(), 0), false);
  if (sent) return sent;
  WriteLog("ZipcRecieveConnect Normal End\n");
  return ZIPC_INF_CONNECT;
}

// Takes the chart's version answer: status at 8, text at 12. Status 0 replaces chartVersion;
// status 1 is only logged, leaves chartVersion alone and still counts as handled.
std::uint32_t CZipcLink::ZipcAnalizeAppInfo(HWND src, const ZipcPacket& p) {
  WriteLog("ZipcAnalizeAppInfo start\n");
  if (m_nZipcStatus != ZIPC_CONNECTTED) return ZIPC_ERR_NOT_CONNECTED;
  if (p.size() < 4) return ZIPC_ERR_PAYLOAD_LENGTH;
  if (p.request() != m_nRequestId) return ZIPC_ERR_REQUEST_ID;
  if (src != m_hZipcWnd) return ZIPC_ERR_DEST_WND;
  const std::uint16_t status = p.u16(8);
  if (status == 0) {
    const std::string text = p.text(12);
    WriteLog("OK Status\n");
    WriteLog("[%s]\n", text.c_str());
    DumpLog(p.data() + 12, p.end() > 12 ? p.end() - 12 : 0);
    ZipcParseVersionText(text, addin_.chartVersion);
    return 0;
  }
  if (status == 1) {
    WriteLog("NG Status\n");
    return 0;
  }
  WriteLog("Status error\n");
  return ZIPC_ERR_STATUS;
}

std::uint32_t CZipcLink::ZipcRecieveAppInfo(HWND src, const ZipcPacket& p) {
  WriteLog("ZipcRecieveAppInfo start\n");
  if (src != m_hZipcWnd) {
    SendErrorAnswer(0x2002, p.request(), ZIPC_ERR_DEST_WND);
    return ZIPC_ERR_DEST_WND;
  }
  // The answer carries the host's version record, filled when the add-in was constructed.
  return SendToChart(ZipcTextAnswer(0x2002, p.request(), ZipcVersionText(addin_.hostVersion)));
}

std::uint32_t CZipcLink::ZipcSndDisconnect() {
  WriteLog("ZipcSndDisconnect start\n");
  std::uint32_t result = 0;
  if (m_nZipcStatus != ZIPC_CONNECTTED) {
    result = ZIPC_ERR_DISCONNECT_IDLE;
  } else if (m_nDbgStatus == ZIPC_DBG_RUN) {
    result = ZIPC_ERR_DISCONNECT_RUNNING;
  } else {
    // Local changes are undone before the request goes out. The link stays connected until
    // ZipcAnalizeDisonnect handles the 0x2001 answer, unless the send itself fails.
    addin_.histView.RestoreSystemProperty();
    addin_.watches.RemoveAddedWatches();
    DeleteAllZipcEvents();
    ++m_nRequestId;
    if (SendToChart(ZipcOwnRequest(0x1001, m_nRequestId)) != 0) result = ZIPC_ERR_DISCONNECT_FAILED;
  }
  if (result) addin_.output.OutputMessage(result);
  WriteLog("ZipcSndDisconnect end\n");
  return result;
}

std::uint32_t CZipcLink::ZipcAnalizeDisonnect(HWND src, const ZipcPacket& p) {
  WriteLog("ZipcAnalizeDisonnect start\n");
  if (m_nZipcStatus != ZIPC_CONNECTTED) {
    WriteLog("GetZipcStatus is not ZIPC_CONNECTTED\n");
    return ZIPC_ERR_NOT_CONNECTED;
  }
  if (p.size() < ZipcFixedPayload(0x2001)) return ZIPC_ERR_PAYLOAD_LENGTH;
  if (p.request() != m_nRequestId) return ZIPC_ERR_REQUEST_ID;
  if (src != m_hZipcWnd) {
    WriteLog("hSrcWnd is not m_hZipcWnd\n");
    return ZIPC_ERR_DEST_WND;
  }
  const std::uint16_t result = p.u16(8);
  // Status 0 and status 1 both end the connection on this side; they differ only in the message
  // returned. Any other status leaves the link as it is.
  if (result == 0 || result == 1) {
    WriteLog(result == 0 ? "OK Status -> ZIPC_IDEL\n" : "NG Status -> ZIPC_IDEL\n");
    m_hZipcWnd = HWND();
    SetZipcStatus(ZIPC_IDEL);
    return result == 0 ? ZIPC_INF_DISCONNECT : ZIPC_ERR_DISCONNECT_FAILED;
  }
  WriteLog("Status error\n");
  return ZIPC_ERR_STATUS;
}

std::uint32_t CZipcLink::ZipcRecieveDisconnect(HWND src, const ZipcPacket& p) {
  WriteLog("ZipcRecieveDisconnect start\n");
  auto refuse = [&](std::uint32_t code) { return Refuse(p, code); };
  if (p.size() != 0) return refuse(ZIPC_ERR_PAYLOAD_LENGTH);
  if (m_nZipcStatus == ZIPC_NONE) return refuse(ZIPC_ERR_DISCONNECT_NO_DEBUGGER);
  if (m_nDbgStatus == ZIPC_DBG_RUN) return refuse(ZIPC_ERR_DISCONNECT_RUNNING);
  if (src != m_hZipcWnd) return refuse(ZIPC_ERR_DEST_WND);
  if (m_nZipcStatus != ZIPC_CONNECTTED) return refuse(ZIPC_ERR_DISCONNECT_IDLE);
  addin_.histView.RestoreSystemProperty();
  addin_.watches.RemoveAddedWatches();
  // The answer must precede the reset below: SendStatusAnswer goes through SendToChart, which
  // needs the connected state and the window handle.
  SendStatusAnswer(0x2001, p.request(), 0);
  m_hZipcWnd = HWND();
  SetZipcStatus(ZIPC_IDEL);
  WriteLog("ZipcRecieveDisconnect Normal End\n");
  return ZIPC_INF_DISCONNECT;
}

std::uint32_t CZipcLink::ZipcRecieveNFEnd(HWND src, const ZipcPacket&) {
  WriteLog("ZipcRecieveNFEnd start\n");
  // The null test matters while unconnected, when a null source would otherwise equal the null
  // handle. This is a notification, so no answer is sent.
  if (src != m_hZipcWnd || !m_hZipcWnd) return 0;
  addin_.watches.RemoveAddedWatches();
  m_hZipcWnd = HWND();
  SetZipcStatus(ZIPC_IDEL);
  return ZIPC_INF_DISCONNECT;
}

// Tells the chart about a change in the debugger's run state. Kinds 1, 2, 3 and 5 send states 0,
// 2, 6 and 8, while kind 4 starts a reload and sends nothing.
std::uint32_t CZipcLink::ZipcSndNFRun(int kind) {
  WriteLog("ZipcSndNFRun(%d) start\n", kind);
  // Recorded before the connection test, so that a later connect or disconnect request sees the
  // right debugger state even if no chart was connected at the time.
  SetDbgStatus(kind == 2 ? ZIPC_DBG_RUN : ZIPC_DBG_STOP);
  if (m_nZipcStatus != ZIPC_CONNECTTED) return 0;
  std::uint32_t result = 0;
  if (kind == 4) {
    DeleteAllZipcEvents();
    m_bReload = true;
  } else if (kind == 1) {
    // Kind 1 is kept from the chart during a reload. The sequence 4, 1, 5 therefore sends a single
    // packet, with state 8.
    if (!m_bReload) result = SendToChart(ZipcRunState(0));
  } else if (kind == 2) {
    result = SendToChart(ZipcRunState(2));
  } else if (kind == 3) {
    result = SendToChart(ZipcRunState(6));
  } else if (kind == 5) {
    // From here on ZipcAnalizePacket no longer refuses packets with ZIPC_ERR_RELOADING.
    m_bReload = false;
    result = SendToChart(ZipcRunState(8));
  }
  WriteLog("ZipcSndNFRun(0x%X) end\n", result);
  return result;
}

int CZipcLink::ZipcGetAllEventCount() {
  int count = static_cast<int>(addin_.watches.AddedNames().size());
  // Empty slots are not counted. Three slots with one null, plus two added watches, give 4.
  for (CZipcPtrArray* array : {static_cast<CZipcPtrArray*>(&m_breaks), static_cast<CZipcPtrArray*>(&m_traces)})
    for (std::uint32_t i = 0; i < array->GetSize(); ++i) count += array->GetAt(i) != nullptr;
  WriteLog("ZipcGetAllEventCount(%d)\n", count);
  return count;
}

void CZipcLink::DeleteAllZipcEvents() {
  for (std::uint32_t i = 0; i < m_breaks.GetSize(); ++i)
    if (CZipcBreak* b = m_breaks.GetAt(i)) addin_.events.RemoveEvent(b->m_strBreakName);
  for (std::uint32_t i = 0; i < m_traces.GetSize(); ++i)
    if (CZipcBreak* t = m_traces.GetAt(i)) {
      addin_.events.RemoveEvent(t->m_strBreakName);
      m_traces.RemoveAt(i);
    }
}

// ---- The root

CZipcAddin::CZipcAddin(zaddin::IApplication* application, LONG c, HWND mainWindow)
    : app(application),
      cookie(c),
      output(app, detail, c),
      fileView(app),
      debugger(app),
      hub(app),
      symStore(app),
      events(app),
      histView(app),
      watches(app, profile),
      link(*this, mainWindow) {
  output.bind();
  fileView.bind();
  // The log file name comes from the profile, so the profile must already be constructed here.
  OpenLog(profile.GetStringMember2());
  ZipcReadVersionBlock("", hostVersion);
}

CZipcAddin::~CZipcAddin() {
  // Session services are unbound before the output and file view that the constructor bound.
  ReleaseSession();
  output.unbind();
  fileView.unbind();
}

// These services are bound apart from the constructor, so a session can begin and end while the
// add-in lives on. A service added here needs its counterpart in ReleaseSession.
void CZipcAddin::BindSession() {
  debugger.bind();
  hub.bind();
  symStore.bind();
  events.bind();
  histView.bind();
  watches.bind();
}

void CZipcAddin::ReleaseSession() {
  debugger.unbind();
  hub.unbind();
  symStore.unbind();
  events.unbind();
  histView.unbind();
  watches.unbind();
}

}  // namespace chartbridge
