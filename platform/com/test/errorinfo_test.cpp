// Error information: set by a server, taken by its caller, one per thread.
#include "com/errorinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "com/comptr.h"
#include "com/objbase.h"
#include "com_test_util.h"
#include "comtest.h"

namespace {

using comtest::ComTest;
using zc::ComPtr;

std::u16string Take(HRESULT (IErrorInfo::*get)(BSTR*), IErrorInfo* info) {
  BSTR b = reinterpret_cast<BSTR>(1);
  EXPECT_EQ((info->*get)(&b), S_OK);
  std::u16string s = b ? std::u16string(b, SysStringLen(b)) : u"<null>";
  SysFreeString(b);
  return s;
}

TEST_F(ComTest, ServerErrorReachesTheCallerOnce) {
  ASSERT_EQ(Register(), S_OK);
  ComPtr<ITestConnect> connect;
  ASSERT_EQ(CoCreateInstance(CLSID_TestConnect, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&connect)), S_OK);

  EXPECT_EQ(connect->Fail(E_ABORT, u"Target not connected"), E_ABORT);

  // The caller asks whether the interface reports errors, then takes them.
  ComPtr<ISupportErrorInfo> support = connect.As<ISupportErrorInfo>();
  ASSERT_TRUE(support);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ITestConnect), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ITestCommand), S_FALSE);

  ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  ASSERT_TRUE(info);
  EXPECT_EQ(Take(&IErrorInfo::GetDescription, info.Get()), u"Target not connected");
  EXPECT_EQ(Take(&IErrorInfo::GetSource, info.Get()), u"ComTestLib.Connect");
  EXPECT_EQ(Take(&IErrorInfo::GetHelpFile, info.Get()), u"ComTestLib.chm");
  GUID guid;
  ASSERT_EQ(info->GetGUID(&guid), S_OK);
  EXPECT_EQ(guid, IID_ITestConnect);
  DWORD context = 0;
  ASSERT_EQ(info->GetHelpContext(&context), S_OK);
  EXPECT_EQ(context, 4711u);

  // Taking the error clears it.
  ComPtr<IErrorInfo> again;
  EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE);
  EXPECT_FALSE(again);
}

TEST(ComErrorInfo, ObjectKeepsNullAndEmptyTextsApart) {
  ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  ComPtr<IErrorInfo> info = create.As<IErrorInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(Take(&IErrorInfo::GetDescription, info.Get()), u"<null>") << "unset texts answer a null BSTR";
  OLECHAR empty[] = u"";
  OLECHAR text[] = u"Überlauf \u65e5\u672c";
  ASSERT_EQ(create->SetSource(empty), S_OK);
  ASSERT_EQ(create->SetDescription(text), S_OK);
  EXPECT_EQ(Take(&IErrorInfo::GetSource, info.Get()), u"");
  EXPECT_EQ(Take(&IErrorInfo::GetDescription, info.Get()), text);
  ASSERT_EQ(create->SetDescription(nullptr), S_OK);
  EXPECT_EQ(Take(&IErrorInfo::GetDescription, info.Get()), u"<null>");
  EXPECT_EQ(info->GetSource(nullptr), E_INVALIDARG);
  EXPECT_EQ(CreateErrorInfo(nullptr), E_INVALIDARG);
}

TEST(ComErrorInfo, EachThreadHasItsOwnSlot) {
  ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  ComPtr<IErrorInfo> mine = create.As<IErrorInfo>();
  create.Reset();
  ASSERT_EQ(SetErrorInfo(0, mine.Get()), S_OK);

  HRESULT seenThere = E_UNEXPECTED;
  std::thread other([&] {
    ComPtr<IErrorInfo> info;
    seenThere = GetErrorInfo(0, &info);
    // An error left on a thread that ends is released with it.
    ComPtr<ICreateErrorInfo> c;
    CreateErrorInfo(&c);
    SetErrorInfo(0, c.As<IErrorInfo>().Get());
  });
  other.join();
  EXPECT_EQ(seenThere, S_FALSE);

  // A new error replaces the old one (which is released); NULL clears.
  ComPtr<ICreateErrorInfo> second;
  ASSERT_EQ(CreateErrorInfo(&second), S_OK);
  mine->AddRef();
  EXPECT_EQ(mine->Release(), 2u) << "the slot holds a reference";
  ASSERT_EQ(SetErrorInfo(0, second.As<IErrorInfo>().Get()), S_OK);
  mine->AddRef();
  EXPECT_EQ(mine->Release(), 1u) << "the replaced error is released";
  ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK);
  ComPtr<IErrorInfo> none;
  EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
  EXPECT_EQ(GetErrorInfo(0, nullptr), E_INVALIDARG);
}

TEST(ComErrorInfo, ReportErrorInstallsAndAnswersTheCode) {
  EXPECT_EQ(zc::ReportError(DISP_E_TYPEMISMATCH, "Bad value"), DISP_E_TYPEMISMATCH);
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  EXPECT_EQ(Take(&IErrorInfo::GetDescription, info.Get()), u"Bad value");
  EXPECT_EQ(Take(&IErrorInfo::GetSource, info.Get()), u"<null>");
  GUID g;
  info->GetGUID(&g);
  EXPECT_EQ(g, GUID_NULL);
}

TEST_F(ComTest, UninitializeDropsTheThreadsError) {
  zc::ReportError(E_FAIL, "left behind");
  CoUninitialize();
  ComPtr<IErrorInfo> info;
  EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
}

}  // namespace
