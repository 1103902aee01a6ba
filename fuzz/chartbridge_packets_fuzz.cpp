// One packet from the connected chart tool's window through the chart link's
// dispatcher, as the host's relay hands it over: the delivered bytes,
// whatever their length field says.  The object-file manager is bound to a
// scripted table; the other partners are unbound, so the packets meet the
// link's own checks and answers.  Every answer the chart tool gets is whole:
// its stated length lies within the bytes sent.  An input whose first byte
// is 0xFF is a version text for the version parser instead.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "com/objbase.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/scripted.h"
#include "fuzzworld.h"
#include "ui/apartment.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/filesys.h"
#include "zipclink.h"

namespace {

LRESULT CALLBACK CbFuzzChartProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const chartbridge::ZipcPacket answer(cds->lpData, cds->cbData);
    if (cds->dwData != 1101 || cds->cbData < 12 || !answer.statedFits()) std::abort();
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct CbFuzzBridge {
  std::unique_ptr<chartbridge::CZipcAddin> addin;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host;
  zc::ComPtr<dbgfake::ScriptedObject> omf;
  HWND frame, chart;
  CbFuzzBridge() {
    const fuzz::World& w = fuzz::world();
    for (const char* d : {"bin", "Config", "Config\\Addins", "Config\\Addins\\ZIPC"})
      CreateDirectoryA((w.windowsDir + d).c_str(), nullptr);
    std::ofstream(w.dir + "/Config/Addins/ZIPC/ZemCfg.zec") << "[ZIPC Emulator Config Infomation File]\nDevCls=Fuzz\n";
    chartbridge::SetZipcProgramPathForTests(w.windowsDir + "bin\\zelt.exe");
    CoInitialize(nullptr);
    zui::BecomeUiThread();
    WNDCLASSA wc{};
    wc.lpfnWndProc = CbFuzzChartProc;
    wc.lpszClassName = "FuzzChart";
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "Static", "frame", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    chart = CreateWindowExA(0, "FuzzChart", "chart", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    host = zc::MakeObject<dbgfake::FakeHost>();
    omf = dbgfake::NewScripted();
    omf->identities.push_back(zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}"));
    omf->members["GetSymbolInScope"] = [](dbgfake::ScriptArgs& a) {
      zc::ComPtr<dbgfake::ScriptedObject> symbol = dbgfake::NewScripted(), type = dbgfake::NewScripted();
      symbol->AnswerLong("GetAddress", 0x1000);
      symbol->AnswerLong("GetTypeSize", 8);
      type->Answer("IsArray", S_OK);
      type->AnswerLong("GetArrayUpperBound", dbgfake::ScriptedObject::Text(*a[0]).size() % 3 - 1);
      symbol->members["GetType"] = [type](dbgfake::ScriptArgs& b) {
        return dbgfake::ScriptedObject::PutObject(*b.back(), type.Get()), S_OK;
      };
      dbgfake::ScriptedObject::PutObject(*a.back(), symbol.Get());
      return S_OK;
    };
    host->SetObject("SymStore.Omf", omf.Get());
    addin = std::make_unique<chartbridge::CZipcAddin>(static_cast<zaddin::IApplication*>(host.Get()), 1, frame);
    addin->BindSession();
    addin->link.SetZipcStatus(chartbridge::ZIPC_IDEL);
    addin->link.SetDbgStatus(chartbridge::ZIPC_DBG_STOP);
  }
};

CbFuzzBridge& TheCbBridge() {
  static CbFuzzBridge* bridge = new CbFuzzBridge;  // kept to the end: windows and COM outlive the inputs
  return *bridge;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  if (size > 0 && data[0] == 0xFF) {
    chartbridge::ZipcVersionRecord record;
    chartbridge::ZipcParseVersionText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), record);
    return 0;
  }
  CbFuzzBridge& b = TheCbBridge();
  chartbridge::CZipcLink& link = b.addin->link;
  if (link.GetZipcStatus() != chartbridge::ZIPC_CONNECTTED) {
    link.SetZipcStatus(chartbridge::ZIPC_IDEL);
    const std::uint8_t connect[8] = {0x00, 0x10, 0, 0, 1, 0, 0, 0};
    link.ZipcAnalizePacket(b.chart, chartbridge::ZipcPacket(connect, sizeof connect));
  }
  link.SetDbgStatus(chartbridge::ZIPC_DBG_STOP);
  link.SetFlashStatus(false);
  // The exact bytes delivered, so that a read past them is seen.
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size ? size : 1]);
  std::copy(data, data + size, exact.get());
  link.ZipcAnalizePacket(b.chart, chartbridge::ZipcPacket(exact.get(), size));
  // A load that a packet may have left pending ends.
  link.ZipcSndNFRun(5);
  // What the partners recorded of this input goes with it: only the link's
  // own state carries over.
  b.host->ClearNotifications();
  b.omf->calls.clear();
  zui::ClearMessageBoxes();
  return 0;
}
