// ComPtr ownership and the kit's reference counting and QueryInterface.
#include "com/comptr.h"

#include <gtest/gtest.h>

#include <utility>

#include "com/errorinfo.h"
#include "com/server.h"
#include "com_test_util.h"
#include "comtest.h"

namespace {

using zc::ComPtr;

int g_destroyed = 0;

// An object with two interfaces; its count is read back through AddRef.
class Counted : public zc::ComClass<Counted, ITestCommand2, ITestInner> {
 public:
  ~Counted() { ++g_destroyed; }
  HRESULT OnNotify(LONG, LONG*) override { return S_OK; }
  HRESULT Twice(LONG v, LONG* a) override {
    *a = 2 * v;
    return S_OK;
  }
  HRESULT GetValue(LONG* v) override {
    *v = value;
    return S_OK;
  }
  HRESULT SetValue(LONG v) override {
    value = v;
    return S_OK;
  }
  LONG value = 0;
};

using comtest::Refs;

class ComPtrTest : public ::testing::Test {
 protected:
  void SetUp() override { g_destroyed = 0; }
};

TEST_F(ComPtrTest, CopiesMovesAndResetsBalance) {
  ITestInner* raw = nullptr;
  ASSERT_EQ(Counted::CreateComObject(nullptr, IID_PPV_ARGS(&raw)), S_OK);
  EXPECT_EQ(Refs(raw), 1u) << "a created object has exactly the caller's reference";
  {
    ComPtr<ITestInner> a(raw);  // adds a reference
    EXPECT_EQ(Refs(raw), 2u);
    ComPtr<ITestInner> b = a;
    EXPECT_EQ(Refs(raw), 3u);
    ComPtr<ITestInner> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(Refs(raw), 3u) << "a move transfers the reference";
    c = a;
    EXPECT_EQ(Refs(raw), 3u) << "assigning the same object keeps the count";
    c = nullptr;
    EXPECT_EQ(Refs(raw), 2u);
    a = a;  // self-assignment keeps it
    EXPECT_EQ(Refs(raw), 2u);
    ComPtr<IUnknown> unknown(a);  // converting copy
    EXPECT_EQ(Refs(raw), 3u);
  }
  EXPECT_EQ(Refs(raw), 1u);
  EXPECT_EQ(g_destroyed, 0);
  raw->Release();
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ComPtrTest, AttachDetachAndAddressOfOwnership) {
  ComPtr<ITestInner> p;
  ASSERT_EQ(Counted::CreateComObject(nullptr, IID_PPV_ARGS(&p)), S_OK);
  ITestInner* raw = p.Get();
  EXPECT_EQ(Refs(raw), 1u);

  // operator& releases what the pointer held: reuse as an out-parameter leaks nothing.
  ASSERT_EQ(Counted::CreateComObject(nullptr, IID_PPV_ARGS(&p)), S_OK);
  EXPECT_EQ(g_destroyed, 1);
  raw = p.Get();

  ITestInner* detached = p.Detach();
  EXPECT_FALSE(p);
  EXPECT_EQ(Refs(detached), 1u) << "Detach gives the reference away without releasing it";
  p.Attach(detached);
  EXPECT_EQ(Refs(raw), 1u) << "Attach takes it without adding one";
  p.Attach(detached);  // attaching what it holds changes nothing
  EXPECT_EQ(Refs(raw), 1u);

  ITestInner* copy = nullptr;
  ASSERT_EQ(p.CopyTo(&copy), S_OK);
  EXPECT_EQ(Refs(raw), 2u);
  copy->Release();
  p.Reset();
  EXPECT_EQ(g_destroyed, 2);
  EXPECT_EQ(p.CopyTo(nullptr), E_POINTER);
}

TEST_F(ComPtrTest, QueryInterfaceFollowsTheListAndDeclaredBases) {
  ComPtr<ITestInner> inner;
  ASSERT_EQ(Counted::CreateComObject(nullptr, IID_PPV_ARGS(&inner)), S_OK);

  ComPtr<ITestCommand2> command2;
  ASSERT_EQ(inner.QueryInterface(&command2), S_OK);
  ComPtr<ITestCommand> command = inner.As<ITestCommand>();  // the declared base of ITestCommand2
  ASSERT_TRUE(command);
  EXPECT_EQ(static_cast<ITestCommand*>(command2.Get()), command.Get());
  EXPECT_EQ(Refs(inner.Get()), 3u);

  // IUnknown is one pointer whatever interface it is asked from.
  ComPtr<IUnknown> u1 = inner.As<IUnknown>(), u2 = command.As<IUnknown>();
  EXPECT_EQ(u1, u2);
  EXPECT_TRUE(zc::IsSameObject(inner.Get(), command2.Get()));

  ComPtr<IErrorInfo> none;
  EXPECT_EQ(inner.QueryInterface(&none), E_NOINTERFACE);
  EXPECT_FALSE(none);
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(inner->QueryInterface(IID_IErrorInfo, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr) << "a failed query clears the out-parameter";
  EXPECT_EQ(inner->QueryInterface(IID_ITestInner, nullptr), E_POINTER);

  LONG v = 0;
  ASSERT_EQ(command2->Twice(4, &v), S_OK);
  EXPECT_EQ(v, 8);
  EXPECT_EQ(Refs(inner.Get()), 5u);
  inner.Reset();
  command.Reset();
  command2.Reset();
  u1.Reset();
  EXPECT_EQ(g_destroyed, 0);
  u2.Reset();
  EXPECT_EQ(g_destroyed, 1);
}

class FailsToConstruct : public zc::ComClass<FailsToConstruct, ITestInner> {
 public:
  HRESULT FinalConstruct() { return E_ACCESSDENIED; }
  ~FailsToConstruct() { ++g_destroyed; }
  HRESULT GetValue(LONG*) override { return S_OK; }
  HRESULT SetValue(LONG) override { return S_OK; }
};

TEST_F(ComPtrTest, FailedFinalConstructDestroysTheObject) {
  ComPtr<ITestInner> p;
  EXPECT_EQ(FailsToConstruct::CreateComObject(nullptr, IID_PPV_ARGS(&p)), E_ACCESSDENIED);
  EXPECT_FALSE(p);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_FALSE(zc::MakeObject<FailsToConstruct>());
  EXPECT_EQ(g_destroyed, 2);
  EXPECT_EQ(zc::ThisModuleCounts().objects.load(), 0);
}

TEST_F(ComPtrTest, ModuleCountsFollowLiveObjects) {
  LONG before = zc::ThisModuleCounts().objects.load();
  auto a = zc::MakeObject<Counted>();
  auto b = zc::MakeObject<Counted>();
  EXPECT_EQ(zc::ThisModuleCounts().objects.load(), before + 2);
  a.Reset();
  EXPECT_EQ(zc::ThisModuleCounts().objects.load(), before + 1);
  b.Reset();
  EXPECT_EQ(zc::ThisModuleCounts().objects.load(), before);
}

}  // namespace
