// InstrView's add-in shell, its window service and the script object.
#include "instrview_support.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"

namespace awtest {
namespace {

using AssembleWindowAddin = AssembleWindowTest;
using AssembleWindowScript = AssembleWindowTest;

// Takes away one required object at a time. A refused connection answers S_FALSE, which is a
// success code, so the exact value is compared.
TEST_F(AssembleWindowAddin, ConnectingNeedsTheMemoryCommandAndTheScriptHost) {
  host_->SetObject("PilotHubLib.MemoryCommand", nullptr);
  EXPECT_EQ(S_FALSE, Connect());
  // Connect replaces connect_ with a new object each time, so the refused one is disconnected
  // first.
  connect_->OnDisconnection();
  host_->SetObject("PilotHubLib.MemoryCommand", static_cast<pilothub::IMemoryCommand*>(target_.Get()));
  host_->SetObject("CueHost.Service", nullptr);
  EXPECT_EQ(S_FALSE, Connect());
  connect_->OnDisconnection();
  host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
  // Drops whatever the refused attempts registered, so the comparison below sees this connection
  // alone, including the order of its commands.
  host_->commands.clear();
  ASSERT_EQ(S_OK, Connect());
  EXPECT_EQ((std::vector<LONG>{39427, 39180, 39426, 39424, 39425}), host_->commands);
  for (const char* name : {"InstrView.Service", "InstrView.version", "InstrView.FontColor", "InstrView.ASSEMBLE"}) {
    IDispatch* object = nullptr;
    EXPECT_EQ(S_OK, command_->get_Object(CComBSTR(name), &object));
    ASSERT_NE(nullptr, object) << name;
    object->Release();
  }
  // Starts as a non-null dummy, so the null found afterwards proves that get_Object wrote to it.
  // An unknown name still returns S_OK.
  IDispatch* object = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(S_OK, command_->get_Object(CComBSTR("InstrView.Other"), &object));
  EXPECT_EQ(nullptr, object);
}

TEST_F(AssembleWindowAddin, TheShowCommandTogglesTheWindowAndTheProfileKeepsIt) {
  ASSERT_EQ(S_OK, Connect());
  LONG flags = 0;
  BSTR text = nullptr;
  command_->QueryCmdUI(39427, &flags, &text);
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_UNCHECK, flags);
  command_->OnCommand(39427);
  ASSERT_TRUE(instrview::Window::Visible());
  command_->QueryCmdUI(39427, &flags, &text);
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_CHECK, flags);
  SysFreeString(text);
  // With true this notification saves the window's state to the profile; with false, further down,
  // it restores it.
  Notify(0x200D, CComVariant(true));
  EXPECT_EQ(1, target_->profileInts["DebuggerFrames/Assemble"]);
  command_->OnCommand(39427);
  EXPECT_FALSE(instrview::Window::Visible());
  // Saving drops a hidden window; restoring a stored 1 opens it.
  Notify(0x200D, CComVariant(true));
  EXPECT_EQ(nullptr, instrview::Addin().bar);
  EXPECT_EQ(0, target_->profileInts["DebuggerFrames/Assemble"]);
  target_->profileInts["DebuggerFrames/Assemble"] = 1;
  Notify(0x200D, CComVariant(false));
  EXPECT_TRUE(instrview::Window::Visible());
}

// No window is opened first: setting the display address has to create the view, start its list
// and enter the address in the history.
TEST_F(AssembleWindowAddin, TheServiceStartsListsAndKeepsItsOption) {
  ASSERT_EQ(S_OK, Connect());
  Service()->put_DisplayAddress(0x2000);
  LONG address = 0;
  Service()->get_DisplayAddress(&address);
  EXPECT_EQ(0x2000, address);
  CAssembleView* view = instrview::Window::View();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(0x2000u, view->m_doc.startAddress);
  EXPECT_EQ("0x00002000", view->m_history.front());
  // Starts as the opposite of the expected value, so a getter that wrote nothing would fail the
  // test.
  VARIANT_BOOL option = VARIANT_TRUE;
  Service()->get_ViewOption(&option);
  EXPECT_EQ(VARIANT_FALSE, option);
  Service()->put_ViewOption(1);  // only -1 is TRUE
  Service()->get_ViewOption(&option);
  EXPECT_EQ(VARIANT_FALSE, option);
  Service()->put_ViewOption(VARIANT_TRUE);
  Service()->get_ViewOption(&option);
  EXPECT_EQ(VARIANT_TRUE, option);
  // A width of 0 moves nothing.
  EXPECT_EQ(S_OK, Service()->MoveWindow(0, 0, 0, 10));
}

// The first line assembles to two bytes at 0x1000, so the second, which gives no address, must
// land at 0x1002.
TEST_F(AssembleWindowScript, WriteAssemblesAtOnceAndContinuesBehindTheCode) {
  ASSERT_EQ(S_OK, Connect());
  EXPECT_EQ(S_OK, Script()->Write(I4(0x1000), CComBSTR("LD XWA,5"), Missing()));
  EXPECT_EQ(S_OK, Script()->Write(Missing(), CComBSTR("NOP"), Missing()));
  ASSERT_EQ(2u, target_->writes.size());
  EXPECT_EQ(0x1000u, target_->writes[0].address);
  EXPECT_EQ((std::vector<std::uint8_t>{0xE8, 0xAD}), target_->writes[0].bytes);
  EXPECT_EQ(0x1002u, target_->writes[1].address);
  EXPECT_EQ((std::vector<std::uint8_t>{0x00}), target_->writes[1].bytes);
  // Refused for its third argument, with a message under the source name. The write count of 2
  // checked at the end also shows that neither refused line reached memory.
  EXPECT_EQ(E_FAIL, Script()->Write(I4(0x1000), CComBSTR("NOP"), CComVariant("ISA17")));
  ASSERT_EQ(1u, cue_->messages.size());
  EXPECT_EQ(0x4100A001u, cue_->messages[0].code);
  EXPECT_EQ("Assemble", cue_->messages[0].source);
  // A refused line: the server's code in the message, the result returned.
  EXPECT_EQ(static_cast<HRESULT>(0x80046400), Script()->Write(Missing(), CComBSTR("JP (XIX)"), Missing()));
  EXPECT_EQ(0x41056400u, cue_->messages.back().code);
  // A suspended link writes nothing.
  Notify(0x2400, I4(6));
  // A suspended link is not an error to the script: the call returns S_OK and the count stays at
  // 2.
  EXPECT_EQ(S_OK, Script()->Write(I4(0x3000), CComBSTR("NOP"), Missing()));
  EXPECT_EQ(2u, target_->writes.size());
}

// Calls by member name with variant arguments, the way a script does, instead of through the typed
// interface.
TEST_F(AssembleWindowScript, ScriptLinesRunThroughTheDispatchInterface) {
  ASSERT_EQ(S_OK, Connect());
  // As a saved script calls it: Assemble.Write &H1000&,"LD      XWA,5" then Assemble.Write ,"NOP".
  IDispatch* script = instrview::Addin().assembleAuto;
  EXPECT_EQ(S_OK, zo::Invoke(script, "Write", DISPATCH_METHOD,
                             {CComVariant(static_cast<LONG>(0x1000)), CComVariant("LD      XWA,5")}));
  // A skipped argument arrives as an error variant, not as a shorter list. The write still
  // continues at 0x1002, behind the two bytes of the first.
  VARIANT missing = Missing();
  EXPECT_EQ(S_OK, zo::Invoke(script, "Write", DISPATCH_METHOD, {missing, CComVariant("NOP")}));
  ASSERT_EQ(2u, target_->writes.size());
  EXPECT_EQ(0x1002u, target_->writes[1].address);
}

TEST_F(AssembleWindowScript, DumpCountsAreCheckedAndADumpContinuesWhereTheLastEnded) {
  ASSERT_EQ(S_OK, Connect());
  // A count of 0 is refused with a message and no output.
  EXPECT_EQ(E_FAIL, Script()->Dump(I4(0x1000), I4(0), Missing()));
  ASSERT_EQ(1u, cue_->messages.size());
  EXPECT_EQ(0x4105A002u, cue_->messages[0].code);
  target_->Poke(0x1000, {0xE8, 0xAD});
  // Five counts instructions, not bytes: the first takes 0x1000 and 0x1001, the other four one
  // byte each up to 0x1005. The next dump therefore starts at 0x1006.
  EXPECT_EQ(S_OK, Script()->Dump(I4(0x1000), I4(5), Missing()));
  // One output call: five lines and the empty rest after the last line end.
  const std::vector<std::string> lines = cue_->outputLines;
  ASSERT_EQ(6u, lines.size());
  // Code bytes fill seven columns of three characters: two bytes leave five blank columns, one
  // byte leaves six.
  EXPECT_EQ("        0x00001000    e8 ad " + std::string(5 * 3, ' ') + "LDL     XWA,0x5", lines[0]);
  EXPECT_EQ("        0x00001002    00 " + std::string(6 * 3, ' ') + "NOP", lines[1]);
  EXPECT_EQ(0u, lines[4].find("        0x00001005"));
  EXPECT_EQ(S_OK, Script()->Dump(Missing(), Missing(), Missing()));
  // Six more entries, again five lines and the empty rest, so index 6 is the first line of the
  // second dump.
  ASSERT_EQ(12u, cue_->outputLines.size());
  EXPECT_EQ(0u, cue_->outputLines[6].find("        0x00001006"));
}

TEST_F(AssembleWindowScript, SavesNeedTheHostsNameAndAWindow) {
  ASSERT_EQ(S_OK, Connect());
  cue_->scriptFolder = sandbox().root() + "/";
  EXPECT_EQ(S_OK, Script()->SaveText(CComBSTR("out.txt")));  // no window: nothing
  EXPECT_FALSE(sandbox().exists("out.txt"));
  // SaveText refuses the .zis ending that SaveScript accepts below.
  EXPECT_EQ(E_FAIL, Script()->SaveText(CComBSTR("out.zis")));
  EXPECT_EQ(0x4100A001u, cue_->messages.back().code);
  Service()->put_DisplayAddress(0x1000);
  // Type works on view_, which Open would have set; this test only connected, so it fetches the
  // view itself.
  view_ = instrview::Window::View();
  // The shift commit opens no following row, so the saved script holds exactly one line.
  Type("NOP", true);
  EXPECT_EQ(S_OK, Script()->SaveScript(CComBSTR("run.zis")));
  EXPECT_EQ("Assemble.Write &H1000&,\"NOP\"\r\n", sandbox().readFile("run.zis"));
}

}  // namespace
}  // namespace awtest
