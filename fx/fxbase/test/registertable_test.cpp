// The register object's table: initialisation from the target's records
// and the "Register" section, flag and sub-register entries, the widened
// program counter, extended functions and the end.
#include <gtest/gtest.h>

#include <memory>

#include "fxworld.h"
#include "register_testing.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "otherfunctions.h"
#include "tetherif/records.h"

namespace fxbasetest {
namespace {

// Builds the register object's entry table from the target's records and the "Register" section
// and checks what it holds. Plain registers come first, in the order of the records, and flags,
// sub-registers and FPU registers follow as fields that point to a parent entry. Settings have to
// be written before Initialize, which fills the table and the shared register records; Terminate
// or a failed Initialize empties them again.
class RegisterTableTest : public RegisterFixture {
 protected:
  void SetUp() override {
    RegisterFixture::SetUp();
    target().AddRegister("R0", 0, 4);
    target().AddRegister("PC", 1, 2);
    target().AddRegister("SP", 2, 2);
    target().AddRegister("PSW", 3, 1);
    Set("RegPC0", "PC 16");
    Set("RegSP0", "SP 0x10");
  }
  // A missing name marks the test as failed but still returns a reference, to an empty static
  // entry, so the checks that follow do not index the table with -1.
  const fxbase::CRegisterEntry& EntryOf(const std::string& name) {
    const LONG position = reg().FindEntry(name);
    EXPECT_GE(position, 0) << name;
    static const fxbase::CRegisterEntry none;
    return position < 0 ? none : reg().Entries()[position];
  }
};

TEST_F(RegisterTableTest, PlainEntriesFollowTheTargetRecords) {
  Set("RegFP0", "R0");
  ASSERT_EQ(reg().Initialize(), S_OK);
  ASSERT_EQ(reg().Entries().size(), 4u);
  for (LONG i = 0; i < 4; ++i) {
    // A plain entry is its own parent, which is how a field's parent can be told from another
    // field.
    EXPECT_EQ(reg().Entries()[i].parent, i);
    EXPECT_EQ(reg().Entries()[i].width, target().registerTable[i].size * 8);
    EXPECT_FALSE(reg().Entries()[i].subRegister);
  }
  EXPECT_EQ(reg().FindEntry("psw"), 3);
  // The registers take 4 + 2 + 2 + 1 = 9 bytes, and the image is four bytes longer than that.
  EXPECT_EQ(reg().ImageSize(), 4 + 2 + 2 + 1 + 4);
  EXPECT_EQ(reg().ProgramCounter().name, "PC");
  EXPECT_EQ(reg().ProgramCounter().width, 16);
  // The width item may be hexadecimal: "0x10" gives 16 here, just as the plain "16" does for the
  // program counter.
  EXPECT_EQ(reg().StackPointer().width, 16);
  EXPECT_EQ(reg().FramePointer().name, "R0");
  EXPECT_EQ(reg().FramePointer().width, 0);  // no width item
}

// The register-information selector ("reginfo" of the target definition, or
// 3 for a processor with an FPU) goes to the debug unit as command 1 with
// one byte; without either, or without the command set, nothing is sent.
TEST_F(RegisterTableTest, TheRegisterInformationSelectorGoesToTheDebugUnit) {
  // One byte is sent, so 0x112 goes out as its low byte 0x12, which is 18. In the second row the
  // definition's 7 wins over the 3 for an FPU, and in the last row a selector exists but the
  // command set does not.
  const struct {
    const char* reginfo;
    int fpu;
    bool commandSet;
    const char* sent;
  } cases[] = {
      {"0x112", 0, true, "SetCommonParameter 1 1 18"},
      {"7", 1, true, "SetCommonParameter 1 1 7"},
      {nullptr, 1, true, "SetCommonParameter 1 1 3"},
      {nullptr, 0, true, nullptr},
      {"5", 0, false, nullptr},
  };
  for (const auto& c : cases) {
    // The rows share one world, so what an earlier row defined has to be removed, or the rows
    // without a selector would inherit it.
    world_->manager->defineValues.erase("reginfo");
    if (c.reginfo) world_->manager->defineValues["reginfo"] = c.reginfo;
    target().kinds.insert(kTetherProgram);
    target().definition.fpu = c.fpu;
    if (c.commandSet)
      target().kinds.insert(kTetherCommonTetherCommand);
    else
      target().kinds.erase(kTetherCommonTetherCommand);
    target().log.clear();
    EXPECT_EQ(reg().Initialize(), S_OK) << (c.reginfo ? c.reginfo : "none");
    std::vector<std::string> sent;
    for (const std::string& line : target().log)
      if (line.rfind("SetCommonParameter", 0) == 0) sent.push_back(line);
    EXPECT_EQ(sent, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{})
        << (c.reginfo ? c.reginfo : "none") << " fpu " << c.fpu;
    // Ends the object so that the next row's Initialize does its work anew.
    reg().Terminate();
  }
}

TEST_F(RegisterTableTest, FailedInitialisationLeavesTheObjectEmpty) {
  // no program counter for mode 0
  Set("RegPC0", "");
  // Every mode needs its program counter, so an empty description stops the initialisation. The
  // shared records must be emptied along with the entries, since other code can reach them without
  // the register object.
  EXPECT_EQ(reg().Initialize(), static_cast<HRESULT>(0x80046600));
  EXPECT_TRUE(reg().Entries().empty());
  EXPECT_EQ(reg().ImageSize(), 0);
  EXPECT_EQ(fxbase::SharedRegisterInfo().registers.GetSize(), 0);

  // the target's register information refused
  Set("RegPC0", "PC 16");
  target().registerInfoAnswer = -5;
  // The target's -5 is carried in the last digit of the code, in the same way as for failed reads.
  EXPECT_EQ(reg().Initialize(), static_cast<HRESULT>(0x80046605));
  EXPECT_TRUE(reg().Entries().empty());

  // a flag naming no register
  target().registerInfoAnswer = 0;
  Set("FlagRegNum", 1);
  // An unknown parent name fails the whole initialisation, unlike the word NONE, which the next
  // test shows to be accepted.
  Set("FlagReg0", "Z NOPE 0 1");
  EXPECT_EQ(reg().Initialize(), static_cast<HRESULT>(0x80046600));
  EXPECT_TRUE(reg().Entries().empty());

  // a later Initialize starts afresh
  Set("FlagReg0", "Z PSW 0 1");
  EXPECT_EQ(reg().Initialize(), S_OK);
  // Four plain entries and the flag; nothing remains from the three failed attempts.
  EXPECT_EQ(reg().Entries().size(), 5u);
}

TEST_F(RegisterTableTest, FlagAndSubRegisterEntries) {
  Set("FlagRegNum", 3);
  Set("FlagReg0", "Z psw 3 1");
  Set("FlagReg1", "C PSW");  // too few items: skipped
  Set("FlagReg2", "NIB PSW 0x4 4");
  Set("ExRegNum", 2);
  Set("ExReg0", "LOW R0 0 16");
  Set("ExReg1", "ORPHAN NONE 0 8");
  ASSERT_EQ(reg().Initialize(), S_OK);
  // Four plain registers, the flags Z and NIB, and two sub-registers. The skipped description
  // leaves no empty entry behind, so later positions move up by one.
  ASSERT_EQ(reg().Entries().size(), 8u);
  const auto& z = EntryOf("Z");
  // The parent is a position in the entry table, found without regard to case.
  EXPECT_EQ(z.parent, 3);
  EXPECT_EQ(z.shift, 3);
  EXPECT_EQ(z.width, 1);
  EXPECT_TRUE(z.subRegister && z.flagRegister);
  EXPECT_EQ(EntryOf("NIB").shift, 4);
  const auto& low = EntryOf("LOW");
  EXPECT_EQ(low.parent, 0);
  EXPECT_TRUE(low.subRegister);
  EXPECT_FALSE(low.flagRegister);
  // NONE is kept as a field with parent -1, so code that follows the parent has to test for it
  // first.
  EXPECT_EQ(EntryOf("ORPHAN").parent, -1);
  // A field has no record of the target behind it, so callers must expect null here.
  EXPECT_EQ(reg().Record(reg().FindEntry("LOW")), nullptr);
}

TEST_F(RegisterTableTest, SubRegisterTemplatesCoverEveryExtendedBank) {
  for (int b = 0; b < 4; ++b) target().AddRegister(("SR" + std::to_string(b)).c_str(), 10 + b, 4);
  Set("ExMode", 1);
  Set("ExBankNum0", 4);
  Set("ExRegNum", 2);
  // The number goes into both names at once, so bank 2 gives C2 with parent SR2. With "ExBankNum0"
  // at 4 the numbers run from 0 to 3, and C4 does not exist.
  Set("ExReg0", "C%d SR%d 0 1");
  Set("ExReg1", "P%%d SR0 0 1");  // "%" other than "%d" stays literal
  ASSERT_EQ(reg().Initialize(), S_OK);
  for (int b = 0; b < 4; ++b) {
    const auto& c = EntryOf("C" + std::to_string(b));
    EXPECT_EQ(c.parent, reg().FindEntry("SR" + std::to_string(b)));
    EXPECT_EQ(c.width, 1);
    EXPECT_EQ(c.shift, 0);
  }
  // In "P%%d" the first "%" is kept and the "%d" after it is replaced, which gives "P%0" for bank
  // 0. This differs from printf, where "%%" would become a single "%" and the "d" would stay.
  EXPECT_GE(reg().FindEntry("P%0"), 0);
  EXPECT_EQ(reg().FindEntry("C4"), -1);
}

TEST_F(RegisterTableTest, FpuDescriptionsGiveFloatEntriesByTheirFirstLetter) {
  Set("Fpu", 1);
  Set("ExMode", 1);
  Set("FPURegNum", 3);
  Set("FPUReg0", "F0 R0 0 32");
  Set("FPUReg1", "fs R0 0 32");
  Set("FPUReg2", "G0 R0 0 32");
  CComVariant isFpu;
  ASSERT_EQ(reg().Initialize(), S_OK);
  // An F in either case makes a float entry. G0 has the same parent and the same 32 bits, so the
  // name alone decides.
  EXPECT_TRUE(EntryOf("F0").floatValue);
  EXPECT_TRUE(EntryOf("fs").floatValue);
  EXPECT_FALSE(EntryOf("G0").floatValue);
  EXPECT_EQ(reg().HasExtendedSet(&isFpu), S_OK);
  EXPECT_EQ(isFpu.vt, VT_I2);
  // The answer comes twice, as the variant's 1 or 0 and as S_OK or S_FALSE. The second call
  // overwrites the variant left by the first.
  EXPECT_EQ(isFpu.iVal, 1);

  // without Fpu the FPU descriptions are not read
  reg().Terminate();
  Set("Fpu", 0);
  Set("ExMode", 0);
  ASSERT_EQ(reg().Initialize(), S_OK);
  EXPECT_EQ(reg().FindEntry("F0"), -1);
  EXPECT_EQ(reg().HasExtendedSet(&isFpu), S_FALSE);
  EXPECT_EQ(isFpu.vt, VT_I2);
  EXPECT_EQ(isFpu.iVal, 0);
}

TEST_F(RegisterTableTest, TargetSettingWidensTheProgramCounterOnce) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  const auto& records = fxbase::SharedRegisterInfo().registers;
  // The shared array stores plain pointers, so the record type has to be given back by the cast.
  auto rec = [&](int i) { return static_cast<const CTetherReg*>(records[i]); };
  CComVariant empty;
  // A setting of 64 needs no more than the 16 bits already there, so nothing moves and no record
  // is marked as widened.
  EXPECT_EQ(reg().OnDebugEvent(0x2405, CComVariant(static_cast<SHORT>(64)), empty), S_OK);
  EXPECT_EQ(reg().ProgramCounter().width, 16);
  EXPECT_EQ(rec(1)->size, 2);
  EXPECT_EQ(reg().WidenedRecord(), -1);

  EXPECT_EQ(reg().OnDebugEvent(0x2405, CComVariant(static_cast<SHORT>(65)), empty), S_OK);
  // 17 bits need three bytes, so PC's record grows from 2 to 3. The records after it move up by
  // one, SP from 6 to 7 and PSW from 8 to 9, while R0 in front stays at 0.
  EXPECT_EQ(reg().ProgramCounter().width, 17);
  EXPECT_EQ(reg().Entries()[1].width, 17);
  EXPECT_EQ(rec(1)->size, 3);
  EXPECT_EQ(reg().WidenedRecord(), 1);
  EXPECT_EQ(rec(0)->offset, 0);
  EXPECT_EQ(rec(1)->offset, 4);
  EXPECT_EQ(rec(2)->offset, 7);
  EXPECT_EQ(rec(3)->offset, 9);

  // a repeat moves nothing further
  reg().OnDebugEvent(0x2405, CComVariant(static_cast<SHORT>(65)), empty);
  EXPECT_EQ(rec(2)->offset, 7);
  EXPECT_EQ(rec(1)->size, 3);
}

TEST_F(RegisterTableTest, ExtendedFunctions) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  LONG id = -1;
  // Names are matched without regard to case. An unknown name and an unknown number share the code
  // 0x8004FE00.
  EXPECT_EQ(reg().GetExtendedFunctionID(CComBSTR("clearcache"), &id), S_OK);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(reg().GetExtendedFunctionID(CComBSTR("GETPRIDREGISTER"), &id), S_OK);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(reg().GetExtendedFunctionID(CComBSTR("Other"), &id), static_cast<HRESULT>(0x8004FE00));
  CComVariant in, out;
  EXPECT_EQ(reg().ExecuteExtendedFunction(1, in, &out), S_OK);
  EXPECT_EQ(reg().ExecuteExtendedFunction(2, in, &out), static_cast<HRESULT>(0x8004FE00));
  EXPECT_EQ(reg().SaveProfile(), S_OK);
  EXPECT_EQ(reg().LoadProfile(), S_OK);
}

TEST_F(RegisterTableTest, ModesBanksAndGlobalNames) {
  target().AddRegister("MODE", 20, 1);
  target().AddRegister("BANK", 21, 1);
  Set("Mode", 2);
  Set("BankNum0", 2);
  Set("BankNum1", 8);
  Set("ModeNumReg", "MODE");
  Set("BankNumReg", "bank");
  Set("Absolute", 1);
  Set("AbsoluteKey", "_B");
  Set("Global", "PC, SP\tR0:0-3");
  // The mode register has to hold 1 before the mode is asked for, because the current mode is read
  // from the target.
  target().RegisterValue(-1, 20) = 1;
  ASSERT_EQ(reg().Initialize(), S_OK);
  // "BankNumReg" belongs to the normal set; the extended set has no such key here and keeps -1.
  EXPECT_EQ(reg().Set(0).bankRegisterId, 21);
  EXPECT_EQ(reg().Set(1).bankRegisterId, -1);
  EXPECT_TRUE(reg().Absolute());
  EXPECT_EQ(reg().AbsoluteKey(), "_B");
  // Commas, spaces and tabs all separate names, and a bank range such as ":0-3" stays part of its
  // name.
  EXPECT_EQ(reg().GlobalNames(), (std::vector<std::string>{"PC", "SP", "R0:0-3"}));
  EXPECT_EQ(reg().IsBankNameEmpty(0), S_OK);
  EXPECT_EQ(reg().IsBankNameEmpty(1), S_FALSE);
  SHORT banks = -1;
  EXPECT_EQ(reg().GetBankCount(0, &banks), S_OK);
  // The argument picks the register set and not the mode. The current mode is 1, so the count
  // comes from "BankNum1", which is 8, and not from "BankNum0".
  EXPECT_EQ(banks, 8);
  SHORT mode = -1;
  EXPECT_EQ(reg().GetCurrentMode(&mode), S_OK);
  EXPECT_EQ(mode, 1);
  // The extended set was not configured, so the count is written as 0 with S_FALSE and the old 8
  // does not linger in the output.
  EXPECT_EQ(reg().GetBankCount(1, &banks), S_FALSE);
  EXPECT_EQ(banks, 0);
}

}  // namespace
}  // namespace fxbasetest
