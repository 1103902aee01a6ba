// RomBurn's service over the real flash debug-function module FxRom, whose
// target is the emulator object talking to the pod emulator: an erase, a
// write of the loaded program, a verify that finds it written, and a write
// after the program changed, each checked in the pod's flash.
#include <gtest/gtest.h>

#include <cstdio>

#include "addin/addin.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/nodispatch.h"
#include "flashfakes.h"
#include "podemu_client.h"
#include "romburn.h"
#include "shell.h"
#include "tetherif/TargetConnectInfo.h"
#include "win/module.h"

namespace {

long PodCallback(unsigned code, unsigned, long data) {
  if (code == 0x2303) delete[] reinterpret_cast<char*>(data);
  return 0;
}

// The debugger server's memory command and manager as RomBurn calls them:
// the flash members go to the flash module's function object.
class FlashCommand : public zc::ComClass<FlashCommand, dbgfake::MemoryCommandDefaults, dbgfake::ManagerDefaults> {
 public:
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  fxrom::CMemoryFunctionFlash* flash = nullptr;
  std::vector<LONG> errors;
  int writes = 0;

  HRESULT WriteFlash(BSTR file, VARIANT area, VARIANT device) override {
    ++writes;
    return flash->WriteFlash(file, area, device);
  }
  HRESULT CompareFlash(BSTR file, VARIANT area, VARIANT device) override {
    return flash->CompareFlash(file, area, device);
  }
  HRESULT EraseFlashBlocks(VARIANT area, VARIANT which, VARIANT device) override {
    return flash->EraseFlashBlocks(area, which, device);
  }
  HRESULT GetFlashBlockList(VARIANT area, LONG refresh, LONG* operations, VARIANT* blocks, VARIANT* areas,
                            VARIANT device) override {
    return flash->GetFlashBlockList(area, refresh, operations, blocks, areas, device);
  }
  HRESULT IsStopped() override { return S_FALSE; }
  HRESULT ShowErrorMessage(LONG code, BSTR) override {
    errors.push_back(code);
    return S_OK;
  }
};

std::string Hex(const std::vector<unsigned char>& bytes) {
  std::string text;
  char pair[3];
  for (unsigned char b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    text += pair;
  }
  return text;
}

using BurnOnThePod = fxromtest::FlashFixture;

TEST_F(BurnOnThePod, EraseWriteAndVerifyThroughTheServiceReachThePodsFlash) {
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(ROMBURN_RES_MODULE);
    return resources && zaddin::AddinProcessAttach(resources);
  }();
  ASSERT_TRUE(attached);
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
  const LONG area = static_cast<LONG>(common->AddArea("0x2000", "0x100", "ifrom"));
  std::vector<unsigned char> program(0x50);
  for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<unsigned char>(0xA0 + i);
  AddSection(0x2060, program);

  auto command = zc::MakeObject<FlashCommand>();
  command->flash = object;
  host->acceptRegistrations = true;
  host->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(command.Get()));
  auto connect = zc::MakeObject<romburn::CConnect>();
  IUnknown* app = static_cast<zaddin::IApplication*>(host.Get());
  app->AddRef();
  ASSERT_EQ(S_OK, connect->OnConnection(app, VARIANT_TRUE, 2));
  romburn::IService* service = romburn::Burn().service.Get();
  const CComVariant all(LONG{-1}), flashArea(area), verifyFirst(LONG{1}), writeOnly(LONG{0});

  EXPECT_EQ(S_OK, service->EraseBlocks(all, flashArea));
  EXPECT_EQ(std::string(0x100 * 2, 'f'), pod.cmd("flashread 2000 256"));
  EXPECT_EQ(S_OK, service->WriteFile(nullptr, writeOnly, flashArea));
  EXPECT_EQ(Hex(program), pod.cmd("flashread 2060 80"));
  EXPECT_EQ(1, command->writes);
  // The flash holds the program: a write with compare writes nothing.
  EXPECT_EQ(S_OK, service->WriteFile(nullptr, verifyFirst, flashArea));
  EXPECT_EQ(1, command->writes);
  // Changed: the compare differs and the write follows.
  omf->images[0][0].bytes[0x10] ^= 0xFF;
  program[0x10] ^= 0xFF;
  EXPECT_EQ(S_OK, service->WriteFile(nullptr, verifyFirst, flashArea));
  EXPECT_EQ(2, command->writes);
  EXPECT_EQ(Hex(program), pod.cmd("flashread 2060 80"));
  EXPECT_TRUE(command->errors.empty());

  connect->OnDisconnection();
  host->SetObject("PilotHubLib.Manager", nullptr);
  fxrom::ThePartners().SetTarget(nullptr);
  emulator.reset();
  FreeLibrary(mirra);
}

}  // namespace
