// The chart tool's break points and the change notice.

#include <memory>

#include "zipclink.h"
#include "win/text.h"

namespace chartbridge {

// Copies what the debugger reports at this moment into the profile. The function break handler
// calls it just before it asks the profile for a status, so that the profile describes the present
// target.
void CZipcLink::RefreshTargetIdentity() {
  CZipcProfile& profile = addin_.profile;
  profile.m_strCPUName = addin_.fileView.GetCPUFamilyName();
  profile.m_nTargetType = addin_.hub.GetTargetType();
  profile.m_nTargetProcessor = addin_.hub.GetTargetProcessor();
  profile.m_strTargetModel = addin_.hub.GetTargetModelString();
  profile.m_strTargetPod = addin_.hub.GetTargetPodString();
  profile.m_strTargetProcessor = addin_.hub.GetTargetProcessorString();
}

// Hands the result back unchanged, so a handler can log its end and return in one statement.
std::uint32_t CZipcLink::LogEnd(const char* handler, std::uint32_t result) {
  WriteLog("%s End(0x%X)\n", handler, result);
  return result;
}

// Takes over the record. It enters the array only when the debugger accepted the event; otherwise
// it is destroyed here and the chart gets a refusal. The chart uses the number sent back to delete
// or change the break later.
std::uint32_t CZipcLink::KeepBreak(const char* handler, std::unique_ptr<CZipcBreak> record, bool added,
                                   std::uint16_t command, const ZipcPacket& p) {
  if (!added) return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  const std::uint32_t number = m_breaks.Add(std::move(record));
  WriteLog("uBreakNo (%d)\n", static_cast<int>(number));
  return LogEnd(handler, SendToChart(ZipcNumberAnswer(command, p.request(), number, true)));
}

std::uint32_t CZipcLink::ZipcRecieveDataBreak(HWND src, const ZipcPacket& p) {
  WriteLog("ZipcRecieveDataBreak start\n");
  const std::string symbol = p.text(20);
  WriteLog("Symbol = [%s]\n", symbol.c_str());
  if (const std::uint32_t refused = CheckRequest(src, p, true)) return refused;
  std::uint16_t size = 0;
  // The element size goes into the record, so a symbol without a known size is refused before any
  // event is made.
  if (!addin_.symStore.GetElementSize(symbol, size)) return SymbolFailure(p, ZIPC_ERR_SYMBOL_SIZE, symbol);
  // The record is built with the free number, but joins the array only in KeepBreak, after its
  // event exists.
  auto record = std::make_unique<CZipcDataBreak>(m_breaks.FindFree(), symbol, p.u16(8), p.u16(10), p.u8(13), p.u32(16),
                                                 "", "", size);
  const bool added = addin_.events.AddDataBreakEvent(*record);
  return KeepBreak("ZipcRecieveDataBreak", std::move(record), added, 0x2006, p);
}

std::uint32_t CZipcLink::ZipcRecieveFuncBreak(HWND src, const ZipcPacket& p) {
  if (const std::uint32_t refused = StartRequest("ZipcRecieveFuncBreak", src, p, true)) return refused;
  RefreshTargetIdentity();
  const std::string status = addin_.profile.GetFuncBreakStatus("");
  WriteLog("strStatus(%s)\n", status.c_str());
  auto record = std::make_unique<CZipcFunctionBreak>(m_breaks.FindFree(), p.text(12), p.u16(8), "", status);
  const bool added = addin_.events.AddFunctionBreakEvent(*record);
  return KeepBreak("ZipcRecieveFuncBreak", std::move(record), added, 0x200A, p);
}

std::uint32_t CZipcLink::ZipcRecieveBrkDel(HWND src, const ZipcPacket& p) {
  WriteLog("ZipcRecieveBrkDel start\n");
  WriteLog("hSrcWnd    = 0x%X\n", static_cast<unsigned>(src));
  WriteLog("m_hZipcWnd = 0x%X\n", static_cast<unsigned>(m_hZipcWnd));
  // The length is checked before the break number is read from the payload.
  if (p.size() < ZipcFixedPayload(p.command())) return Refuse(p, ZIPC_ERR_PAYLOAD_LENGTH);
  if (m_hZipcWnd && src != m_hZipcWnd) return Refuse(p, ZIPC_ERR_DEST_WND);
  return DropRecord("ZipcRecieveBrkDel", m_breaks, p.u32(8), "ulBrkNo error\n", 0x2007, p);
}

// The event goes first and the record second. The record must not be used after RemoveAt.
std::uint32_t CZipcLink::DropRecord(const char* handler, CZipcBreakArray& records, std::uint32_t number,
                                    const char* missing, std::uint16_t command, const ZipcPacket& p) {
  CZipcBreak* record = records.GetAt(number);
  if (!record) {
    WriteLog("%s", missing);
    return Refuse(p, ZIPC_ERR_ITEM_NUMBER);
  }
  // A record whose event the debugger kept stays, so that it can be
  // deleted again and its name is not handed out twice.
  if (!addin_.events.RemoveEvent(record->m_strBreakName)) return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  records.RemoveAt(number);
  const std::uint32_t result = LogEnd(handler, SendStatusAnswer(command, p.request(), 0));
  // The break is already gone by now, so an answer that found no connection does not turn the
  // deletion into a failure.
  return result == ZIPC_ERR_NOT_CONNECTED ? 0 : result;
}

std::uint32_t CZipcLink::ZipcRecieveBrkChg(HWND src, const ZipcPacket& p) {
  if (const std::uint32_t refused = StartRequest("ZipcRecieveBrkChg", src, p, false)) return refused;
  CZipcBreak* record = m_breaks.GetAt(p.u32(8));
  if (!record) {
    WriteLog("ulBrkNo error\n");
    return Refuse(p, ZIPC_ERR_ITEM_NUMBER);
  }
  // 1 arms, any other value disarms: the record keeps the event's state.
  const std::uint32_t enable = p.u16(12) == 1 ? 1 : 0;
  if (!addin_.events.EnableEvent(record->m_strBreakName, enable)) return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  // Updated only after the debugger switched the event. A refused change leaves the record as it
  // was, and the next comparison in ZipcSndNFEvtBreakModify finds no false difference.
  record->Enable = enable;
  return LogEnd("ZipcRecieveBrkChg", SendStatusAnswer(0x2008, p.request(), 0));
}

// Brings the records in line with the debugger's events and tells the chart what differs: deleted
// breaks first, then armed, disarmed and otherwise changed ones. Without notify the records are
// still updated but nothing is sent.
std::uint32_t CZipcLink::ZipcSndNFEvtBreakModify(std::uint16_t command, CZipcPtrArray& array, bool notify) {
  WriteLog("ZipcSndNFEvtBreakModify start\n");
  if (m_nZipcStatus != ZIPC_CONNECTTED || array.GetSize() == 0) return 0;
  std::vector<std::uint32_t> gone;
  for (std::uint32_t i = 0; i < array.GetSize(); ++i) {
    CZipcBreak* record = array.GetAt(i);
    if (!record) continue;
    const bool exists = addin_.hub.IsEventRegistered(record->m_strBreakName);
    WriteLog(exists ? "pbrk1->m_strBreakName Exist\n" : "pbrk1->m_strBreakName Delete\n");
    if (!exists) gone.push_back(i);
  }
  std::uint32_t result = 0;
  if (!gone.empty()) {
    // The numbers were collected beforehand and are also what the chart receives, so RemoveAt must
    // leave an empty slot and not move later records up. The loops skip such slots.
    for (std::uint32_t n : gone) array.RemoveAt(n);
    if (notify) {
      result = SendNumberList(command, 3, gone);
      // Leaving here skips the comparison below. The records keep their old state, so the next
      // call still finds those differences.
      if (result) return result;
    }
  }
  std::vector<std::uint32_t> armed, disarmed, changed;
  for (std::uint32_t i = 0; i < array.GetSize(); ++i) {
    CZipcBreak* record = array.GetAt(i);
    if (!record) continue;
    CZipcBreak read;
    addin_.events.GetEvent(record->m_strBreakName, read);
    // An event that could not be read leaves another name in the fresh record, and nothing is
    // concluded from it. Case does not count in names.
    if (!zw::EqualNoCase(read.m_strBreakName, record->m_strBreakName)) continue;
    if (read.Enable != record->Enable) {
      (read.Enable ? armed : disarmed).push_back(i);
      // Taking over the state before IsEqual runs means that a break which was only armed or
      // disarmed is not listed as changed too.
      record->Enable = read.Enable;
    }
    if (!record->IsEqual(read)) changed.push_back(i);
  }
  if (!notify) return result;
  // With breaks 0 and 4 newly armed and 2 disarmed, the chart gets kind 1 with 0 and 4, then kind
  // 2 with 2. An empty list sends nothing, and the first failed send ends the notice.
  for (const auto& [kind, list] :
       {std::pair<std::uint16_t, const std::vector<std::uint32_t>*>{1, &armed}, {2, &disarmed}, {0, &changed}}) {
    if (list->empty()) continue;
    result = SendNumberList(command, kind, *list);
    if (result) return result;
  }
  return result;
}

}  // namespace chartbridge
