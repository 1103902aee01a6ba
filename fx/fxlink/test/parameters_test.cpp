/*
 * Sets and reads the emulator object's parameters by name and compares two things: the value that
 * can be read back and the calls that reached the fake target. The fixture wraps the VARIANT
 * handling, and a read leaves its HRESULT in the shared member last. Tests choose a path
 * beforehand through manager->stopped, target.kinds, configuration entries and prepared target
 * answers. The later tests go through LoadProfile and SaveProfile, or through numbered extended
 * functions, instead of the two helpers.
 */
#include "fxlink_testing.h"
#include "tetherif/usbids.h"

namespace fxlinktest {
namespace {

class ParameterTest : public FxLinkTest {
 protected:
  // The value starts as VT_EMPTY, so -12345 means that no VT_I4 was delivered; check last to see
  // why.
  LONG Get(const char* name) {
    VARIANT value;
    VariantInit(&value);
    last = object->GetTargetParameter(Str(name), &value);
    return value.vt == VT_I4 ? value.lVal : -12345;
  }
  HRESULT Set(const char* name, LONG value) { return object->SetTargetParameter(Str(name), I4(value)); }
};

TEST_F(ParameterTest, StoredAndSentValues) {
  EXPECT_EQ(Set("FlashGiar", 7), S_OK);
  // This parameter is kept in the object and sends nothing, unlike the ones set next.
  EXPECT_TRUE(target.log.empty());
  EXPECT_EQ(Get("FlashGiar"), 7);
  EXPECT_EQ(Set("SignalMask", 7), S_OK);
  // The lower-case spelling reaches the same parameter: SignalMask reads 2 further down.
  EXPECT_EQ(Set("signalmask", 2), S_OK);
  EXPECT_EQ(Set("WaitControl", 1), S_OK);
  EXPECT_EQ(Set("WaitControl", 2), S_OK);
  EXPECT_EQ(Set("WaitControl", 3), S_OK);
  // WaitControl goes out one lower than it is set, so 1, 2, 3 are sent as 0, 1, 2, while the read
  // returns the unshifted 3.
  EXPECT_EQ(target.log, (std::vector<std::string>{"ExecutionReserved1 97", "ExecutionReserved1 32", "SetWaitBreak 0",
                                                  "SetWaitBreak 1", "SetWaitBreak 2"}));
  EXPECT_EQ(Get("SignalMask"), 2);
  EXPECT_EQ(Get("WaitControl"), 3);
  EXPECT_EQ(Set("Unknown", 1), S_FALSE);
  // A write to BrixID is answered with S_FALSE, just like a write to an unknown name.
  EXPECT_EQ(Set("BrixID", 1), S_FALSE);
  EXPECT_EQ(Get("Unknown"), -12345);
  EXPECT_EQ(last, S_FALSE);
}

TEST_F(ParameterTest, TckStopTakesZeroOrOne) {
  EXPECT_EQ(Set("TckStop", 1), S_OK);
  // The 2 is refused before anything is sent: the log keeps the single SetOption for 1, and the
  // stored value stays 1.
  EXPECT_EQ(Set("TckStop", 2), dbgfunc::kNotCarriedOut);
  EXPECT_EQ(Get("TckStop"), 1);
  EXPECT_EQ(target.Calls("SetOption"), std::vector<std::string>{"SetOption 263 1"});
}

TEST_F(ParameterTest, RunningTargetRefusesExecutionSettings) {
  // These settings need a stopped target; while it runs they answer S_FALSE.
  manager->stopped = false;
  EXPECT_EQ(Set("WaitControl", 2), S_FALSE);
  EXPECT_EQ(Set("ChangeStealClock", 2), S_FALSE);
  manager->stopped = true;
  // A negative target answer ends up in the low part of the HRESULT: -5 gives 0x8004FF05, and -3
  // in the next test gives 0x8004FF03. The refused 9 is not stored, so the read still gives 2.
  target.executionAnswer = -5;
  EXPECT_EQ(Set("ResetTimeout", 9), static_cast<HRESULT>(0x8004FF05));
  EXPECT_EQ(Get("ResetTimeout"), 2);
}

TEST_F(ParameterTest, StealClockReadBackAndTheOneWarning) {
  target.kinds.insert(kTetherStealClock);
  EXPECT_EQ(Set("ChangeStealClock", 6), S_OK);
  EXPECT_EQ(Get("ChangeStealClock"), 6);
  target.stealAnswer = -3;
  EXPECT_EQ(Set("ChangeSlow", 1), static_cast<HRESULT>(0x8004FF03));
  target.cpuInfo[1] = 0x1000;
  target.infoValues[0] = 3;
  EXPECT_EQ(object->Initialize(), S_OK);  // the parameters are reset: one warning allowed
  // stealAnswer is still -3 here, yet this set answers S_OK; the count below checks that one
  // message was shown.
  EXPECT_EQ(Set("ChangeGiar", 1), S_OK);
  EXPECT_EQ(manager->messages.size(), 1u);
  EXPECT_EQ(manager->messages[0].first, 0x21022600u);
}

TEST_F(ParameterTest, DebugLevelChangesAndNotifies) {
  EXPECT_EQ(Set("BrixLevel", 2), S_OK);  // no "EnableLevel": nothing
  EXPECT_EQ(Get("BrixLevel"), -1);
  EXPECT_EQ(Get("BrixLevelIO"), -1);
  manager->SetConfig("DebugLevel", "EnableLevel", "0,1,2");
  EXPECT_EQ(Set("BrixLevel", 2), S_OK);
  EXPECT_EQ(Get("BrixLevel"), 2);
  // One command in the log shows that the first attempt, made without an EnableLevel list, sent
  // nothing.
  EXPECT_EQ(target.Calls("ExtendedCommand SetDebugLevel"), std::vector<std::string>{"ExtendedCommand SetDebugLevel 2"});
  // ASSERT ends the test when the list differs, because the next line indexes its first element.
  ASSERT_EQ(host->NotificationIds(), std::vector<long>{0x2401});
  EXPECT_EQ(host->Notifications()[0].firstValue, 2u);
  target.extendedAnswer = -4;
  // Debug level errors use another base than the settings above: -4 gives 0x80049C04. The level
  // must then still read 2.
  EXPECT_EQ(Set("BrixLevel", 1), static_cast<HRESULT>(0x80049C04));
  target.extendedAnswer = 0;
  EXPECT_EQ(Get("BrixLevel"), 2);
  target.extendedOut["GetDebugLevel"] = 1;
  // BrixLevelIO follows the target's own answer of 1, while BrixLevel last read the stored 2.
  EXPECT_EQ(Get("BrixLevelIO"), 1);
  manager->stopped = false;
  // On a running target this set answers S_OK but changes nothing, where WaitControl answers
  // S_FALSE.
  EXPECT_EQ(Set("BrixLevel", 0), S_OK);
  EXPECT_EQ(Get("BrixLevel"), 2);
}

TEST_F(ParameterTest, ProfileRoundTrip) {
  manager->SetProfile("System", "FlashGiar", "3");
  manager->SetProfile("Interrupt", "SignalMask", "1");
  manager->SetProfile("System", "TckStop", "0");
  EXPECT_EQ(object->LoadProfile(), S_OK);
  EXPECT_EQ(Get("FlashGiar"), 3);
  EXPECT_EQ(Get("TckStop"), 0);
  EXPECT_EQ(object->SaveProfile(), S_OK);
  EXPECT_EQ(manager->Profile("System", "FlashGiar"), "3");
  EXPECT_EQ(manager->Profile("Interrupt", "SignalMask"), "1");
  // WaitControl and ResetTimeout were not in the loaded profile, so saving writes their current
  // value 2.
  EXPECT_EQ(manager->Profile("Interrupt", "WaitControl"), "2");
  EXPECT_EQ(manager->Profile("System", "ResetTimeout"), "2");
  EXPECT_EQ(manager->Profile("System", "DebugLevel"), "<none>");
}

TEST_F(ParameterTest, BrixIdCheckBeforeAndAfterTheAnnouncement) {
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(object->ExecuteExtendedFunction(259, I4(0), &out), S_OK);
  EXPECT_EQ(out.lVal, 1);
  EXPECT_EQ(object->MaskState(), 0);
  VARIANT empty;
  VariantInit(&empty);
  // Event 0x2710 switches the check on: before it function 259 answers 1 with mask state 0,
  // afterwards the option value 0 gives answer 0 and state 0x20000.
  object->OnDebugEvent(0x2710, empty, empty);
  target.optionValues[4097] = {0x0};
  EXPECT_EQ(object->ExecuteExtendedFunction(259, I4(0), &out), S_OK);
  EXPECT_EQ(out.lVal, 0);
  EXPECT_EQ(object->MaskState(), 0x20000);
}

TEST_F(ParameterTest, MaskParameterTextNamesTheProcessor) {
  LoadMaker();
  manager->firmwareFolder = "C:\\fw";
  manager->SetConfig("ConfigFile", "FirmwareVersionCheck", "nowhere");
  sandbox->writeFile("fw/a.def",
                     "fidef,4\n"
                     "pod, Kavel pod, 0x2100, KavelC1, 0x10, 0x20\n"
                     "BrixSecurityProcessor, 0x2100, 1, 0x10, QuorD2, 0x40, 0x0\n");
  VARIANT out;
  VariantInit(&out);
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_BSTR;
  // The name must match the BrixSecurityProcessor record in the file above, whose 0x2100 comes
  // back as controlerid.
  in.bstrVal = zo::BstrFromAnsi("processorname=QuorD2;endian=1");
  EXPECT_EQ(object->ExecuteExtendedFunction(256, in, &out), S_OK);
  EXPECT_EQ(object->ExecuteExtendedFunction(257, in, &out), S_OK);
  ASSERT_EQ(out.vt, VT_BSTR);
  const std::string text = zo::AnsiFromBstr(out.bstrVal);
  // rfind from position 0 is a prefix test; the rest of the text is free apart from the part
  // searched for next.
  EXPECT_EQ(text.rfind("mask=1;controlerid=0x2100;", 0), 0u) << text;
  EXPECT_NE(text.find(";endian=1;timeout=2"), std::string::npos) << text;
  VariantClear(&in);
  VariantClear(&out);
  VariantInit(&in);
  in.vt = VT_BSTR;
  in.bstrVal = zo::BstrFromAnsi("endian=0");
  EXPECT_EQ(object->ExecuteExtendedFunction(256, in, &out), S_OK);  // keeps the processor
  VariantClear(&in);
}

TEST_F(ParameterTest, TopdownWithoutAnAttachedPod) {
  LoadMaker();
  manager->SetConfig("USBPID", "SV", std::to_string(SabreVornProductId));
  VARIANT out;
  VariantInit(&out);
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_BSTR;
  in.bstrVal = zo::BstrFromAnsi("SV");
  // The product id is configured but no pod is attached, so the call fails with 0x80045000.
  EXPECT_EQ(object->ExecuteExtendedFunction(1281, in, &out), static_cast<HRESULT>(0x80045000));
  VariantClear(&in);
}

}  // namespace
}  // namespace fxlinktest
