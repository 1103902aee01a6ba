// The "Timer" script object: its gate, the timer names, lap details, the
// clock units and the mode.
#include <gtest/gtest.h>

#include <map>

#include "oleaut/bstr.h"
#include "script/timerauto.h"
#include "script_fakes.h"

namespace {

using runctl::script::CTimerAuto;

class RecordingTimerHost : public runctl::script::TimerHost {
 public:
  std::vector<std::string> calls;
  std::vector<runctl_test::ScriptMessage> messages;
  bool busy = false, debugMode = true, runTimer = true, clockFixed = true, writes = true;
  LONG word0 = 2, laps = 2, enabled = 0x1, clock = 0;
  std::map<std::string, LONG> config;
  std::map<LONG, std::string> lapTexts;

  void AddMessage(const GUID&, const std::string& object, const std::string* text, LONG code) override {
    messages.push_back({object, code, text != nullptr, text ? *text : std::string()});
  }
  std::string ErrorText(LONG) override { return {}; }
  std::string Text(UINT id) override { return "text " + std::to_string(id); }
  bool TargetBusy() override { return busy; }
  bool DebugMode() override { return debugMode; }
  LONG TargetInfoWord0() override { return word0; }
  LONG TimerConfig(const std::string& key, LONG fallback) override {
    auto it = config.find(key);
    return it == config.end() ? fallback : it->second;
  }
  bool HasRunTimer() override { return runTimer; }
  LONG LapCount() override { return laps; }
  HRESULT ClearTimer(LONG kind, LONG number) override {
    calls.push_back("Clear(" + std::to_string(kind) + "," + std::to_string(number) + ")");
    return S_OK;
  }
  HRESULT GetTimerValue(LONG kind, LONG number, double& value) override {
    calls.push_back("Value(" + std::to_string(kind) + "," + std::to_string(number) + ")");
    value = 10.0 * kind + number;
    return S_OK;
  }
  HRESULT GetTimerClock(LONG unit, LONG& value) override {
    calls.push_back("GetClock(" + std::to_string(unit) + ")");
    value = clock;
    return S_OK;
  }
  HRESULT SetTimerClock(LONG unit, LONG value) override {
    calls.push_back("SetClock(" + std::to_string(unit) + "," + std::to_string(value) + ")");
    return S_OK;
  }
  LONG GetEnableUnit(LONG) override { return enabled; }
  bool IsCpuClockFixed() override { return clockFixed; }
  HRESULT GetSimulatorCpuClock(std::string& text) override {
    text = "20MHz";
    return S_OK;
  }
  HRESULT SetSimulatorCpuClock(const std::string& text) override {
    calls.push_back("SetCpuClock(" + text + ")");
    return S_OK;
  }
  HRESULT LapExpandValue(LONG lap, std::string& text) override {
    calls.push_back("LapExpand(" + std::to_string(lap) + ")");
    text = lapTexts[lap];
    return S_OK;
  }
  void CallNotify(LONG id) override { calls.push_back("Notify(" + std::to_string(id) + ")"); }
  std::string TimerText() override { return "Run = 1\n"; }
  HRESULT OpenLogFile(const std::string& file, std::string& path) override {
    path = "/out/" + file;
    return file.empty() ? E_FAIL : S_OK;
  }
  bool WriteFile(const std::string& path, const std::string& text) override {
    calls.push_back("Write(" + path + "," + text + ")");
    return writes;
  }
  void Output(const std::string& text) override { calls.push_back("Output(" + text + ")"); }
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

VARIANT TextArgument(const char* value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = zo::BstrFromAnsi(value);
  return v;
}

struct TimerFixture : ::testing::Test {
  TimerFixture() {
    object->Attach(&host);
    CTimerAuto::TimerMode() = 1;
  }
  ULONG LastCode() const { return host.messages.empty() ? 0 : static_cast<ULONG>(host.messages.back().code); }
  HRESULT Value(const char* name, double& value) {
    VARIANT v = TextArgument(name);
    const HRESULT hr = object->GetValue(v, &value);
    VariantClear(&v);
    return hr;
  }
  HRESULT ClearName(const char* name) {
    VARIANT v = TextArgument(name);
    const HRESULT hr = object->Clear(v);
    VariantClear(&v);
    return hr;
  }

  RecordingTimerHost host;
  zc::ComPtr<zc::ComObject<CTimerAuto>> object = zc::MakeObject<CTimerAuto>();
};

TEST_F(TimerFixture, TheDebugMonitorRefusesEveryMember) {
  host.word0 = 1;
  double value = 0;
  BSTR text = nullptr;
  const HRESULT results[] = {object->Show(),
                             object->Output(),
                             object->Clear(runctl_test::Missing()),
                             object->GetValue(runctl_test::Missing(), &value),
                             object->get_Unit(&text),
                             object->get_Mode(&text),
                             object->get_Clock(&text)};
  for (HRESULT hr : results) EXPECT_EQ(hr, E_FAIL);
  ASSERT_EQ(host.messages.size(), 7u);
  for (const auto& m : host.messages) {
    EXPECT_EQ(static_cast<ULONG>(m.code), 0x410BA053u);
    EXPECT_EQ(m.object, "TimerMeasurment");
  }
  EXPECT_TRUE(host.calls.empty());
  // While busy Show and GetValue succeed before the gate.
  host.busy = true;
  EXPECT_EQ(object->Show(), S_OK);
  EXPECT_EQ(object->GetValue(runctl_test::Missing(), &value), S_OK);
  EXPECT_EQ(host.messages.size(), 7u);
  // The simulator's word 0 passes.
  host.busy = false;
  host.word0 = 2;
  EXPECT_EQ(object->Show(), S_OK);
  EXPECT_EQ(host.calls, std::vector<std::string>{"Notify(8273)"});
}

TEST_F(TimerFixture, LapDetailsReadTheirFields) {
  host.config["ExpandLapTimer"] = 1;
  host.lapTexts[1] = "0|3|100|x|40|5|6.5";
  host.lapTexts[2] = "0|7|200|x|90|1|2";
  double value = 0;
  EXPECT_EQ(Value("Lap2_Maximum", value), S_OK);
  EXPECT_EQ(value, 90.0);
  EXPECT_EQ(Value("Lap_Count", value), S_OK);
  EXPECT_EQ(value, 3.0);
  EXPECT_EQ(Value("lap1", value), S_OK);
  EXPECT_EQ(value, 100.0);
  EXPECT_EQ(host.Starting("LapExpand"), (std::vector<std::string>{"LapExpand(2)", "LapExpand(1)", "LapExpand(1)"}));
  for (const char* bad : {"Lap12", "Lap3", "Lap2_Median", "Run2", "L"}) {
    host.messages.clear();
    EXPECT_EQ(Value(bad, value), E_FAIL) << bad;
    EXPECT_EQ(LastCode(), 0x410BA051u) << bad;
  }
  // Run reads the run timer whatever the details.
  EXPECT_EQ(Value("RUN", value), S_OK);
  EXPECT_EQ(host.calls.back(), "Value(0,1)");
}

TEST_F(TimerFixture, ASingleLapIgnoresOtherLapNumbers) {
  host.laps = 1;
  EXPECT_EQ(ClearName("Lap2"), S_OK);
  double value = -1;
  EXPECT_EQ(Value("Lap2", value), S_OK);
  EXPECT_EQ(value, -1);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(ClearName("Lap"), S_OK);
  EXPECT_EQ(host.calls, std::vector<std::string>{"Clear(1,1)"});
  // Without a name: the run timer, then every lap.
  host.laps = 2;
  host.calls.clear();
  EXPECT_EQ(object->Clear(runctl_test::Missing()), S_OK);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Clear(0,1)", "Clear(1,1)", "Clear(1,2)"}));
  EXPECT_EQ(ClearName("Lap5"), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410BA051u);
  EXPECT_EQ(object->Clear(runctl_test::I4(1)), E_FAIL);
}

TEST_F(TimerFixture, UnitsFollowTheEnabledClocks) {
  struct Row {
    const char* text;
    LONG enabled;
    bool fixed;
    const char* calls;
  } rows[] = {
      {"cycle", 0x1, true, "SetClock(1,0)"},
      {"1us", 0x0, true, "SetClock(1,1)"},
      {"100NS", 0x5, true, "SetClock(1,2)"},
      {"50ns", 0x1, true, "SetClock(1,0)"},  // no bit 0x8, clock fixed
      {"50ns", 0x0, true, "SetClock(1,1)"},  // nor bit 0x1
      {"20MHz", 0x1, false, "SetClock(1,1) SetCpuClock(20MHz)"},
  };
  for (const Row& row : rows) {
    host.calls.clear();
    host.enabled = row.enabled;
    host.clockFixed = row.fixed;
    BSTR text = zo::BstrFromAnsi(row.text);
    EXPECT_EQ(object->put_Unit(text), S_OK);
    SysFreeString(text);
    std::string joined;
    for (const auto& c : host.calls) joined += (joined.empty() ? "" : " ") + c;
    EXPECT_EQ(joined, row.calls) << row.text;
  }
  EXPECT_TRUE(host.messages.empty());
  BSTR unit = nullptr;
  host.clock = 1;
  host.clockFixed = false;
  EXPECT_EQ(object->get_Unit(&unit), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(unit), "20MHz");
  SysFreeString(unit);
}

TEST_F(TimerFixture, ModeOnlyWithIndividualClocks) {
  BSTR mode = reinterpret_cast<BSTR>(0x1);  // stays unwritten
  EXPECT_EQ(object->get_Mode(&mode), S_OK);
  EXPECT_EQ(mode, reinterpret_cast<BSTR>(0x1));
  host.config["IndividuateClock"] = 1;
  BSTR lap = zo::BstrFromAnsi("LAP");
  EXPECT_EQ(object->put_Mode(lap), S_OK);
  SysFreeString(lap);
  EXPECT_EQ(CTimerAuto::TimerMode(), 0);
  EXPECT_EQ(object->get_Mode(&mode), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(mode), "lap");
  SysFreeString(mode);
  // The lap unit is addressed now; an empty name reads the lap timer.
  BSTR unit = nullptr;
  EXPECT_EQ(object->get_Unit(&unit), S_OK);
  SysFreeString(unit);
  EXPECT_EQ(host.calls.back(), "GetClock(0)");
  double value = 0;
  EXPECT_EQ(object->GetValue(runctl_test::Missing(), &value), S_OK);
  EXPECT_EQ(host.calls.back(), "Value(1,1)");
  BSTR bad = zo::BstrFromAnsi("walk");
  EXPECT_EQ(object->put_Mode(bad), E_FAIL);
  SysFreeString(bad);
  EXPECT_EQ(LastCode(), 0x410BA051u);
}

TEST_F(TimerFixture, SaveWritesTheWholeTimerText) {
  BSTR file = zo::BstrFromAnsi("t.txt");
  EXPECT_EQ(object->Save(file), S_OK);
  EXPECT_EQ(host.calls.back(), "Write(/out/t.txt,Run = 1\n)");
  host.writes = false;
  EXPECT_EQ(object->Save(file), E_FAIL);
  EXPECT_EQ(LastCode(), 0x410BA081u);
  EXPECT_EQ(host.messages.back().text, "text 11362");
  SysFreeString(file);
  BSTR none = zo::BstrFromAnsi("");
  EXPECT_EQ(object->Save(none), E_FAIL);
  EXPECT_EQ(LastCode(), 0x41000001u);
  SysFreeString(none);
  EXPECT_EQ(object->Output(), S_OK);
  EXPECT_EQ(host.calls.back(), "Output(Run = 1\n)");
}

}  // namespace
