// The external flash device values: the add/modify dialog's checks in
// their order, the block layout and the algorithm list.
#include "conn/extflash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace conntest {
namespace {

namespace rc = runctl::conn;

rc::ExternalFlashFields Device() {
  rc::ExternalFlashFields f;
  f.name = "DEV1";
  f.size = "544";
  f.deviceId = "0x22DA";
  f.manufacturerId = "0x01";
  f.blockLayout = "8*4|2*32|7*64";
  f.algorithm = 0;
  f.kind = 2;
  return f;
}

TEST(ExternalFlashFields, ChecksInTheirOrder) {
  const struct {
    void (*change)(rc::ExternalFlashFields&);
    UINT text;
  } cases[] = {
      {[](rc::ExternalFlashFields&) {}, 0},
      {[](rc::ExternalFlashFields& f) {
         f.name.clear();
         f.size.clear();
       },
       17651},
      {[](rc::ExternalFlashFields& f) { f.size.clear(); }, 17652},
      {[](rc::ExternalFlashFields& f) { f.deviceId.clear(); }, 17653},
      {[](rc::ExternalFlashFields& f) { f.manufacturerId.clear(); }, 17654},
      {[](rc::ExternalFlashFields& f) {
         f.blockLayout.clear();
         f.kind = 0;
       },
       17656},
      {[](rc::ExternalFlashFields& f) { f.kind = 0; }, 17655},
      {[](rc::ExternalFlashFields& f) { f.name = "DEV,1"; }, 17644},
      {[](rc::ExternalFlashFields& f) { f.size = "0"; }, 17646},
      {[](rc::ExternalFlashFields& f) { f.size = "x1"; }, 17646},
      {[](rc::ExternalFlashFields& f) {
         f.size = "16385";
         f.blockLayout = "1*16385";
       },
       17645},
      {[](rc::ExternalFlashFields& f) {
         f.size = "16384";
         f.blockLayout = "256*64";
       },
       0},
      {[](rc::ExternalFlashFields& f) { f.deviceId = "0x0"; }, 17650},
      {[](rc::ExternalFlashFields& f) { f.deviceId = "22DA"; }, 17650},
      {[](rc::ExternalFlashFields& f) { f.deviceId = "120x5"; }, 0},
      {[](rc::ExternalFlashFields& f) { f.manufacturerId = "0xFFFFFFFF"; }, 17648},
      {[](rc::ExternalFlashFields& f) { f.blockLayout = "8*4|"; }, 17649},
      {[](rc::ExternalFlashFields& f) { f.blockLayout = "8*|2*32"; }, 17649},
      {[](rc::ExternalFlashFields& f) { f.blockLayout = "0*4|2*32"; }, 17649},
      {[](rc::ExternalFlashFields& f) {
         f.blockLayout = "8*4||2*32";
         f.size = "96";
       },
       0},
      {[](rc::ExternalFlashFields& f) { f.blockLayout = " 8 * 4 | 2*32 |7*64 "; }, 0},
      {[](rc::ExternalFlashFields& f) { f.blockLayout = "8*4|2*32"; }, 17657},
  };
  int n = 0;
  for (const auto& c : cases) {
    rc::ExternalFlashFields f = Device();
    c.change(f);
    EXPECT_EQ(rc::ValidateExternalFlashFields(f), c.text) << "case " << n;
    ++n;
  }
}

TEST(ExternalFlashFields, OnlyAnUnchangedDeviceIsTheSame) {
  const rc::ExternalFlashFields kept = Device();
  rc::ExternalFlashFields shown = kept;
  EXPECT_TRUE(rc::SameExternalFlashFields(kept, shown));
  shown.kind |= 1;  // only the mode box 10539
  EXPECT_FALSE(rc::SameExternalFlashFields(kept, shown));
  shown = kept;
  shown.deviceId = "0x22da";
  EXPECT_FALSE(rc::SameExternalFlashFields(kept, shown));
}

TEST(ExternalFlashAlgorithms, NamesGoToTheirPositions) {
  // A position past the list's end drops the name; an earlier one inserts.
  EXPECT_EQ(rc::ParseAlgorithmList("[AlgorithmForExternalFlash]\r\nA = 0\r\n C=2\r\n\r\nB=  1\nD=1\nFar=9\n"),
            (std::vector<std::string>{"A ", "D", "B"}));
  EXPECT_EQ(rc::ParseAlgorithmList("0\nX=0\n"), (std::vector<std::string>{"X", ""}));
  EXPECT_TRUE(rc::ParseAlgorithmList("").empty());
  std::ifstream in(RUNCTL_ROMBURN_INI);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(rc::ParseAlgorithmList(text.str()), (std::vector<std::string>{"Standard", "Toggle", "PageWrite"}));
  EXPECT_EQ(rc::RomBurnIniPath("C:\\Zelt\\Bin"), "C:\\Zelt\\Bin\\..\\Config\\Addins\\RomBurn\\RomBurn.ini");
}

}  // namespace
}  // namespace conntest
