// A write and a compare through the emulator object and the pod emulator,
// whose flash keeps what was programmed chunk by chunk.
#include <gtest/gtest.h>

#include "flashfakes.h"
#include "mirrapod.h"

namespace fxromtest {
namespace {

using FlashOnThePod = FlashFixture;

TEST_F(FlashOnThePod, WriteThenCompareEndToEnd) {
  sandbox->writeFile("settings/TetherMirra.ini", "");
  fxfake::MirraPod mirra;
  ASSERT_NO_FATAL_FAILURE(mirra.Connect());
  tethertest::PodEmu& pod = *mirra.pod;
  pod.cmd("flashbuf 0x40");
  fxrom::ThePartners().SetTarget(mirra.object.get());

  DefineChip("flashtype, 0\noperation, 0b11111111\nblock, 0x2000, 0x80, ,\nblock, 0x2080, 0x80, ,");
  const ULONG area = common->AddArea("0x2000", "0x100", "ifrom");
  std::vector<unsigned char> program(0x50);
  for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<unsigned char>(0xA0 + i);
  AddSection(0x2060, program);
  EXPECT_EQ(object->WriteFlash(nullptr, I4(static_cast<LONG>(area)), Empty()), S_OK);
  EXPECT_EQ(object->FlashBufferSize(), 0x40);
  EXPECT_EQ(pod.cmd("flashread 2060 80"), HexOf(program));
  EXPECT_EQ(object->CompareFlash(nullptr, I4(static_cast<LONG>(area)), Empty()), S_OK);
  omf->images[0][0].bytes[0x30] ^= 1;
  EXPECT_EQ(object->CompareFlash(nullptr, I4(static_cast<LONG>(area)), Empty()), S_FALSE);
  EXPECT_EQ(manager->messages.back(), (std::pair<ULONG, std::string>{0x41027000, "0x2080"}));
  fxrom::ThePartners().SetTarget(nullptr);
}

}  // namespace
}  // namespace fxromtest
