// Aggregation: an outer object of this program aggregates the server
// library's "Inner" object and answers its interface as its own.
#include <gtest/gtest.h>

#include "com/comptr.h"
#include "com/errorinfo.h"
#include "com/objbase.h"
#include "com/server.h"
#include "com_test_util.h"
#include "comtest.h"

namespace {

using comtest::ComTest;
using comtest::TestLibObjects;
using zc::ComPtr;

int g_outerDestroyed = 0;

class Outer : public zc::ComClass<Outer, ITestCommand> {
 public:
  ~Outer() { ++g_outerDestroyed; }
  HRESULT FinalConstruct() {
    // The inner object gets the controlling unknown and answers its inner
    // unknown, which the outer object owns.
    return CoCreateInstance(CLSID_TestInner, GetControllingUnknown(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(&inner_));
  }
  void FinalRelease() { inner_.Reset(); }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid == IID_ITestInner && inner_) return inner_->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
  }
  HRESULT OnNotify(LONG id, LONG* answer) override {
    *answer = -id;
    return S_OK;
  }
  IUnknown* InnerUnknown() { return inner_.Get(); }

 private:
  ComPtr<IUnknown> inner_;
};

using comtest::Refs;

TEST_F(ComTest, OuterObjectAnswersTheAggregatedInterface) {
  ASSERT_EQ(Register(), S_OK);
  g_outerDestroyed = 0;
  ComPtr<ITestCommand> outer;
  ASSERT_EQ(Outer::CreateComObject(nullptr, IID_PPV_ARGS(&outer)), S_OK);
  EXPECT_EQ(TestLibObjects(), 1);
  EXPECT_EQ(Refs(outer.Get()), 1u);

  ComPtr<ITestInner> inner;
  ASSERT_EQ(outer.QueryInterface(&inner), S_OK);
  LONG v = 0;
  ASSERT_EQ(inner->GetValue(&v), S_OK);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(Refs(outer.Get()), 2u) << "the inner interface counts on the outer object";
  EXPECT_EQ(Refs(inner.Get()), 2u);

  // From the inner interface the whole aggregate is reachable, with one
  // identity.
  ComPtr<ITestCommand> back;
  ASSERT_EQ(inner.QueryInterface(&back), S_OK);
  EXPECT_EQ(back, outer);
  EXPECT_TRUE(zc::IsSameObject(inner.Get(), outer.Get()));
  ComPtr<IUnknown> id1 = inner.As<IUnknown>(), id2 = outer.As<IUnknown>();
  EXPECT_EQ(id1, id2);
  ComPtr<IErrorInfo> none;
  EXPECT_EQ(inner.QueryInterface(&none), E_NOINTERFACE);

  back.Reset();
  id1.Reset();
  id2.Reset();
  EXPECT_EQ(Refs(outer.Get()), 2u);
  inner.Reset();
  EXPECT_EQ(Refs(outer.Get()), 1u);
  EXPECT_EQ(g_outerDestroyed, 0);
  EXPECT_EQ(TestLibObjects(), 1);
  outer.Reset();
  EXPECT_EQ(g_outerDestroyed, 1);
  EXPECT_EQ(TestLibObjects(), 0) << "releasing the outer object releases the inner one";
}

TEST_F(ComTest, AggregationRulesAreEnforced) {
  ASSERT_EQ(Register(), S_OK);
  auto outer = zc::MakeObject<Outer>();
  ASSERT_TRUE(outer);
  IUnknown* controlling = outer->GetControllingUnknown();
  ComPtr<IUnknown> obj;
  // A class that refuses aggregation.
  EXPECT_EQ(CoCreateInstance(CLSID_TestSolo, controlling, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&obj)),
            CLASS_E_NOAGGREGATION);
  // An aggregatable class asked for another interface than IUnknown.
  ComPtr<ITestInner> inner;
  EXPECT_EQ(CoCreateInstance(CLSID_TestInner, controlling, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&inner)),
            CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(inner);
  EXPECT_EQ(TestLibObjects(), 1) << "only the outer object's own inner object lives";
  // Stand-alone, "Solo" is fine.
  ASSERT_EQ(CoCreateInstance(CLSID_TestSolo, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&inner)), S_OK);
  inner.Reset();
  outer.Reset();
  EXPECT_EQ(TestLibObjects(), 0);
}

// The kit's aggregation without a server library: the inner unknown has its
// own count, the inner object's interfaces count on the outer object.
class Part : public zc::ComClass<Part, ITestInner> {
 public:
  HRESULT GetValue(LONG* v) override {
    *v = IsAggregated() ? 1 : 0;
    return S_OK;
  }
  HRESULT SetValue(LONG) override { return S_OK; }
};

TEST(ComAggregation, InnerUnknownCountsApartFromTheOuterObject) {
  auto host = zc::MakeObject<Outer>();  // its own inner creation fails: no COM, no registration
  EXPECT_FALSE(host);
  class Host : public zc::ComClass<Host, ITestCommand> {
   public:
    HRESULT OnNotify(LONG, LONG*) override { return S_OK; }
  };
  auto outer = zc::MakeObject<Host>();
  ASSERT_TRUE(outer);
  IUnknown* innerUnknown = nullptr;
  ASSERT_EQ(
      Part::CreateComObject(outer->GetControllingUnknown(), IID_IUnknown, reinterpret_cast<void**>(&innerUnknown)),
      S_OK);
  EXPECT_EQ(Refs(innerUnknown), 1u);
  EXPECT_EQ(Refs(outer.Get()), 1u);
  ITestInner* part = nullptr;
  ASSERT_EQ(innerUnknown->QueryInterface(IID_PPV_ARGS(&part)), S_OK);
  EXPECT_EQ(Refs(innerUnknown), 1u) << "an interface of the part counts on the outer object";
  EXPECT_EQ(Refs(outer.Get()), 2u);
  LONG v = 0;
  part->GetValue(&v);
  EXPECT_EQ(v, 1);
  IUnknown* identity = nullptr;
  ASSERT_EQ(innerUnknown->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
  EXPECT_EQ(identity, innerUnknown) << "the inner unknown answers itself for IUnknown";
  identity->Release();
  part->Release();  // releases the outer object's reference
  EXPECT_EQ(Refs(outer.Get()), 1u);
  EXPECT_EQ(innerUnknown->Release(), 0u);
}

}  // namespace
