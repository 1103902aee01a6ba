// RomBurn's shell: its registrations, the objects it offers, the command
// state and the debugger events it follows.
#include "burn_fixture.h"

namespace burntest {
namespace {

using BurnShell = BurnTest;

// The command's place in the menu is derived from the captions that the host returns as one text,
// separated by line breaks.
TEST_F(BurnShell, ConnectingRegistersTheCommandBehindTheMemoryCaption) {
  host->menuCaptions["&Debug"] = "&Go\n&Break\n&Memory...\nRe&set";
  ASSERT_TRUE(Connect());
  ASSERT_EQ(1u, host->bitmaps.size());
  EXPECT_EQ(8276, host->bitmaps[0].small);
  EXPECT_EQ(8275, host->bitmaps[0].large);
  EXPECT_EQ(std::vector<LONG>({39567}), host->bitmaps[0].ids);
  EXPECT_EQ(std::vector<LONG>({39567}), host->commands);
  // "&Memory..." is the third caption: position 2.
  ASSERT_EQ(2u, host->menuItems.size());
  // The found position 2 plus one gives 3 for a separator, flag 0x800, and the command follows it
  // at 4.
  EXPECT_EQ(3, host->menuItems[0].position);
  EXPECT_EQ(0x800, host->menuItems[0].flags);
  EXPECT_EQ(4, host->menuItems[1].position);
  EXPECT_EQ(39567, host->menuItems[1].id);
  ASSERT_EQ(1u, host->categories.size());
  EXPECT_EQ("&Debug", host->categories[0].first);
  connect->OnDisconnection();
  // Without the caption the command goes to position 7; a later connection
  // sets no bitmaps.
  host->menuCaptions.clear();
  host->menuItems.clear();
  // The recorded bitmaps are not cleared, so a count that is still 1 means this connection added
  // none.
  ASSERT_TRUE(Connect(false));
  EXPECT_EQ(1u, host->bitmaps.size());
  // Position 7 plus one gives 8 for the separator, by the same rule as above.
  EXPECT_EQ(8, host->menuItems[0].position);
}

// A refused command and a missing manager each fail the connection; a missing script host does
// not. OnDisconnection runs after the failures too, so the next attempt starts from a disconnected
// state.
TEST_F(BurnShell, ARefusedRegistrationOrAMissingDebuggerFailsTheConnection) {
  host->refusedRegistrations.insert("AddCommand 39567");
  EXPECT_FALSE(Connect());
  connect->OnDisconnection();
  host->refusedRegistrations.clear();
  host->SetObject("PilotHubLib.Manager", nullptr);
  EXPECT_FALSE(Connect());
  connect->OnDisconnection();
  // The script host may be missing.
  host->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(debugger.Get()));
  host->SetObject(cuehost::kServiceObjectName, nullptr);
  EXPECT_TRUE(Connect());
}

// The prefix before the dot may be left out, and letter case does not matter. An unknown name is
// no failure: the answer is S_OK with a null object.
TEST_F(BurnShell, TheObjectsAreFoundByTheNameAfterTheDotWithoutCase) {
  ASSERT_TRUE(Connect());
  struct Case {
    const char* name;
    IDispatch* expected;
  };
  const Case cases[] = {{"RomBurn.flashmemory", Flash()},
                        {"EXTERNALFLASHMEMORY", External()},
                        {"RomBurn.Service", Service()},
                        {"Unknown", nullptr}};
  for (const Case& c : cases) {
    IDispatch* object = nullptr;
    CComBSTR name(c.name);
    EXPECT_EQ(S_OK, command->get_Object(name, &object)) << c.name;
    EXPECT_EQ(c.expected, object) << c.name;
    // The returned object carries a reference for the caller, which has to be given back.
    if (object) object->Release();
  }
  IDispatch* version = nullptr;
  CComBSTR name("Version");
  EXPECT_EQ(S_OK, command->get_Object(name, &version));
  ASSERT_NE(nullptr, version);
  zaddin::IVersion* typed = nullptr;
  EXPECT_EQ(S_OK, version->QueryInterface(zaddin::IID_IVersion, reinterpret_cast<void**>(&typed)));
  if (typed) typed->Release();
  version->Release();
  // The pointer starts as a non-null dummy, so the last check proves that the call itself sets it
  // to null when there is no name.
  IDispatch* none = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(S_FALSE, command->get_Object(nullptr, &none));
  EXPECT_EQ(nullptr, none);
}

TEST_F(BurnShell, TheFlashCommandIsEnabledOnlyWhileTheTargetIsStopped) {
  ASSERT_TRUE(Connect());
  // The start value -1 is neither of the two answers, so the check also shows that flags is
  // written.
  LONG flags = -1;
  EXPECT_EQ(S_OK, command->QueryCmdUI(39567, &flags, nullptr));
  EXPECT_EQ(1, flags);
  debugger->running = true;
  EXPECT_EQ(S_OK, command->QueryCmdUI(39567, &flags, nullptr));
  EXPECT_EQ(0, flags);
  // An id that is not the module's own is answered as enabled, even though the target is still
  // running.
  EXPECT_EQ(S_OK, command->QueryCmdUI(12345, &flags, nullptr));
  EXPECT_EQ(1, flags);
}

// While the debugger suspends the operations nothing is sent, and the
// caller learns that nothing was done.
TEST_F(BurnShell, SuspendedOperationsSendNothingAndAnswerNoHandler) {
  OnChipArea();
  ASSERT_TRUE(Connect());
  // Code 6 suspends the operations and 7 resumes them, provided the code comes by reference.
  CComVariant code(LONG{6});
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_VARIANT;
  byRef.pvarVal = &code;
  Notify(0x2400, byRef);
  // A code given by value is no state report.
  Notify(0x2400, CComVariant(LONG{7}));
  // Still suspended, so the 7 sent by value was ignored. The service returns kSuspended itself,
  // while the script object turns it into E_FAIL and the code 0x4119FF00. Both attempts also show
  // an error in the debugger.
  EXPECT_EQ(romburn::kSuspended, Service()->EraseBlocks(CComVariant(LONG{-1}), CComVariant(LONG{1})));
  EXPECT_EQ(E_FAIL, Flash()->Erase(Missing(), Missing()));
  EXPECT_TRUE(debugger->Operations().empty());
  EXPECT_EQ(std::vector<ULONG>({0x4119FF00}), script.Codes());
  EXPECT_EQ(2u, debugger->errorsShown.size());
  // byRef still points at code, so assigning here changes what the next Notify delivers.
  code = CComVariant(LONG{7});
  Notify(0x2400, byRef);
  EXPECT_EQ(S_OK, Service()->EraseBlocks(CComVariant(LONG{-1}), CComVariant(LONG{1})));
  EXPECT_EQ(std::vector<std::string>({"EraseFlashBlocks 1 -1 empty"}), debugger->Operations());
}

// The debugger's result goes back to the caller unchanged in each case; what differs is how the
// user learns of it.
TEST_F(BurnShell, FailuresOfTheDebuggerAreShownByTheManagerOrInABox) {
  OnChipArea();
  ASSERT_TRUE(Connect());
  // An interface error of a debug-function module: the manager's message.
  debugger->answer = static_cast<HRESULT>(0x80041234);
  EXPECT_EQ(debugger->answer, Service()->EraseBlocks(CComVariant(LONG{-1}), CComVariant(LONG{1})));
  // The low 16 bits move under 0xE119, so 0x80041234 is shown as 0xE1191234.
  EXPECT_EQ(std::vector<LONG>({static_cast<LONG>(0xE1191234)}), debugger->errorsShown);
  // Other failures: the system's text in a box.
  debugger->answer = E_ACCESSDENIED;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(E_ACCESSDENIED, Service()->ProtectBlocks(CComVariant(LONG{-1}), CComVariant(LONG{1})));
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  // A verify the user aborted shows nothing.
  debugger->verifyAnswer = E_ABORT;
  // The box of the previous failure is removed first, so an empty log afterwards speaks for the
  // aborted verify alone.
  zui::ClearMessageBoxes();
  EXPECT_EQ(E_ABORT, Service()->WriteFile(nullptr, CComVariant(LONG{1}), CComVariant(LONG{1})));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

// Checks which options the service passes on and which calls ask first. Protecting and
// unprotecting open no box; locking and the block command do.
TEST_F(BurnShell, TheServiceOptionsAndConfirmations) {
  OnChipArea();
  ASSERT_TRUE(Connect());
  const CComVariant all(LONG{-1}), area(LONG{1});
  EXPECT_EQ(S_OK, Service()->UnprotectBlocks(all, area));
  EXPECT_EQ(S_OK, Service()->UnprotectSecondaryBlocks(all, area));
  EXPECT_EQ(S_OK, Service()->ProtectSecondaryBlocks(all, area));
  // Lock: Cancel sends nothing.
  zt::AnswerMessageBoxes({IDCANCEL, IDOK, IDOK});
  // This call meets IDCANCEL. It still answers S_OK, so a caller cannot tell a cancelled lock from
  // a finished one by the result; the list of operations below holds one lock for the two calls.
  EXPECT_EQ(S_OK, Service()->SecurityLock(area));
  EXPECT_EQ(S_OK, Service()->SecurityLock(area));
  EXPECT_EQ(S_OK, Service()->SecurityBlockCommand(all, area));
  EXPECT_EQ(
      std::vector<std::string>({"ProtectFlash 1 -1 0 i2:0", "ProtectFlash 1 -1 0 i2:2", "ProtectFlash 1 -1 1 empty",
                                "SecurityLockFlash 1 empty", "WriteFlashBlock 0 1 -1 0"}),
      debugger->Operations());
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(3u, boxes.size());
  EXPECT_EQ(romburn::Text(17633), boxes[0].text);
  // The box has its second button as the default.
  EXPECT_EQ(static_cast<UINT>(MB_DEFBUTTON2), boxes[0].type & MB_DEFMASK);
  // A Kavel/C1 target asks its own text.
  debugger->family = "kavelc1";
  zt::AnswerMessageBoxes({IDCANCEL});
  Service()->SecurityLock(area);
  // Queueing new answers starts the log afresh, so index 0 is the box of this last call. The
  // family is recognised in lower case too.
  EXPECT_EQ(romburn::Text(17709), zui::MessageBoxLog()[0].text);
}

}  // namespace
}  // namespace burntest
