// CpuStateView's add-in shell, its window service and the script object.
#include "cpustateview_support.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "win/textfile.h"

namespace rwtest {
namespace {

using RegisterWindowAddin = RegisterWindowTest;

// Connects once without the script host and once with it: the first answers S_FALSE, the second
// S_OK.
TEST_F(RegisterWindowAddin, ConnectingRegistersTheCommandsAndNeedsTheScriptHost) {
  host_->SetObject("CueHost.Service", nullptr);
  EXPECT_EQ(S_FALSE, Connect());
  // The half-made connection is closed before the second attempt.
  connect_->OnDisconnection();
  host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
  // Emptied so that the list compared below holds the second connection's commands alone, in the
  // order they were added.
  host_->commands.clear();
  ASSERT_EQ(S_OK, Connect());
  EXPECT_EQ((std::vector<LONG>{38934, 38935, 38938, 38937, 39511}), host_->commands);
  IDispatch* object = nullptr;
  EXPECT_EQ(S_OK, command_->get_Object(CComBSTR("CpuStateView.register"), &object));
  ASSERT_NE(nullptr, object);
  object->Release();
  // A non-null start value shows that an unknown name really writes null, while the call itself
  // still returns S_OK.
  object = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(S_OK, command_->get_Object(CComBSTR("CpuStateView.Other"), &object));
  EXPECT_EQ(nullptr, object);
}

// The command's text ends in the number of the window it would open, so the suffix goes from [0]
// to [1] as windows appear. With both visible the flags are 0, and closing window 1 enables the
// command again.
TEST_F(RegisterWindowAddin, TheOpenCommandTakesTheNextHiddenWindowUntilBothAreVisible) {
  FourRegisters();
  ASSERT_EQ(S_OK, Connect());
  std::string text;
  EXPECT_EQ(zaddin::CMDUI_ENABLE, OpenCommandFlags(&text));
  EXPECT_TRUE(text.size() > 3 && text.substr(text.size() - 3) == "[0]") << "names the window it opens: " << text;
  command_->OnCommand(38934);
  ASSERT_NE(nullptr, Bar(0));
  EXPECT_EQ(zaddin::CMDUI_ENABLE, OpenCommandFlags(&text));
  EXPECT_TRUE(text.size() > 3 && text.substr(text.size() - 3) == "[1]") << text;
  command_->OnCommand(38934);
  ASSERT_NE(nullptr, Bar(1));
  EXPECT_EQ(0, OpenCommandFlags());
  // The call with index -1 has no hidden window left to take and fails.
  EXPECT_EQ(E_FAIL, Service()->OpenWindow(-1, -2));
  Service()->CloseWindow(1);
  EXPECT_EQ(zaddin::CMDUI_ENABLE, OpenCommandFlags());
}

// The two profile values differ, so a restore that ignored them or mixed up the windows would
// show.
TEST_F(RegisterWindowAddin, TheProfileRestoresOnlyTheWindowsThatWereOpen) {
  FourRegisters();
  target_->profileInts["DebuggerFrames/Register0"] = 0;
  target_->profileInts["DebuggerFrames/Register1"] = 1;
  ASSERT_EQ(S_OK, Connect());
  CComVariant restore(false);
  // The same notification serves both directions: false restores the windows, true saves them.
  Notify(0x200D, restore);
  EXPECT_EQ(nullptr, Bar(0));
  ASSERT_NE(nullptr, Bar(1));
  // Saving drops a hidden window and writes the changed open state, unless
  // the processor definition keeps no window state.
  Service()->CloseWindow(1);
  CComVariant save(true);
  target_->configInts["Window/SaveWindowState"] = 0;
  Notify(0x200D, save);
  EXPECT_EQ(nullptr, Bar(1));
  // With SaveWindowState at 0 the hidden window is gone but its profile entry still says open; the
  // second save, without that setting, writes 0.
  EXPECT_EQ(1, target_->profileInts["DebuggerFrames/Register1"]);
  target_->configInts.erase("Window/SaveWindowState");
  Notify(0x200D, save);
  EXPECT_EQ(0, target_->profileInts["DebuggerFrames/Register1"]);
}

// Each code set is read back, so both directions of the conversion are covered.
TEST_F(RegisterWindowAddin, ServiceFormatsAndCyclesUseTheScriptCodes) {
  FourRegisters();
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  VARIANT first = Missing();
  SHORT format = 0;
  for (SHORT code : {1, 2, 3}) {
    Service()->put_Format(first, code);
    Service()->get_Format(first, &format);
    EXPECT_EQ(code, format);
  }
  // The last script code set, 3, is stored as 2 in the view: the script counts from 1 and the
  // property from 0.
  EXPECT_EQ(2, view->m_prop.format);
  FLOAT seconds = 0;
  Service()->put_RefreshCycle(first, 0.0f);
  Service()->get_RefreshCycle(first, &seconds);
  // A cycle of 0 is raised to 0.1 seconds, and 99 below is lowered to 20.0, which the property
  // keeps as text.
  EXPECT_FLOAT_EQ(0.1f, seconds);
  Service()->put_RefreshCycle(first, 99.0f);
  EXPECT_EQ("20.0", view->m_prop.refreshCycle);
  BSTR text = nullptr;
  ASSERT_EQ(S_OK, Service()->GetText(0, 7, &text));
  // Three registers share a line and the fourth starts a new one, where its trailing blank stays.
  EXPECT_EQ("R0:0x01 R1:0x02 R2:0x03\r\nR3:0x04 \r\n", zo::AnsiFromBstr(text));
  SysFreeString(text);
  Service()->CloseWindow(0);
  EXPECT_EQ(E_FAIL, Service()->GetText(0, 0, &text));
  // With window 0 closed, asking for it by number fails, while -1 still gives a text.
  EXPECT_EQ(S_OK, Service()->GetText(-1, 0, &text));
  SysFreeString(text);
}

// One integer and one float register sit in group 0 and a 16-bit one in group 1, enough to tell
// the search order and the type checks apart.
TEST_F(RegisterWindowAddin, ScriptValuesSearchBothGroupsAndRefuseFractionsForIntegers) {
  target_->registerGroups[0] = {Reg("XWA", 5, 32), Reg("F0", 0, 32, true)};
  target_->registerGroups[1] = {Reg("EXT", 9, 16)};
  ASSERT_EQ(S_OK, Connect());
  VARIANT bank = Missing(), value;
  VariantInit(&value);
  EXPECT_EQ(E_FAIL, Script()->get_Value(CComBSTR("NONE"), bank, &value));
  // The miss is reported once, after both groups were searched, not once per group.
  ASSERT_EQ(1u, cue_->messages.size());
  EXPECT_EQ(0x410EA001u, cue_->messages[0].code);
  EXPECT_EQ("Register", cue_->messages[0].source);
  EXPECT_EQ(S_OK, Script()->get_Value(CComBSTR("EXT"), bank, &value));
  EXPECT_EQ(VT_I4, value.vt);
  EXPECT_EQ(9, value.lVal);
  // The call names group 1 with bank -1, the value used when the script gives no bank.
  EXPECT_EQ(1, target_->Count("GetRegisterValue 1 -1 EXT"));
  CComVariant real(1.5);
  EXPECT_EQ(S_OK, Script()->put_Value(CComBSTR("F0"), bank, real));
  // 1.5 as a 32-bit IEEE float: exponent 127 and the top fraction bit set give 0x3FC00000.
  EXPECT_EQ(0x3FC00000u, target_->registerGroups[0][1].value);
  EXPECT_EQ(E_FAIL, Script()->put_Value(CComBSTR("XWA"), bank, real));
  EXPECT_EQ(0x410E6700u, cue_->messages.back().code);
  // The refused fraction must leave the integer register at 5, not cut it to 1.
  EXPECT_EQ(5u, target_->registerGroups[0][0].value);
  // A text in C notation, and a saved script line's "name , bank".
  target_->bankNames[0] = {"B0", "B1", "B2"};
  CComVariant hex("0x00000007");
  EXPECT_EQ(S_OK, Script()->put_Value(CComBSTR("XWA , 2"), bank, hex));
  // The text "XWA , 2" is split into the name and bank 2, and the value is handed on in its C
  // notation.
  EXPECT_EQ(1, target_->Count("SetRegisterValue 0 2 XWA 0x00000007"));
  EXPECT_EQ(E_FAIL, Script()->put_Value(CComBSTR("NONE"), bank, hex));
  EXPECT_EQ(0x410EA001u, cue_->messages.back().code);
  // A float register reads as a real while the window shows reals.
  VariantClear(&value);
  EXPECT_EQ(S_OK, Script()->get_Value(CComBSTR("F0"), bank, &value));
  EXPECT_EQ(VT_R4, value.vt);
  EXPECT_FLOAT_EQ(1.5f, value.fltVal);
}

// The script language's calls by name may leave out every [bank] and
// [index]: the lines the window's script form writes run back as they are.
TEST_F(RegisterWindowAddin, ScriptCallsByNameMayLeaveOutTheBankAndTheIndex) {
  FourRegisters();
  target_->registerGroups[0].push_back(Reg("XWA", 5, 32));
  target_->bankNames[0] = {"B0", "B1", "B2"};
  ASSERT_EQ(S_OK, Connect());
  IDispatch* script = Script();
  CComVariant value;
  // Called by name with a single argument, so the optional bank is truly absent rather than passed
  // as a missing value.
  ASSERT_EQ(S_OK, zo::Invoke(script, "Value", DISPATCH_PROPERTYGET, {CComVariant("XWA")}, &value));
  EXPECT_EQ(VT_I4, value.vt);
  EXPECT_EQ(5, value.lVal);
  // Register.Value("XWA , 2") = "0x00000007"
  EXPECT_EQ(S_OK,
            zo::Invoke(script, "Value", DISPATCH_PROPERTYPUT, {CComVariant("XWA , 2"), CComVariant("0x00000007")}));
  // The same server call as a direct put_Value makes, which shows that the argument order by name
  // is right.
  EXPECT_EQ(1, target_->Count("SetRegisterValue 0 2 XWA 0x00000007"));
  EXPECT_EQ(S_OK, zo::Invoke(script, "Open", DISPATCH_METHOD));
  EXPECT_NE(nullptr, Bar(0));
  CComVariant format;
  EXPECT_EQ(S_OK, zo::Invoke(script, "Format", DISPATCH_PROPERTYGET, {}, &format));
  EXPECT_EQ(S_OK, zo::Invoke(script, "Close", DISPATCH_METHOD));
}

// With three bank names the accepted values are 0 to 2 and -1; 3 and -2 test the first value
// outside on either side.
TEST_F(RegisterWindowAddin, ScriptBanksAreCheckedAgainstTheBankCount) {
  FourRegisters();
  target_->bankNames[0] = {"B0", "B1", "B2"};
  ASSERT_EQ(S_OK, Connect());
  VARIANT index = Missing();
  EXPECT_EQ(E_FAIL, Script()->Open(I4(3), index));
  EXPECT_EQ(0x410EA002u, cue_->messages.back().code);
  EXPECT_EQ(E_FAIL, Script()->Open(I4(-2), index));
  EXPECT_EQ(S_OK, Script()->Open(I4(-1), index));
  ASSERT_NE(nullptr, Bar(0));
  // Closed so that the next Open uses window 0 again and its bank index can be checked.
  Service()->CloseWindow(0);
  EXPECT_EQ(S_OK, Script()->Open(I4(2), index));
  EXPECT_EQ(2, Bar(0)->GetView()->m_prop.bankIndex);
  // Periodic refresh needs a target that reads registers while running.
  EXPECT_EQ(E_FAIL, Script()->put_AutoRefresh(index, VARIANT_TRUE));
  EXPECT_EQ(0x410EA003u, cue_->messages.back().code);
}

TEST_F(RegisterWindowAddin, ScriptTextsGoToTheOutputAndToFilesTheHostAccepts) {
  FourRegisters();
  // The trailing slash matters: the file is expected at this folder with the bare name appended.
  cue_->scriptFolder = sandbox().tempDir() + "/";
  ASSERT_EQ(S_OK, Connect());
  ASSERT_NE(nullptr, Open(0));
  VARIANT missing = Missing();
  ASSERT_EQ(S_OK, Script()->Dump(missing, missing));
  // The output receives separate lines without line ends, while the file below holds the same text
  // with them.
  EXPECT_EQ((std::vector<std::string>{"R0:0x01 R1:0x02 R2:0x03", "R3:0x04 "}), cue_->outputLines);
  EXPECT_EQ(S_OK, Script()->SaveText(CComBSTR("regs.txt"), missing));
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(sandbox().tempDir() + "/regs.txt", text));
  EXPECT_EQ("R0:0x01 R1:0x02 R2:0x03\nR3:0x04 \n", text);
  // The .lst name is refused with a message of its own, where .txt was accepted.
  EXPECT_EQ(E_FAIL, Script()->SaveText(CComBSTR("regs.lst"), missing));
  EXPECT_EQ(0x4100A001u, cue_->messages.back().code);
  EXPECT_EQ(S_OK, Script()->SaveScript(CComBSTR("regs.zis"), missing));
  ASSERT_TRUE(zw::ReadTextFile(sandbox().tempDir() + "/regs.zis", text));
  // Position 0 means the script starts with this line. It names the bank inside the quotes, the
  // "name , bank" form that Value accepts.
  EXPECT_EQ(0u, text.find("Register.Value(\"R0 , 0\") = \"0x01\"\n"));
  // The tool bridge's window selection before a read, by name.
  EXPECT_EQ(S_OK, zo::Invoke(static_cast<IDispatch*>(Script()), "SelectWindow", DISPATCH_METHOD));
}

}  // namespace
}  // namespace rwtest
