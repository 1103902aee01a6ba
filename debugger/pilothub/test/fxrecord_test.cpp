// The recording module as the manager will load it: its exports, and its
// function objects behind a command object.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "dbgtest/recorder.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/commandobjects.h"
#include "win/handles.h"

namespace {

using namespace pilothub;

TEST(FxRecord, ItsObjectsAnswerThroughACommandObject) {
  void* module = dlopen(ZELT_FXRECORD, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(dlsym(module, dbgfunc::kGetDbgFunctionObject));
  auto connect = reinterpret_cast<OnConnectProc>(dlsym(module, dbgfunc::kOnConnect));
  auto recorder = reinterpret_cast<dbgtest::Recorder* (*)(const char*)>(dlsym(module, "FxRecordRecorder"));
  ASSERT_TRUE(get && connect && recorder);
  for (const char* exportName : {dbgfunc::kOnDisconnect, dbgfunc::kOnTargetConnect, dbgfunc::kOnTargetDisconnect})
    EXPECT_NE(dlsym(module, exportName), nullptr) << exportName;

  EXPECT_EQ(get("nosuchfunction"), nullptr);
  CDbgFunction* registers = get("registerfunction");
  ASSERT_NE(registers, nullptr);
  EXPECT_EQ(connect(nullptr, nullptr), 0);
  EXPECT_EQ(recorder("module")->Names(), std::vector<std::string>{"OnConnect"});

  recorder("RegisterFunction")->On("SetPCRegister", S_FALSE);
  zc::ComPtr<IRegisterCommand> command;
  ASSERT_EQ(
      FindCommandClass("RegisterCommand")->create(nullptr, IID_IRegisterCommand, reinterpret_cast<void**>(&command)),
      S_OK);
  zc::ComPtr<IDebugCommon> common;
  command->QueryInterface(IID_IDebugCommon, reinterpret_cast<void**>(&common));
  CComVariant one;
  one.vt = VT_UI4;
  one.ulVal = zw::TokenFromPointer(registers);
  ASSERT_EQ(common->SetFunctionObjects(one), S_OK);
  EXPECT_EQ(command->SetPCRegister(0x100), S_FALSE);
  auto calls = recorder("RegisterFunction")->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].slot, 15);
  CComVariant error;
  error.vt = VT_ERROR;
  common->SetFunctionObjects(error);
  zw::ReleasePointerToken(one.ulVal);
  command.Reset();
  common.Reset();
  dlclose(module);
}

}  // namespace
