// The link with the chart tool: packet forms, the send routine, the
// dispatcher and its handlers; and the add-in's root object that owns the
// link, the settings and the partner wrappers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "zipccodes.h"
#include "zipcprofile.h"
#include "zipcrecords.h"
#include "zipcwrappers.h"

namespace chartbridge {

using ZipcBytes = std::vector<std::uint8_t>;

// A received packet, read only within the bytes delivered and the length
// its header states.
class ZipcPacket {
 public:
  ZipcPacket(const void* data, std::size_t length);
  bool hasHeader() const { return length_ >= 8; }
  std::uint16_t command() const { return u16(0); }
  std::uint16_t size() const { return u16(2); }
  std::uint32_t request() const { return u32(4); }
  // The end of the packet: its stated length, within what was delivered.
  std::size_t end() const;
  bool statedFits() const { return hasHeader() && std::size_t(size()) + 8 <= length_; }
  std::uint8_t u8(std::size_t at) const;
  std::uint16_t u16(std::size_t at) const;
  std::uint32_t u32(std::size_t at) const;
  // A text up to its NUL or the packet's end.
  std::string text(std::size_t at) const;
  const std::uint8_t* data() const { return data_; }
  std::size_t delivered() const { return length_; }

 private:
  const std::uint8_t* data_;
  std::size_t length_;
};

// The bytes a request's payload must hold at least (0: none fixed).
std::size_t ZipcFixedPayload(std::uint16_t command);

struct ZipcVersionRecord {
  std::string CompanyName, FileVersion, LegalCopyright, ProductName, ProductVersion;
};
// Name "value" items, comma-separated, in the record's order.
std::string ZipcVersionText(const ZipcVersionRecord& record);
void ZipcParseVersionText(const std::string& text, ZipcVersionRecord& into);
// The version block of a program file (the running program's for "").
void ZipcReadVersionBlock(const std::string& file, ZipcVersionRecord& into);

// Packet forms.
ZipcBytes ZipcOwnRequest(std::uint16_t command, std::uint32_t request);
ZipcBytes ZipcStatusAnswer(std::uint16_t command, std::uint32_t request, std::uint16_t status);
ZipcBytes ZipcNumberAnswer(std::uint16_t command, std::uint32_t request, std::uint32_t number, bool longForm);
ZipcBytes ZipcSizeAnswer(std::uint16_t command, std::uint32_t request, std::uint16_t number);
ZipcBytes ZipcTextAnswer(std::uint16_t command, std::uint32_t request, const std::string& text);
ZipcBytes ZipcErrorAnswer(std::uint16_t command, std::uint32_t request, const std::string& text);
ZipcBytes ZipcNumberList(std::uint16_t command, std::uint16_t kind, const std::vector<std::uint32_t>& numbers);
ZipcBytes ZipcRunState(std::uint16_t state);
inline std::uint16_t ZipcAnswerCode(std::uint16_t command) {
  return static_cast<std::uint16_t>((command & 0x0FFF) | 0x2000);
}

class CZipcAddin;

class CZipcLink {
 public:
  CZipcLink(CZipcAddin& addin, HWND ownWindow);
  ~CZipcLink();
  CZipcLink(const CZipcLink&) = delete;
  CZipcLink& operator=(const CZipcLink&) = delete;

  std::uint32_t GetZipcStatus() const { return m_nZipcStatus; }
  bool SetZipcStatus(std::uint32_t state);
  std::uint32_t GetDbgStatus() const { return m_nDbgStatus; }
  void SetDbgStatus(std::uint32_t state) { m_nDbgStatus = state; }
  bool GetReloadStatus() const { return m_bReload; }
  bool GetFlashStatus() const { return m_bFlash; }
  void SetFlashStatus(bool on) { m_bFlash = on; }
  HWND ZipcWindow() const { return m_hZipcWnd; }
  HWND OwnWindow() const { return m_hOwnWnd; }
  std::uint32_t RequestId() const { return m_nRequestId; }

  std::uint32_t SendPacket(HWND hWnd, const ZipcBytes& packet, bool reportLostWindow);
  std::uint32_t SendToChart(const ZipcBytes& packet);
  std::uint32_t SendStatusAnswer(std::uint16_t command, std::uint32_t request, std::uint16_t status);
  std::uint32_t SendErrorAnswer(std::uint16_t command, std::uint32_t request, std::uint32_t code);
  ZipcBytes BuildErrorAnswer(std::uint16_t command, std::uint32_t request, std::uint32_t code);
  std::uint32_t SendNumberList(std::uint16_t command, std::uint16_t kind, const std::vector<std::uint32_t>& numbers);

  std::uint32_t ZipcAnalizePacket(HWND hSrcWnd, const ZipcPacket& packet);

  // Connection.
  bool FindChartWindows(const std::string& className);
  const std::vector<HWND>& FoundWindows() const { return m_found; }
  std::uint32_t ZipcSndConnect(HWND hWnd);
  std::uint32_t ZipcSndDisconnect();
  std::uint32_t ZipcSndNFRun(int kind);
  std::uint32_t ZipcSndNFEvtBreakModify(std::uint16_t command, CZipcPtrArray& array, bool notify);
  int ZipcGetAllEventCount();
  void DeleteAllZipcEvents();

  CZipcBreakArray& Breaks() { return m_breaks; }
  CZipcTraceArray& Traces() { return m_traces; }
  CZipcTraceArray& TraceCopies() { return m_traceCopies; }

 private:
  std::uint32_t Dispatch(HWND src, const ZipcPacket& p);
  std::uint32_t Refuse(const ZipcPacket& p, std::uint32_t code);
  std::uint32_t ZipcRecieveConnect(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcAnalizeConnect(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveDisconnect(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcAnalizeDisonnect(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveAppInfo(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcAnalizeAppInfo(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveNFEnd(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveUnknown(HWND src, const ZipcPacket& p);
  // Break points.
  std::uint32_t ZipcRecieveDataBreak(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveFuncBreak(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveBrkDel(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveBrkChg(HWND src, const ZipcPacket& p);
  // Symbols, run, support and lists.
  std::uint32_t ZipcRecieveS2A(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveS2S(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveS2D(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveRun(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveSupport(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveFunctionList(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcServiceRcvTxSymRtmaList(HWND src, const ZipcPacket& p);
  // Trace.
  std::uint32_t ZipcRecieveTrcSet(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveTrcChg(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveTrcDel(HWND src, const ZipcPacket& p);
  std::uint32_t ZipcRecieveTrcGet(HWND src, const ZipcPacket& p);

  // The usual first checks of a request: its length (too short for its
  // fixed fields, or empty where emptyRefused) and its window; 0 or the
  // code already answered.
  std::uint32_t CheckRequest(HWND src, const ZipcPacket& p, bool emptyRefused);
  // The handler's start line in the log, then those checks.
  std::uint32_t StartRequest(const char* handler, HWND src, const ZipcPacket& p, bool emptyRefused);
  // Removes the numbered record (missing: the log line for no such
  // record) with its event and answers the command; a record whose event
  // the debugger kept stays.  Not being connected counts as answered.
  std::uint32_t DropRecord(const char* handler, CZipcBreakArray& records, std::uint32_t number, const char* missing,
                           std::uint16_t command, const ZipcPacket& p);
  // A failure answered as "request failed" and reported with its own code
  // and the symbol as detail.
  std::uint32_t SymbolFailure(const ZipcPacket& p, std::uint32_t code, const std::string& symbol);
  // Logs a handler's end with what its answer's sending gave; answers that.
  std::uint32_t LogEnd(const char* handler, std::uint32_t result);
  // A new break point the debugger took as an event (added) kept under a
  // number that the chart tool gets in a command answer; refused otherwise.
  std::uint32_t KeepBreak(const char* handler, std::unique_ptr<CZipcBreak> record, bool added, std::uint16_t command,
                          const ZipcPacket& p);
  void RefreshTargetIdentity();

  CZipcAddin& addin_;
  std::uint32_t m_nDbgStatus = ZIPC_DBG_NONE;
  std::uint32_t m_nZipcStatus = ZIPC_NONE;
  std::uint32_t m_nRequestId = 0;
  HWND m_hOwnWnd;
  UINT m_nTimeout = 30000;
  bool m_bReload = false;
  bool m_bFlash = false;
  CZipcBreakArray m_breaks;
  CZipcTraceArray m_traces;
  CZipcTraceArray m_traceCopies;
  HWND m_hZipcWnd;
  std::string m_strClassName;
  std::vector<HWND> m_found;
};

// The analysis of the kept write frames.
struct ZipcTraceRecord {
  std::uint32_t number, address, data, width;
};
int TraceAnalize(bool kindOne, const CZipcTraceArray& copies, const std::vector<std::uint32_t>& addresses,
                 const std::vector<std::uint32_t>& data, std::vector<ZipcTraceRecord>& list, std::uint32_t& result);
int WriteTraceAnalize(const std::string& path, const std::vector<ZipcTraceRecord>& list);
int FreeTraceAnalize(std::vector<ZipcTraceRecord>& list);

// The add-in's root: everything ChartBridge owns from its connection to
// its disconnection.
class CZipcAddin {
 public:
  CZipcAddin(zaddin::IApplication* app, LONG cookie, HWND mainWindow);
  ~CZipcAddin();
  CZipcAddin(const CZipcAddin&) = delete;
  CZipcAddin& operator=(const CZipcAddin&) = delete;
  // The six wrappers of a debugger session.
  void BindSession();
  void ReleaseSession();

  ApplicationHolder app;
  LONG cookie;
  CZipcProfile profile;
  std::string detail;
  ZipcVersionRecord hostVersion, chartVersion;
  COutput output;
  CFileView fileView;
  CRunCtlDebugger debugger;
  CPilotHubManager hub;
  CSymStore symStore;
  CEvents events;
  CHistView histView;
  CWatches watches;
  CZipcLink link;
};

CZipcAddin* ZipcAddin();
void SetZipcAddin(CZipcAddin* addin);

}  // namespace chartbridge
