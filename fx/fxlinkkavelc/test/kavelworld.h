// The world of FxLinkKavelC's tests: the host, a scripted manager whose
// processor definition and profile come from tables and whose command-object
// members the tests script by name, a file view with a memory style, and the
// tuning point double registered under the tuning point class.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/scripted.h"
#include "debuggerfakes/settingtables.h"
#include "fxcalib_testing.h"
#include "targetkavel.h"
#include "testkit/sandbox.h"
#include "tuningkavel.h"

namespace kaveltest {

// The host, with the answer the windows give when they are asked whether
// event points may be switched off (notification 0x2060, 512).
class KavelHost : public dbgfake::FakeHost {
 public:
  bool consent = false;
  HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) override {
    if (id == 0x2060 && v1.vt == VT_UI4 && v1.ulVal == 512 && v2.vt == (VT_BOOL | VT_BYREF) && v2.pboolVal)
      *v2.pboolVal = consent ? VARIANT_TRUE : VARIANT_FALSE;
    return FakeHost::CallNotify(id, v1, v2, mode, result);
  }
};

class KavelWorld {
 public:
  KavelWorld();
  ~KavelWorld();
  KavelWorld(const KavelWorld&) = delete;
  KavelWorld& operator=(const KavelWorld&) = delete;

  void SetConfig(const std::string& section, const std::string& key, const std::string& value) {
    tables.SetConfig(section, key, value);
  }
  void SetProfile(const std::string& section, const std::string& key, const std::string& value) {
    tables.SetProfile(section, key, value);
  }
  // "<none>" when absent.
  std::string Profile(const std::string& section, const std::string& key) const { return tables.Profile(section, key); }
  // The file view answers this memory style text ("" removes the service).
  void SetMemoryStyle(const std::string& text);
  // The members called on the manager and its command objects, with their
  // numeric and text arguments: "Name arg arg".
  std::vector<std::string> Calls(const std::string& name) const;
  std::vector<dbgfake::Notification> Sent(long id) const;

  std::unique_ptr<zt::Sandbox> sandbox;
  zc::ComPtr<zc::ComObject<KavelHost>> host;
  zc::ComPtr<dbgfake::ScriptedObject> manager;
  zc::ComPtr<dbgfake::ScriptedObject> fileView;
  dbgfake::SettingTables tables;
  bool stopped = true;
  std::vector<std::string> log;

 private:
  DWORD cookie_ = 0;
};

// The tuning function with its points.
class KavelTuningTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  fxcalibtest::FakeTuningInfo* NewPoint(const std::string& name, LONG mode, const std::string& value);
  ULONG Token(fxcalibtest::FakeTuningInfo* point);
  void Tick(unsigned ms = 1000);
  // The codes of the tuning notifications so far.
  std::vector<long> Notices() const;
  // Writes of the stream point and the others, as the point double logs them.
  std::vector<std::string>& Writes() { return fxcalibtest::PointLog(); }

  std::unique_ptr<KavelWorld> world;
  std::unique_ptr<fxlinkkavelc::CTuningFunctionKavelc> tuning;
  std::vector<zc::ComPtr<zc::ComObject<fxcalibtest::FakeTuningInfo>>> points;
  std::vector<ULONG> tokens;
};

}  // namespace kaveltest
