// The tuning object with the debugger server's own tuning point class under
// the point class id: the points it makes and reads by member name are the
// server's, their text form is kept in the profile, and the stream values
// are checked by the server's value rules.
#include <string>

#include "dbgfunc/tuninginfo.h"
#include "fxcalib_testing.h"
#include "oleaut/bstr.h"
#include "pilothub/dataobjects.h"
#include "win/handles.h"

namespace fxcalibtest {
namespace {

using Text = fxcfake::Text;

// Makes points through the server's own class table, so that creation by the tuning point class id
// yields the real class.
class ServerPointFactory : public zc::ComClass<ServerPointFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    const pilothub::DataClass* c = pilothub::FindDataClass("TuningInfo");
    // A class missing from the table shows up as a failed creation, not as a null object.
    return c ? c->create(outer, riid, ppv) : E_FAIL;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// Runs the common fixture with the server's point class in place of the double. It keeps its own
// points and tokens, since the base fixture's lists hold doubles.
class ServerPointTest : public FxCalibTest {
 protected:
  void SetUp() override {
    FxCalibTest::SetUp();
    // The double's registration must go before the new one is made under the same class id. The
    // new cookie lands in the base member, so the base TearDown revokes it.
    CoRevokeClassObject(cookie);
    cookie = 0;
    auto factory = zc::MakeObject<ServerPointFactory>();
    ASSERT_EQ(CoRegisterClassObject(fxc::CLSID_TuningInfo, static_cast<IClassFactory*>(factory.Get()),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
  }
  void TearDown() override {
    // The server's points and tokens are given back before the base takes down the object, the
    // registration and the world.
    for (ULONG token : serverTokens_) zw::ReleasePointerToken(token);
    serverPoints_.clear();
    FxCalibTest::TearDown();
  }
  // A point of the server's class, as the tuning window makes it.
  pilothub::ITuningInfo* ServerPoint(const char* name, SHORT mode, SHORT type, const char* value) {
    zc::ComPtr<pilothub::ITuningInfo> point;
    EXPECT_EQ(CoCreateInstance(fxc::CLSID_TuningInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_ITuningInfo,
                               reinterpret_cast<void**>(&point)),
              S_OK);
    // A failed creation has been reported above; the null lets the test stop by its own assertion.
    if (!point) return nullptr;
    point->put_Name(Text(name));
    point->put_Mode(mode);
    point->put_DataType(type);
    point->put_Value(Text(value));
    serverPoints_.push_back(point);
    return point.Get();
  }
  // The token is made from the IDispatch pointer, the same interface the doubles are passed by.
  ULONG TokenOf(pilothub::ITuningInfo* point) {
    const ULONG token = zw::TokenFromPointer(static_cast<IDispatch*>(point));
    serverTokens_.push_back(token);
    return token;
  }
  // Answers a marker text instead of failing when the point is null or of another class, so that a
  // comparison shows what went wrong.
  static std::string TextForm(IDispatch* point) {
    zc::ComPtr<pilothub::ITuningInfo> p;
    if (!point || FAILED(point->QueryInterface(pilothub::IID_ITuningInfo, reinterpret_cast<void**>(&p))))
      return "<not the server's point>";
    BSTR text = nullptr;
    p->Serialize(&text);
    std::string line = zo::AnsiFromBstr(text);
    SysFreeString(text);
    return line;
  }

  std::vector<zc::ComPtr<pilothub::ITuningInfo>> serverPoints_;
  std::vector<ULONG> serverTokens_;
};

TEST_F(ServerPointTest, ThePointsTextFormIsReadFromTheProfileAndWrittenBack) {
  manager->SetProfile("Tuning", "MaxNum", "1");
  manager->SetProfile("Tuning", "0", "0,2,x,1,5");
  ASSERT_EQ(object->LoadProfile(), S_OK);
  ASSERT_EQ(object->Data().points.size(), 1u);
  EXPECT_EQ(TextForm(object->Data().points[0]), "0,2,x,1,5") << "a point the object made of the server's class";
  // Emptying the entry first proves that SaveProfile wrote the text, rather than that the loaded
  // one was still there.
  manager->SetProfile("Tuning", "0", "");
  ASSERT_EQ(object->SaveProfile(), S_OK);
  EXPECT_EQ(manager->Profile("Tuning", "0"), "0,2,x,1,5");
}

TEST_F(ServerPointTest, APointWhoseNameDoesNotResolveIsRefused) {
  // No object-file manager here: "x" names nothing.
  pilothub::ITuningInfo* point = ServerPoint("x", 2, 1, "5");
  ASSERT_NE(point, nullptr);
  SHORT error = -1;
  // The refusal carries the point's own error number, 268, in the out argument, and the list stays
  // empty.
  EXPECT_EQ(object->AddTuningInfo(TokenOf(point), &error), static_cast<HRESULT>(0x80049000));
  EXPECT_EQ(error, 268);
  EXPECT_TRUE(object->Data().points.empty());
}

TEST_F(ServerPointTest, StreamValuesAreCheckedByTheServersValueRules) {
  SHORT error = -1;
  // Line breaks separate values as commas do, and signs and the 0x form are accepted.
  EXPECT_EQ(object->SetTrigger(10, Text("1\r\n-2\r\n0x10"), 0, &error), S_OK);
  EXPECT_EQ(error, 0);
  // Neither a whole number nor a floating-point one.
  EXPECT_EQ(object->SetTrigger(10, Text("1,x2"), 0, &error), static_cast<HRESULT>(0x80049100));
  EXPECT_EQ(error, 267);
  EXPECT_EQ(object->SetTrigger(10, Text("1.5\r\n2"), 1, &error), S_OK);
  EXPECT_EQ(error, 0) << "a floating-point value passes as the wider type";
  // Values 0 to 256 make 257 entries, each valid by itself, so 266 is about their number.
  std::string many;
  for (int i = 0; i < 257; ++i) many += (i ? "," : "") + std::to_string(i);
  EXPECT_EQ(object->SetTrigger(10, Text(many), 0, &error), static_cast<HRESULT>(0x80049100));
  EXPECT_EQ(error, 266);
}

}  // namespace
}  // namespace fxcalibtest
