// A target-object factory for the manager's tests: it loads, and it makes
// a target object when the test asks for one.
#include "fake_tethermaker.h"

#include <set>

#include "tetherif/CTetherDebugComm.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherSecurity.h"
#include "tetherif/TargetConnectInfo.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

FakeMakerState& State() {
  static FakeMakerState state;
  return state;
}

std::set<CTetherObject*>& Made() {
  static std::set<CTetherObject*> made;
  return made;
}

class Info : public CTetherInfo {
 public:
  int GetCpuInfo(int, ULONG* value) override {
    if (value) *value = 0;
    return 0;
  }
  void GetInfoValue(int which, int* value) override {
    if (!value) return;
    *value = which == 0 ? State().infoKind : which == 11 ? State().endian : (which == 12 || which == 2) ? -1 : 0;
  }
  void SetProcessorName(const char*) override {}
  int SetTargetProcessorName(CString) override { return 0; }
  int GetTargetProcessorNames(CStringArray&) override { return 0; }
  int GetTargetType() override { return State().infoKind; }
};

class Comm : public CTetherDebugComm {
 public:
  int SetCommTimeout(LONG milliseconds) override {
    State().calls.push_back("SetCommTimeout " + std::to_string(milliseconds));
    return 0;
  }
  int GetCommTimeout(LONG* milliseconds) override {
    if (milliseconds) *milliseconds = 20000;
    return 0;
  }
};

class Security : public CTetherSecurity {
 public:
  int GetSerialNumber() override { return State().securityQuery; }
  int SetSecurityNumber(CString text) override {
    State().securityCode = static_cast<const char*>(text);
    return State().securityAnswer;
  }
  int RunSecurityTest() override { return State().securityAnswer; }
};

class Target : public CTetherObject {
 public:
  CTetherCommand* GetInterface(int kind) override {
    if (kind == kTetherInfo) return &info_;
    if (kind == kTetherDebugComm && State().debugComm) return &comm_;
    if (kind == kTetherSecurity && State().security) return &security_;
    return nullptr;
  }
  int ExtendedCommand(const char* name, int, void*, void*) override {
    State().calls.push_back(std::string("ExtendedCommand ") + name);
    return 0;
  }

 private:
  Info info_;
  Comm comm_;
  Security security_;
};

}  // namespace

FAKE_EXPORT FakeMakerState* GetFakeMakerState() { return &State(); }

FAKE_EXPORT CTetherObject* GetTetherObject(TargetConnectInfo* info) {
  FakeMakerState& s = State();
  s.calls.push_back("GetTetherObject");
  s.targetKind = info->targetKind;
  s.channelKind = info->channelKind;
  s.connection = static_cast<const char*>(info->connection);
  s.processorName = static_cast<const char*>(info->processorName);
  s.commTimeout = info->commTimeout;
  s.flags = info->flags;
  s.byteOrder = info->byteOrder;
  s.block.assign(info->securityRelease.GetData(), info->securityRelease.GetData() + info->securityRelease.GetSize());
  s.cpuId = info->cpuId;
  s.blockEndian = info->endian;
  s.processorCode = info->processorCode;
  s.notify = info->messagePost;
  s.message = info->callback;
  if (!s.makeObject) {
    info->errorCode = s.errorCode;
    return nullptr;
  }
  Target* target = new Target;
  Made().insert(target);
  return target;
}

FAKE_EXPORT int DeleteTetherObject(CTetherObject* object) {
  State().calls.push_back("DeleteTetherObject");
  // Objects of the tests' own are theirs to delete.
  if (Made().erase(object)) delete object;
  return 0;
}

FAKE_EXPORT int GetUsbDeviceNumber(int, int, unsigned, CString* name) {
  FakeMakerState& s = State();
  s.podNames.push_back(name ? static_cast<const char*>(*name) : "");
  if (s.deviceAnswers.empty()) return -1;
  const int answer = s.deviceAnswers.front();
  s.deviceAnswers.erase(s.deviceAnswers.begin());
  return answer;
}

FAKE_EXPORT int GetUsbUniqNameArray(int productId, int usbType, CStringArray* names) {
  FakeMakerState& s = State();
  s.uniqNameCalls.push_back(std::to_string(productId) + " " + std::to_string(usbType));
  for (const std::string& name : s.pods[productId]) names->Add(name.c_str());
  return names->GetSize() != 0;
}
