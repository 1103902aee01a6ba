// ProfileMigrate: old debugger profiles converted into the current form,
// with breakpoints and events serialized by the debugger server's own
// event object.
#include <gtest/gtest.h>

#include "com/comptr.h"
#include "com/objbase.h"
#include "converter.h"
#include "dbgfunc/eventinfo.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "profilemigrate/service.h"
#include "shell.h"
#include "testkit/sandbox.h"
#include "win/module.h"
#include "win/profile.h"

namespace {

using profilemigrate::ConvertProfile;
using profilemigrate::kConvertFailed;

// Gives each test a sandbox in which the directory p is seen by the converter as C:\p, with the
// debugger server registered so that event objects can be created. Tests write an old profile,
// convert it and read single keys or whole files back.
class ProfileMigrateTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // As an installation does: the debugger server's classes registered.
    HMODULE server = LoadLibraryA(PROFILEMIGRATE_PILOTHUB);
    ASSERT_TRUE(server);
    using RegisterFn = HRESULT (*)();
    // The entry point is looked up by name, so a server without that export fails the setup here
    // and not later as a missing event object.
    auto reg = reinterpret_cast<RegisterFn>(GetProcAddress(server, "DllRegisterServer"));
    ASSERT_TRUE(reg);
    ASSERT_EQ(reg(), S_OK);
    // The caller's thread is in an apartment (the host's user-interface
    // thread).
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override {
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  // The default "<absent>" tells a removed key from one that is present but empty, a difference
  // the expectations rely on: Target.Model ends up empty while Program.WorkSpace is gone. Values
  // longer than 4095 characters would be cut.
  std::string Value(const std::string& file, const char* section, const char* key) {
    char text[4096] = {};
    GetPrivateProfileStringA(section, key, "<absent>", text, sizeof text, ("C:\\p\\" + file).c_str());
    return text;
  }
  // A new event object read back from a serialized text.
  zc::ComPtr<pilothub::IEventInfo> Read(const std::string& text) {
    zc::ComPtr<pilothub::IEventInfo> event;
    // Attach takes over the reference that comes with the new object, so the ComPtr releases it
    // once and no extra Release is needed.
    event.Attach(profilemigrate::CreatePilotHubEvent());
    // ASSERT_TRUE can't be used in a function that returns a value, so the failure is recorded
    // here and the null pointer goes back to the caller, who has to test it before use.
    EXPECT_TRUE(event);
    if (!event) return event;
    BSTR b = zo::BstrFromAnsi(text.c_str());
    // A text that can't be deserialized is reported with its content, but the event is still
    // returned, so the checks that follow may then fail as well.
    EXPECT_EQ(event->Deserialize(b), S_OK) << text;
    SysFreeString(b);
    return event;
  }
  // Calls any getter with a BSTR out parameter through a member pointer. The getter's string
  // belongs to this function, which copies it to a std::string and then frees it.
  static std::string TextOf(HRESULT (pilothub::IEventInfo::*get)(BSTR*), pilothub::IEventInfo* event) {
    BSTR b = nullptr;
    (event->*get)(&b);
    std::string s = zo::AnsiFromBstr(b);
    SysFreeString(b);
    return s;
  }
};

// Has one sample for each section the plain conversion touches, plus Other, which must come
// through unchanged. The line ends are CR LF throughout because the backup is later compared with
// this text byte for byte.
const char kPlain[] =
    "[Version]\r\nSignature=Orbel:ZDP:2\r\n"
    "[Target]\r\nType=SIM\r\nProcessor=QuorDG12x\r\nModel=unknown model\r\n"
    "[Program]\r\nWorkSpace=C:\\w\r\nScriptFile=a.zis\r\n"
    "[TimerProperty]\r\nclock=9\r\n"
    "[RestoredWindows]\r\nw0=1\r\n"
    "[Performance]\r\nClockBase=1000\r\nMaxNum=1\r\n[PerfEntry0]\r\npno=1\r\nname=keep\r\n"
    "[Other]\r\nkey=kept\r\n";

TEST_F(ProfileMigrateTest, APlainProfileIsConvertedInPlaceWithTheOldFileKept) {
  sandbox().writeFile("p/base.zdp", kPlain);
  std::string result;
  ASSERT_EQ(ConvertProfile("C:\\p\\base.zdp", 0, result), S_OK);
  // With kind 0 an old .zdp file is replaced under its own name, so the path returned equals the
  // path passed in.
  EXPECT_EQ(result, "C:\\p\\base.zdp");
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } expected[] = {
      {"Version", "Signature", "Orbel:ZDP:3.0"},
      {"Version", "OldSignature", "Orbel:ZDP:2"},
      {"Program", "LoadItem", "3"},
      {"Program", "LoadFileSyncBuilder", "0"},
      {"Program", "WorkSpace", "<absent>"},
      {"Program", "ScriptFile", "<absent>"},
      {"TimerProperty", "clock", "6"},
      {"Target", "Type", "Simulator"},
      {"Target", "Processor", "QuorDG1"},
      {"Target", "Model", ""},
      {"Connection", "TargetType", "Simulator"},
      {"RestoredWindows", "w0", "<absent>"},
      {"Performance", "ClockBase", "0"},
      {"Performance", "MaxNum", "1"},
      {"PerfEntry0", "pno", "<absent>"},
      {"PerfEntry0", "name", "keep"},
      {"BreakMap", "AutoFlag", "1"},
      {"Other", "key", "kept"},
      {"Event", "MaxNum", "0"},
      {"Watch", "MaxNum", "0"},
  };
  // The section and key are added to the message because a failure inside the loop would otherwise
  // show only the two values.
  for (const auto& e : expected) EXPECT_EQ(Value("base.zdp", e.section, e.key), e.value) << e.section << "." << e.key;
  // The backup must be the original text and not a rewritten copy, and the working file must be
  // gone once the conversion has succeeded.
  EXPECT_EQ(sandbox().readFile("p/base.bak"), kPlain);
  EXPECT_FALSE(sandbox().exists("p/base.tmp"));
}

// "unknown" is looked for in the old values, as written: a simulator
// processor whose cut name loses the word is still emptied, and a value
// with "Unknown" in capitals is kept.
TEST_F(ProfileMigrateTest, TheTargetsUnknownValuesAreFoundInTheOldProfileWithCase) {
  sandbox().writeFile("p/u.zdp",
                      "[Version]\r\nSignature=Orbel:ZDP:2\r\n"
                      "[Target]\r\nType=sim\r\nProcessor=QuorDGunknown\r\nModel=Unknown\r\nPod=pod unknown\r\n");
  std::string result;
  ASSERT_EQ(ConvertProfile("C:\\p\\u.zdp", 0, result), S_OK);
  // Cutting the processor name as in the plain profile, where QuorDG12x became QuorDG1, would
  // leave QuorDGu here. The empty result shows that the search for the word used the uncut value.
  EXPECT_EQ(Value("u.zdp", "Target", "Processor"), "");
  EXPECT_EQ(Value("u.zdp", "Target", "Model"), "Unknown");
  EXPECT_EQ(Value("u.zdp", "Target", "Pod"), "");
}

// A signature matches by its beginning and without regard to case: 2.5 passes as a 2, and lower
// case passes too. The bare prefix with no version digit and the current 3.0 are both refused.
TEST_F(ProfileMigrateTest, SignaturesByPrefixAndUnknownOnesChangeNothing) {
  const struct {
    const char* file;
    const char* signature;
    bool accepted;
  } cases[] = {{"a.zdp", "Orbel:ZDP:2.5", true},
               {"b.zdp", "orbel:zdp:2", true},
               {"c.zdp", "Orbel:ZDP:3.0", false},
               {"d.zdp", "Orbel:ZDP:", false},
               {"e.pkv", "PyxoKv:PKV:2", true},
               {"f.zdp", "Nothing", false},
               // An old kind's file beside a current profile of its name.
               {"f.pkv", "PyxoKv:PKV:2", false}};
  // The order of the cases matters. The refused f.zdp stays on disk, so it already occupies the
  // new path when f.pkv, whose signature is otherwise acceptable, is converted next.
  for (const auto& c : cases) {
    const std::string text =
        std::string("[Version]\nSignature=") + c.signature + "\n[Target]\nType=dbm\nProcessor=KavelD5\n";
    // The new profile takes the old base name with the extension .zdp, so e.pkv has to come back
    // as e.zdp.
    const std::string file = c.file, base = file.substr(0, file.find('.'));
    sandbox().writeFile("p/" + file, text);
    // A marker value shows that a refused conversion doesn't write to the result string at all,
    // not even to empty it.
    std::string result = "untouched";
    const HRESULT hr = ConvertProfile("C:\\p\\" + file, 0, result);
    EXPECT_EQ(hr, c.accepted ? S_OK : kConvertFailed) << c.signature;
    if (c.accepted) {
      EXPECT_EQ(result, "C:\\p\\" + base + ".zdp");
      continue;
    }
    EXPECT_EQ(result, "untouched");
    // A refusal must leave the source file as it was, under its own name and without a backup
    // beside it.
    EXPECT_EQ(sandbox().readFile("p/" + file), text);
    EXPECT_FALSE(sandbox().exists("p/" + base + ".bak")) << c.signature;
  }
  EXPECT_FALSE(sandbox().exists("p/c.tmp")) << "nothing is written for an unknown signature";
  std::string result;
  // A source file that doesn't exist gives the same failure code as an unknown signature.
  EXPECT_EQ(ConvertProfile("C:\\p\\missing.zdp", 0, result), kConvertFailed);
}

// Kind 1 stops one step short of kind 0: the converted text stays in the .tmp file and its path is
// the result. The final rename is then up to the caller.
TEST_F(ProfileMigrateTest, KindOneLeavesTheWorkingCopyAndZdxProfilesKeepTheirOldFile) {
  sandbox().writeFile("p/base.zdp", kPlain);
  std::string result;
  ASSERT_EQ(ConvertProfile("C:\\p\\base.zdp", 1, result), S_OK);
  EXPECT_EQ(result, "C:\\p\\base.tmp");
  EXPECT_EQ(Value("base.tmp", "Version", "Signature"), "Orbel:ZDP:3.0");
  EXPECT_TRUE(sandbox().exists("p/base.bak"));
  // The old profile has already been moved to base.bak by now, so until someone renames the
  // working copy there is no base.zdp.
  EXPECT_FALSE(sandbox().exists("p/base.zdp"));

  const std::string old = "[Version]\nSignature=PyxoQuor:ZDX:2\n[Target]\nType=mirra\nProcessor=Q1\n";
  sandbox().writeFile("p/quor.zdx", old);
  ASSERT_EQ(ConvertProfile("C:\\p\\quor.zdx", 0, result), S_OK);
  EXPECT_EQ(result, "C:\\p\\quor.zdp");
  // An old file with another extension doesn't stand in the way of the new .zdp, so it stays under
  // its own name with its content unchanged.
  EXPECT_EQ(sandbox().readFile("p/quor.zdx"), old);
  EXPECT_EQ(Value("quor.zdp", "Connection", "TargetType"), "Mirra(Ferro1/Ferro2/Ferro3)");
  // A profile at the new path already: the final rename fails.
  ASSERT_EQ(ConvertProfile("C:\\p\\quor.zdx", 0, result), kConvertFailed);
  // The old file must survive a failed final step too, so that the conversion can be tried again
  // after the new path has been cleared.
  EXPECT_EQ(sandbox().readFile("p/quor.zdx"), old);
}

// The target type is mirra, as in the .zdx test, yet the result is the light target here: the
// profile's signature takes part in the choice, not the type alone. The processor is replaced by
// OTHERS and the pod entry is removed.
TEST_F(ProfileMigrateTest, UsbProfilesGetTheLightTargetAndEightBitSettings) {
  sandbox().writeFile("p/usb.ukv",
                      "[Version]\nSignature=PyxoUsbKv:UKV:1\n[Target]\nType=mirra\nProcessor=KavelD6\nPod=P1\n"
                      "[EmulatorStatusBar]\nRefCycle=2\n[RomCorrection]\nEnable=1\n[PodOption]\nDisable=3\n");
  std::string result;
  ASSERT_EQ(ConvertProfile("C:\\p\\usb.ukv", 0, result), S_OK);
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } expected[] = {
      {"Connection", "ConnectType", "3"},
      {"Connection", "TargetType", "Mirra(Kavel/C Light)"},
      {"Target", "Type", "Realtime Emulator(Light)"},
      {"Target", "Processor", "OTHERS"},
      {"Target", "Model", "MirraKavelCLight"},
      {"Target", "Pod", "<absent>"},
      {"EmulatorStatus", "RefreshCycle", "1000"},
      {"EmulatorStatusBar", "RefCycle", "<absent>"},
      {"SettingsKavel", "RomCorrection", "1"},
      {"Execution", "TargetResetDisable", "1"},
      {"PodOption", "Disable", "3"},
  };
  // Some settings move and others are copied. RefCycle 2 becomes RefreshCycle 1000 and its old key
  // disappears, while PodOption.Disable keeps its 3 although TargetResetDisable is derived as 1.
  for (const auto& e : expected) EXPECT_EQ(Value("usb.zdp", e.section, e.key), e.value) << e.section << "." << e.key;
}

// The second code changes the outcome: 4 alone gives 3 and 5 alone gives 4, but the pair 4 and 5
// gives 9. A 7 in either place gives 0, the same answer as for no codes at all.
TEST(ProfileMigrateConditions, CodePairsGiveTheirCondition) {
  const struct {
    LONG c1, c2;
    int condition;
  } cases[] = {{3, 0, 4}, {6, 0, 3}, {4, 5, 9}, {7, 0, 0}, {1, 7, 0},   {0, 0, 0},
               {1, 0, 1}, {2, 0, 2}, {4, 0, 3}, {5, 0, 4}, {0x0B, 0, 4}};
  for (const auto& c : cases) EXPECT_EQ(profilemigrate::Condition(c.c1, c.c2), c.condition) << c.c1 << "," << c.c2;
  // The prefix selects the base, so 0x1F is hexadecimal and 017 is octal, 1 * 8 + 7 = 15. Reading
  // stops at the first character that is no digit, as in 12z, and an empty text gives 0.
  EXPECT_EQ(profilemigrate::ReadPrefixed("0x1F"), 0x1F);
  EXPECT_EQ(profilemigrate::ReadPrefixed("017"), 15);
  EXPECT_EQ(profilemigrate::ReadPrefixed("12z"), 12);
  EXPECT_EQ(profilemigrate::ReadDecimal("-4x"), -4);
  EXPECT_EQ(profilemigrate::ReadDecimal(""), 0);
}

// The new event list is numbered without gaps. Breakpoints 0, 2 and 3 become events 0, 1 and 2,
// then ev0 and ev1 become 3 and 4. Later references use these new positions and not the old no
// values 10 and 11.
TEST_F(ProfileMigrateTest, BreakpointsComeFirstThenEventsCombinationsAndGroups) {
  sandbox().writeFile("p/ev.zdp",
                      "[Version]\nSignature=Orbel:ZDP:2\n[Target]\nType=sim\nProcessor=VornD2\n"
                      "[Break]\nMaxNum=5\n"
                      "[Breakpoint0]\nbrk=2\nadr=0x100\n"
                      "[Breakpoint1]\nbrk=8\nadr=0x200\n"
                      "[Breakpoint2]\nbrk=1\nsrc=main.c\nstm=12\nena=0\n"
                      "[Breakpoint3]\nbrk=3\nfun=main\n"
                      "[Breakpoint4]\nadr=0x300\n"
                      "[Event]\nMaxNum=4\n"
                      "[EventEntry0]\nname=ev0\nno=10\nattr=1\naddress1=0x1000\nflg=2\nsno=5\ntrg=1\n"
                      "[EventEntry1]\nname=ev1\nno=11\nattr=1\naddress1=0x2000\nflg=2\n"
                      "[EventEntry2]\nname=and\nno=12\nflg=12\nconnect=10,11,\ntrg=3\nsno=5\n"
                      "[EventEntry3]\nname=skip\nno=13\nflg=0\n");
  std::string result;
  ASSERT_EQ(ConvertProfile("C:\\p\\ev.zdp", 0, result), S_OK);
  // Three breakpoints written (kind 8 dropped, the one without a kind kept
  // as it was), then the two events.
  for (const char* key : {"0", "1", "2", "3", "4"}) EXPECT_NE(Value("ev.zdp", "Event", key), "<absent>") << key;
  // Neither the combination nor the entry with flg 0 takes a place in the event list, so it ends
  // at index 4 and MaxNum is 3 + 2 = 5.
  EXPECT_EQ(Value("ev.zdp", "Event", "5"), "<absent>");
  EXPECT_EQ(Value("ev.zdp", "Event", "MaxNum"), "5");
  EXPECT_EQ(Value("ev.zdp", "Breakpoint1", "adr"), "<absent>");
  // An entry without a brk value isn't treated as a breakpoint, so its section isn't cleaned up as
  // that of the dropped Breakpoint1 is.
  EXPECT_EQ(Value("ev.zdp", "Breakpoint4", "adr"), "0x300");
  EXPECT_EQ(Value("ev.zdp", "Break", "MaxNum"), "<absent>");
  EXPECT_EQ(Value("ev.zdp", "EventEntry0", "name"), "<absent>");
  // Event 1 comes from Breakpoint2, since Breakpoint1 was dropped and the later ones moved up.
  auto line = Read(Value("ev.zdp", "Event", "1"));
  ASSERT_TRUE(line);
  EXPECT_EQ(TextOf(&pilothub::IEventInfo::get_SourceFile, line.Get()), "main.c");
  // Both start with values other than the expected ones, so a getter that fails without writing
  // can't pass the checks below.
  LONG lineNo = 0, enabled = 1;
  line->get_LineS(&lineNo);
  line->get_Enabled(&enabled);
  EXPECT_EQ(lineNo, 12);
  EXPECT_EQ(enabled, 0);
  // Index 3 is the first place after the three breakpoints, which proves that events are appended
  // after them.
  auto first = Read(Value("ev.zdp", "Event", "3"));
  ASSERT_TRUE(first);
  EXPECT_EQ(TextOf(&pilothub::IEventInfo::get_Name, first.Get()), "ev0");
  // The AND of the two events; it starts the group of ev0 (in sequence)
  // and itself (to clear, by its connect index).
  EXPECT_EQ(Value("ev.zdp", "ConnectEvent", "0"), "and,6,1,3,3:4");
  EXPECT_EQ(Value("ev.zdp", "ConnectEvent", "MaxNum"), "1");
  // ev0 and the combination both carry sno=5, which puts them in one group. In it, 3 is the event
  // index of ev0 and 0 is the index of the combination in ConnectEvent.
  EXPECT_EQ(Value("ev.zdp", "SeqClearEvent", "0"), "1,3,0");
  EXPECT_EQ(Value("ev.zdp", "SeqClearEvent", "MaxNum"), "1");
}

// The entry named or refers to number 9, which no event has, so it's dropped and uses up no index:
// and, the third entry, is written as ConnectEvent 0. Its own missing member 7 does no harm
// because it stands after the -1.
TEST_F(ProfileMigrateTest, ACombinationOfAMissingMemberIsLeftOut) {
  sandbox().writeFile("p/ev.zdp",
                      "[Version]\nSignature=Orbel:ZDP:2\n[Target]\nType=sim\nProcessor=VornD2\n"
                      "[Event]\nMaxNum=3\n"
                      "[EventEntry0]\nname=ev0\nno=1\nattr=1\naddress1=0x1000\nflg=2\n"
                      "[EventEntry1]\nname=or\nno=2\nflg=4\nconnect=1,9,\n"
                      "[EventEntry2]\nname=and\nno=3\nflg=4\nconnect=1,-1,7\n");
  std::string result;
  ASSERT_EQ(ConvertProfile("C:\\p\\ev.zdp", 0, result), S_OK);
  EXPECT_EQ(Value("ev.zdp", "ConnectEvent", "0"), "and,6,1,0,0") << "the list ends at -1";
  EXPECT_EQ(Value("ev.zdp", "ConnectEvent", "1"), "<absent>");
  EXPECT_EQ(Value("ev.zdp", "ConnectEvent", "MaxNum"), "1");
}

// Both old lists end up in one numbering: two variables take items 0 and 1, the RAM trace item
// follows as 2, and MaxNum is 3. Trace items are told apart by group 1 and periodical 1.
TEST_F(ProfileMigrateTest, WatchedVariablesThenRamTraceItems) {
  sandbox().writeFile("p/w.zdp",
                      "[Version]\nSignature=Orbel:ZDP:2\n[Target]\nType=sim\nProcessor=VornD2\n"
                      "[Variable]\nMaxNum=2\n[Variable0]\nexpression=count\n[Variable1]\nexpression=p->x\ndirect=1\n"
                      "radix=16\nlevel=2\n"
                      "[RamTrace]\nMaxNum=1\n[RamTrace0]\nexpression=buf\nradix=10\n");
  std::string result;
  ASSERT_EQ(ConvertProfile("C:\\p\\w.zdp", 0, result), S_OK);
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } expected[] = {
      {"WatchItem0", "expression", "@count"},
      {"WatchItem0", "radix", "0"},
      {"WatchItem0", "group", "0"},
      {"WatchItem0", "periodical", "0"},
      {"WatchItem1", "expression", "p->x"},
      {"WatchItem1", "radix", "16"},
      {"WatchItem1", "level", "2"},
      {"WatchItem2", "expression", "@buf"},
      {"WatchItem2", "group", "1"},
      {"WatchItem2", "periodical", "1"},
      {"Watch", "MaxNum", "3"},
      {"Variable", "MaxNum", "<absent>"},
      {"Variable0", "expression", "<absent>"},
      {"RamTrace", "MaxNum", "<absent>"},
  };
  // An expression gets a leading @ unless its entry has direct=1, so count becomes @count and p->x
  // stays as written. A missing radix is written as 0.
  for (const auto& e : expected) EXPECT_EQ(Value("w.zdp", e.section, e.key), e.value) << e.section << "." << e.key;
}

// Calls the service by method name, as a script would, to check the argument conversions done by
// the dispatch table as well as the conversion itself.
TEST_F(ProfileMigrateTest, TheServiceTakesAShortKindAndAVariantOrTextOut) {
  zc::ComPtr<IDispatch> service;
  ASSERT_EQ(profilemigrate::CService::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&service)),
            S_OK);
  sandbox().writeFile("p/base.zdp", kPlain);
  // As the execution server calls it: the kind a VT_I2, the answer a
  // VT_BYREF | VT_VARIANT.
  CComVariant out;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &out;
  // The method is declared with a VT_I4 kind and a BSTR* answer, so Invoke has to widen the short
  // and store the returned string in the variant behind the reference.
  ASSERT_EQ(zo::Invoke(service.Get(), "V2ZdpConvert", DISPATCH_METHOD,
                       {CComVariant("C:\\p\\base.zdp"), CComVariant(static_cast<SHORT>(1)), ref}),
            S_OK);
  ASSERT_EQ(out.vt, VT_BSTR);
  // The .tmp path shows that the short 1 arrived as kind 1, for kind 0 would have returned
  // base.zdp.
  EXPECT_EQ(zo::AnsiFromBstr(out.bstrVal), "C:\\p\\base.tmp");
  // A BSTR* answer; a failure raises 0x8004FF00.
  BSTR text = nullptr;
  VARIANT textRef;
  VariantInit(&textRef);
  textRef.vt = VT_BYREF | VT_BSTR;
  textRef.pbstrVal = &text;
  EXCEPINFO excep{};
  EXPECT_EQ(zo::Invoke(service.Get(), "V2ZdpConvert", DISPATCH_METHOD,
                       {CComVariant("C:\\p\\none.zdp"), CComVariant(static_cast<LONG>(0)), textRef}, nullptr, &excep),
            DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, kConvertFailed);
  // The service returns before it touches the out parameter when the conversion fails, so the null
  // set above must still be there.
  EXPECT_EQ(text, nullptr);
  // EXCEPINFO may hold strings that now belong to the caller, and they are freed here.
  zo::ClearExcepInfo(&excep);
}

}  // namespace
