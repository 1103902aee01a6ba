/*
 * Builds the surroundings in which the FxCalib tests run and stands in for the tuning points.
 * SetUp makes the world of faked host and manager, registers a factory so that points created by
 * class id are doubles too, and initializes the object under test. The doubles are reached by
 * member name through the dispatch table, and their writes go to one shared log that tests compare
 * as text. Tests hand points over as 32-bit tokens and let a stream run by moving the clock;
 * TearDown takes everything down, the object first.
 */
#include "fxcalib_testing.h"

#include <cstdlib>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "testkit/ui.h"
#include "win/handles.h"

namespace fxcalibtest {

namespace {

class TuningInfoFactory : public zc::ComClass<TuningInfoFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    // The local pointer drops its reference on return, so the caller is left with the one
    // QueryInterface took; for an unsupported interface the new point is freed here.
    auto point = zc::MakeObject<FakeTuningInfo>();
    return point->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

// One log for the whole process, so SetUp clears it to keep the tests apart.
std::vector<std::string>& PointLog() {
  static std::vector<std::string> log;
  return log;
}

HRESULT FakeTuningInfo::get_Name(BSTR* text) {
  *text = zo::BstrFromAnsi(name);
  return S_OK;
}
HRESULT FakeTuningInfo::put_DataType(LONG type) {
  dataType = type;
  return S_OK;
}
// A point without a value answers S_OK with a null string, whatever text is still kept in value.
HRESULT FakeTuningInfo::get_ValueText(BSTR* text) {
  *text = hasValue ? zo::BstrFromAnsi(value) : nullptr;
  return S_OK;
}
HRESULT FakeTuningInfo::put_ValueText(BSTR text) {
  hasValue = text != nullptr;
  value = zo::AnsiFromBstr(text);
  return S_OK;
}
HRESULT FakeTuningInfo::get_Mode(LONG* out) {
  *out = mode;
  return S_OK;
}
HRESULT FakeTuningInfo::put_Mode(LONG in) {
  mode = in;
  return S_OK;
}
HRESULT FakeTuningInfo::put_Size(LONG in) {
  size = in;
  return S_OK;
}
HRESULT FakeTuningInfo::get_IsSet(LONG* out) {
  *out = isSet;
  return S_OK;
}
// The number is handed out either way; 0 passes, while 268 is both reported and fails the call.
HRESULT FakeTuningInfo::CheckSetting(LONG* error) {
  *error = checkError;
  return checkError >= 256 && checkError <= 511 ? static_cast<HRESULT>(0x80049100) : S_OK;
}
// A text passes when the number parser consumes all of it. With base 0 "0x10" passes as a whole
// number, "1.5" stops at the point and passes only as data type 4, and "x2" fails under both.
// Empty text passes unparsed.
HRESULT FakeTuningInfo::CheckValue(BSTR text) {
  const std::string t = zo::AnsiFromBstr(text);
  if (t.empty()) return S_OK;
  char* end = nullptr;
  if (dataType == 4)
    std::strtod(t.c_str(), &end);
  else
    std::strtol(t.c_str(), &end, 0);
  return end && *end == 0 ? S_OK : static_cast<HRESULT>(0x80049100);
}
HRESULT FakeTuningInfo::WriteSetting(LONG number) {
  PointLog().push_back("WriteSetting " + std::to_string(number) + " " + name);
  if (writeAnswer == S_OK) isSet = 1;
  return writeAnswer;
}
HRESULT FakeTuningInfo::WriteValue(LONG command) {
  PointLog().push_back("WriteValue " + std::to_string(command) + " " + name + " " + value);
  // Command 3 clears the set mark even when writeAnswer is a failure, whereas WriteSetting sets it
  // on S_OK only.
  if (command == 3) isSet = 0;
  return writeAnswer;
}
HRESULT FakeTuningInfo::Serialize(BSTR* text) {
  *text = zo::BstrFromAnsi(name + "," + std::to_string(mode) + "," + value);
  return S_OK;
}
HRESULT FakeTuningInfo::Deserialize(BSTR text) {
  const std::string t = zo::AnsiFromBstr(text);
  // "p,1,9" gives name p, mode 1 and value 9; further commas stay in the value. Without a comma
  // the whole text is the name, the mode is 0 and the old value remains.
  const std::size_t a = t.find(','), b = t.find(',', a + 1);
  name = t.substr(0, a);
  mode = a == std::string::npos ? 0 : std::atoi(t.c_str() + a + 1);
  if (b != std::string::npos) {
    value = t.substr(b + 1);
    hasValue = true;
  }
  return S_OK;
}
// Reads the source by member name, so it need not be a FakeTuningInfo. The data type, size and
// check answers keep their present values.
HRESULT FakeTuningInfo::CopyFrom(IDispatch* other) {
  CComVariant v;
  zo::Invoke(other, "Name", DISPATCH_PROPERTYGET, {}, &v);
  name = v.vt == VT_BSTR ? zo::AnsiFromBstr(v.bstrVal) : "";
  CComVariant m;
  zo::Invoke(other, "Mode", DISPATCH_PROPERTYGET, {}, &m);
  mode = m.lVal;
  CComVariant t;
  zo::Invoke(other, "ValueText", DISPATCH_PROPERTYGET, {}, &t);
  hasValue = t.vt == VT_BSTR && t.bstrVal;
  value = hasValue ? zo::AnsiFromBstr(t.bstrVal) : "";
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeTuningInfo*) {
  using F = FakeTuningInfo;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefBstr = VT_BSTR | VT_BYREF;
  // Built on the first call and shared by all doubles. A getter and a putter may share a name, as
  // the kind of access tells them apart.
  static const zo::DispatchTable table("ITuningInfo", fxc::IID_ITuningInfo,
                                       {
                                           zo::PropGet<&F::get_Name, kRefBstr>("Name"),
                                           zo::PropPut<&F::put_DataType, VT_I4>("DataType"),
                                           zo::PropGet<&F::get_ValueText, kRefBstr>("ValueText"),
                                           zo::PropPut<&F::put_ValueText, VT_BSTR>("ValueText"),
                                           zo::PropGet<&F::get_Mode, kRefI4>("Mode"),
                                           zo::PropPut<&F::put_Mode, VT_I4>("Mode"),
                                           zo::PropPut<&F::put_Size, VT_I4>("Size"),
                                           zo::PropGet<&F::get_IsSet, kRefI4>("IsSet"),
                                           zo::Method<&F::CheckSetting, kRefI4>("CheckSetting"),
                                           zo::Method<&F::CheckValue, VT_BSTR>("CheckValue"),
                                           zo::Method<&F::WriteSetting, VT_I4>("WriteSetting"),
                                           zo::Method<&F::WriteValue, VT_I4>("WriteValue"),
                                           zo::Method<&F::Serialize, kRefBstr>("Serialize"),
                                           zo::Method<&F::Deserialize, VT_BSTR>("Deserialize"),
                                           zo::Method<&F::CopyFrom, VT_DISPATCH>("CopyFrom"),
                                       });
  return table;
}

void FxCalibTest::SetUp() {
  // The world comes first, because Initialize answers E_POINTER when the partners have no manager.
  world = std::make_unique<fxcfake::ModuleWorld>(fxcalib::ThePartners());
  sandbox = world->sandbox.get();
  host = world->host.Get();
  manager = world->manager.Get();
  auto factory = zc::MakeObject<TuningInfoFactory>();
  CoRegisterClassObject(fxc::CLSID_TuningInfo, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                        REGCLS_MULTIPLEUSE, &cookie);
  PointLog().clear();
  ASSERT_EQ(object->Initialize(), S_OK);
}

void FxCalibTest::TearDown() {
  // The object goes while the points, the class registration and the world still exist. Tokens are
  // released before the points they were made from are dropped.
  object.reset();
  for (ULONG token : tokens) zw::ReleasePointerToken(token);
  points.clear();
  CoRevokeClassObject(cookie);
  world.reset();
}

FakeTuningInfo* FxCalibTest::NewPoint(const std::string& name, LONG mode, const std::string& value) {
  auto point = zc::MakeObject<FakeTuningInfo>();
  point->name = name;
  point->mode = mode;
  point->value = value;
  point->hasValue = true;
  points.push_back(point);
  return point.Get();
}

ULONG FxCalibTest::Token(FakeTuningInfo* point) {
  const ULONG token = zw::TokenFromPointer(static_cast<IDispatch*>(point));
  // Every token is noted for release in TearDown, also when a point is handed over twice.
  tokens.push_back(token);
  return token;
}

void FxCalibTest::Tick(unsigned ms) {
  // Moving the clock only makes the timer due; the pump is what delivers it. The trigger interval
  // counts tenths of a second, so 10 needs the default of 1000 ms and 5 needs 500.
  sandbox->clock().advance(ms);
  zt::PumpUntilIdle();
}

std::vector<long> FxCalibTest::Notices() const {
  std::vector<long> kinds;
  for (const auto& n : host->Notifications())
    if (n.id == 0x2060) kinds.push_back(static_cast<long>(n.firstValue));
  return kinds;
}

}  // namespace fxcalibtest
