// The script object's window members and its reads: Open, Refresh, the
// saves through the script host's file names, the address, the run-time
// display's availability, Read and Dump with its continuation and stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dumpview_support.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "fake_cuehost.h"
#include "fake_ramtrace.h"
#include "recording_service.h"

namespace dvtest {
namespace {

VARIANT ScriptInt(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

class ScriptWindowTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    host_script_.folder = sandbox().root();
    dumpview::Addin().cueService = &host_script_;
    windows_ = zc::MakeObject<RecordingService>();
    dumpview::Addin().service = windows_.Get();
    auto_ = zc::MakeObject<dumpview::CMemoryAuto>();
    target_->pattern = [](std::uint32_t a) { return static_cast<std::uint8_t>(a); };
  }
  VARIANT Text(const char* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = zo::BstrFromAnsi(text);
    texts_.push_back(v);
    return v;
  }
  void TearDown() override {
    for (VARIANT& v : texts_) VariantClear(&v);
    ViewTest::TearDown();
  }
  FakeScriptHost host_script_;
  zc::ComPtr<zc::ComObject<RecordingService>> windows_;
  zc::ComPtr<zc::ComObject<dumpview::CMemoryAuto>> auto_;
  std::vector<VARIANT> texts_;
};

TEST_F(ScriptWindowTest, OpenAddressAndRefreshForwardWithTheirRules) {
  EXPECT_EQ(S_OK, auto_->Open(NoArg(), ScriptInt(2)));
  EXPECT_EQ(S_OK, auto_->Open(Text("=0x1200"), NoArg()));
  EXPECT_EQ(E_FAIL, auto_->Open(Text("nonsense"), NoArg()));
  EXPECT_EQ(E_FAIL, auto_->put_Address(NoArg(), Text("nonsense")));
  EXPECT_EQ(S_OK, auto_->put_Address(ScriptInt(1), ScriptInt(0x40)));
  EXPECT_EQ((std::vector<std::string>{"OpenWindow 0xFFFFFFFF 2", "OpenWindow 0x1200 0", "put_Address 0x40 1"}),
            windows_->calls);
  EXPECT_EQ((std::vector<std::uint32_t>{0x410CA004, 0x410CA004}), host_script_.messages);

  // A window without an address leaves the caller's VARIANT alone.
  VARIANT text = ScriptInt(7);
  EXPECT_EQ(S_OK, auto_->get_Address(NoArg(), &text));
  EXPECT_EQ(VT_I4, text.vt);
  windows_->address = 0x1234;
  EXPECT_EQ(S_OK, auto_->get_Address(NoArg(), &text));
  ASSERT_EQ(VT_BSTR, text.vt);
  EXPECT_EQ("00001234", zo::AnsiFromBstr(text.bstrVal));
  VariantClear(&text);

  // Refresh switches a running display off; nothing while the target is busy.
  target_->configInts["RamTrace/Rammonitor"] = 1;
  windows_->calls.clear();
  windows_->autoUpdate = VARIANT_TRUE;
  EXPECT_EQ(S_OK, auto_->Refresh(ScriptInt(1)));
  EXPECT_EQ((std::vector<std::string>{"RedrawWindow 0x1 0", "put_AutoUpdate 0x0 1"}), windows_->calls);
  windows_->calls.clear();
  dumpview::Addin().targetBusy = true;
  EXPECT_EQ(S_OK, auto_->Refresh(ScriptInt(1)));
  EXPECT_TRUE(windows_->calls.empty());
}

TEST_F(ScriptWindowTest, SavesTakeTheScriptHostsNamesAndReportFailures) {
  const std::string folder = sandbox().root();
  EXPECT_EQ(S_OK, auto_->SaveData(CComBSTR("out.csv"), ScriptInt(1)));
  EXPECT_EQ(S_OK, auto_->SaveScript(CComBSTR("X.ZIS"), NoArg()));
  EXPECT_EQ((std::vector<std::string>{"SaveData " + folder + "/out.csv 1", "SaveScript " + folder + "/X.ZIS 0"}),
            windows_->calls);
  EXPECT_EQ(E_FAIL, auto_->SaveScript(CComBSTR("x.txt"), NoArg()));
  EXPECT_EQ(E_FAIL, auto_->SaveData(CComBSTR("x.zis"), NoArg()));
  windows_->saveResult = dumpview::kServiceFailed;
  EXPECT_EQ(dumpview::kServiceFailed, auto_->SaveData(CComBSTR("a.txt"), NoArg()));
  EXPECT_EQ((std::vector<std::uint32_t>{0x4100A001, 0x4100A001, 0x410CA081}), host_script_.messages);
}

TEST_F(ScriptWindowTest, RunTimeDisplayNeedsTheRamMonitorAndHonoursAVeto) {
  VARIANT_BOOL on = VARIANT_TRUE;
  FLOAT seconds = 0;
  EXPECT_EQ(E_FAIL, auto_->put_AutoUpdate(NoArg(), VARIANT_TRUE));
  EXPECT_EQ(E_FAIL, auto_->put_RefreshCycle(NoArg(), 1.0f));
  EXPECT_EQ(S_OK, auto_->get_AutoUpdate(NoArg(), &on));
  EXPECT_EQ(VARIANT_FALSE, on);
  EXPECT_EQ(E_FAIL, auto_->get_RefreshCycle(NoArg(), &seconds));
  EXPECT_EQ((std::vector<std::uint32_t>{0x410CA005, 0x410CA005, 0x410CA005}), host_script_.messages);
  EXPECT_TRUE(windows_->calls.empty());

  host_script_.messages.clear();
  target_->targetInfoWord0 = 2;
  EXPECT_EQ(S_OK, auto_->put_AutoUpdate(ScriptInt(3), VARIANT_TRUE));
  EXPECT_EQ(S_OK, auto_->get_RefreshCycle(NoArg(), &seconds));
  EXPECT_EQ(2.5f, seconds);
  // A notice window that refuses: no message, nothing switched.
  target_->configStrings["Memory/NoticeWindow"] = "3";
  host_->answer = [](long, const VARIANT&, const VARIANT&) { return false; };
  windows_->calls.clear();
  EXPECT_EQ(E_FAIL, auto_->put_AutoUpdate(NoArg(), VARIANT_TRUE));
  EXPECT_EQ(S_OK, auto_->put_AutoUpdate(NoArg(), VARIANT_FALSE));
  EXPECT_EQ((std::vector<std::string>{"put_AutoUpdate 0x0 0"}), windows_->calls);
  EXPECT_TRUE(host_script_.messages.empty());
}

TEST_F(ScriptWindowTest, PageSizeChecksTheLayoutAndSetsStepAndSize) {
  auto ram = zc::MakeObject<MonitorRamtrace>();
  dumpview::Addin().ramtraceCommand = ram.Get();
  ram->totalSize = 1024;
  VARIANT text = Text("7");
  struct Case {
    SHORT size;
    VARIANT count;
    HRESULT result;
    std::vector<std::uint32_t> messages;
    std::vector<std::string> calls;
  } cases[] = {
      {3, NoArg(), S_OK, {}, {"SetStep 4", "SetSize 256"}},  // 3 counts as 4; no count: all of it
      {2, ScriptInt(100), S_OK, {}, {"SetStep 2", "SetSize 100"}},
      {4, ScriptInt(257), E_FAIL, {0x410CA008}, {}},
      {0, ScriptInt(1), E_FAIL, {0x410CA003}, {}},
      {1, text, E_FAIL, {0x4100A001}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    host_script_.messages.clear();
    ram->log.clear();
    EXPECT_EQ(c.result, auto_->PageSize(c.size, c.count));
    EXPECT_EQ(c.messages, host_script_.messages);
    EXPECT_EQ(c.calls, ram->log);
  }
  // Monitor type 1 always samples the whole monitor.
  target_->configInts["RamTrace/Rammonitor"] = 1;
  ram->log.clear();
  EXPECT_EQ(S_OK, auto_->PageSize(1, ScriptInt(10)));
  EXPECT_EQ((std::vector<std::string>{"SetStep 1", "SetSize 1024"}), ram->log);
}

TEST_F(ScriptWindowTest, ReadGivesTheUnitsTypeAndReportsRefusals) {
  VARIANT value;
  VariantInit(&value);
  EXPECT_EQ(S_OK, auto_->Read(ScriptInt(0x1010), NoArg(), &value));
  EXPECT_EQ(VT_I1, value.vt);
  EXPECT_EQ(0x10, value.cVal);
  EXPECT_EQ(S_OK, auto_->Read(ScriptInt(0x1010), ScriptInt(4), &value));
  EXPECT_EQ(VT_I4, value.vt);
  EXPECT_EQ(0x13121110, value.lVal);
  EXPECT_EQ(S_OK, auto_->Read(ScriptInt(0x1010), ScriptInt(2), &value));
  EXPECT_EQ(VT_I2, value.vt);
  EXPECT_EQ(0x1110, value.iVal);

  EXPECT_EQ(E_FAIL, auto_->Read(ScriptInt(0x1010), Text("2"), &value));
  target_->targetInfoItem1 = 0x1000;
  EXPECT_EQ(E_FAIL, auto_->Read(ScriptInt(0x1011), ScriptInt(2), &value));
  target_->readArrayExFailure = static_cast<HRESULT>(0x80042903);
  EXPECT_EQ(E_FAIL, auto_->Read(ScriptInt(0x1010), NoArg(), &value));
  EXPECT_EQ((std::vector<std::uint32_t>{6, 0x410CA007, 0x410C2903}), host_script_.messages);
  EXPECT_EQ(VT_I2, value.vt);
}

TEST_F(ScriptWindowTest, DumpContinuesWhereTheLastOneEnded) {
  EXPECT_EQ(S_OK, auto_->Dump(ScriptInt(0x1000), NoArg(), NoArg()));
  ASSERT_EQ(4u, host_script_.output.size());
  EXPECT_EQ(0u, host_script_.output[0].find("00001000 : 00 01 02 "));
  EXPECT_EQ(0u, host_script_.output[3].find("00001030 : 30 "));

  host_script_.output.clear();
  EXPECT_EQ(S_OK, auto_->Dump(ScriptInt(0x2000), ScriptInt(40), NoArg()));
  ASSERT_EQ(3u, host_script_.output.size());
  EXPECT_EQ(0u, host_script_.output[2].find("00002020 : 20 21 22 23 24 25 26 27 "));
  host_script_.output.clear();
  EXPECT_EQ(S_OK, auto_->Dump(NoArg(), NoArg(), NoArg()));
  ASSERT_EQ(3u, host_script_.output.size());
  EXPECT_EQ(0u, host_script_.output[0].find("00002030 : "));

  // 16-bit units, and a busy target prints nothing.
  host_script_.output.clear();
  EXPECT_EQ(S_OK, auto_->Dump(ScriptInt(0x3000), ScriptInt(4), ScriptInt(2)));
  ASSERT_EQ(1u, host_script_.output.size());
  EXPECT_EQ(0u, host_script_.output[0].find("00003000 : 0100 0302 "));
  dumpview::Addin().targetBusy = true;
  EXPECT_EQ(S_OK, auto_->Dump(ScriptInt(0x3000), ScriptInt(4), NoArg()));
  EXPECT_EQ(1u, host_script_.output.size());
  EXPECT_TRUE(host_script_.messages.empty());
}

// Called by name, as the script language calls it, a member takes its
// missing trailing arguments as left out.
TEST_F(ScriptWindowTest, CallsByNameMayLeaveOutTheOptionalArguments) {
  IDispatch* script = auto_.Get();
  ASSERT_EQ(S_OK, zo::Invoke(script, "Dump", DISPATCH_METHOD, {ScriptInt(0x1000)}));
  ASSERT_EQ(4u, host_script_.output.size());
  EXPECT_EQ(0u, host_script_.output[0].find("00001000 : 00 01 02 "));
  host_script_.output.clear();
  ASSERT_EQ(S_OK, zo::Invoke(script, "Dump", DISPATCH_METHOD));
  ASSERT_EQ(4u, host_script_.output.size());
  EXPECT_EQ(0u, host_script_.output[0].find("00001040 : "));
  EXPECT_EQ(S_OK, zo::Invoke(script, "Close", DISPATCH_METHOD));
  CComVariant format;
  EXPECT_EQ(S_OK, zo::Invoke(script, "Format", DISPATCH_PROPERTYGET, {}, &format));
  // A required argument stays required.
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, zo::Invoke(script, "Read", DISPATCH_METHOD));
  // The tool bridge's window selection before a read.
  EXPECT_EQ(S_OK, zo::Invoke(script, "SelectWindow", DISPATCH_METHOD));
}

TEST_F(ScriptWindowTest, AStoppedDumpRestartsAtItsLastLine) {
  host_script_.onOutput = [this] {
    if (host_script_.output.size() == 2) dumpview::Addin().scriptStopRequested = true;
  };
  EXPECT_EQ(S_OK, auto_->Dump(ScriptInt(0x1000), ScriptInt(0x1000), NoArg()));
  EXPECT_EQ(2u, host_script_.output.size());
  host_script_.onOutput = nullptr;
  host_script_.output.clear();
  EXPECT_EQ(S_OK, auto_->Dump(NoArg(), NoArg(), NoArg()));
  ASSERT_EQ(1u, host_script_.output.size());
  EXPECT_EQ(0u, host_script_.output[0].find("00001010 : "));

  // A stop during the first line leaves a length of 0.
  host_script_.onOutput = [] { dumpview::Addin().scriptStopRequested = true; };
  EXPECT_EQ(S_OK, auto_->Dump(ScriptInt(0x1000), ScriptInt(64), NoArg()));
  host_script_.onOutput = nullptr;
  host_script_.output.clear();
  EXPECT_EQ(S_OK, auto_->Dump(NoArg(), NoArg(), NoArg()));
  EXPECT_TRUE(host_script_.output.empty());

  // A failed read: its message, and the next dump starts as before.
  target_->readArrayFailure = static_cast<HRESULT>(0x80042903);
  EXPECT_EQ(E_FAIL, auto_->Dump(ScriptInt(0x5000), ScriptInt(16), NoArg()));
  EXPECT_EQ(std::vector<std::uint32_t>{0x410C2903}, host_script_.messages);
  target_->readArrayFailure = S_OK;
  EXPECT_EQ(S_OK, auto_->Dump(ScriptInt(0x1000), NoArg(), NoArg()));
  EXPECT_TRUE(host_script_.output.empty());
}

}  // namespace
}  // namespace dvtest
