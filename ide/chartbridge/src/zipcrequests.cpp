// The chart tool's symbol, run, support, function-list and watch-list
// requests.
#include <cstdio>

#include "win/textfile.h"
#include "zipclink.h"

namespace chartbridge {

std::uint32_t CZipcLink::ZipcRecieveS2A(HWND src, const ZipcPacket& p) {
  if (const std::uint32_t refused = StartRequest("ZipcRecieveS2A", src, p, true)) return refused;
  const std::string text = p.text(8);
  const std::string symbol = text.substr(0, text.find('['));
  std::uint32_t address = 0;
  if (!addin_.symStore.GetSymbolAddress(symbol, address)) return SymbolFailure(p, ZIPC_ERR_SYMBOL_ADDRESS, symbol);
  return LogEnd("ZipcRecieveS2A", SendToChart(ZipcNumberAnswer(0x200D, p.request(), address, true)));
}

std::uint32_t CZipcLink::ZipcRecieveS2S(HWND src, const ZipcPacket& p) {
  if (const std::uint32_t refused = StartRequest("ZipcRecieveS2S", src, p, true)) return refused;
  const std::string symbol = p.text(8);
  std::uint16_t size = 0;
  if (!addin_.symStore.GetElementSize(symbol, size)) return SymbolFailure(p, ZIPC_ERR_SYMBOL_SIZE, symbol);
  return LogEnd("ZipcRecieveS2S", SendToChart(ZipcSizeAnswer(0x200E, p.request(), size)));
}

std::uint32_t CZipcLink::ZipcRecieveS2D(HWND src, const ZipcPacket& p) {
  if (const std::uint32_t refused = StartRequest("ZipcRecieveS2D", src, p, true)) return refused;
  const std::string symbol = p.text(8);
  std::uint32_t value = 0;
  if (m_nDbgStatus == ZIPC_DBG_RUN) {
    if (!addin_.watches.GetWatchValue(symbol, value)) return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  } else if (!addin_.symStore.Evaluate(symbol, value)) {
    return SymbolFailure(p, ZIPC_ERR_SYMBOL_VALUE, symbol);
  }
  WriteLog("nValue %d,(0x%X)\n", static_cast<int>(value), value);
  return LogEnd("ZipcRecieveS2D", SendToChart(ZipcNumberAnswer(0x2005, p.request(), value, false)));
}

std::uint32_t CZipcLink::ZipcRecieveRun(HWND src, const ZipcPacket& p) {
  WriteLog("ZipcRecieveRun start\n");
  if (p.size() < ZipcFixedPayload(p.command())) return Refuse(p, ZIPC_ERR_PAYLOAD_LENGTH);
  if (src != m_hZipcWnd) {
    WriteLog("ZIPC_ERR_DEST_WND error\n");
    return Refuse(p, ZIPC_ERR_DEST_WND);
  }
  const std::uint16_t command = p.u16(8);
  if (command > 5) return Refuse(p, ZIPC_ERR_RUN_KIND);
  CRunCtlDebugger& d = addin_.debugger;
  int ran = 0;
  switch (command) {
    case 0:
      ran = d.Stop();
      break;
    case 1:
      ran = d.Go();
      break;
    case 2:
      ran = d.Step();
      break;
    case 3:
      ran = d.Next();
      break;
    case 4:
      ran = d.Finish();
      break;
    default:
      ran = d.Reset();
      break;
  }
  WriteLog("Debugger Run Result = %d\n", ran);
  if (!ran) return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  const std::uint32_t result = SendStatusAnswer(0x2004, p.request(), 0);
  WriteLog("ZipcRecieveRun Normal End\n");
  return result;
}

std::uint32_t CZipcLink::ZipcRecieveSupport(HWND src, const ZipcPacket& p) {
  WriteLog("ZipcRecieveSupport start\n");
  if (p.size() != 0) {
    WriteLog("ZIPC_ERR_PAYLOAD_LENGTH error\n");
    return Refuse(p, ZIPC_ERR_PAYLOAD_LENGTH);
  }
  if (const std::uint32_t refused = CheckRequest(src, p, false)) return refused;
  RefreshTargetIdentity();
  const CZipcProfile& s = addin_.profile;
  WriteLog("GetCPUFamilyName(%s)\n", s.m_strCPUName.c_str());
  WriteLog("GetTargetType(0x%X)\n", static_cast<unsigned>(s.m_nTargetType));
  WriteLog("GetTargetProcessor(0x%X)\n", static_cast<unsigned>(s.m_nTargetProcessor));
  WriteLog("GetTargetModelString(%s)\n", s.m_strTargetModel.c_str());
  WriteLog("GetTargetPodString(%s)\n", s.m_strTargetPod.c_str());
  WriteLog("GetTargetProcessorString(%s)\n", s.m_strTargetProcessor.c_str());
  const std::uint16_t values[] = {s.GetNotif(7),  s.GetTxApp(31),  s.GetTxBrk(59), s.GetTxExt(0), s.GetTxMem(3),
                                  s.GetTxRun(63), s.GetTxSym(105), s.GetTxTrc(0),  s.GetGenFnc(0)};
  const char* names[] = {"spt_ntf",   "spt_txApp", "spt_txBrk", "spt_txExt", "spt_txMem",
                         "spt_txRun", "spt_txSym", "spt_txTrc", "spt_genfnc"};
  ZipcBytes answer = ZipcStatusAnswer(0x2003, p.request(), 0);
  answer.resize(36, 0);
  answer[2] = 26;
  answer[12] = 2;
  for (std::size_t i = 0; i < 9; ++i) {
    char line[48];
    std::snprintf(line, sizeof line, "%s(0x%%X)\n", names[i]);
    WriteLog(line, values[i]);
    answer[16 + 2 * i] = static_cast<std::uint8_t>(values[i]);
    answer[17 + 2 * i] = static_cast<std::uint8_t>(values[i] >> 8);
  }
  return LogEnd("ZipcRecieveSupport", SendToChart(answer));
}

std::uint32_t CZipcLink::ZipcRecieveFunctionList(HWND src, const ZipcPacket& p) {
  if (const std::uint32_t refused = StartRequest("ZipcRecieveFunctionList", src, p, true)) return refused;
  std::vector<std::string> lines;
  if (!addin_.symStore.GetFunctionList(lines)) {
    SendErrorAnswer(0x2009, p.request(), ZIPC_ERR_REQUEST_FAILED);
    return ZIPC_ERR_FUNCTION_LIST;
  }
  std::string text;
  for (const std::string& line : lines) text += line;
  // Text mode: the lines end with CR LF.
  if (!zw::WriteTextFile(p.text(8), text, true)) return Refuse(p, ZIPC_ERR_FILE);
  return LogEnd("ZipcRecieveFunctionList",
                SendToChart(ZipcNumberAnswer(0x2009, p.request(), static_cast<std::uint32_t>(lines.size()), true)));
}

std::uint32_t CZipcLink::ZipcServiceRcvTxSymRtmaList(HWND, const ZipcPacket& p) {
  WriteLog("ZipcServiceRcvTxSymRtmaList start\n");
  if (!addin_.watches.RemoveAddedWatches()) return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  const bool alignment = addin_.hub.GetTargetKind() == 1 && addin_.hub.GetTargetType() != 2;
  const std::string text = p.text(8);
  WriteLog("SymbolName = [%s]\n", text.c_str());
  std::vector<std::string> names;
  std::string name;
  for (char c : text) {
    if (c != '\n') {
      name.push_back(c);
    } else {
      if (!name.empty()) names.push_back(name);
      name.clear();
    }
  }
  bool failed = false;
  for (const std::string& n : names) {
    const std::string shown = "(" + n + ")";
    if (alignment) {
      std::uint16_t size = 0;
      std::uint32_t address = 0;
      if (addin_.symStore.GetElementSize(n, size) &&
          addin_.symStore.GetSymbolAddress(n.substr(0, n.find('[')), address) &&
          ((size == 2 && (address & 1)) || (size == 4 && (address & 3))))
        addin_.output.OutputMessageText(ZIPC_WRN_RTMA_ALIGN, shown);
    }
    if (!addin_.watches.AddWatch(n)) {
      addin_.output.OutputMessageText(ZIPC_ERR_RTMA_ADD, shown);
      failed = true;
    }
  }
  if (failed) return Refuse(p, ZIPC_ERR_REQUEST_FAILED);
  const std::uint32_t result = SendStatusAnswer(0x200C, p.request(), 0);
  WriteLog("ZipcServiceRcvTxSymRtmaList End\n");
  return result;
}

}  // namespace chartbridge
