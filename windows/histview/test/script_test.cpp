// The script objects Trace, Trace.AddressMaps and Trace.PdPatterns over the
// trace command double and the trace modules' doubles: what reaches the
// debugger, the reports the script host receives and the lines exported.
#include <filesystem>
#include <future>
#include <thread>

#include "../src/pdmodel.h"
#include "../src/traceframe.h"
#include "../src/tracedoc.h"
#include "debuggerfakes/tracemodules.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "support.h"
#include "ui/apartment.h"
#include "win/textfile.h"

namespace hvtest {
namespace {

// Automation passes an omitted optional argument as VT_ERROR with DISP_E_PARAMNOTFOUND, which
// differs from an empty VARIANT.
VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

std::string ReadScript(const std::string& path) {
  std::string text;
  zw::ReadTextFile(path, text);
  return text;
}

class ScriptTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    trace_->addressFormat = "0x%08X";
    // Both module doubles are installed before Connect, so the add-in finds their named calls from
    // the start.
    groups_.Install(*trace_);
    pd_.Install(*trace_);
    folder_ = (std::filesystem::path(TempDir()) / "scripts").string() + "/";
    std::filesystem::create_directories(folder_);
    cue_->scriptFolder = folder_;
    // With this set a name without an extension or ending in a dot is completed: "m." becomes
    // m.txt, "maps" becomes maps.zis.
    cue_->completeExtensions = true;
    ASSERT_EQ(S_OK, Connect());
  }
  // This and the next two helpers read the add-in's pointers anew on each call and cast them
  // unchecked, so they belong after a successful Connect.
  histview::CTraceAuto& Trace() { return *static_cast<histview::CTraceAuto*>(histview::Addin().traceAuto); }
  histview::CAddressMapsAuto& Maps() {
    return *static_cast<histview::CAddressMapsAuto*>(histview::Addin().addressMaps);
  }
  histview::CPdPatternsAuto& Pd() { return *static_cast<histview::CPdPatternsAuto*>(histview::Addin().pdPatterns); }
  // Gives the last report's code, or 0 when there is none. Old reports stay in the list, so a test
  // that expects 0 clears the messages first.
  std::uint32_t LastCode() const { return cue_->messages.empty() ? 0 : cue_->messages.back().code; }
  // rfind with position 0 compares just the start of the entry, so the arguments can be left out.
  // "PdDelete" would match "PdDeleteAll(2)" too.
  bool Called(const std::string& prefix) const {
    for (const std::string& call : trace_->namedLog)
      if (call.rfind(prefix, 0) == 0) return true;
    return false;
  }
  std::string TempDir() const { return std::filesystem::temp_directory_path().string(); }
  dbgfake::FakeAddressGroups groups_;
  dbgfake::FakePdModule pd_;
  std::string folder_;
};

TEST_F(ScriptTest, AddressMapsSetDeleteAndExport) {
  CComBSTR data("data");
  EXPECT_EQ(S_OK, Maps().Set(Long(0x1000), data, Missing()));
  ASSERT_FALSE(trace_->namedLog.empty());
  // The kind was given in lower case and travels as 2, the value the group's flags then hold. The
  // address is written in the format set in SetUp.
  EXPECT_EQ("SetTraceAddressGroup(-1:-1, 0x00001000, 2;)", trace_->namedLog.back());
  ASSERT_EQ(1u, groups_.manual.size());
  EXPECT_EQ(2u, groups_.manual[0].flags);

  CComBSTR code("Code");
  // Cleared so that the check after the three refusals shows that none of them reached the
  // debugger.
  trace_->namedLog.clear();
  EXPECT_EQ(E_FAIL, Maps().Set(Long(0x2000), code, Short(64)));
  EXPECT_EQ(0x4111A032u, LastCode());
  EXPECT_EQ(E_FAIL, Maps().Set(Long(0x2000), CComBSTR("Both"), Missing()));
  EXPECT_EQ(0x4111A032u, LastCode());
  EXPECT_EQ(E_FAIL, Maps().Set(CComVariant("nowhere"), code, Missing()));
  EXPECT_EQ(0x4111A031u, LastCode());
  EXPECT_TRUE(trace_->namedLog.empty());

  std::string text;
  histview::CAddressMapsAuto::ExportAddressMaps(text);
  EXPECT_EQ("Trace.AddressMaps.DeleteAll\nTrace.AddressMaps.Set \"0x00001000\", \"Data\"\n", text);
  groups_.automatic = true;
  // The string still holds the first export, yet just the new lines are expected, so the export
  // replaces what it is given. In automatic mode the manual group is not written.
  histview::CAddressMapsAuto::ExportAddressMaps(text);
  EXPECT_EQ("Trace.AddressMaps.DeleteAll\nTrace.AddressMaps.SetAuto\n", text);

  EXPECT_EQ(S_OK, Maps().Delete(Long(0)));
  EXPECT_TRUE(groups_.manual.empty());
  EXPECT_EQ(S_OK, Maps().ShowStatus());
  EXPECT_EQ("Address groups: manual", cue_->outputLines.back());
}

TEST_F(ScriptTest, AddressMapsFilesAndAMissingModule) {
  // Flag 1 is exported as "Code", as flag 2 is exported as "Data" in the test above.
  groups_.manual[3] = {3, 1, 0x00200000};
  // The extension is checked before anything is written, so a refused name leaves no file behind.
  EXPECT_EQ(E_FAIL, Maps().SaveText(CComBSTR("m.csv")));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "m.csv"));
  EXPECT_EQ(S_OK, Maps().SaveText(CComBSTR("m.")));
  EXPECT_EQ("Address groups: manual", ReadScript(folder_ + "m.txt"));
  EXPECT_EQ(S_OK, Maps().SaveScript(CComBSTR("maps")));
  EXPECT_EQ("Trace.AddressMaps.DeleteAll\nTrace.AddressMaps.Set \"0x00200000\", \"Code\"\n",
            ReadScript(folder_ + "maps.zis"));
  EXPECT_EQ(E_FAIL, Maps().SaveScript(CComBSTR("maps.txt")));
  EXPECT_EQ(0x4100A001u, LastCode());
  // Without its named call the double stands for a debugger that lacks the function. That is
  // reported with a code of its own.
  trace_->namedCalls.erase("ClearTraceAddressGroupAll");
  EXPECT_EQ(E_FAIL, Maps().DeleteAll());
  EXPECT_EQ(0x4111FF00u, LastCode());
}

TEST_F(ScriptTest, APdPatternIsStoredWhereTheDebuggerHasNoOptionsToSend) {
  // Storing the pattern and sending the options are separate steps: without the second call the
  // first still counts as a success, with no report.
  trace_->namedCalls.erase("set_option_target");
  cue_->messages.clear();
  EXPECT_EQ(S_OK, Pd().SetAddress(Long(0x1000), Long(0xFF), Missing()));
  EXPECT_EQ(0u, LastCode());
  EXPECT_EQ(1u, pd_.addressUsed);
}

TEST_F(ScriptTest, PdPatternsCheckTheirArgumentsAndReportTheModulesAnswers) {
  // The cases run in order on the same module, and the counts after the loop depend on it. Bad
  // arguments are refused before any call, while a size that disagrees with the mask, or an index
  // without an entry, is refused after the module has been called.
  struct Case {
    const char* name;
    std::function<HRESULT()> call;
    std::uint32_t code;   // 0: success
    const char* reaches;  // a named call that is made, or null for none
  } cases[] = {
      {"address not a multiple of 4", [&] { return Pd().SetAddress(Long(0x1002), Long(0), Missing()); }, 0x4111A043,
       nullptr},
      {"mask not allowed", [&] { return Pd().SetAddress(Long(0x1000), Long(0x0000FF00), Missing()); }, 0x4111A044,
       nullptr},
      {"index of a text", [&] { return Pd().SetAddress(Long(0x1000), Long(0xFF), CComVariant("1")); }, 0x4111A045,
       nullptr},
      {"address stored", [&] { return Pd().SetAddress(Long(0x1000), Long(0xFF), Missing()); }, 0, "PdSetAddress"},
      {"size and mask disagree", [&] { return Pd().SetData(Long(5), 2, Long(0x00FFFFFF), Missing()); }, 0x4111A047,
       "PdSetData"},
      {"data value missing", [&] { return Pd().SetData(CComVariant("nothing"), 1, Long(0x00FFFFFF), Missing()); },
       0x4111A046, nullptr},
      {"data stored", [&] { return Pd().SetData(Long(5), 1, Long(0x00FFFFFF), Missing()); }, 0, "PdSetData"},
      {"no such entry", [&] { return Pd().Delete(CComBSTR("Data"), 3); }, 0x4111A042, "PdDelete"},
      {"empty kind", [&] { return Pd().Delete(CComBSTR(""), 0); }, 0x4111A041, nullptr},
      {"delete all of a number", [&] { return Pd().DeleteAll(Long(1)); }, 0x4111A041, nullptr},
      {"no recording areas", [&] { return Pd().SetFilter(Long(0x1000), Long(8), Missing(), Missing()); }, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace_->namedLog.clear();
    cue_->messages.clear();
    const HRESULT hr = c.call();
    EXPECT_EQ(c.code ? E_FAIL : S_OK, hr);
    EXPECT_EQ(c.code, LastCode());
    // Where no call is expected the whole log must be empty, which is stricter than looking for
    // one name. front() is evaluated just when that check fails, so the log then has an entry.
    if (c.reaches)
      EXPECT_TRUE(Called(c.reaches));
    else
      EXPECT_TRUE(trace_->namedLog.empty()) << trace_->namedLog.front();
  }
  EXPECT_EQ(1u, pd_.addressUsed);
  EXPECT_EQ(0xFFu & 0, pd_.address[0].value & 0xFF);
  // Mask 0xFF is stored as code 1, and for one byte of data the mask 0x00FFFFFF as code 7.
  EXPECT_EQ(1u, pd_.address[0].code);
  EXPECT_EQ(1u, pd_.dataUsed);
  EXPECT_EQ(7u, pd_.data[0].code);
  // At least one sending for the stored address and one for the stored data.
  EXPECT_GE(pd_.optionsSent, 2);
  // Without an argument both tables are emptied.
  EXPECT_EQ(S_OK, Pd().DeleteAll(Missing()));
  EXPECT_EQ(0u, pd_.addressUsed + pd_.dataUsed);
  // The entry before the last, because one more call follows the deletion in the log.
  EXPECT_EQ("PdDeleteAll(2)", trace_->namedLog[trace_->namedLog.size() - 2]);
}

TEST_F(ScriptTest, PdListingsAndScriptLines) {
  // Empty tables still give their headings.
  EXPECT_EQ(S_OK, Pd().ShowText());
  EXPECT_EQ("Address Pattern", cue_->outputLines[0]);
  EXPECT_EQ("Data Pattern", cue_->outputLines[1]);
  EXPECT_EQ("Address Pattern\nData Pattern\n", histview::PdListing());
  pd_.address[0] = {0x1000, 3, 0};
  pd_.addressUsed = 1;
  // Here the third field is the size in bytes. Code 0 with 4 bytes lists as mask 0x0, code 12 with
  // 2 bytes as 0xffff0000.
  pd_.data[0] = {0xAB, 0, 4};
  pd_.data[1] = {0x12, 12, 2};
  pd_.dataUsed = 2;
  EXPECT_EQ("Address Pattern\n0  0x1000  0x0000ffff\nData Pattern\n0  0xab  4byte  0x0\n1  0x12  2byte  0xffff0000\n",
            histview::PdListing());
  // The script lines pad the mask to eight digits, so 0x0 in the listing is 0x00000000 here.
  EXPECT_EQ(
      "Trace.PdPatterns.SetAddress \"0x1000\", \"0x0000ffff\"\n"
      "Trace.PdPatterns.SetData \"0xab\", 4, \"0x00000000\"\n"
      "Trace.PdPatterns.SetData \"0x12\", 2, \"0xffff0000\"\n",
      histview::PdScriptLines());
  EXPECT_EQ(S_OK, Pd().SaveText(CComBSTR("x.")));
  EXPECT_EQ(histview::PdListing(), ReadScript(folder_ + "x.txt"));
  EXPECT_EQ(E_FAIL, Pd().SaveText(CComBSTR("x.csv")));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "x.csv"));
  EXPECT_EQ(S_OK, Pd().SaveScript(CComBSTR("pd")));
  EXPECT_EQ(histview::PdScriptLines(), ReadScript(folder_ + "pd.zis"));
}

TEST_F(ScriptTest, RecordingAreasOnTheNewerDebugUnit) {
  // This setting makes SetFilter work on recording areas. Without it the call succeeds and reaches
  // nothing, as the last case of the argument test shows.
  trace_->configInts["Trace/OCDQuorAH"] = 1;
  cue_->expressions.push_back({"0x1000", 0x1000});
  EXPECT_EQ(S_OK, Pd().SetFilter(CComVariant("0x1000"), Long(100), CComVariant(true), Missing()));
  // The size travels as the script gave it, 100. The stored area has 128, and the listing and the
  // script lines show that stored size.
  EXPECT_EQ("PdSetRecAddress(0x00001000,0x1000,100,-1,-1)", trace_->namedLog[trace_->namedLog.size() - 2]);
  ASSERT_EQ(1u, pd_.areas.size());
  EXPECT_EQ(128u, pd_.areas[0].size);
  // Texts with the wire texts' separators are refused.
  cue_->expressions.push_back({"a,b", 0x2000});
  EXPECT_EQ(E_FAIL, Pd().SetFilter(CComVariant("a,b"), Long(8), Missing(), Missing()));
  EXPECT_EQ(0x4111A043u, LastCode());
  EXPECT_EQ(E_FAIL, Pd().SetFilter(Long(0x1001), Long(8), Missing(), Missing()));
  // With recording areas the listing holds these in place of the two pattern tables.
  EXPECT_EQ("Address\n*0  0x1000  128\n", histview::PdListing());
  EXPECT_EQ("Trace.PdPatterns.SetFilter \"0x1000\",\"128\",1\n", histview::PdScriptLines());
  // Locked in MCU mode 1: nothing happens.
  pd_.mcuMode = 1;
  // Changing the double's mode is not enough: the notification with status 6 is what makes the
  // add-in take over the lock. The log is cleared after it, so that just SetFilter's own calls
  // would show.
  Notify(0x2400, Long(6));
  trace_->namedLog.clear();
  EXPECT_EQ(S_OK, Pd().SetFilter(Long(0x3000), Long(8), Missing(), Missing()));
  EXPECT_FALSE(Called("PdSetRecAddress"));
}

TEST_F(ScriptTest, TraceModesPositionsAndStopModes) {
  trace_->mode = 1;
  // The mode's name is accepted in any case of letters tried here, and exported as "Free".
  EXPECT_EQ(S_OK, Trace().put_Mode(CComBSTR("free")));
  EXPECT_EQ(0, trace_->mode);
  EXPECT_EQ(1, trace_->Calls("SetTraceMode"));
  std::string text;
  Trace().ExportSettings(text);
  // Position 0 means that the export begins with this line. Whatever follows is not compared.
  EXPECT_EQ(0u, text.find("Trace.Mode = \"Free\"\n"));

  EXPECT_EQ(E_FAIL, Trace().put_Mode(CComBSTR("Sampling")));
  EXPECT_EQ(0x4111A001u, LastCode());
  // The name is refused until the configuration offers the mode, so the same call fails before
  // this line and succeeds after it.
  trace_->configStrings["Trace/Sampling"] = "0,1";
  EXPECT_EQ(S_OK, Trace().put_Mode(CComBSTR("Sampling")));
  EXPECT_EQ(2, trace_->mode);

  trace_->mode = 1;
  // Setting a delay also moves the trigger position to 3, which reads back as "Delay".
  EXPECT_EQ(S_OK, Trace().put_Delay(100));
  EXPECT_EQ(3, trace_->triggerPosition);
  EXPECT_EQ(100, trace_->triggerDelay);
  BSTR position = nullptr;
  Trace().get_Position(&position);
  EXPECT_EQ("Delay", zo::AnsiFromBstr(position));
  // The getter hands the string over to its caller, who has to free it.
  SysFreeString(position);
  // Emptied in the argument itself, so the text found at position 0 can come from this export
  // alone.
  Trace().ExportSettings(text = "");
  EXPECT_EQ(0u, text.find("Trace.Mode = \"Triggered\"\nTrace.Position = \"Delay\"\nTrace.Delay = 100\n"
                          "Trace.OverWrite = False\n"))
      << text;

  trace_->mode = 0;
  trace_->stopMode = 2;
  const int sets = trace_->Calls("SetRecordMode");
  // The recorder is already in stop mode 2, so the call succeeds without another SetRecordMode.
  EXPECT_EQ(S_OK, Trace().put_EndBreak(VARIANT_TRUE));
  EXPECT_EQ(sets, trace_->Calls("SetRecordMode"));
  EXPECT_EQ(E_FAIL, Trace().put_Position(CComBSTR("Middle")));
  EXPECT_EQ(0x4111A002u, LastCode());
}

TEST_F(ScriptTest, TheLockedTraceIsLeftAlone) {
  trace_->configInts["Trace/OCDQuorAH"] = 1;
  pd_.mcuMode = 1;
  Notify(0x2400, Long(6));
  // Connecting and the notification may have left calls in the log, so it is emptied before the
  // locked members run.
  trace_->calls.clear();
  EXPECT_EQ(S_OK, Trace().put_Mode(CComBSTR("Triggered")));
  EXPECT_EQ(S_OK, Trace().put_Delay(5));
  // Neither of the two calls that set a mode may appear. The members still answer S_OK and report
  // nothing, so a script runs on.
  EXPECT_EQ(0, trace_->Calls("SetTraceMode"));
  EXPECT_EQ(0, trace_->Calls("SetTraceModeAndSize"));
  EXPECT_TRUE(cue_->messages.empty());
}

TEST_F(ScriptTest, PdSettingsThroughNamedCalls) {
  EXPECT_EQ(S_OK, Trace().put_PdCpuAccess(VARIANT_TRUE));
  // Must stop the test when it fails, since size() - 2 would wrap around on a shorter log.
  ASSERT_GE(trace_->namedLog.size(), 2u);
  // Access allowed travels as 0, not as the 1 or -1 one might expect, and the options are sent
  // after it.
  EXPECT_EQ("put_CpuAndDmaTrace(0)", trace_->namedLog[trace_->namedLog.size() - 2]);
  EXPECT_EQ("set_option_target()", trace_->namedLog.back());
  VARIANT_BOOL access = VARIANT_FALSE;
  Trace().get_PdCpuAccess(&access);
  EXPECT_EQ(VARIANT_TRUE, access);
  SHORT bits = 0;
  // Reading fails until a value has been set. After 3 is put, 3 comes back.
  EXPECT_EQ(E_FAIL, Trace().get_PcBitData(&bits));
  EXPECT_EQ(0x4111A00Du, LastCode());
  EXPECT_EQ(S_OK, Trace().put_PcBitData(3));
  EXPECT_EQ(S_OK, Trace().get_PcBitData(&bits));
  EXPECT_EQ(3, bits);
}

TEST_F(ScriptTest, SubObjectsFollowTheConnection) {
  IDispatch* maps = nullptr;
  // The connection is judged before the configuration: type 2 gives one code, type 3 without the
  // address group setting another.
  trace_->connectionType = 2;
  EXPECT_EQ(E_FAIL, Trace().get_AddressMaps(&maps));
  EXPECT_EQ(0x4111A00Au, LastCode());
  trace_->connectionType = 3;
  EXPECT_EQ(E_FAIL, Trace().get_AddressMaps(&maps));
  EXPECT_EQ(0x4111A00Fu, LastCode());
  trace_->configInts["Trace/AddressGroup"] = 1;
  EXPECT_EQ(S_OK, Trace().get_AddressMaps(&maps));
  ASSERT_NE(nullptr, maps);
  // The getter returns a counted reference, which the caller releases.
  maps->Release();
  IDispatch* pd = nullptr;
  EXPECT_EQ(E_FAIL, Trace().get_PdPatterns(&pd));
  EXPECT_EQ(0x4111A00Bu, LastCode());
}

TEST_F(ScriptTest, AZoomAskedForWhileClosedIsAppliedOnOpening) {
  VARIANT_BOOL zoomed = VARIANT_FALSE;
  // No window exists yet, so the wish is kept and get_Zoomed answers from it until the window
  // opens.
  EXPECT_EQ(S_OK, Trace().put_Zoomed(VARIANT_TRUE));
  Trace().get_Zoomed(&zoomed);
  EXPECT_EQ(VARIANT_TRUE, zoomed);
  EXPECT_EQ(S_OK, Trace().OpenWindow());
  ASSERT_NE(nullptr, histview::TraceFrame());
  EXPECT_TRUE(histview::TraceFrame()->IsZoomed());
  // Once the zoom has been applied the kept state is 5, the number of SW_SHOW.
  EXPECT_EQ(5, Trace().m_pendingShow);
}

}  // namespace
}  // namespace hvtest

namespace hvtest {
namespace {

// A window that runs the posted action when its message arrives.
std::function<void()> g_posted;
LRESULT CALLBACK PostedProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 7 && g_posted) {
    // The action is taken out and the global emptied before it runs, so a further Post from inside
    // the action is not wiped out afterwards.
    auto action = std::move(g_posted);
    g_posted = nullptr;
    action();
    return 0;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

// Upload blocks the test's own thread while it waits, so a change during the wait has to arrive as
// a window message that the wait dispatches.
class UploadTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = PostedProc;
    wc.lpszClassName = "UploadPoster";
    RegisterClassA(&wc);
    // Created on the test's thread, because a posted message goes to the thread that owns the
    // window. It is not shown.
    poster_ = CreateWindowExA(0, "UploadPoster", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_EQ(S_OK, Service()->OpenWindow());
  }
  void TearDown() override {
    // The window goes before its class, since a class with windows left cannot be unregistered. An
    // action that never ran is dropped too, as it refers to the test's locals.
    DestroyWindow(poster_);
    UnregisterClassA("UploadPoster", HINSTANCE());
    g_posted = nullptr;
    ScriptTest::TearDown();
  }
  // There is room for one action: a second Post before the first has run replaces it.
  void Post(std::function<void()> action) {
    g_posted = std::move(action);
    PostMessageA(poster_, WM_USER + 7, 0, 0);
  }
  HWND poster_;
};

TEST_F(UploadTest, TheScriptWaitsForTheUploadToEnd) {
  // Set before Upload, so that the call finds an upload running and has something to wait for.
  trace_->uploading = 1;
  Post([&] { trace_->uploading = 0; });
  EXPECT_EQ(S_OK, Trace().Upload());
  EXPECT_TRUE(cue_->messages.empty());
}

TEST_F(UploadTest, ALinkThatGoesDownEndsTheWaitWithAFailure) {
  trace_->uploading = 1;
  Post([&] { Notify(0x2400, Long(6)); });
  EXPECT_EQ(E_FAIL, Trace().Upload());
  EXPECT_EQ(0x4111A081u, LastCode());
}

TEST_F(UploadTest, OffTheUiThreadTheLinkGoingDownWakesTheWait) {
  // Makes the test's thread the UI thread, so that Upload on the script's thread takes the path
  // that waits off it.
  zui::BecomeUiThread();
  trace_->uploading = 1;
  // The script thread asks whether the upload runs twice before it waits:
  // once before starting one, once as its wait begins.
  std::promise<void> waiting;
  int asked = 0;
  // Compares with exactly 2, because a promise can be set once and a second set_value would throw.
  trace_->onEnter = [&](const std::string& member) {
    if (member == "IsTraceAvailable" && ++asked == 2) waiting.set_value();
  };
  // Starts with a result that neither success nor the expected failure gives.
  HRESULT answer = E_PENDING;
  std::thread script([&] { answer = Trace().Upload(); });
  // Without this the notification could arrive before the wait has begun, and the test would not
  // show that it wakes the wait.
  waiting.get_future().wait();
  Notify(0x2400, Long(6));
  // Joined before the answer is read and the hook removed, since the script's thread uses both.
  script.join();
  trace_->onEnter = nullptr;
  EXPECT_EQ(E_FAIL, answer);
  EXPECT_EQ(0x4111A081u, LastCode());
  zui::LeaveUiThread();
}

TEST_F(UploadTest, AStoppedScriptEndsTheWait) {
  trace_->uploading = 1;
  // The stop notification ends the wait with the same code as a link that goes down.
  Post([&] { Notify(0x2902); });
  EXPECT_EQ(E_FAIL, Trace().Upload());
  EXPECT_EQ(0x4111A081u, LastCode());
}

}  // namespace
}  // namespace hvtest
