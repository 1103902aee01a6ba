// The connection set-up and the version text on the emulator object over
// the pod emulator.
#include "fxlink_testing.h"
#include "podemu_client.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/TargetConnectInfo.h"

namespace fxlinktest {
namespace {

// With code 0x2303, data is the address of a char array that the callback owns and must free with
// delete[]. For other codes data is left alone.
long PodCallback(unsigned code, unsigned, long data) {
  if (code == 0x2303) delete[] reinterpret_cast<char*>(data);
  return 0;
}

TEST_F(FxLinkTest, SetupBootsTheEmulatorAndNamesItsMonitor) {
  tethertest::PodEmu pod;
  ASSERT_TRUE(pod.ready()) << pod.diag;
  HMODULE mirra = LoadLibraryA(ZELT_MIRRA);
  ASSERT_TRUE(mirra);
  auto create = reinterpret_cast<CTetherObject* (*)(TargetConnectInfo*)>(GetProcAddress(mirra, "CreateTetherObject"));
  ASSERT_TRUE(create);
  // The reply is prepared before the object is created, so it is in place from the first exchange.
  pod.cmd("reply 8 0100000002000302100200004c09100000000034000020004c09040000000200");
  TargetConnectInfo info;
  info.channelKind = 0;
  // This port plus the podIndex of 2 gives the port the emulator listens on.
  info.connection = "127.0.0.1:" + std::to_string(pod.port() - 2);
  info.podIndex = 2;
  info.settingsFolder = "C:\\settings";
  info.callback = &PodCallback;
  std::unique_ptr<CTetherObject> emulator(create(&info));
  ASSERT_TRUE(emulator);
  pod.cmd("reply 11 " + std::string(92, '0'));
  fxlink::ThePartners().SetTarget(emulator.get());
  manager->SetConfig("Connect", "BootOption", "0");
  EXPECT_EQ(object->SetupTargetAfterConnect(), S_OK);
  LONG podId = 0;
  EXPECT_EQ(object->GetPodID(&podId), S_OK);
  EXPECT_EQ(podId, 0x4C09);
  // An in-circuit emulator counts as on-chip: its firmware version is the pod's.
  SHORT type = 0;
  EXPECT_EQ(object->GetTargetType(&type), S_OK);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetVersionInfoText(t); }),
            "Debug target Processor \n Monitor Version 1.0\nFirmware () 1.0\n");
  // The order matters: first the partners drop their pointer, then the object is destroyed, and
  // the library goes last because the object's code, its destructor included, lives there.
  fxlink::ThePartners().SetTarget(nullptr);
  emulator.reset();
  FreeLibrary(mirra);
}

}  // namespace
}  // namespace fxlinktest
