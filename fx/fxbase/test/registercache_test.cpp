// The register cache: current and previous values across executions,
// banks, flag writes, shared per-bank copies and the named program counter.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dbgfunc/commands.h"
#include "fxworld.h"
#include "oleaut/dispkit.h"
#include "register_testing.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "otherfunctions.h"

namespace fxbasetest {
namespace {

// The execution command as a program counter write asks it: the refresh of
// the stopped state answers as scripted.
class PcRefreshCommand : public zc::ComClass<PcRefreshCommand, zo::DispatchImpl<IDispatch, PcRefreshCommand>> {
 public:
  // Goes out as the refresh's result, while the call itself succeeds with S_OK.
  LONG answer = 0;
  // Keeps the modes in call order, so a test can check both the argument and the number of calls.
  std::vector<LONG> asked;
  // Adds the execution command's id to the interfaces the base class knows. The pointer handed out
  // is the IDispatch one, so a caller reaches IsFrameValid by way of the dispatch table below.
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != pilothub::IID_IExecutionCommand) return E_NOINTERFACE;
    // The caller receives a reference of its own and releases it, as COM demands; without this the
    // object could be destroyed while still in use.
    AddRef();
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
  }
  HRESULT IsFrameValid(LONG mode, LONG* result) {
    asked.push_back(mode);
    *result = answer;
    return S_OK;
  }
};

// Found by overload on the unused pointer's type. The table is a local static, so it is built at
// the first call and shared by later ones.
const zo::DispatchTable& DispatchTableOf(PcRefreshCommand*) {
  static const zo::DispatchTable table(
      "IExecutionCommand", pilothub::IID_IExecutionCommand,
      {zo::Method<&PcRefreshCommand::IsFrameValid, VT_I4, VT_I4 | VT_BYREF | zo::kRetval>("IsFrameValid")});
  return table;
}

// Three registers with a gap in their ids: PSW has id 3 but is the third entry, at position 2. Ids
// and positions therefore differ, and a mix-up of the two shows. The flag Z is one bit of PSW at
// shift 3.
class RegisterCacheTest : public RegisterFixture {
 protected:
  void SetUp() override {
    RegisterFixture::SetUp();
    target().AddRegister("R0", 0, 4);
    target().AddRegister("PC", 1, 2);
    target().AddRegister("PSW", 3, 1);
    Set("RegPC0", "PC 16");
    Set("FlagRegNum", 1);
    Set("FlagReg0", "Z PSW 3 1");
    Set("RegPack0", "R0 PC PSW");
    Set("RegDisplayPack0", "R0 PC --- PSW NONE");
  }
  void Run(LONG count) {
    world_->manager->runCount = count;
    reg().RefreshRegisters();
  }
  HRESULT Get(const char* name, LONG& value, LONG bank = -1) {
    return reg().GetRegisterValue(0, bank, CComBSTR(name), &value);
  }
  HRESULT Previous(const char* name, LONG& value, LONG bank = -1) {
    return reg().GetPreviousRegisterValue(0, bank, CComBSTR(name), &value);
  }
  // Tests compare this count before and after a call to tell a cached answer from one that went to
  // the target.
  int Reads() { return target().Count("ReadRegisters"); }
  // Counts the host's change notifications, id 0x2021, since the world was made. The count is
  // never reset, so tests compare it with an earlier one.
  size_t Changes() {
    size_t n = 0;
    for (const auto& note : world_->host->Notifications()) n += note.id == 0x2021;
    return n;
  }
};

TEST_F(RegisterCacheTest, PreviousValuesFollowTheExecutionCount) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  target().RegisterValue(0, 0) = 0x11;
  LONG value = 0;
  ASSERT_EQ(Get("R0", value), S_OK);
  EXPECT_EQ(value, 0x11);
  const int reads = Reads();
  // The lower-case name finds the same cache entry, so names are matched without regard to case.
  ASSERT_EQ(Get("r0", value), S_OK);  // from the cache
  EXPECT_EQ(Reads(), reads);

  target().RegisterValue(0, 0) = 0x22;
  world_->manager->runCount = 2;  // one run, no refresh yet: the count is taken by the refresh
  reg().RefreshRegisters();
  ASSERT_EQ(Get("R0", value), S_OK);
  EXPECT_EQ(value, 0x22);
  ASSERT_EQ(Previous("R0", value), S_OK);
  // The previous value is the one the cache held before the run, 0x11. The target keeps no
  // history, so a register that was never read has no old value to show.
  EXPECT_EQ(value, 0x11);
  EXPECT_EQ(reg().IsRegisterValueChanged(0, -1, CComBSTR("R0")), S_OK);

  // two runs: no previous values until a refresh seeds them
  target().RegisterValue(0, 0) = 0x33;
  // The count goes from 2 to 4. The cached 0x22 dates from two runs ago, so it must not be passed
  // off as the value before the latest run.
  world_->manager->runCount = 4;
  // An empty pack keeps the refresh from reading anything, which leaves the state without previous
  // values visible. The key is read at the refresh, so no new Initialize is needed.
  Set("RegPack0", "");
  reg().RefreshRegisters();
  EXPECT_EQ(Previous("R0", value), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(reg().IsRegisterValueChanged(0, -1, CComBSTR("R0")), S_FALSE);
  // With R0 in the pack the refresh reads 0x33 and uses it for both current and previous, so the
  // register does not count as changed.
  Set("RegPack0", "R0");
  reg().RefreshRegisters();
  ASSERT_EQ(Previous("R0", value), S_OK);
  EXPECT_EQ(value, 0x33);
  EXPECT_EQ(reg().IsRegisterValueChanged(0, -1, CComBSTR("R0")), S_FALSE);
}

TEST_F(RegisterCacheTest, PacksAndRefresh) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  target().RegisterValue(0, 0) = 7;
  target().RegisterValue(0, 1) = 0x1234;
  reg().RefreshRegisters();
  EXPECT_EQ(reg().ReadPack(0), (std::vector<LONG>{0, 1, 3}));
  // The read pack holds register ids, the display pack holds positions in the entry table. PSW is
  // 3 in the first and 2 in the second, and "---" and "NONE" both become -1.
  EXPECT_EQ(reg().DisplayPack(0), (std::vector<LONG>{0, 1, -1, 2, -1}));
  // The three registers are fetched in one request, and reading PC afterwards is answered from
  // what it brought.
  EXPECT_EQ(target().log.back(), "ReadRegisters 0 0 1 3");
  const int reads = Reads();
  LONG value = 0;
  ASSERT_EQ(Get("PC", value), S_OK);
  EXPECT_EQ(value, 0x1234);
  EXPECT_EQ(Reads(), reads);

  // a failing pack read is shown, not answered: the code with no parameter
  target().registerReadAnswer = -5;
  world_->manager->messages.clear();
  EXPECT_EQ(reg().RefreshRegisters(), S_OK);
  ASSERT_EQ(world_->manager->messages.size(), 1u);
  // The target's -5 appears as the last digit of the message code, while the refresh itself
  // answers S_OK.
  EXPECT_EQ(world_->manager->messages[0].code, 0xE1026605u);
  EXPECT_EQ(world_->manager->messages[0].text, "");
}

TEST_F(RegisterCacheTest, FlagWritesTouchOnlyTheirBits) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  // A flag write reads the parent, replaces the flag's bits and writes the parent back. With shift
  // 3 and width 1 the value is cut to one bit: 3 counts as 1 and gives 0x08, while 2 counts as 0
  // and leaves 0xF7 as it was. Writing 0 to 0xFF clears bit 3 alone.
  struct Case {
    LONG before, written, after;
  } cases[] = {{0x00, 1, 0x08}, {0x00, 3, 0x08}, {0xFF, 0, 0xF7}, {0xF7, 2, 0xF7}};
  for (const Case& c : cases) {
    target().RegisterValue(0, 3) = c.before;
    // The test has just changed the parent behind the object's back. With the old PSW still
    // cached, the write would be merged into a stale value.
    reg().ExecuteExtendedFunction(1, CComVariant(), nullptr);  // ClearCache
    EXPECT_EQ(reg().SetRegisterValue(0, -1, CComBSTR("Z"), c.written), S_OK);
    EXPECT_EQ(target().RegisterValue(0, 3), c.after) << c.before << " " << c.written;
    LONG flag = -1;
    ASSERT_EQ(Get("Z", flag), S_OK);
    EXPECT_EQ(flag, (c.after >> 3) & 1);
  }
  // Four writes give four notifications, including the last one, which leaves the register's value
  // unchanged.
  EXPECT_EQ(Changes(), 4u);
}

TEST_F(RegisterCacheTest, WritesAndTheirFailures) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  LONG value = 0;
  // Writing, reading and asking for the previous value each have their own code for a name that
  // has no entry.
  EXPECT_EQ(reg().SetRegisterValue(0, -1, CComBSTR("NONE"), 1), static_cast<HRESULT>(0x80046700));
  EXPECT_EQ(Get("NONE", value), static_cast<HRESULT>(0x80046600));
  EXPECT_EQ(Previous("NONE", value), static_cast<HRESULT>(0x8004FF00));
  target().registerWriteAnswer = -3;
  // Target errors are subtracted from a base code: -3 gives 0x80046703 for a write, and -4 gives
  // 0x80046604 for a read.
  EXPECT_EQ(reg().SetRegisterValue(0, -1, CComBSTR("R0"), 1), static_cast<HRESULT>(0x80046703));
  target().registerWriteAnswer = 0;
  target().registerReadAnswer = -4;
  // The read reaches the target and fails there, which also shows that the refused write left no
  // value of R0 in the cache.
  EXPECT_EQ(Get("R0", value), static_cast<HRESULT>(0x80046604));
  EXPECT_EQ(reg().ReadPCRegister(&value), static_cast<HRESULT>(0x80046604));
  target().registerReadAnswer = 0;

  // a write is cached: the next read does not ask the target
  EXPECT_EQ(reg().SetRegisterValue(0, -1, CComBSTR("R0"), 0x55), S_OK);
  const int reads = Reads();
  ASSERT_EQ(Get("R0", value), S_OK);
  EXPECT_EQ(value, 0x55);
  EXPECT_EQ(Reads(), reads);

  // the program counter's write refreshes the stopped state and does not notify
  const size_t changes = Changes();
  EXPECT_EQ(reg().SetRegisterValue(0, -1, CComBSTR("pc"), 0x200), S_OK);
  EXPECT_EQ(target().RegisterValue(0, 1), 0x200);
  EXPECT_EQ(Changes(), changes);
  ASSERT_EQ(reg().ReadPCRegister(&value), S_OK);
  EXPECT_EQ(value, 0x200);

  // no notification while loading
  world_->manager->loadPending = 1;
  // The write itself is done as usual while a load is pending; just the notification is left out.
  EXPECT_EQ(reg().SetRegisterValue(0, -1, CComBSTR("R0"), 1), S_OK);
  EXPECT_EQ(Changes(), changes);
}

TEST_F(RegisterCacheTest, FieldsWithoutAPlainParentAreRefused) {
  // ORPHAN has no parent at all, and the parent of NESTED is the flag Z, itself a field.
  // Initialize accepts both descriptions, and the refusal comes when a value is asked for or
  // written.
  Set("ExRegNum", 2);
  Set("ExReg0", "ORPHAN NONE 0 8");
  Set("ExReg1", "NESTED Z 0 1");
  ASSERT_EQ(reg().Initialize(), S_OK);
  LONG value = 0;
  for (const char* name : {"ORPHAN", "NESTED"}) {
    EXPECT_EQ(Get(name, value), static_cast<HRESULT>(0x8004FF00)) << name;
    EXPECT_EQ(Previous(name, value), static_cast<HRESULT>(0x8004FF00)) << name;
    EXPECT_EQ(reg().SetRegisterValue(0, -1, CComBSTR(name), 1), static_cast<HRESULT>(0x8004FF00)) << name;
  }
}

// Adds one mode of four banks in which each bank has its own register, SR_B0 to SR_B3 with ids 10
// to 13. "Global" names SR as shared by banks 0 to 3, so the four entries stand for one register.
class RegisterBankTest : public RegisterCacheTest {
 protected:
  void SetUp() override {
    RegisterCacheTest::SetUp();
    for (int b = 0; b < 4; ++b) target().AddRegister(("SR_B" + std::to_string(b)).c_str(), 10 + b, 2);
    target().AddRegister("BANK", 20, 1);
    Set("Mode", 1);
    Set("BankNum0", 4);
    Set("BankNumReg", "BANK");
    Set("BankNumText0", "Bank");
    Set("Absolute", 1);
    Set("AbsoluteKey", "_B");
    Set("Global", "SR:0-3 PC");
  }
};

TEST_F(RegisterBankTest, BankedNamesSharedCopiesAndBankWrites) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  LONG value = 0;
  for (int bank = 0; bank < 4; ++bank)
    for (int b = 0; b < 4; ++b) target().RegisterValue(bank, 10 + b) = b;
  // the banked name is taken when the plain name has no entry
  ASSERT_EQ(Get("SR", value, 2), S_OK);
  EXPECT_EQ(value, 2);
  // All four copies have to be in the cache before the write, or the check below would find
  // nothing to update.
  for (int b = 0; b < 4; ++b) ASSERT_EQ(Get(("SR_B" + std::to_string(b)).c_str(), value), S_OK);

  // a write in bank 1 updates the cached copies of the other banks
  ASSERT_EQ(reg().SetRegisterValue(0, 1, CComBSTR("SR"), 0x77), S_OK);
  const int reads = Reads();
  for (int b = 0; b < 4; ++b) {
    ASSERT_EQ(Get(("SR_B" + std::to_string(b)).c_str(), value), S_OK);
    EXPECT_EQ(value, 0x77) << b;
  }
  // The four values of 0x77 came without a single read, so the write changed the cached copies in
  // place.
  EXPECT_EQ(Reads(), reads);

  // writing the bank-number register empties the cache
  ASSERT_EQ(reg().SetRegisterValue(0, -1, CComBSTR("BANK"), 1), S_OK);
  ASSERT_EQ(Get("SR_B0", value), S_OK);
  EXPECT_GT(Reads(), reads);
}

TEST_F(RegisterBankTest, BankNamesAndSelection) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  CComVariant names;
  ASSERT_EQ(reg().GetBankNameList(0, &names), S_OK);
  ASSERT_EQ(names.vt, VT_ARRAY | VT_BSTR);
  std::vector<std::string> texts;
  // "Current" comes first and the four numbered banks follow, so the list is one longer than the
  // bank count and bank n stands at index n + 1.
  for (LONG i = 0; i < 5; ++i) {
    BSTR text = nullptr;
    ASSERT_EQ(SafeArrayGetElement(names.parray, &i, &text), S_OK);
    texts.push_back(zo::AnsiFromBstr(text));
    // SafeArrayGetElement returns a copy of the string, which the caller has to free.
    SysFreeString(text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Current", "Bank0", "Bank1", "Bank2", "Bank3"}));
  // The output variant must be empty on entry. It still holds the first list here, and refusing it
  // keeps that array from being overwritten and lost.
  EXPECT_EQ(reg().GetBankNameList(0, &names), E_INVALIDARG);  // not empty
  CComVariant none;
  EXPECT_EQ(reg().GetBankNameList(1, &none), S_OK);
  EXPECT_EQ(none.vt, VT_EMPTY);

  EXPECT_TRUE(reg().SelectBank(0, 3));
  // Banks run from 0 to 3, and a refused choice leaves the earlier selection of 3 in force.
  EXPECT_FALSE(reg().SelectBank(0, 4));
  EXPECT_EQ(reg().Set(0).selectedBank, 3);
  EXPECT_TRUE(reg().SelectBank(1, -1));  // no bank-number register: bank 0
  EXPECT_EQ(reg().Set(1).selectedBank, 0);
}

}  // namespace
}  // namespace fxbasetest

namespace fxbasetest {
namespace {

TEST_F(RegisterCacheTest, LoadingMovesCurrentValuesToPrevious) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  target().RegisterValue(0, 0) = 5;
  LONG value = 0;
  ASSERT_EQ(Get("R0", value), S_OK);
  target().RegisterValue(0, 0) = 6;
  // The execution count is untouched here; the load itself makes the cached 5 the previous value
  // and then reads the pack, which brings 6.
  ASSERT_EQ(reg().LoadRegisters(0, 0), S_OK);
  EXPECT_EQ(target().log.back(), "ReadRegisters 0 0 1 3");
  ASSERT_EQ(Get("R0", value), S_OK);
  EXPECT_EQ(value, 6);
  ASSERT_EQ(Previous("R0", value), S_OK);
  EXPECT_EQ(value, 5);

  target().registerReadAnswer = -7;
  EXPECT_EQ(reg().LoadRegisters(0, 0), static_cast<HRESULT>(0x80046607));
}

TEST_F(RegisterCacheTest, LoadingWithAPackNamingNoRegisterIsRefused) {
  // One unknown name spoils the whole pack: R0 is valid, yet the load is refused and the read pack
  // is empty instead of holding just R0.
  Set("RegPack0", "R0 NOPE");
  ASSERT_EQ(reg().Initialize(), S_OK);
  EXPECT_EQ(reg().LoadRegisters(0, 0), static_cast<HRESULT>(0x8004FF00));
  EXPECT_TRUE(reg().ReadPack(0).empty());
}

// A program counter write answers what the execution command's refresh
// answers (asked with 1), whatever it is, and never notifies a change.
TEST_F(RegisterCacheTest, AProgramCounterWriteAnswersTheExecutionCommandsRefresh) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  auto execution = zc::MakeObject<PcRefreshCommand>();
  world_->manager->executionCommand = zc::ComPtr<IUnknown>(static_cast<IDispatch*>(execution.Get()));
  const size_t changes = Changes();
  // Success, S_FALSE and a failure code all pass through unchanged. The target holds 0x300 in each
  // case, so a failure code here does not mean that the write was not made.
  for (LONG answer : {LONG{0}, LONG{1}, static_cast<LONG>(0x80046200)}) {
    execution->answer = answer;
    EXPECT_EQ(reg().SetRegisterValue(0, -1, CComBSTR("PC"), 0x300), static_cast<HRESULT>(answer));
    EXPECT_EQ(target().RegisterValue(0, 1), 0x300);
  }
  // One refresh for each write, asked with mode 1.
  EXPECT_EQ(execution->asked, (std::vector<LONG>{1, 1, 1}));
  execution->answer = 0;
  EXPECT_EQ(reg().SetPCRegister(0x304), S_OK);
  EXPECT_EQ(Changes(), changes);
  // Gives up the manager's reference before the test's own pointer goes out of scope.
  world_->manager->executionCommand = nullptr;
}

}  // namespace
}  // namespace fxbasetest
