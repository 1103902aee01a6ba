// The world of FxCalib's tests: the host, the manager, the tuning point
// double registered under the tuning point class, and one object of the
// module's class; the sandbox's clock drives the stream timer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "com/server.h"
#include "debuggerfakes/fakehost.h"
#include "fxcfakes.h"
#include "fxcworld.h"
#include "fxcommon/tuninginfo.h"
#include "oleaut/dispkit.h"
#include "testkit/sandbox.h"
#include "tuningfunction.h"

namespace fxcalibtest {

// Every write of every tuning point, in order: "WriteSetting <n> <name>",
// "WriteValue <c> <name> <value>".
std::vector<std::string>& PointLog();

class FakeTuningInfo : public zc::ComClass<FakeTuningInfo, zo::DispatchImpl<IDispatch, FakeTuningInfo>> {
 public:
  std::string name;
  LONG dataType = 3;
  bool hasValue = false;
  std::string value;
  LONG mode = 0;
  LONG size = 0;
  LONG checkError = 0;  // CheckSetting's error number; 256 to 511 refuse
  LONG isSet = 0;
  HRESULT writeAnswer = S_OK;

  HRESULT get_Name(BSTR* text);
  HRESULT put_DataType(LONG type);
  HRESULT get_ValueText(BSTR* text);
  HRESULT put_ValueText(BSTR text);
  HRESULT get_Mode(LONG* out);
  HRESULT put_Mode(LONG in);
  HRESULT put_Size(LONG in);
  HRESULT get_IsSet(LONG* out);
  HRESULT CheckSetting(LONG* error);
  HRESULT CheckValue(BSTR text);
  HRESULT WriteSetting(LONG number);
  HRESULT WriteValue(LONG command);
  HRESULT Serialize(BSTR* text);
  HRESULT Deserialize(BSTR text);
  HRESULT CopyFrom(IDispatch* other);
};

const zo::DispatchTable& DispatchTableOf(FakeTuningInfo*);

class FxCalibTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new point in the test's keeping, with its 32-bit token.
  FakeTuningInfo* NewPoint(const std::string& name, LONG mode, const std::string& value);
  ULONG Token(FakeTuningInfo* point);
  // Advances the clock by the interval and pumps: one stream tick.
  void Tick(unsigned ms = 1000);
  std::vector<long> Notices() const;

  std::unique_ptr<fxcfake::ModuleWorld> world;
  zt::Sandbox* sandbox = nullptr;
  zc::ComObject<dbgfake::FakeHost>* host = nullptr;
  zc::ComObject<fxcfake::FakeManager>* manager = nullptr;
  std::vector<zc::ComPtr<zc::ComObject<FakeTuningInfo>>> points;
  std::vector<ULONG> tokens;
  std::unique_ptr<fxcalib::CTuningFunctionCmn> object = std::make_unique<fxcalib::CTuningFunctionCmn>();
  DWORD cookie = 0;
};

}  // namespace fxcalibtest
