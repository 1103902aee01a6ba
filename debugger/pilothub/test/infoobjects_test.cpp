// The value-holding data objects, the call-stack frame's look-ups and the
// tokens by which data objects travel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "com/comptr.h"
#include "com/marshal.h"
#include "com/objbase.h"
#include "com/server.h"
#include "com/unknwn.h"
#include "dbgfunc/datainfo.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispkit.h"
#include "oleaut/invoke.h"
#include "pilothub/dataobjects.h"
#include "testkit/sandbox.h"

namespace {

using namespace pilothub;

// Looks the class up by name and asks its create function for I's own interface; the returned
// pointer owns that reference. A failed look-up or creation is reported by EXPECT, which does not
// stop the test, so the caller then gets an empty pointer.
template <class I>
zc::ComPtr<I> NewObject(const char* name) {
  zc::ComPtr<I> object;
  const DataClass* c = FindDataClass(name);
  EXPECT_NE(c, nullptr) << name;
  if (c) {
    EXPECT_EQ(c->create(nullptr, zc::IidOf<I>(), reinterpret_cast<void**>(&object)), S_OK);
  }
  return object;
}

// The text of a BSTR getter; "<null>" for a null string.
template <class I>
std::string TextOf(I* object, HRESULT (I::*getter)(BSTR*)) {
  BSTR text = nullptr;
  // Any success code passes here, S_FALSE included, so a getter that has no text to give still
  // yields its string for comparison.
  EXPECT_TRUE(SUCCEEDED((object->*getter)(&text)));
  std::string s = text ? zo::AnsiFromBstr(text) : "<null>";
  // SysFreeString accepts null, so the "<null>" case needs no branch of its own.
  SysFreeString(text);
  return s;
}

// The index keeps GetBlockText from fitting TextOf's getter type. Unlike TextOf, this demands
// exactly S_OK, so it suits only indices the block accepts.
std::string BlockText(IFlashBlockInfo* block, SHORT index) {
  BSTR text = nullptr;
  EXPECT_EQ(block->GetBlockText(index, &text), S_OK);
  std::string s = text ? zo::AnsiFromBstr(text) : "<null>";
  SysFreeString(text);
  return s;
}

TEST(MemoryProtectInfo, SetProtectKeepsCopiesOfItsValues) {
  auto info = NewObject<IMemoryProtectInfo>("MemoryProtectInfo");
  EXPECT_EQ(TextOf(info.Get(), &IMemoryProtectInfo::get_StartAddress), "<null>");
  CComBSTR start(u"0x100"), end(u"0x1FF");
  EXPECT_EQ(info->SetProtect(start, end, 5, 1), S_OK);
  // Frees the caller's string before the object is read back. An object that had stored the
  // pointer instead of a copy could not still answer "0x100".
  start.Empty();
  EXPECT_EQ(TextOf(info.Get(), &IMemoryProtectInfo::get_StartAddress), "0x100");
  EXPECT_EQ(TextOf(info.Get(), &IMemoryProtectInfo::get_EndAddress), "0x1FF");
  SHORT access = 0, enable = 0;
  info->get_Access(&access);
  info->get_Enable(&enable);
  EXPECT_EQ(access, 5);
  EXPECT_EQ(enable, 1);
  zc::ComPtr<IUnknown> marshaler;
  // This class offers IMarshal; the flash block's test below expects the opposite.
  EXPECT_EQ(info->QueryInterface(IID_IMarshal, reinterpret_cast<void**>(&marshaler)), S_OK);
}

TEST(RamtraceResult, StartsZeroedAndKeepsWhatWasPut) {
  auto result = NewObject<IRamtraceResult>("RamtraceResult");
  // Both variables start at 7, so the zeros expected below can only come from the getters having
  // written them.
  BYTE data = 7;
  SHORT status = 7;
  EXPECT_EQ(result->get_Data(&data), S_OK);
  EXPECT_EQ(result->get_Status(&status), S_OK);
  EXPECT_EQ(data, 0);
  EXPECT_EQ(status, 0);
  // 0xA5 is above 127 and the status is negative, so a byte handled as signed or a status handled
  // as unsigned would not compare equal on the way back.
  result->put_Data(0xA5);
  result->put_Status(-2);
  result->get_Data(&data);
  result->get_Status(&status);
  EXPECT_EQ(data, 0xA5);
  EXPECT_EQ(status, -2);
}

TEST(FlashBlockInfo, InitialValuesBlockTextsAndSetBlock) {
  auto block = NewObject<IFlashBlockInfo>("FlashBlockInfo");
  LONG number = 0;
  block->get_BlockNumber(&number);
  // A block that has not been set reports -1 as its number, not 0.
  EXPECT_EQ(number, -1);
  // New texts are empty strings rather than null; TextOf would give "<null>" for a null one.
  EXPECT_EQ(TextOf(block.Get(), &IFlashBlockInfo::get_Name), "");
  EXPECT_EQ(TextOf(block.Get(), &IFlashBlockInfo::get_StartAddress), "");
  EXPECT_EQ(BlockText(block.Get(), 1), "");

  // The valid text indices are 0 and 1, so 2 and -1 are the nearest values outside the range on
  // either side.
  for (SHORT bad : {SHORT{2}, SHORT{-1}}) {
    // 0x10 is a marker that is compared and not dereferenced. Finding it unchanged shows that a
    // refused index leaves the out parameter alone, so a caller must not free what it finds there.
    BSTR untouched = reinterpret_cast<BSTR>(0x10);
    EXPECT_EQ(block->GetBlockText(bad, &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched, reinterpret_cast<BSTR>(0x10));
    CComBSTR text(u"x");
    EXPECT_EQ(block->SetBlockText(bad, text), E_INVALIDARG);
  }

  CComBSTR start(u"0x8000"), end(u"0x8FFF"), t0(u"boot"), t1(u"locked");
  // The block number -2 shows that SetBlock takes negative numbers as they come, even below the
  // initial -1. The four 9s are not read back here.
  EXPECT_EQ(block->SetBlock(start, end, -2, t0, t1, 9, 9, 9, 9), S_OK);
  block->get_BlockNumber(&number);
  EXPECT_EQ(number, -2);
  EXPECT_EQ(TextOf(block.Get(), &IFlashBlockInfo::get_EndAddress), "0x8FFF");
  EXPECT_EQ(BlockText(block.Get(), 0), "boot");
  EXPECT_EQ(BlockText(block.Get(), 1), "locked");
  // A null name is accepted and kept as null, which stays distinct from the empty string a new
  // block starts with.
  EXPECT_EQ(block->put_Name(nullptr), S_OK);
  EXPECT_EQ(TextOf(block.Get(), &IFlashBlockInfo::get_Name), "<null>");
  zc::ComPtr<IUnknown> marshaler;
  EXPECT_EQ(block->QueryInterface(IID_IMarshal, reinterpret_cast<void**>(&marshaler)), E_NOINTERFACE);
}

TEST(ExternalFlashInfo, NumbersReadFromTheTexts) {
  struct Case {
    const OLECHAR* size;
    LONG bytes;
  };
  // The size text counts units of 1024 bytes, and its prefix chooses the base: "512" gives 512 *
  // 1024 = 524288, "0x20" is 32 and gives 32768, and "010" is octal 8 and gives 8192. An empty
  // text gives 0.
  for (const Case& c : {Case{u"512", 524288}, Case{u"0x20", 32768}, Case{u"010", 8192}, Case{u"", 0}}) {
    auto info = NewObject<IExternalFlashInfo>("ExternalFlashInfo");
    CComBSTR size(c.size);
    info->put_Size(size);
    // Starting at -1 makes the empty text's 0 a value that the call has to write.
    LONG bytes = -1;
    EXPECT_EQ(info->GetSizeValue(&bytes), S_OK);
    EXPECT_EQ(bytes, c.bytes) << zo::AnsiFromWide(c.size);
  }
  struct IdCase {
    const OLECHAR* id;
    ULONG value, mask;
  };
  // The mask goes with how the id is written: four hex digits give 16 bits and eight give 32. The
  // two-digit id does not give 8 bits but 24, so a mask cannot be worked out simply as four bits
  // per digit.
  for (const IdCase& c : {IdCase{u"0x1234", 0x1234, 0x0000FFFF}, IdCase{u"0x12345678", 0x12345678, 0xFFFFFFFF},
                          IdCase{u"0xAB", 0xAB, 0x00FFFFFF}}) {
    auto info = NewObject<IExternalFlashInfo>("ExternalFlashInfo");
    CComBSTR id(c.id);
    info->put_DeviceId(id);
    info->put_ManufacturerId(id);
    LONG value = 0, mask = 0;
    EXPECT_EQ(info->GetDeviceIdValue(&value, &mask), S_OK);
    EXPECT_EQ(static_cast<ULONG>(value), c.value);
    EXPECT_EQ(static_cast<ULONG>(mask), c.mask) << zo::AnsiFromWide(c.id);
    // Cleared so that the manufacturer's mask cannot be left over from the device's call, which
    // was given the same text and expects the same mask.
    value = mask = 0;
    EXPECT_EQ(info->GetManufacturerIdValue(&value, &mask), S_OK);
    EXPECT_EQ(static_cast<ULONG>(mask), c.mask);
  }
}

TEST(ExternalFlashInfo, SetDeviceCopyFromAndClear) {
  auto source = NewObject<IExternalFlashInfo>("ExternalFlashInfo");
  CComBSTR name(u"N25Q"), size(u"0x400"), id(u"0xBA18"), maker(u"0x20"), algorithm(u"spi");
  // ASSERT rather than EXPECT, because everything after this compares copies of these values.
  ASSERT_EQ(source->SetDevice(name, size, id, maker, algorithm, 8, 2), S_OK);

  auto copy = NewObject<IExternalFlashInfo>("ExternalFlashInfo");
  EXPECT_EQ(copy->CopyFrom(source.Get()), S_OK);
  EXPECT_EQ(TextOf(copy.Get(), &IExternalFlashInfo::get_DeviceName), "N25Q");
  EXPECT_EQ(TextOf(copy.Get(), &IExternalFlashInfo::get_Algorithm), "spi");
  LONG width = 0, kind = 0;
  copy->get_BusWidth(&width);
  copy->get_Kind(&kind);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(kind, 2);

  // Copying from itself keeps the values.
  EXPECT_EQ(copy->CopyFrom(copy.Get()), S_OK);
  // A copy that emptied its own texts before reading the source's would have lost this one.
  EXPECT_EQ(TextOf(copy.Get(), &IExternalFlashInfo::get_DeviceId), "0xBA18");

  auto block = NewObject<IFlashBlockInfo>("FlashBlockInfo");
  // A live object of another class is refused just as null is. The size read afterwards is still
  // "0x400", so a refused copy leaves the earlier values in place.
  EXPECT_EQ(copy->CopyFrom(block.Get()), E_INVALIDARG);
  EXPECT_EQ(copy->CopyFrom(nullptr), E_INVALIDARG);
  EXPECT_EQ(TextOf(copy.Get(), &IExternalFlashInfo::get_Size), "0x400");

  EXPECT_EQ(copy->Clear(), S_OK);
  // Clear brings the text back as an empty string, not as null.
  EXPECT_EQ(TextOf(copy.Get(), &IExternalFlashInfo::get_DeviceName), "");
  copy->get_BusWidth(&width);
  EXPECT_EQ(width, 0);
}

// Made before the token list, so released after it at exit.
zc::ComPtr<IRamtraceResult> g_releasedAtExit;

TEST(DataObjectTokens, AnObjectReleasedAtExitAfterTheTokenListsStaticsEndsCleanly) {
  // The statement runs in a child process, so the global stays empty in the test program itself.
  // std::exit runs the static destructors there, among them the global's, which releases the
  // object; a crash during that would end the child with something other than code 0.
  EXPECT_EXIT(
      {
        g_releasedAtExit = NewObject<IRamtraceResult>("RamtraceResult");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(DataObjectTokens, ATokenNamesItsObjectUntilTheObjectIsGone) {
  auto info = NewObject<IRamtraceResult>("RamtraceResult");
  const ULONG token = TokenOfDataObject(info.Get());
  // Zero is no object's token, as the last look-up in this test shows, so it can stand for
  // failure.
  ASSERT_NE(token, 0u);
  zc::ComPtr<IDispatch> asDispatch;
  info->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&asDispatch));
  // The token belongs to the object and not to the interface pointer it was asked through: another
  // interface of the same object gives the same number.
  EXPECT_EQ(TokenOfDataObject(asDispatch.Get()), token);

  zc::ComPtr<IRamtraceResult> found;
  ASSERT_EQ(DataObjectFromToken(token, IID_IRamtraceResult, reinterpret_cast<void**>(&found)), S_OK);
  EXPECT_EQ(found.Get(), info.Get());
  // The object goes away only with its last reference, so the pointer obtained through the token
  // and the IDispatch one must be dropped as well as info. Any of them left standing would keep
  // the token valid and make the next look-up succeed.
  found.Reset();
  asDispatch.Reset();
  info.Reset();
  EXPECT_EQ(DataObjectFromToken(token, IID_IRamtraceResult, reinterpret_cast<void**>(&found)), E_INVALIDARG);
  EXPECT_EQ(DataObjectFromToken(0, IID_IUnknown, reinterpret_cast<void**>(&found)), E_INVALIDARG);
}

// The object-file manager's current-position object, as a frame asks it.
class FakePosition : public zc::ComClass<FakePosition, zo::DispatchImpl<IDispatch, FakePosition>> {
 public:
  // A line of 0 stands for no known line; GetLine turns it into S_FALSE.
  struct Place {
    std::string module, function, source;
    LONG line;
  };
  // The objects are created through the class factory, out of the test's reach, so what they
  // answer lives in one table shared by all of them.
  static std::map<LONG, Place>& Places() {
    static std::map<LONG, Place> places;
    return places;
  }
  // An unknown address is not an error: it returns S_FALSE, a success code, and stores an empty
  // place. That overwrites whatever an earlier call had found, so the getters cannot answer with a
  // stale position.
  HRESULT AttachByAddress(LONG address) {
    auto it = Places().find(address);
    place_ = it == Places().end() ? Place{"", "", "", 0} : it->second;
    return it == Places().end() ? S_FALSE : S_OK;
  }
  HRESULT GetModuleName(BSTR* text) { return Give(place_.module, text); }
  HRESULT GetFunctionDisplayName(BSTR* text) { return Give(place_.function, text); }
  HRESULT GetSourceName(BSTR* text) { return Give(place_.source, text); }
  HRESULT GetLine(LONG* line) {
    *line = place_.line;
    return place_.line ? S_OK : S_FALSE;
  }
  // Hands out the IDispatch pointer under the specific interface's id, since the members are
  // reached through the dispatch table. The reference added here belongs to the caller.
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != IID_IOmfCurrent) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }

 private:
  // The text is set in either case, also when it is empty, and the caller frees it. S_FALSE tells
  // the caller that there was nothing to give.
  static HRESULT Give(const std::string& s, BSTR* text) {
    *text = zo::BstrFromAnsi(s);
    return s.empty() ? S_FALSE : S_OK;
  }
  Place place_;
};

const zo::DispatchTable& DispatchTableOf(FakePosition*) {
  using P = FakePosition;
  // Built once, on first use. Callers find the methods by these names, so a renamed entry would
  // cut a frame off from its method even though everything still compiles.
  static const zo::DispatchTable table(
      "IOmfCurrent", IID_IOmfCurrent,
      {
          zo::Method<&P::AttachByAddress, VT_I4>("AttachByAddress"),
          zo::Method<&P::GetModuleName, VT_BSTR | VT_BYREF | zo::kOut>("GetModuleName"),
          zo::Method<&P::GetFunctionDisplayName, VT_BSTR | VT_BYREF | zo::kOut>("GetFunctionDisplayName"),
          zo::Method<&P::GetSourceName, VT_BSTR | VT_BYREF | zo::kOut>("GetSourceName"),
          zo::Method<&P::GetLine, VT_I4 | VT_BYREF | zo::kOut>("GetLine"),
      });
  return table;
}

class PositionFactory : public zc::ComClass<PositionFactory, IClassFactory> {
 public:
  // Each request makes a separate object, so frames share the table of places but not the position
  // they attached to.
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    return FakePosition::CreateComObject(outer, riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

class CallStackInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    factory_ = zc::MakeObject<PositionFactory>();
    // Puts the factory in place for this class id within the process, so a frame that creates the
    // object-file manager gets the fake. REGCLS_MULTIPLEUSE lets one registration serve repeated
    // creations.
    ASSERT_EQ(CoRegisterClassObject(CLSID_OmfCurrent, static_cast<IClassFactory*>(factory_.Get()), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
    // The three sources cover a path with backslashes, one with forward slashes and a bare file
    // name.
    FakePosition::Places() = {{0x1000, {"main", "main(void)", "D:\\w\\src\\main.c", 12}},
                              {0x2000, {"util", "f(int)", "/w/src/util.c", 40}},
                              {0x3000, {"lib", "g()", "plain.c", 3}}};
  }
  void TearDown() override {
    // The cookie is 0 when registration failed or the test has already revoked it. Revoking has to
    // come before CoUninitialize, while COM is still available to this thread.
    if (cookie_) CoRevokeClassObject(cookie_);
    CoUninitialize();
  }
  // A private registry: no server registered on this machine answers for
  // the object-file manager once the test's class object is revoked.
  zt::Sandbox sandbox_;
  DWORD cookie_ = 0;
  zc::ComPtr<zc::ComObject<PositionFactory>> factory_;
};

TEST_F(CallStackInfoTest, AFramesPositionComesFromTheObjectFileManager) {
  struct Case {
    LONG address;
    const char* module;
    const char* function;
    const char* file;
    const char* fullPath;
    LONG line;
    HRESULT lineResult;
  };
  // The last row is an address the table lacks: the texts are empty, the line is 0 and the result
  // is S_FALSE, not a failure.
  const Case cases[] = {
      {0x1000, "main", "main(void)", "main.c", "D:\\w\\src\\main.c", 12, S_OK},
      {0x2000, "util", "f(int)", "util.c", "/w/src/util.c", 40, S_OK},
      {0x3000, "lib", "g()", "plain.c", "plain.c", 3, S_OK},
      {0x9000, "", "", "", "", 0, S_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    auto frame = NewObject<ICallStackInfo>("CallStackInfo");
    frame->put_Address(c.address);
    frame->put_FrameAddress(0x7F00);
    EXPECT_EQ(TextOf(frame.Get(), &ICallStackInfo::get_ModuleName), c.module);
    EXPECT_EQ(TextOf(frame.Get(), &ICallStackInfo::get_FunctionName), c.function);
    BSTR file = nullptr;
    // With 0 the getter gives the file name alone, with 1 the full path: "D:\w\src\main.c" becomes
    // "main.c" here and is whole below. For "plain.c" both are the same.
    frame->get_SourceFile(0, &file);
    EXPECT_EQ(zo::AnsiFromBstr(file), c.file);
    SysFreeString(file);
    file = nullptr;
    frame->get_SourceFile(1, &file);
    EXPECT_EQ(zo::AnsiFromBstr(file), c.fullPath);
    SysFreeString(file);
    LONG line = -1;
    EXPECT_EQ(frame->get_LineNumber(&line), c.lineResult);
    EXPECT_EQ(line, c.line);
    LONG frameAddress = 0;
    frame->get_FrameAddress(&frameAddress);
    // The frame address is plain stored data, so it comes back even for the row whose code address
    // is unknown.
    EXPECT_EQ(frameAddress, 0x7F00);
  }
}

TEST_F(CallStackInfoTest, WithoutTheObjectFileManagerTheCreationFailureIsTheAnswer) {
  CoRevokeClassObject(cookie_);
  // Keeps TearDown from revoking the same registration a second time.
  cookie_ = 0;
  auto frame = NewObject<ICallStackInfo>("CallStackInfo");
  frame->put_Address(0x1000);
  // Starting from values other than null and 0 shows that the getters clear their out parameters
  // even when they fail, so a caller may free the string regardless of the result.
  BSTR name = reinterpret_cast<BSTR>(0x10);
  EXPECT_TRUE(FAILED(frame->get_ModuleName(&name)));
  EXPECT_EQ(name, nullptr);
  LONG line = 5;
  EXPECT_TRUE(FAILED(frame->get_LineNumber(&line)));
  EXPECT_EQ(line, 0);
}

}  // namespace
