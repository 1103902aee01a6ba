// External flash devices: the script object "ExternalFlashMemory" with its
// device check, and the "ExternalFlashROM" entries of the profile.
#include "burn_fixture.h"

namespace burntest {
namespace {

// Offers one on-chip area and one external area of 0x10000 bytes in two blocks of 0x8000. "dev"
// fits the external area and "small" does not, so a test can vary one argument at a time.
class ExternalFlash : public BurnTest {
 protected:
  void SetUp() override {
    BurnTest::SetUp();
    debugger->areas = {{1, "0x0", "0x3000", "ifrom"}, {2, "0x400000", "0x10000", "ufrom"}};
    debugger->blocks[2] = {{0, "", "0x400000", "0x407FFF"}, {1, "", "0x408000", "0x40FFFF"}};
    // The mask decides which widths pass: 16 bits needs kind 2 and 32 bits kind 4, both offered
    // here. A width of 8 is a known width that this device lacks.
    debugger->AddDevice("dev", 0x10000, 0x2 | 0x4);
    debugger->AddDevice("small", 0x8000, 0x2);
    ASSERT_TRUE(Connect());
  }
  // Puts the arguments that vary first. The script method itself takes blocks, address, name,
  // width and a last argument, which is left missing here.
  HRESULT Erase(const VARIANT& blocks, const VARIANT& width, const char* name = "dev",
                const VARIANT& address = CComVariant("0x400000")) {
    return External()->Erase(blocks, address, CComVariant(name), width, Missing());
  }
};

// The address 0x400000 selects area 2, and missing blocks become -1, the whole area. Width 16 is
// passed on as "[dev,2]", width 32 as "[dev,4]".
TEST_F(ExternalFlash, EraseFindsTheAreaByItsAddressAndPassesTheDevice) {
  EXPECT_EQ(S_OK, Erase(Missing(), CComVariant(LONG{16})));
  EXPECT_EQ(std::vector<std::string>({"EraseFlashBlocks 2 -1 [dev,2]"}), debugger->Operations());
  EXPECT_TRUE(script.messages.empty());
  // Blocks are indices of the device's block list.
  debugger->calls.clear();
  // Given blocks are checked against the device's list first, so a query precedes the erase. That
  // is why calls is compared here and not Operations, which leaves queries out.
  EXPECT_EQ(S_OK, Erase(CComVariant(LONG{1}), CComVariant(LONG{32})));
  EXPECT_EQ(std::vector<std::string>({"GetFlashBlockList 2 0 [dev,4]", "EraseFlashBlocks 2 [1] [dev,4]"}),
            debugger->calls);
  // The list has indices 0 and 1, so 2 is the first one refused.
  EXPECT_EQ(E_FAIL, Erase(CComVariant(LONG{2}), CComVariant(LONG{32})));
  EXPECT_EQ(std::vector<ULONG>({0x4119A001}), script.Codes());
}

// Each case breaks one condition and expects the code for it: A003 for the address, A004 for the
// size, A005 for the name, A006 for the width. Device names are compared with case, so "DEV" is
// not found.
TEST_F(ExternalFlash, TheDeviceCheckNamesWhatIsWrong) {
  struct Case {
    const char* what;
    const char* address;  // nullptr: the number 0
    const char* name;
    LONG width;
    ULONG code;
  };
  const Case cases[] = {
      {"no area there", "0x500000", "dev", 16, 0x4119A003},  {"the on-chip area", nullptr, "dev", 16, 0x4119A003},
      {"width 24", "0x400000", "dev", 24, 0x4119A006},       {"no such device", "0x400000", "other", 16, 0x4119A005},
      {"case differs", "0x400000", "DEV", 16, 0x4119A005},   {"kind not offered", "0x400000", "dev", 8, 0x4119A006},
      {"size differs", "0x400000", "small", 16, 0x4119A004},
  };
  for (const Case& c : cases) {
    script.messages.clear();
    // The number 0 does find an area, the on-chip one at 0x0. It is refused with the same code as
    // an address where no area lies.
    const CComVariant address = c.address ? CComVariant(c.address) : CComVariant(LONG{0});
    EXPECT_EQ(E_FAIL, Erase(Missing(), CComVariant(c.width), c.name, address)) << c.what;
    EXPECT_EQ(std::vector<ULONG>({c.code}), script.Codes()) << c.what;
  }
  // Three further calls with badly typed or missing arguments, whose messages are left to pile up
  // and are compared in order below: a number as the name, no address, and a value for the last
  // argument.
  script.messages.clear();
  EXPECT_EQ(E_FAIL, External()->Erase(Missing(), CComVariant("0x400000"), CComVariant(LONG{5}), CComVariant(LONG{16}),
                                      Missing()));
  EXPECT_EQ(E_FAIL, External()->Erase(Missing(), Missing(), CComVariant("dev"), CComVariant(LONG{16}), Missing()));
  EXPECT_EQ(E_FAIL, External()->Erase(Missing(), CComVariant("0x400000"), CComVariant("dev"), CComVariant(LONG{16}),
                                      CComVariant(LONG{2})));
  EXPECT_EQ(std::vector<ULONG>({0x4119A005, 0x4119A003, 0x4100A001}), script.Codes());
  EXPECT_TRUE(debugger->Operations().empty());
}

// The second argument asks for a compare before the write. When the compare finds no difference
// the write is left out, so CompareFlash is the sole operation. The relative name is passed as a
// full path under C:\work.
TEST_F(ExternalFlash, WriteVerifiesFirstWhenAsked) {
  EXPECT_EQ(S_OK, External()->Write(CComVariant("p.s32"), CComVariant(LONG{1}), CComVariant("0x400000"),
                                    CComVariant("dev"), CComVariant(LONG{16}), Missing()));
  EXPECT_EQ(std::vector<std::string>({"CompareFlash \"C:\\work\\p.s32\" 2 [dev,2]"}), debugger->Operations());
  // A failing verify answers its result without a script message.
  debugger->calls.clear();
  // A failure code is returned to the caller unchanged, and neither a write nor a script message
  // follows it.
  debugger->verifyAnswer = static_cast<HRESULT>(0x80041000);
  EXPECT_EQ(debugger->verifyAnswer,
            External()->Write(CComVariant("p.s32"), CComVariant(LONG{1}), CComVariant("0x400000"), CComVariant("dev"),
                              CComVariant(LONG{16}), Missing()));
  EXPECT_TRUE(script.messages.empty());
  // The .mot name is refused as an invalid argument. The code list holds this one entry because
  // the failing verify above added none.
  EXPECT_EQ(E_FAIL, External()->Write(CComVariant("p.mot"), Missing(), CComVariant("0x400000"), CComVariant("dev"),
                                      CComVariant(LONG{16}), Missing()));
  EXPECT_EQ(std::vector<ULONG>({0x4100A001}), script.Codes());
}

// An entry is text in the order device, kind, sync, file, followed by fields this module does not
// own. A new entry gets "0,1" there; a later save replaces the first four fields and leaves the
// rest alone.
TEST_F(ExternalFlash, TheFirstSaveAddsTheEntryAndTheListALaterOneKeepsTheTrailingFields) {
  romburn::ExternalEntry entry{"dev", 2, 1, "C:\\f.h20"};
  ASSERT_TRUE(romburn::SaveExternalEntry("D", entry));
  EXPECT_EQ("dev,0x2,0x1,C:\\f.h20,0,1", debugger->profile["ExternalFlashROM/D"]);
  EXPECT_EQ("D", debugger->profile["ExternalFlashROM/List"]);
  // Two keys were written, the entry and the list, but the profile is reported as modified once.
  EXPECT_EQ(1, debugger->modified);
  ASSERT_TRUE(romburn::SaveExternalEntry("E", entry));
  EXPECT_EQ("D,E", debugger->profile["ExternalFlashROM/List"]);
  // The debugger's fields after the fourth stay.
  debugger->profile["ExternalFlashROM/D"] = "dev,0x2,0x1,C:\\f.h20,7,0,x";
  entry.kind = 4;
  entry.sync = 0;
  debugger->modified = 0;
  // Kind and sync change to "0x4" and "0x0" while "7,0,x" stays. "D" is already in the list and is
  // not added a second time.
  ASSERT_TRUE(romburn::SaveExternalEntry("D", entry));
  EXPECT_EQ("dev,0x4,0x0,C:\\f.h20,7,0,x", debugger->profile["ExternalFlashROM/D"]);
  EXPECT_EQ("D,E", debugger->profile["ExternalFlashROM/List"]);
  EXPECT_EQ(1, debugger->modified);
  // Unchanged: nothing written, nothing modified.
  const std::size_t writes = debugger->profileWrites.size();
  // The same values give the same text, so the save succeeds without a write. Comparing the number
  // of writes shows this even where the stored text would look the same.
  ASSERT_TRUE(romburn::SaveExternalEntry("D", entry));
  EXPECT_EQ(writes, debugger->profileWrites.size());
  EXPECT_EQ(1, debugger->modified);
  // Reading splits the fields; sync defaults to 1.
  romburn::ExternalEntry read;
  ASSERT_TRUE(romburn::ReadExternalEntry("D", read));
  EXPECT_EQ("dev", read.device);
  EXPECT_EQ(4u, read.kind);
  EXPECT_EQ(0, read.sync);
  // A text that ends after the kind is accepted, and the absent sync reads as 1.
  EXPECT_EQ(1, romburn::ParseExternalEntry("dev,0x1").sync);
  // No display text: never written.
  EXPECT_FALSE(romburn::SaveExternalEntry("", entry));
}

// The fields are joined unescaped: a name holding the separator would
// shift the debugger's fields, so it is refused with a message.
TEST_F(ExternalFlash, ANameHoldingTheSeparatorIsRefused) {
  // One answer for each refusal, since both open a message box: the first for a comma in the file
  // name, the second for one in the device name.
  zt::AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_FALSE(romburn::SaveExternalEntry("D", romburn::ExternalEntry{"dev", 2, 0, "C:\\a,b.h20"}));
  EXPECT_FALSE(romburn::SaveExternalEntry("D", romburn::ExternalEntry{"d,ev", 2, 0, ""}));
  EXPECT_EQ(2u, zui::MessageBoxLog().size());
  EXPECT_EQ(romburn::Text(17671), zui::MessageBoxLog()[0].text);
  // The check comes before the first write, so neither the entry nor the list is touched.
  EXPECT_TRUE(debugger->profileWrites.empty());
}

}  // namespace
}  // namespace burntest
