/*
 * Checks the smaller services of the emulator object: reset address, communication timeout, debug
 * data, connection facts, suspend events, memory verify and target commands. Each test prepares
 * the fake manager (configuration, profile, memory) and the fake target (kinds, answers), calls
 * the object, then compares the result with the calls both fakes recorded. The kinds decide which
 * interfaces the target offers, so they are inserted before the call that needs them.
 */
#include "fxlink_testing.h"

namespace fxlinktest {
namespace {

TEST_F(FxLinkTest, ResetAddressFromTheVector) {
  manager->SetConfig("Interrupt", "ResetVectorAddress", "0x8001");
  LONG address = 0;
  EXPECT_EQ(object->GetResetAddress(&address), S_OK);
  // The lowest bit is dropped, 0x8001 to 0x8000, and no memory is read: the call list at the end
  // holds just the later read.
  EXPECT_EQ(address, 0x8000);
  manager->SetConfig("Interrupt", "ResetVectorAddress", "0x100");
  manager->SetConfig("Interrupt", "ResetVectorSize", "0");
  // With vector size 0 the address 0x100 cannot be resolved; the output becomes -1, so the earlier
  // 0x8000 does not linger.
  EXPECT_EQ(object->GetResetAddress(&address), dbgfunc::kNotCarriedOut);
  EXPECT_EQ(address, -1);
  EXPECT_EQ(object->CheckResetVector(), S_FALSE);
  manager->SetConfig("Interrupt", "ResetVectorSize", "2");
  manager->memory = {{0x100, 0x34}, {0x101, 0x12}};
  EXPECT_EQ(object->GetResetAddress(&address), S_OK);
  // The two bytes are joined low byte first: 0x34 at 0x100 and 0x12 at 0x101 give 0x1234.
  EXPECT_EQ(address, 0x1234);
  EXPECT_EQ(manager->calls, std::vector<std::string>{"ReadMemoryBlock 256 2"});
}

TEST_F(FxLinkTest, CommunicationTimeout) {
  target.kinds.insert(kTetherDebugComm);
  EXPECT_EQ(object->SetCommTimeout(5), S_OK);
  EXPECT_EQ(manager->Profile("Connection", "Timeout"), "5");
  // The profile keeps seconds, while the target is given milliseconds: 5 becomes 5000.
  EXPECT_EQ(target.Calls("SetCommTimeout"), std::vector<std::string>{"SetCommTimeout 5000"});
  LONG seconds = 0;
  EXPECT_EQ(object->GetCommTimeout(&seconds), S_OK);
  EXPECT_EQ(seconds, 5);
  target.commAnswer = -1;
  // The target refuses this one. The call still answers S_OK, but 9 must not replace the 5 in the
  // profile.
  EXPECT_EQ(object->SetCommTimeout(9), S_OK);
  EXPECT_EQ(manager->Profile("Connection", "Timeout"), "5");
  target.kinds.erase(kTetherDebugComm);
  // Without the communication interface the timeout can still be read, and 5 is still the answer.
  EXPECT_EQ(object->GetCommTimeout(&seconds), S_OK);
  EXPECT_EQ(seconds, 5);
}

TEST_F(FxLinkTest, DebugDataWrites) {
  target.kinds.insert(kTetherCommonTetherCommand);
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = zo::BstrFromAnsi("0x10");
  // Text is accepted as a value and parsed with its prefix: "0x10" is written as 16, at address
  // 0x200, which the log shows as 512.
  EXPECT_EQ(object->WriteTargetDebugData(0x200, 0, 2, 1, text), S_OK);
  VariantClear(&text);
  text.vt = VT_BSTR;
  text.bstrVal = zo::BstrFromAnsi("12z");
  // One stray character refuses the whole text; the 12 before it is not written, so the log keeps
  // a single entry.
  EXPECT_EQ(object->WriteTargetDebugData(0x200, 0, 2, 1, text), dbgfunc::kNotCarriedOut);
  VariantClear(&text);
  EXPECT_EQ(target.Calls("WriteValues"), std::vector<std::string>{"WriteValues 512 2 1 16"});
}

TEST_F(FxLinkTest, DebugDataReadsFitEveryValue) {
  target.kinds.insert(kTetherCommonTetherCommand);
  struct Case {
    std::vector<DWORD> values;
    VARTYPE type;
    // One value comes back as a plain VT_UI4. Several come back as an array of at least four
    // elements: two values give 4, six values give 6.
    LONG elements;
  } cases[] = {{{7}, VT_UI4, 0}, {{1, 2}, VT_ARRAY | VT_VARIANT, 4}, {{1, 2, 3, 4, 5, 6}, VT_ARRAY | VT_VARIANT, 6}};
  for (const Case& c : cases) {
    target.debugValues = c.values;
    VARIANT values;
    VariantInit(&values);
    EXPECT_EQ(object->ReadTargetDebugData(0x300, static_cast<SHORT>(c.values.size()), 4, 0, &values), S_OK);
    EXPECT_EQ(values.vt, c.type);
    if (values.vt & VT_ARRAY) {
      LONG hi = -1;
      SafeArrayGetUBound(values.parray, 1, &hi);
      EXPECT_EQ(hi + 1, c.elements);
      LONG last = static_cast<LONG>(c.values.size()) - 1;
      VARIANT element;
      VariantInit(&element);
      SafeArrayGetElement(values.parray, &last, &element);
      EXPECT_EQ(element.lVal, static_cast<LONG>(c.values.back()));
      if (c.values.size() == 2) {
        // Elements beyond the values read stay VT_EMPTY; with two values, index 3 is such a
        // filler.
        LONG three = 3;
        VariantClear(&element);
        SafeArrayGetElement(values.parray, &three, &element);
        EXPECT_EQ(element.vt, VT_EMPTY);
      }
    } else {
      EXPECT_EQ(values.ulVal, 7u);
    }
    VariantClear(&values);
  }
}

TEST_F(FxLinkTest, ConnectionFacts) {
  LONG value = 0;
  target.kinds.insert(kTetherMemory);
  EXPECT_EQ(object->Initialize(), S_OK);
  EXPECT_EQ(object->GetConnectionType(2, &value), dbgfunc::kNotCarriedOut);
  // The output is written in spite of the failure code: it was 0 and is now 1.
  EXPECT_EQ(value, 1);
  target.infoValues[0] = 7;
  // The list may mix decimal and hexadecimal: 7 matches "0x7" and gives 4, while the 9 tried next
  // matches nothing and fails.
  manager->SetConfig("TargetType", "OCD", "5, 0x7");
  EXPECT_EQ(object->GetConnectionType(3, &value), S_OK);
  EXPECT_EQ(value, 4);
  target.infoValues[0] = 9;
  EXPECT_EQ(object->GetConnectionType(3, &value), dbgfunc::kNotCarriedOut);
  manager->SetProfile("Connection", "ConnectType", "3");
  manager->SetProfile("Connection", "TargetType2", "PodX");
  // The answer 6 is found by name: the profile's TargetType2 says PodX, and the USBType section
  // maps PodX to 6.
  manager->SetConfig("USBType", "PodX", "6");
  EXPECT_EQ(object->GetConnectionType(4, &value), S_OK);
  EXPECT_EQ(value, 6);
  EXPECT_EQ(object->GetConnectionType(9, &value), dbgfunc::kNotCarriedOut);
}

TEST_F(FxLinkTest, PodSuspendAndResume) {
  VARIANT code, ref, empty;
  VariantInit(&empty);
  code = I4(6);
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  // The event carries a reference to code, so assigning code later changes what the second event
  // delivers without rebuilding ref.
  ref.pvarVal = &code;
  object->OnDebugEvent(0x2400, ref, empty);
  LONG value = 0;
  object->GetConnectionType(5, &value);
  EXPECT_EQ(value, 1);
  code = I4(7);
  object->OnDebugEvent(0x2400, ref, empty);
  object->GetConnectionType(5, &value);
  EXPECT_EQ(value, 0);
  // Suspend (6) and resume (7) together lead to a single SetOption call.
  EXPECT_EQ(target.Calls("SetOption"), std::vector<std::string>{"SetOption 265"});
}

TEST_F(FxLinkTest, MemoryVerifyAndTargetCommands) {
  target.kinds.insert(kTetherMemory);
  EXPECT_EQ(object->SetMemoryVerify(-1), S_OK);
  // -1 is answered with S_OK but sends nothing, whereas 0 is a real setting and goes out.
  EXPECT_TRUE(target.Calls("SetVerify").empty());
  EXPECT_EQ(object->SetMemoryVerify(0), S_OK);
  EXPECT_EQ(target.Calls("SetVerify"), std::vector<std::string>{"SetVerify 0"});
  target.extendedOut["Poke"] = 42;
  VARIANT result = I4(0);
  EXPECT_EQ(object->ExecuteTargetCommand(Str("Poke"), 3, I4(5), &result), S_OK);
  EXPECT_EQ(result.lVal, 42);
  EXPECT_EQ(object->ReservedTarget56(0, 0), dbgfunc::kNotCarriedOut);

  // A by-reference request reaches the target as the block itself, and a
  // negative answer comes back whole.
  unsigned char request[8] = {8, 0, 0x03, 0x04, 0, 0, 0, 0};
  VARIANT block;
  VariantInit(&block);
  block.vt = VT_BYREF;
  block.byref = request;
  target.extendedOut["SimCommand"] = -3;
  EXPECT_EQ(object->ExecuteTargetCommand(Str("SimCommand"), 0, block, &result), S_OK);
  // Comparing addresses proves that the block was not copied on its way to the target.
  EXPECT_EQ(target.extendedData, static_cast<void*>(request));
  EXPECT_EQ(result.lVal, -3);
  // A refused request answers its code even where a reply was stored.
  target.extendedOut["SimCommand"] = 0x1000;
  target.extendedAnswer = -48;
  EXPECT_EQ(object->ExecuteTargetCommand(Str("SimCommand"), 0, block, &result), S_OK);
  EXPECT_EQ(result.lVal, -48);
  target.extendedAnswer = 0;
  EXPECT_EQ(object->ExecuteTargetCommand(Str("SimCommand"), 0, block, &result), S_OK);
  // The stored reply was there all along; it shows again once the target stops refusing.
  EXPECT_EQ(result.lVal, 0x1000);
}

}  // namespace
}  // namespace fxlinktest
