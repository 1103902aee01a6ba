// The command objects' forwarding rule, IDebugCommon and the function-object
// list.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "dbgtest/recorder.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "pilothub/commandobjects.h"
#include "pilothub_testing.h"
#include "win/handles.h"

namespace {

using namespace pilothub;
using dbgtest::Reply;

using phtest::HeldTokens;
using phtest::OneToken;
using phtest::TokenArray;

template <class I>
zc::ComPtr<I> Make(const char* name) {
  return phtest::MakeCommand<I>(name);
}

template <class I>
zc::ComPtr<IDebugCommon> Common(const zc::ComPtr<I>& object) {
  return phtest::CommonOf(object.Get());
}

TEST(SetFunctionObjects, LinksEachObjectToTheNextAndLeavesTheLastOnesLink) {
  dbgtest::RecordingMemory a, b, c, d;
  HeldTokens tok;
  auto memory = Make<IMemoryCommand>("MemoryCommand");
  auto common = Common(memory);

  EXPECT_EQ(common->SetFunctionObjects(TokenArray({tok(&a), tok(&b), tok(&c)}, 1)), S_OK);
  EXPECT_EQ(a.Link(), &b);
  EXPECT_EQ(b.Link(), &c);
  EXPECT_EQ(c.Link(), nullptr);

  EXPECT_EQ(common->SetFunctionObjects(OneToken(tok(&d))), S_OK);
  EXPECT_EQ(c.Link(), &d);
  EXPECT_EQ(d.Link(), nullptr);

  EXPECT_EQ(common->SetFunctionObjects(TokenArray({tok(&b)})), S_OK);
  EXPECT_EQ(b.Link(), &c);
  EXPECT_EQ(c.Link(), &d);

  // Only b is asked now.
  memory->ClearMemoryCache();
  EXPECT_TRUE(a.rec.Calls().empty());
  EXPECT_EQ(b.rec.Names(), std::vector<std::string>{"ClearMemoryCache"});
  EXPECT_TRUE(c.rec.Calls().empty());
}

TEST(SetFunctionObjects, OtherTypesChangeNothingAndVtErrorEmptiesTheList) {
  dbgtest::RecordingExecution a;
  HeldTokens tok;
  auto exec = Make<IExecutionCommand>("ExecutionCommand");
  auto common = Common(exec);
  ASSERT_EQ(common->SetFunctionObjects(OneToken(tok(&a))), S_OK);

  CComVariant empty;
  CComVariant i4(LONG{5});
  CComVariant text(u"x");
  for (const VARIANT* v :
       {static_cast<const VARIANT*>(&empty), static_cast<const VARIANT*>(&i4), static_cast<const VARIANT*>(&text)})
    EXPECT_EQ(common->SetFunctionObjects(*v), S_OK);
  a.rec.On("Go", S_OK);
  exec->Go();
  EXPECT_EQ(a.rec.Names(), std::vector<std::string>{"Go"});

  CComVariant error;
  error.vt = VT_ERROR;
  EXPECT_EQ(common->SetFunctionObjects(error), S_OK);
  a.rec.Clear();
  EXPECT_EQ(exec->Go(), S_OK);
  EXPECT_TRUE(a.rec.Calls().empty());
}

TEST(SetFunctionObjects, AStaleOrNullTokenIsSkipped) {
  dbgtest::RecordingExecution a, b;
  HeldTokens tok;
  ULONG stale = zw::TokenFromPointer(&b);
  zw::ReleasePointerToken(stale);
  auto exec = Make<IExecutionCommand>("ExecutionCommand");
  auto common = Common(exec);
  ASSERT_EQ(common->SetFunctionObjects(TokenArray({stale, 0, tok(&a)})), S_OK);
  ASSERT_EQ(common->SetFunctionObjects(OneToken(stale)), S_OK);
  exec->Stop();
  EXPECT_EQ(a.rec.Names(), std::vector<std::string>{"Stop"});
  EXPECT_TRUE(b.rec.Calls().empty());
  EXPECT_EQ(a.Link(), nullptr);
}

TEST(Forwarding, FirstAnswerOtherThanNotHandledStandsWithItsOutValues) {
  dbgtest::RecordingExecution first, second, third;
  HeldTokens tok;
  auto exec = Make<IExecutionCommand>("ExecutionCommand");
  ASSERT_EQ(Common(exec)->SetFunctionObjects(TokenArray({tok(&first), tok(&second), tok(&third)})), S_OK);
  first.rec.On("GetCurrentFrame", Reply{dbgfunc::kNotHandled, {CComVariant(LONG{7})}, {}});
  second.rec.On("GetCurrentFrame", Reply{S_FALSE, {CComVariant(LONG{3})}, {}});
  third.rec.On("GetCurrentFrame", Reply{S_OK, {CComVariant(LONG{9})}, {}});

  LONG index = 55;
  EXPECT_EQ(exec->GetCurrentFrame(&index), S_FALSE);
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(third.rec.Calls().empty());
}

TEST(Forwarding, EveryObjectDecliningAnswersNotHandledWithTheDefaultsKept) {
  dbgtest::RecordingExecution a, b;
  HeldTokens tok;
  auto exec = Make<IExecutionCommand>("ExecutionCommand");
  ASSERT_EQ(Common(exec)->SetFunctionObjects(TokenArray({tok(&a), tok(&b)})), S_OK);

  LONG breakOnReset = 5;
  EXPECT_EQ(exec->GetBreakOnReset(&breakOnReset), dbgfunc::kNotHandled);
  EXPECT_EQ(breakOnReset, -1);
  BSTR file = SysAllocString(u"left over");
  BSTR original = file;
  EXPECT_EQ(exec->GetLoadFile(&file), dbgfunc::kNotHandled);
  EXPECT_EQ(file, nullptr);
  SysFreeString(original);
  EXPECT_EQ(a.rec.Names(), (std::vector<std::string>{"GetBreakOnReset", "GetLoadFile"}));
  EXPECT_EQ(b.rec.Names(), a.rec.Names());
}

TEST(Forwarding, ArgumentsArePassedOnAsReceived) {
  dbgtest::RecordingMemory a;
  HeldTokens tok;
  auto memory = Make<IMemoryCommand>("MemoryCommand");
  ASSERT_EQ(Common(memory)->SetFunctionObjects(OneToken(tok(&a))), S_OK);
  CComBSTR start(u"0x100"), end(u"0x1FF");
  CComVariant pattern(LONG{0x5A});
  a.rec.defaultResult = S_OK;
  memory->AddMemoryProtect(start, end, 3);
  memory->FillMemory(1, 2, 3, pattern);
  auto calls = a.rec.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[0].byref, static_cast<void*>(start.m_str));
  EXPECT_EQ(calls[0].args[1].byref, static_cast<void*>(end.m_str));
  EXPECT_EQ(calls[0].args[2].lVal, 3);
  EXPECT_EQ(calls[1].args[3].vt, VT_I4);
  EXPECT_EQ(calls[1].args[3].lVal, 0x5A);
}

}  // namespace
