// The emulator object connected to the pod emulator and booted with 4-byte
// addresses, for the debug-function modules' tests on a real target object.
// Made inside a sandbox: the object reads C:\settings\TetherMirra.ini.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "podemu_client.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/TargetConnectInfo.h"
#include "win/module.h"

namespace fxfake {

class MirraPod {
 public:
  MirraPod() = default;
  ~MirraPod() { Stop(); }
  MirraPod(const MirraPod&) = delete;
  MirraPod& operator=(const MirraPod&) = delete;

  // Starts the pod, connects and boots; call through ASSERT_NO_FATAL_FAILURE.
  // `emulatorInfo`: the pod's emulator information (46 bytes in hex), whose
  // words 2 and 3 are the event counts and last word the break map size.
  // `product`: the pod's product code (0x200 Vorn, 0x680 Kavel/C, 0x1000 Quor).
  void Start(const std::string& emulatorInfo = std::string(92, '0'), int product = 0x200) {
    pod = std::make_unique<tethertest::PodEmu>();
    ASSERT_TRUE(pod->ready()) << pod->diag;
    module_ = LoadLibraryA(ZELT_MIRRA);
    ASSERT_NE(module_, nullptr);
    auto create =
        reinterpret_cast<CTetherObject* (*)(TargetConnectInfo*)>(GetProcAddress(module_, "CreateTetherObject"));
    ASSERT_NE(create, nullptr);
    // Firmware information of an emulator pod of generation 0x34: the
    // member's text, or that of another product.
    std::string reply = firmware;
    if (product != 0x200) {
      char text[80];
      std::snprintf(text, sizeof text, "010000000200030210%04x004c09100000000034000020004c09040000000200",
                    product & 0xFFFF);
      reply = text;
    }
    pod->cmd("reply 8 " + reply);
    TargetConnectInfo info;
    info.channelKind = 0;
    info.connection = "127.0.0.1:" + std::to_string(pod->port() - 2);
    info.podIndex = 2;
    info.settingsFolder = "C:\\settings";
    info.callback = &Callback;
    info.messagePost = messagePost;
    object.reset(create(&info));
    ASSERT_NE(object, nullptr);
    pod->cmd("reply 11 " + emulatorInfo);
    ASSERT_EQ(static_cast<CTetherProgram*>(object->GetInterface(kTetherProgram))->Boot(0), 1);
    pod->cmd("reply 10 0001020304041000070200090a0202");
    ULONG width = 0;
    ASSERT_EQ(static_cast<CTetherInfo*>(object->GetInterface(kTetherInfo))->GetCpuInfo(0, &width), 0);
    pod->cmd("clear");
  }
  // Ends the object, then the pod.
  void Stop() {
    object.reset();
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    pod.reset();
  }
  // The requests of one id since the last clear, without the id.
  std::vector<std::string> Sent(const std::string& id) {
    std::vector<std::string> out;
    for (const std::string& line : pod->log())
      if (line.compare(0, id.size() + 1, id + " ") == 0) out.push_back(line.substr(id.size() + 1));
    return out;
  }

  std::unique_ptr<tethertest::PodEmu> pod;
  std::unique_ptr<CTetherObject> object;
  // The pod's firmware information (the connect reply after its start
  // value): by default an emulator pod of generation 0x34, product 0x200.
  std::string firmware = "0100000002000302100200004c09100000000034000020004c09040000000200";
  // The object's notices (0x2301 when a trace read ended), on its threads.
  MessagePostFunction messagePost = nullptr;

 private:
  static long Callback(unsigned code, unsigned, long data) {
    if (code == 0x2303) delete[] reinterpret_cast<char*>(data);
    return 0;
  }
  HMODULE module_{};
};

}  // namespace fxfake
