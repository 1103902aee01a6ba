// The apartment seam, pointers passed between threads, and the
// free-threaded marshaler.
#include "com/marshal.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "com/comptr.h"
#include "com/objbase.h"
#include "com/server.h"
#include "com_test_util.h"
#include "comtest.h"
#include "win/kernel.h"

namespace {

using comtest::ComTest;
using zc::ComPtr;

// Records what the COM layer hands it and does the work directly.
class RecordingMarshaller : public zc::ApartmentMarshaller {
 public:
  explicit RecordingMarshaller(DWORD ui) : ui_(ui) {}
  DWORD UiThreadId() override { return ui_; }
  HRESULT CreateInstance(IClassFactory* factory, IUnknown* outer, REFIID riid, void** ppv) override {
    ++creations;
    return factory->CreateInstance(outer, riid, ppv);
  }
  HRESULT Unmarshal(IUnknown* object, DWORD ownerThread, REFIID riid, void** ppv) override {
    ++unmarshals;
    owner = ownerThread;
    return object->QueryInterface(riid, ppv);
  }
  int creations = 0;
  int unmarshals = 0;
  DWORD owner = 0;

 private:
  DWORD ui_;
};

// Installs a marshaller for one test.
struct Installed {
  explicit Installed(zc::ApartmentMarshaller* m) { zc::SetApartmentMarshaller(m); }
  ~Installed() { zc::SetApartmentMarshaller(nullptr); }
};

HRESULT CreateOnWorker(const CLSID& clsid) {
  HRESULT hr = E_UNEXPECTED;
  std::thread t([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ComPtr<IUnknown> p;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&p));
    p.Reset();
    CoUninitialize();
  });
  t.join();
  return hr;
}

TEST_F(ComTest, ApartmentClassesCreatedOffTheUiThreadGoThroughTheMarshaller) {
  ASSERT_EQ(Register(), S_OK);
  RecordingMarshaller m(GetCurrentThreadId());
  Installed installed(&m);

  ComPtr<ITestInner> p;
  ASSERT_EQ(CoCreateInstance(CLSID_TestSolo, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&p)), S_OK);
  EXPECT_EQ(m.creations, 0) << "on the UI thread the creation is direct";
  ASSERT_EQ(CreateOnWorker(CLSID_TestSolo), S_OK);  // "Apartment"
  EXPECT_EQ(m.creations, 1);
  ASSERT_EQ(CreateOnWorker(CLSID_TestInner), S_OK);    // "Free"
  ASSERT_EQ(CreateOnWorker(CLSID_TestConnect), S_OK);  // "Both"
  EXPECT_EQ(m.creations, 1) << "free-threaded and both-threaded classes are created directly";

  // A class registered without a threading model belongs to the UI thread
  // too.
  HKEY k;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ("CLSID\\" + zc::FormatGuid(CLSID_TestInner) + "\\InprocServer32").c_str(),
                          0, KEY_SET_VALUE, &k),
            0);
  ASSERT_EQ(RegDeleteValueA(k, "ThreadingModel"), 0);
  RegCloseKey(k);
  ASSERT_EQ(CreateOnWorker(CLSID_TestInner), S_OK);
  EXPECT_EQ(m.creations, 2);
}

TEST_F(ComTest, WithoutAMarshallerEveryCreationIsDirect) {
  ASSERT_EQ(Register(), S_OK);
  ASSERT_EQ(zc::GetApartmentMarshaller(), nullptr);
  EXPECT_EQ(CreateOnWorker(CLSID_TestSolo), S_OK);
}

// An object that counts its references and may aggregate the free-threaded
// marshaler.
class Shared : public zc::ComClass<Shared, ITestInner> {
 public:
  static bool withFtm;
  HRESULT FinalConstruct() {
    if (!withFtm) return S_OK;
    return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &marshaler_);
  }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid == IID_IMarshal && marshaler_) return marshaler_->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
  }
  HRESULT GetValue(LONG* v) override {
    *v = 5;
    return S_OK;
  }
  HRESULT SetValue(LONG) override { return S_OK; }

 private:
  ComPtr<IUnknown> marshaler_;
};
bool Shared::withFtm = false;

using comtest::Refs;

// Marshals on this (single-threaded) thread, unmarshals on another.
HRESULT PassToWorker(IUnknown* obj, ITestInner** seen) {
  ComPtr<IStream> stream;
  HRESULT hr = CoMarshalInterThreadInterfaceInStream(IID_ITestInner, obj, &stream);
  if (FAILED(hr)) return hr;
  std::thread t([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    hr = CoGetInterfaceAndReleaseStream(stream.Detach(), IID_ITestInner, reinterpret_cast<void**>(seen));
    CoUninitialize();
  });
  t.join();
  return hr;
}

TEST_F(ComTest, InterfacesPassBetweenThreadsInStreams) {
  for (bool ftm : {false, true}) {
    SCOPED_TRACE(ftm ? "with the free-threaded marshaler" : "plain object");
    Shared::withFtm = ftm;
    auto obj = zc::MakeObject<Shared>();
    ASSERT_TRUE(obj);
    EXPECT_EQ(zc::UsesFreeThreadedMarshaler(static_cast<ITestInner*>(obj.Get())), ftm);

    RecordingMarshaller m(GetCurrentThreadId());
    {
      Installed installed(&m);
      ITestInner* seen = nullptr;
      ASSERT_EQ(PassToWorker(static_cast<ITestInner*>(obj.Get()), &seen), S_OK);
      ASSERT_NE(seen, nullptr);
      EXPECT_EQ(m.unmarshals, ftm ? 0 : 1) << "objects of this apartment go through the marshaller";
      if (!ftm) {
        EXPECT_EQ(m.owner, GetCurrentThreadId());
      }
      LONG v = 0;
      seen->GetValue(&v);
      EXPECT_EQ(v, 5);
      EXPECT_EQ(Refs(static_cast<ITestInner*>(obj.Get())), 2u) << "the stream's reference went to the taker";
      seen->Release();
    }
    // Without a marshaller the pointer arrives as it is.
    ITestInner* seen = nullptr;
    ASSERT_EQ(PassToWorker(static_cast<ITestInner*>(obj.Get()), &seen), S_OK);
    EXPECT_EQ(seen, static_cast<ITestInner*>(obj.Get()));
    seen->Release();
    EXPECT_EQ(Refs(static_cast<ITestInner*>(obj.Get())), 1u);
  }
}

TEST_F(ComTest, MarshallingErrorsLeakNothing) {
  auto obj = zc::MakeObject<Shared>();
  IUnknown* unk = static_cast<ITestInner*>(obj.Get());
  ComPtr<IStream> stream;
  EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(IID_ITestConnect, unk, &stream), E_NOINTERFACE);
  EXPECT_FALSE(stream);
  EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(IID_ITestInner, nullptr, &stream), E_INVALIDARG);

  // Asked for an interface the object lacks: the stream's reference is
  // dropped and the stream released all the same.
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_ITestInner, unk, &stream), S_OK);
  EXPECT_EQ(Refs(unk), 2u);
  void* out = nullptr;
  EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream.Detach(), IID_ITestConnect, &out), E_NOINTERFACE);
  EXPECT_EQ(Refs(unk), 1u);

  // A stream that holds no marshalled interface.
  ComPtr<IStream> junk;
  ASSERT_EQ(zc::CreateMemoryStream("nonsense", 8, &junk), S_OK);
  EXPECT_EQ(CoGetInterfaceAndReleaseStream(junk.Detach(), IID_ITestInner, &out), E_INVALIDARG);
}

TEST(ComFreeThreadedMarshaler, MarshalsThePointerInProcess) {
  Shared::withFtm = true;
  auto obj = zc::MakeObject<Shared>();
  ComPtr<IMarshal> marshal = obj.As<IMarshal>();
  ASSERT_TRUE(marshal);
  CLSID clsid;
  ASSERT_EQ(marshal->GetUnmarshalClass(IID_ITestInner, nullptr, MSHCTX_INPROC, nullptr, MSHLFLAGS_NORMAL, &clsid),
            S_OK);
  EXPECT_EQ(clsid, CLSID_InProcFreeMarshaler);
  EXPECT_EQ(marshal->GetUnmarshalClass(IID_ITestInner, nullptr, MSHCTX_LOCAL, nullptr, MSHLFLAGS_NORMAL, &clsid),
            CO_E_NOT_SUPPORTED);
  // The marshaler's IMarshal belongs to the object: it leads back to it.
  EXPECT_TRUE(zc::IsSameObject(marshal.Get(), static_cast<ITestInner*>(obj.Get())));

  IUnknown* unk = static_cast<ITestInner*>(obj.Get());
  struct {
    DWORD flags;
    ULONG refsAfterMarshal;
    ULONG refsAfterUnmarshal;  // with the unmarshalled pointer still held
    ULONG refsAfterRelease;    // after ReleaseMarshalData (table entries)
  } rows[] = {
      {MSHLFLAGS_NORMAL, 3, 3, 2},  // the marshal's reference passes to the taker
      {MSHLFLAGS_TABLESTRONG, 3, 4, 2},
      {MSHLFLAGS_TABLEWEAK, 2, 3, 2},
  };
  for (const auto& r : rows) {
    ComPtr<IStream> s;
    ASSERT_EQ(zc::CreateMemoryStream(&s), S_OK);
    ASSERT_EQ(marshal->MarshalInterface(s.Get(), IID_ITestInner, unk, MSHCTX_INPROC, nullptr, r.flags), S_OK);
    EXPECT_EQ(Refs(unk), r.refsAfterMarshal) << r.flags;
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    ComPtr<ITestInner> back;
    ASSERT_EQ(marshal->UnmarshalInterface(s.Get(), IID_ITestInner, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(back.Get(), static_cast<ITestInner*>(obj.Get()));
    EXPECT_EQ(Refs(unk), r.refsAfterUnmarshal) << r.flags;
    back.Reset();
    if (r.flags != MSHLFLAGS_NORMAL) {
      s->Seek(zero, STREAM_SEEK_SET, nullptr);
      ASSERT_EQ(marshal->ReleaseMarshalData(s.Get()), S_OK);
    }
    EXPECT_EQ(Refs(unk), r.refsAfterRelease) << r.flags;
  }
  marshal.Reset();
  EXPECT_EQ(Refs(unk), 1u);
}

}  // namespace
