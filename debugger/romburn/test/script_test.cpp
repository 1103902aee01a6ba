// The script object "FlashMemory": the internal flash area, the block
// checks, the file check and the script messages.
#include "burn_fixture.h"
#include "oleaut/safearray.h"

namespace burntest {
namespace {

// Connects with the on-chip area of three blocks, named 0 to 2, of which block 1 is marked "P".
// The tests call the script object directly and read its messages by code.
class FlashScript : public BurnTest {
 protected:
  void SetUp() override {
    BurnTest::SetUp();
    OnChipArea();
    ASSERT_TRUE(Connect());
  }
  // A script's array: a VARIANT by reference holding VARIANT numbers.
  struct ScriptArray {
    CComVariant held;
    VARIANT ref;
    // held owns the array and frees it; ref just points at held within the same object. The object
    // therefore has to stay in place and outlive the call that uses ref.
    explicit ScriptArray(std::initializer_list<LONG> numbers) {
      SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(numbers.size()));
      LONG i = 0;
      for (LONG n : numbers) {
        CComVariant v(n);
        // The element is copied into the array, so v may be destroyed at the end of each round.
        SafeArrayPutElement(array, &i, &v);
        ++i;
      }
      held.vt = VT_ARRAY | VT_VARIANT;
      held.parray = array;
      ref.vt = VT_BYREF | VT_VARIANT;
      ref.pvarVal = &held;
    }
  };
};

TEST_F(FlashScript, EraseWithoutBlocksErasesTheWholeInternalArea) {
  // Areas before the internal one: disabled, or not on-chip flash.
  debugger->areas = {{7, "0x0", "0x100", "ifrom", 0}, {8, "0x8000", "0x100", "ram"}, {1, "0x0", "0x3000", "IFROMD"}};
  // The first area is disabled by its fifth field and the second is RAM, so the search passes both
  // and takes area 1. Its kind "IFROMD" in capitals also counts as internal flash.
  EXPECT_EQ(S_OK, Flash()->Erase(Missing(), Missing()));
  EXPECT_EQ(std::vector<std::string>({"EraseFlashBlocks 1 -1 empty"}), debugger->Operations());
  EXPECT_TRUE(script.messages.empty());
}

// The limits come from the block names, here 0 to 2. So 2 is taken, while 3 and -1 are refused
// with 0x4119A001 before anything is sent.
TEST_F(FlashScript, BlockNumbersMustLieInTheRangeTheBlockNamesSpan) {
  struct Case {
    std::vector<LONG> blocks;
    bool taken;
  };
  for (const Case& c : {Case{{3}, false}, Case{{2}, true}, Case{{0, 1}, true}, Case{{-1}, false}}) {
    debugger->calls.clear();
    script.messages.clear();
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(c.blocks.size()));
    for (LONG i = 0; i < static_cast<LONG>(c.blocks.size()); ++i) {
      LONG n = c.blocks[static_cast<std::size_t>(i)];
      SafeArrayPutElement(array, &i, &n);
    }
    CComVariant blocks;
    // From here on the variant owns the array and releases it at the end of the round.
    blocks.vt = VT_ARRAY | VT_I4;
    blocks.parray = array;
    const HRESULT hr = Flash()->Erase(blocks, Missing());
    if (c.taken) {
      EXPECT_EQ(S_OK, hr);
      ASSERT_EQ(1u, debugger->Operations().size());
      EXPECT_EQ("EraseFlashBlocks 1 " + Describe(blocks) + " empty", debugger->Operations()[0]);
    } else {
      EXPECT_EQ(E_FAIL, hr);
      EXPECT_TRUE(debugger->Operations().empty());
      ASSERT_EQ(std::vector<ULONG>({0x4119A001}), script.Codes());
      EXPECT_EQ(romburn::Text(17639), script.messages[0].text);
    }
  }
  // A script's array, by reference, and a number given as text.
  debugger->calls.clear();
  ScriptArray list({1, 2});
  // The recorded fields are area, blocks, 1 for protect or 0 for unprotect, and an option.
  // Unprotect carries "i2:0" there, while Protect leaves it empty.
  EXPECT_EQ(S_OK, Flash()->Protect(list.ref, Missing()));
  EXPECT_EQ(S_OK, Flash()->Unprotect(CComVariant("1"), Missing()));
  EXPECT_EQ(std::vector<std::string>({"ProtectFlash 1 [1,2] 1 empty", "ProtectFlash 1 [1] 0 i2:0"}),
            debugger->Operations());
  // A block name that is not wholly a number fails the check.
  debugger->blocks[1][1].name = "1a";
  script.messages.clear();
  // Block 0 itself is well named, but the range is built from the names of the whole list, so one
  // bad name fails every number.
  EXPECT_EQ(E_FAIL, Flash()->Erase(CComVariant(LONG{0}), Missing()));
  EXPECT_EQ(std::vector<ULONG>({0x4119A001}), script.Codes());
}

// The area argument has to be left out, even if it names the internal area. Having no internal
// area at all gives the same code, 0x4100A001.
TEST_F(FlashScript, AGivenAreaOrNoInternalAreaIsAnInvalidArgument) {
  EXPECT_EQ(E_FAIL, Flash()->Erase(Missing(), CComVariant(LONG{1})));
  EXPECT_EQ(E_FAIL, Flash()->ListBlocks(CComVariant(LONG{1})));
  debugger->areas = {{2, "0x400000", "0x10000", "ufrom"}};
  EXPECT_EQ(E_FAIL, Flash()->Erase(Missing(), Missing()));
  EXPECT_EQ(std::vector<ULONG>({0x4100A001, 0x4100A001, 0x4100A001}), script.Codes());
  EXPECT_TRUE(debugger->Operations().empty());
}

// The low 16 bits of the failure are kept and put under 0x4119: 0x80041234 becomes 0x41191234. The
// script itself just gets E_FAIL.
TEST_F(FlashScript, AFailedCallIsReportedWithTheLowBitsOfItsResult) {
  debugger->answer = static_cast<HRESULT>(0x80041234);
  EXPECT_EQ(E_FAIL, Flash()->Erase(Missing(), Missing()));
  ASSERT_EQ(std::vector<ULONG>({0x41191234}), script.Codes());
  EXPECT_EQ(romburn::Text(11363), script.messages[0].text);
  // A failing block-list query: the failed call, then the block message.
  script.messages.clear();
  debugger->blockListAnswer = static_cast<HRESULT>(0x80045555);
  EXPECT_EQ(E_FAIL, Flash()->Erase(CComVariant(LONG{1}), Missing()));
  // The order counts: the cause comes first, then the block message, because a range that could
  // not be read is treated as a failed block check.
  EXPECT_EQ(std::vector<ULONG>({0x41195555, 0x4119A001}), script.Codes());
}

TEST_F(FlashScript, WriteTakesHexAndSRecordNamesAsFullPathsOnly) {
  zt::AnswerMessageBoxes({});
  struct Case {
    const char* file;
    const char* passed;  // nullptr: refused
  };
  // The known extension may stand anywhere in the file name and in either case, so "a.h20.bak" is
  // taken. In "out.s32\prog.mot" it belongs to a folder, and the file is refused.
  const Case cases[] = {
      {"prog.mot", nullptr},
      {"prog.hex", nullptr},
      {"a.H20", "\"C:\\work\\a.H20\""},
      {"a.h20.bak", "\"C:\\work\\a.h20.bak\""},
      // Only the file name counts, not its folders.
      {"out.s32\\prog.mot", nullptr},
      {"d\\prog.s24", "\"C:\\work\\d\\prog.s24\""},
  };
  for (const Case& c : cases) {
    debugger->calls.clear();
    script.messages.clear();
    // Calls and messages were cleared at the top of the round, so the comparisons below see this
    // one file.
    const HRESULT hr = Flash()->Write(CComVariant(c.file), Missing(), Missing());
    if (!c.passed) {
      EXPECT_EQ(E_FAIL, hr) << c.file;
      EXPECT_EQ(std::vector<ULONG>({0x4100A001}), script.Codes()) << c.file;
      EXPECT_TRUE(debugger->Operations().empty()) << c.file;
    } else {
      EXPECT_EQ(S_OK, hr) << c.file;
      EXPECT_EQ(std::vector<std::string>({std::string("WriteFlash ") + c.passed + " 1 empty"}), debugger->Operations())
          << c.file;
    }
  }
  // No file: the debugger's loaded program.
  debugger->calls.clear();
  EXPECT_EQ(S_OK, Flash()->Write(Missing(), Missing(), Missing()));
  EXPECT_EQ(std::vector<std::string>({"WriteFlash null 1 empty"}), debugger->Operations());
}

// The compare's answer steers the write: S_OK means the contents agree and nothing is written,
// S_FALSE means they differ and the write follows. A compare argument that is not a number is
// refused.
TEST_F(FlashScript, WriteWithCompareWritesOnlyWhenTheFlashDiffers) {
  EXPECT_EQ(S_OK, Flash()->Write(Missing(), CComVariant(LONG{1}), Missing()));
  EXPECT_EQ(std::vector<std::string>({"CompareFlash null 1 empty"}), debugger->Operations());
  debugger->calls.clear();
  debugger->verifyAnswer = S_FALSE;
  EXPECT_EQ(S_OK, Flash()->Write(Missing(), CComVariant(LONG{1}), Missing()));
  EXPECT_EQ(std::vector<std::string>({"CompareFlash null 1 empty", "WriteFlash null 1 empty"}), debugger->Operations());
  EXPECT_EQ(E_FAIL, Flash()->Write(Missing(), CComVariant("one"), Missing()));
  EXPECT_EQ(std::vector<ULONG>({0x4100A001}), script.Codes());
}

TEST_F(FlashScript, ListBlocksWritesOneLineABlockThenTheSecondaryBlocks) {
  // The fifth field holds the block's marks. The value 3 prints as "BP" and its absence prints no
  // letters.
  debugger->secondary[1] = {{0, "", "0x8000", "0x80FF", 3}};
  EXPECT_EQ(S_OK, Flash()->ListBlocks(Missing()));
  EXPECT_EQ(std::vector<std::string>(
                {"( 0) 0x0000 0x0FFF ", "( 1) 0x1000 0x1FFF P", "( 2) 0x2000 0x2FFF ", "( 0) 0x8000 0x80FF BP"}),
            script.output);
  // The block-list query is the first recorded call, ahead of the printing.
  EXPECT_EQ("GetFlashBlockList 1 1 empty", debugger->calls[0]);
  // An area without a block list writes nothing.
  script.output.clear();
  debugger->blocks.clear();
  EXPECT_EQ(S_OK, Flash()->ListBlocks(Missing()));
  EXPECT_TRUE(script.output.empty());
}

// Two conditions are checked in turn: blocks must be given, else 0x4119A001, and the flash must
// offer the function, else 0x4119A002.
TEST_F(FlashScript, TheSingleBlockLockNeedsItsBlocksAndTheFlashsOffer) {
  EXPECT_EQ(E_FAIL, Flash()->SecurityLockBlock(Missing(), Missing()));
  // 0x3FF sets the ten bits below 0x400 and is still refused, while 0x400 alone is enough. So that
  // single bit decides.
  debugger->flags = 0x3FF;
  EXPECT_EQ(E_FAIL, Flash()->SecurityLockBlock(CComVariant(LONG{1}), Missing()));
  EXPECT_EQ(std::vector<ULONG>({0x4119A001, 0x4119A002}), script.Codes());
  EXPECT_EQ(romburn::Text(17640), script.messages[1].text);
  debugger->flags = 0x400;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(S_OK, Flash()->SecurityLockBlock(CComVariant(LONG{1}), Missing()));
  EXPECT_EQ(std::vector<std::string>({"SecurityLockFlash 1 [1]"}), debugger->Operations());
}

// Without a secondary list even index 0 is refused. With two entries 1 is taken and 2 is not. The
// option "i2:2" marks the secondary blocks, where the main ones have "i2:0".
TEST_F(FlashScript, SecondaryBlocksAreIndicesIntoTheSecondaryList) {
  EXPECT_EQ(E_FAIL, Flash()->ProtectSecondary(CComVariant(LONG{0}), Missing()));
  debugger->secondary[1] = {{0, "", "0x8000", "0x80FF"}, {1, "", "0x8100", "0x81FF"}};
  EXPECT_EQ(S_OK, Flash()->UnprotectSecondary(CComVariant(LONG{1}), Missing()));
  EXPECT_EQ(E_FAIL, Flash()->ProtectSecondary(CComVariant(LONG{2}), Missing()));
  EXPECT_EQ(std::vector<std::string>({"ProtectFlash 1 [1] 0 i2:2"}), debugger->Operations());
  EXPECT_EQ(std::vector<ULONG>({0x4119A001, 0x4119A001}), script.Codes());
}

}  // namespace
}  // namespace burntest
