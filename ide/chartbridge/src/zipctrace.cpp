// The chart tool's trace requests and the analysis of the recorded writes.
#include <cstdio>
#include <memory>

#include "win/textfile.h"
#include "zipclink.h"

namespace chartbridge {

// Resolves the symbol's address and size before it takes a number or creates an event, so a failed
// lookup leaves nothing behind. The answer carries the trace number, by which ZipcRecieveTrcDel
// later finds the record in m_traces.
std::uint32_t CZipcLink::ZipcRecieveTrcSet(HWND src, const ZipcPacket& p) {
  // Zero means go on; a nonzero value is the refusal and is passed straight back.
  if (const std::uint32_t refused = StartRequest("ZipcRecieveTrcSet", src, p, true)) return refused;
  const std::string symbol = p.text(16);
  std::uint32_t address = 0;
  if (!addin_.symStore.GetSymbolAddress(symbol, address)) return SymbolFailure(p, ZIPC_ERR_SYMBOL_ADDRESS, symbol);
  WriteLog("ulAddress = 0x%X\n", address);
  std::uint16_t size = 0;
  if (!addin_.symStore.GetElementSize(symbol, size)) return SymbolFailure(p, ZIPC_ERR_SYMBOL_SIZE, symbol);
  WriteLog("usSize = 0x%X\n", size);
  RefreshTargetIdentity();
  const std::uint32_t number = m_traces.FindFree();
  WriteLog("ulTraceNo = 0x%X\n", number);
  const std::string trigger = addin_.profile.GetTraceTrigger("");
  WriteLog("strTraceTrigger(%s)\n", trigger.c_str());
  // The payload fields lie without gaps: 16 bits at offset 8, single bytes at 10 and 11, 32 bits
  // at 12, and the symbol text from 16.
  auto record = std::make_unique<CZipcTrace>(number, p.u16(8), p.u8(10), p.u8(11), p.u32(12), symbol, trigger, "S==A",
                                             address, size);
  if (!addin_.events.AddTraceEvent(*record)) return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  // Copied after AddTraceEvent, so it holds the values read back from the event window, and before
  // the move empties record. TraceAnalize matches against the copies, which ZipcRecieveTrcGet can
  // empty without touching m_traces.
  auto copy = std::make_unique<CZipcTrace>(*record);
  m_traces.Add(std::move(record));
  WriteLog("ulTraceNo (%d)\n", static_cast<int>(number));
  m_traceCopies.SetAt(std::move(copy), number);
  return LogEnd("ZipcRecieveTrcSet", SendToChart(ZipcNumberAnswer(0x200F, p.request(), number, false)));
}

// Builds the wanted trace settings and stores them; SetTrace writes them to the window only when
// it enables recording. Texts left empty here are skipped by CTraceProperty::Apply, so the window
// keeps its own.
std::uint32_t CZipcLink::ZipcRecieveTrcChg(HWND src, const ZipcPacket& p) {
  if (const std::uint32_t refused = StartRequest("ZipcRecieveTrcChg", src, p, true)) return refused;
  CTraceProperty property;
  if (addin_.profile.GetTraceSetMode("") == 0) {
    property.m_strMode = "Sampling";
    // Kind 5 is what ZipcTargetKind gives for item 0x690. It samples 16 around the centre, other
    // targets 1 after the trigger.
    const bool centred = addin_.hub.GetTargetKind() == 5;
    property.m_strPosition = centred ? "center" : "After";
    property.m_nSampleLength = centred ? 16 : 1;
  }
  if (addin_.profile.IsPDTrace("")) property.m_strPcPdDistinction = "PD";
  addin_.histView.SetRequestedProperty(property);
  if (!addin_.histView.SetTrace(p.u16(8) != 0)) return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  return LogEnd("ZipcRecieveTrcChg", SendStatusAnswer(0x2010, p.request(), 0));
}

std::uint32_t CZipcLink::ZipcRecieveTrcDel(HWND src, const ZipcPacket& p) {
  const std::uint32_t number = p.u32(8);
  WriteLog("ZipcRecieveTrcDel start(%d,0x%X)\n", static_cast<int>(number), number);
  // The separate test for 0 refuses an empty payload even where the command's fixed payload is 0.
  if (p.size() == 0 || p.size() < ZipcFixedPayload(p.command())) return Refuse(p, ZIPC_ERR_PAYLOAD_LENGTH);
  if (m_hZipcWnd && src != m_hZipcWnd) return Refuse(p, ZIPC_ERR_DEST_WND);
  return DropRecord("ZipcRecieveTrcDel", m_traces, number, "ulTrcNo error\n", 0x2011, p);
}

// Opens and uploads the trace window, reads the raw frames, matches them to the trace points,
// writes the result file, puts the window's settings back and answers with the number of records.
std::uint32_t CZipcLink::ZipcRecieveTrcGet(HWND src, const ZipcPacket& p) {
  if (const std::uint32_t refused = StartRequest("ZipcRecieveTrcGet", src, p, true)) return refused;
  CHistView& trace = addin_.histView;
  const bool opened = trace.WindowOpen();
  if (!opened) WriteLog("WindowOpen error\n");
  // Upload runs only once the window is open. Both failures share one exit below, and the log
  // tells them apart.
  const bool updated = opened && trace.UpdateTrace();
  if (opened && !updated) WriteLog("Update error\n");
  if (!updated) {
    m_traceCopies.DeleteAll();
    return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  }
  std::vector<std::uint32_t> addresses, data, status, dataSets;
  if (!addin_.hub.GetTraceData(addresses, data, status, dataSets)) {
    WriteLog("GetTraceData error\n");
    m_traceCopies.DeleteAll();
    return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  }
  std::vector<ZipcTraceRecord> list;
  std::uint32_t code = 0;
  if (TraceAnalize(addin_.hub.GetTargetKind() == 1, m_traceCopies, addresses, data, list, code) != 1) {
    trace.RestoreSystemProperty();
    return Refuse(p, code);
  }
  WriteLog("TraceAnalize OK\n");
  // The outcome is only remembered here, so the settings are restored and the copies cleared even
  // when the file could not be written. A failed restore is reported in preference to a file
  // error.
  const bool written = WriteTraceAnalize(p.text(8), list) == 1;
  // Taken now because FreeTraceAnalize empties the list before the answer is built.
  const auto count = static_cast<std::uint32_t>(list.size());
  if (!trace.RestoreSystemProperty()) {
    WriteLog("RestoreSystemProperty error\n");
    FreeTraceAnalize(list);
    m_traceCopies.DeleteAll();
    return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  }
  WriteLog("FreeTraceAnalize start\n");
  FreeTraceAnalize(list);
  m_traceCopies.DeleteAll();
  // A file that could not be written is no answer with a count.
  if (!written) return Refuse(p, ZIPC_ERR_FILE);
  return LogEnd("ZipcRecieveTrcGet", SendToChart(ZipcNumberAnswer(0x2012, p.request(), count, true)));
}

// Produces one record per frame, numbered from 1, and stops at the shorter of the two vectors. The
// width comes from the first trace point whose range holds the address; a frame that matches no
// point is kept with width 0.
int TraceAnalize(bool, const CZipcTraceArray& copies, const std::vector<std::uint32_t>& addresses,
                 const std::vector<std::uint32_t>& data, std::vector<ZipcTraceRecord>& list, std::uint32_t&) {
  for (std::size_t i = 0; i < addresses.size() && i < data.size(); ++i) {
    const std::uint32_t address = addresses[i];
    std::uint32_t width = 0;
    for (std::uint32_t n = 0; n < copies.GetSize(); ++n) {
      const CZipcTrace* t = copies.GetTrace(n);
      // A point of no bytes holds no address.
      if (!t || t->m_nElementSize == 0) continue;
      // Comparing offsets avoids computing an end address, which could wrap past 32 bits. A point
      // at 0xFFFFFFFE with size 2 holds 0xFFFFFFFF, since 1 <= 1. The size test above must stay,
      // because 0 - 1 would turn into a huge limit here.
      if (address >= t->m_nAddress && address - t->m_nAddress <= t->m_nElementSize - 1) {
        width = t->m_nElementSize;
        break;
      }
    }
    list.push_back({static_cast<std::uint32_t>(i + 1), address, data[i], width});
  }
  return 1;
}

// Collects the whole text first and writes it in one call; an empty list still writes, with empty
// text.
int WriteTraceAnalize(const std::string& path, const std::vector<ZipcTraceRecord>& list) {
  WriteLog("WriteTraceAnalize start\n");
  std::string text;
  for (const ZipcTraceRecord& r : list) {
    char line[96];
    // Number 1, address 0x100, data 0x5 and width 2 give "1 trcWrite 0 0x100 0x5 2".
    std::snprintf(line, sizeof line, "%d trcWrite 0 0x%X 0x%X %d\n", static_cast<int>(r.number), r.address, r.data,
                  static_cast<int>(r.width));
    text += line;
    WriteLog("%s", line);
  }
  if (!zw::WriteTextFile(path, text, true)) return 0;
  WriteLog("WriteTraceAnalize end\n");
  return 1;
}

int FreeTraceAnalize(std::vector<ZipcTraceRecord>& list) {
  list.clear();
  return 1;
}

}  // namespace chartbridge
