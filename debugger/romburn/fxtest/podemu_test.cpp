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
#include "mirrapod.h"
#include "romburn.h"
#include "shell.h"
#include "win/module.h"

namespace {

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

using BurnOnThePod = fxromtest::FlashFixture;

TEST_F(BurnOnThePod, EraseWriteAndVerifyThroughTheServiceReachThePodsFlash) {
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(ROMBURN_RES_MODULE);
    return resources && zaddin::AddinProcessAttach(resources);
  }();
  ASSERT_TRUE(attached);
  sandbox->writeFile("settings/TetherMirra.ini", "");
  fxfake::MirraPod mirra;
  ASSERT_NO_FATAL_FAILURE(mirra.Connect());
  tethertest::PodEmu& pod = *mirra.pod;
  pod.cmd("flashbuf 0x40");
  fxrom::ThePartners().SetTarget(mirra.object.get());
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
  EXPECT_EQ(fxromtest::HexOf(program), pod.cmd("flashread 2060 80"));
  EXPECT_EQ(1, command->writes);
  // The flash holds the program: a write with compare writes nothing.
  EXPECT_EQ(S_OK, service->WriteFile(nullptr, verifyFirst, flashArea));
  EXPECT_EQ(1, command->writes);
  // Changed: the compare differs and the write follows.
  omf->images[0][0].bytes[0x10] ^= 0xFF;
  program[0x10] ^= 0xFF;
  EXPECT_EQ(S_OK, service->WriteFile(nullptr, verifyFirst, flashArea));
  EXPECT_EQ(2, command->writes);
  EXPECT_EQ(fxromtest::HexOf(program), pod.cmd("flashread 2060 80"));
  EXPECT_TRUE(command->errors.empty());

  connect->OnDisconnection();
  host->SetObject("PilotHubLib.Manager", nullptr);
  fxrom::ThePartners().SetTarget(nullptr);
}

}  // namespace
