// A write and a compare through the emulator object and the pod emulator,
// whose flash keeps what was programmed chunk by chunk.
#include <gtest/gtest.h>

#include "flashfakes.h"
#include "podemu_client.h"
#include "tetherif/TargetConnectInfo.h"
#include "win/module.h"

namespace fxromtest {
namespace {

long PodCallback(unsigned code, unsigned, long data) {
  if (code == 0x2303) delete[] reinterpret_cast<char*>(data);
  return 0;
}

using FlashOnThePod = FlashFixture;

TEST_F(FlashOnThePod, WriteThenCompareEndToEnd) {
  tethertest::PodEmu pod;
  ASSERT_TRUE(pod.ready()) << pod.diag;
  sandbox->writeFile("settings/TetherMirra.ini", "");
  HMODULE mirra = LoadLibraryA(ZELT_MIRRA);
  ASSERT_TRUE(mirra);
  auto create = reinterpret_cast<CTetherObject* (*)(TargetConnectInfo*)>(GetProcAddress(mirra, "CreateTetherObject"));
  ASSERT_TRUE(create);
  pod.cmd("reply 8 0100000002000302100200004c09100000000034000020004c09040000000200");
  TargetConnectInfo info;
  info.channelKind = 0;
  info.connection = "127.0.0.1:" + std::to_string(pod.port() - 2);
  info.podIndex = 2;
  info.settingsFolder = "C:\\settings";
  info.callback = &PodCallback;
  std::unique_ptr<CTetherObject> emulator(create(&info));
  ASSERT_TRUE(emulator);
  pod.cmd("flashbuf 0x40");
  fxrom::ThePartners().SetTarget(emulator.get());

  DefineChip("flashtype, 0\noperation, 0b11111111\nblock, 0x2000, 0x80, ,\nblock, 0x2080, 0x80, ,");
  const ULONG area = common->AddArea("0x2000", "0x100", "ifrom");
  std::vector<unsigned char> program(0x50);
  for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<unsigned char>(0xA0 + i);
  AddSection(0x2060, program);
  EXPECT_EQ(object->WriteFlash(nullptr, I4(static_cast<LONG>(area)), Empty()), S_OK);
  EXPECT_EQ(object->FlashBufferSize(), 0x40);
  std::string expected;
  char hex[3];
  for (unsigned char b : program) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    expected += hex;
  }
  EXPECT_EQ(pod.cmd("flashread 2060 80"), expected);
  EXPECT_EQ(object->CompareFlash(nullptr, I4(static_cast<LONG>(area)), Empty()), S_OK);
  omf->images[0][0].bytes[0x30] ^= 1;
  EXPECT_EQ(object->CompareFlash(nullptr, I4(static_cast<LONG>(area)), Empty()), S_FALSE);
  EXPECT_EQ(manager->messages.back(), (std::pair<ULONG, std::string>{0x41027000, "0x2080"}));

  fxrom::ThePartners().SetTarget(nullptr);
  emulator.reset();
  FreeLibrary(mirra);
}

}  // namespace
}  // namespace fxromtest
