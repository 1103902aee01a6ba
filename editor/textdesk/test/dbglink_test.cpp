// The debugger link helpers over scripted debugger objects.
#include "textdesk/dbglink.h"

#include <gtest/gtest.h>

#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "scripted_object.h"
#include "testkit/dialogs.h"
#include "textdesk_support.h"
#include "ui/msgbox.h"

namespace textdesk_test {
namespace {

using textdesk::Partners;
using Obj = zc::ComPtr<ScriptedObject>;

// One call of the manager's ShowErrorMessage, with the code and the parameter text it was given.
struct Shown {
  DWORD code;
  std::string text;
};

// The object-file manager's objects handed out by class.
std::map<std::string, Obj>& OmfObjects() {
  static std::map<std::string, Obj> objects;
  return objects;
}

// The string takes all bytes of the GUID with an explicit length, because a zero byte would end a
// C string early. It gives the map an ordered key, which GUID itself lacks.
std::string GuidKey(const GUID& g) { return std::string(reinterpret_cast<const char*>(&g), sizeof g); }

// A class that no test has added answers as an unregistered one, so code under test meets the same
// failure as on a machine without it. For a known class QueryInterface still refuses interfaces
// not among its identities.
HRESULT MakeOmfObject(const CLSID& clsid, const IID& iid, void** object) {
  auto it = OmfObjects().find(GuidKey(clsid));
  if (it == OmfObjects().end()) return REGDB_E_CLASSNOTREG;
  return it->second->QueryInterface(iid, object);
}

class DbgLinkTest : public TextDeskTest {
 protected:
  // The defaults describe a device with a single instruction set and a working manager. Tests
  // change single answers afterwards, which works because the scripted objects are asked anew on
  // each call.
  void SetUp() override {
    TextDeskTest::SetUp();
    manager_ = NewScripted();
    manager_->members["ShowErrorMessage"] = [this](ScriptArgs& a) {
      shown_.push_back({static_cast<DWORD>(ScriptedObject::Number(*a[0])), ScriptedObject::Text(*a[1])});
      return S_OK;
    };
    manager_->members["FormatAddress"] = [](ScriptArgs& a) {
      char text[16];
      // Eight digits are always written, so 0x1000 becomes 0x00001000, the form the error tests
      // compare with.
      std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(ScriptedObject::Number(*a[0])));
      ScriptedObject::PutText(*a[1], text);
      return S_OK;
    };
    manager_->Answer("IsNotConnected", S_OK);
    manager_->AnswerLong("GetMaxAddress", 0xFFFFF);
    manager_->AnswerLong("GetTargetInfoWord0", 3);
    manager_->AnswerLong("GetConfigInt", 0);
    Partners().manager = manager_.Get();
    textdesk::SetOmfObjectFactory(&MakeOmfObject);
    // The log of message boxes is global, and a box from an earlier test would spoil the checks
    // for an empty log.
    zui::ClearMessageBoxes();
  }
  // The partners, the class map and the factory are global too, so they are reset here before the
  // base class takes its own setup down.
  void TearDown() override {
    Partners().Clear();
    OmfObjects().clear();
    textdesk::SetOmfObjectFactory(nullptr);
    TextDeskTest::TearDown();
  }

  // The value 3 selects the device with two instruction sets; 0 and 1 are used for devices with
  // one.
  void SetDevtype(LONG devtype) { manager_->AnswerLong("GetConfigInt", devtype); }
  void SetRunning(bool running) {
    execution_ = NewScripted();
    execution_->Answer("IsStopped", running ? S_OK : S_FALSE);  // S_OK while running
    Partners().executionCommand = execution_.Get();
  }
  // A memory command whose named calls answer bytes and whose instruction
  // length is always 2.
  void UseMemoryCommand() {
    memory_ = NewScripted();
    memory_->debugCommon = true;
    // A named call takes two steps, first the name to a number and then CallFunction with it.
    // Every name gets 7 here, and the bytes are the same for all.
    memory_->AnswerLong("GetFunctionIdByName", 7);
    memory_->members["CallFunction"] = [](ScriptArgs& a) {
      VARIANT* out = a[2]->pvarVal;
      // The caller's VARIANT is cleared before it is overwritten, so that anything it still holds
      // is released.
      VariantClear(out);
      out->vt = VT_I4;
      out->lVal = 0x1234;
      return S_OK;
    };
    memory_->AnswerLong("GetInstructionLength", 2);
    Partners().memoryCommand = memory_.Get();
  }
  // The map and the caller share the object, so a test can add answers after registering it.
  // Adding the same class again replaces the earlier object.
  Obj AddOmfObject(const CLSID& clsid, const IID& iid) {
    Obj o = NewScripted();
    o->identities = {iid};
    OmfObjects()[GuidKey(clsid)] = o;
    return o;
  }

  Obj manager_, execution_, memory_;
  std::vector<Shown> shown_;
};

// The error code decides how much of the address goes into the message: a range, the start alone
// or nothing. For 16 bytes at 0x1000 the range ends at 0x1000 + 16 - 1 = 0x100F.
TEST_F(DbgLinkTest, DebuggerErrorsShowTheirAddressParameter) {
  struct Case {
    DWORD result;
    const char* parameter;
  };
  const Case cases[] = {{0x80046001, "0x00001000 - 0x0000100F"},
                        {0x80042801, "0x00001000 - 0x0000100F"},
                        {0x80046401, "0x00001000"},
                        {0x80042001, ""}};
  for (const Case& c : cases) {
    shown_.clear();
    EXPECT_FALSE(textdesk::ReportDebuggerError(static_cast<HRESULT>(c.result), 0x1000, 16)) << std::hex << c.result;
    ASSERT_EQ(shown_.size(), 1u) << std::hex << c.result;
    // The low 16 bits of the result are kept under a fixed upper half, so 0x80046001 is shown as
    // 0xE10F6001.
    EXPECT_EQ(shown_[0].code, 0xE10F0000u | (c.result & 0xFFFF));
    EXPECT_EQ(shown_[0].text, c.parameter);
  }
  shown_.clear();
  EXPECT_TRUE(textdesk::ReportDebuggerError(S_OK, 0x1000, 16));
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(DbgLinkTest, OtherFailuresShowTheSystemText) {
  // The answer must be queued before the call, because the message box is answered while the call
  // is still running.
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(textdesk::ReportDebuggerError(static_cast<HRESULT>(0x80040101), 0x1000, 16));
  EXPECT_TRUE(shown_.empty());
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  // The low four bits of the type hold the button set; icon bits above them are left out of the
  // comparison.
  EXPECT_EQ(zui::MessageBoxLog()[0].type & 0xF, static_cast<UINT>(MB_OK));
  // Without a manager a debugger error shows nothing at all.
  Partners().manager = nullptr;
  zui::ClearMessageBoxes();
  EXPECT_FALSE(textdesk::ReportDebuggerError(static_cast<HRESULT>(0x80046001), 0, 1));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(DbgLinkTest, ProfileMessagesReachTheErrorDisplay) {
  // The profile holds a backslash and an n as two characters, and they come out as one space in
  // the shown text. In the second message the lone percent sign must survive, so only %s may be
  // treated as a placeholder.
  UseProfile("[MESSAGE]\n0x40000002=Not found:\\n%s\n0x40000001=100% of %s\n");
  // The low 16 bits stay and bits 16 to 23 become 0x0F. The top byte 0x40 turns into 0x41, while
  // 0xE1 remains as it is.
  EXPECT_EQ(textdesk::ToIdeMessageCode(0x40000002), 0x410F0002u);
  EXPECT_EQ(textdesk::ToIdeMessageCode(0xE1234567), 0xE10F4567u);
  textdesk::ReportMessage(0x40000002, "C:\\w\\a.c");
  textdesk::ReportMessage(0x40000001, "x");
  ASSERT_EQ(shown_.size(), 2u);
  // The code passed on has its low half zeroed, 0x410F0000 instead of 0x410F0002, and the message
  // travels as the parameter text.
  EXPECT_EQ(shown_[0].code, 0x410F0000u);
  EXPECT_EQ(shown_[0].text, "Not found: C:\\w\\a.c");
  EXPECT_EQ(shown_[1].text, "100% of x");
  // A number without a line in the profile gives an empty text, not an error.
  EXPECT_EQ(textdesk::GetMessageText(0x40000009), "");
}

TEST_F(DbgLinkTest, DualIsaDeviceAlignsWithoutReadingMemory) {
  SetDevtype(3);
  UseMemoryCommand();
  EXPECT_TRUE(textdesk::IsDualIsaDevice());
  EXPECT_EQ(textdesk::GetMaxInstructionLength(), 4);
  // The mode gives the step: mode 1 rounds down to 2 bytes, so 0x1003 becomes 0x1002, and mode 0
  // to 4 bytes, which gives 0x1000.
  EXPECT_EQ(textdesk::AlignToInstruction(0x1003, 1), 0x1002u);
  EXPECT_EQ(textdesk::AlignToInstruction(0x1003, 0), 0x1000u);
  EXPECT_EQ(textdesk::GetInstructionLengthAt(0x1000, 1), 2);
  EXPECT_EQ(textdesk::GetInstructionLengthAt(0x1000, 0), 4);
  // This is the manager's highest address 0xFFFFF with bit 0 cleared, as instructions start at
  // even addresses.
  EXPECT_EQ(textdesk::GetAddressMask(), 0xFFFFEu);
  // A memory command is installed, so the empty call list proves that the results came from the
  // mode alone.
  EXPECT_TRUE(memory_->calls.empty());

  // Mode unknown: the object-file manager's kind of the code decides.
  Obj omf = NewScripted();
  // Section kind 2 means mode 0 and kind 1 means mode 1, so the two numberings must not be mixed
  // up.
  omf->AnswerLong("GetSectionKindAt", 2);
  Partners().omf = omf.Get();
  EXPECT_EQ(textdesk::GetProgramIsaMode(0x1003, textdesk::kIsaUnknown), 0);
  EXPECT_EQ(textdesk::AlignToInstruction(0x1003, textdesk::kIsaUnknown), 0x1000u);
  omf->AnswerLong("GetSectionKindAt", 1);
  EXPECT_EQ(textdesk::GetProgramIsaMode(0x1003, textdesk::kIsaUnknown), 1);
  // A data section (kind 4), or no section there (the attach's S_FALSE or a failure).
  omf->AnswerLong("GetSectionKindAt", 4);
  EXPECT_EQ(textdesk::GetProgramIsaMode(0x1003, textdesk::kIsaUnknown), textdesk::kIsaUnknown);
  for (HRESULT noSection : {S_FALSE, E_FAIL}) {
    omf->Answer("GetSectionKindAt", noSection);
    EXPECT_EQ(textdesk::GetProgramIsaMode(0x1003, textdesk::kIsaUnknown), textdesk::kIsaUnknown);
    // With the mode still unknown the smaller step of 2 applies, giving 0x1002 where mode 0 would
    // give 0x1000.
    EXPECT_EQ(textdesk::AlignToInstruction(0x1003, textdesk::kIsaUnknown), 0x1002u);
  }

  SetDevtype(1);
  EXPECT_EQ(textdesk::GetMaxInstructionLength(), 7);
  // On this device the mode passed in counts for nothing: one function reports it as unknown and
  // the other as 0.
  EXPECT_EQ(textdesk::GetProgramIsaMode(0x1003, 1), textdesk::kIsaUnknown);
  EXPECT_EQ(textdesk::GetIsaModeAtAddress(0x1003, 1), 0);
}

TEST_F(DbgLinkTest, SingleIsaDeviceAlignsToTheInstructionOfAStatement) {
  UseMemoryCommand();
  Obj section = AddOmfObject(zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}"),
                             zc::MakeGuid("{1D50AB01-00C3-11D4-A138-080090000179}"));
  // Addresses from 0x8000 on belong to no section, which makes 0x9001 the case that is not program
  // code.
  section->members["AttachByAddress"] = [](ScriptArgs& a) {
    return ScriptedObject::Number(*a[0]) < 0x8000 ? S_OK : S_FALSE;
  };
  section->Answer("IsProgram", S_OK);
  Obj source = AddOmfObject(textdesk::kClsidOmfSource, textdesk::kIidOmfSource);
  source->Answer("AttachByAddress", S_OK);
  // Line 5: statements at 0x2000 (8 bytes) and 0x2010 (4 bytes).
  source->members["GetLineOfAddress"] = [](ScriptArgs& a) {
    const LONG address = ScriptedObject::Number(*a[0]);
    // The line covers 0x2000 to 0x2013 without a break, including the gap from 0x2008 to 0x200F,
    // so the line alone does not tell which statement an address is in.
    if (address < 0x2000 || address >= 0x2014) return S_FALSE;
    ScriptedObject::PutLong(*a[1], 5);
    return S_OK;
  };
  source->members["GetLineAddress"] = [](ScriptArgs& a) {
    const LONG index = ScriptedObject::Number(*a[1]);
    // The failure at index 2 ends the list of the line's statements.
    if (index > 1) return E_FAIL;
    ScriptedObject::PutLong(*a[2], index == 0 ? 0x2000 : 0x2010);
    return S_OK;
  };
  source->members["GetStatementLengthAt"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], ScriptedObject::Number(*a[0]) == 0x2000 ? 8 : 4);
    return S_OK;
  };
  struct Case {
    DWORD address, aligned;
  };
  const Case cases[] = {
      {0x2005, 0x2004},                                                        // inside the third instruction
      {0x2004, 0x2004}, {0x2001, 0x2000}, {0x2007, 0x2006}, {0x2013, 0x2012},  // second statement of the line
      {0x3001, 0x3001},                                                        // no line
      {0x9001, 0x9001},                                                        // not a program address
  };
  // Alignment walks from the start of the statement in instruction lengths. For 0x2005 the steps
  // are 0x2000, 0x2002, 0x2004 and 0x2006, and the last start not beyond the address is 0x2004.
  // For 0x2013 the walk begins at 0x2010 and stops at 0x2012. An address that can't be placed
  // comes back unchanged.
  for (const Case& c : cases) EXPECT_EQ(textdesk::AlignToInstruction(c.address, 0), c.aligned) << std::hex << c.address;
  // This shows that the lengths were really asked for, in contrast to the device with two
  // instruction sets.
  EXPECT_GT(memory_->CallCount("GetInstructionLength"), 0);
}

TEST_F(DbgLinkTest, AddressTextWithoutAnEvaluator) {
  EXPECT_EQ(textdesk::EvaluateAddressText("0x10", TRUE, 0), 16u);
  // Without an evaluator the text is read as a C number: a leading 0 means octal, and reading
  // stops at the first character that does not fit, so "12zz" is 12.
  EXPECT_EQ(textdesk::EvaluateAddressText("010", TRUE, 0), 8u);
  EXPECT_EQ(textdesk::EvaluateAddressText("12zz", TRUE, 0), 12u);
  // All bits set is the result for "no address", because 0 is a valid one.
  EXPECT_EQ(textdesk::EvaluateAddressText("", TRUE, 0), 0xFFFFFFFFu);
  SetRunning(true);
  // While the program runs, even a plain number is refused as long as the target word is 3; with 2
  // it is accepted.
  EXPECT_EQ(textdesk::EvaluateAddressText("0x10", TRUE, 0), 0xFFFFFFFFu);
  manager_->AnswerLong("GetTargetInfoWord0", 2);
  EXPECT_EQ(textdesk::EvaluateAddressText("0x10", TRUE, 0), 16u);
}

TEST_F(DbgLinkTest, AddressTextThroughTheEvaluator) {
  SetDevtype(3);
  Obj evaluate = NewScripted();
  Obj result = NewScripted();
  result->identities = {textdesk::kIidEvalResult};
  // The scripted result reads this variable through a reference, so the loop below changes the
  // kind without building a new object.
  LONG kind = 1;
  result->members["GetKind"] = [&kind](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[0], kind);
    return S_OK;
  };
  // The three getters return different thousands, so the value shows which was asked. Kind 1 leads
  // to 0x1003, kinds 5 and 6 to 0x2003 and kind 7 to 0x3003, each then aligned to 2 bytes in mode
  // 1. Kind 3 has no address.
  result->AnswerLong("GetInteger", 0x1003);
  result->AnswerLong("GetAddress", 0x2003);
  result->AnswerLong("GetSymbolAddress", 0x3003);
  std::string used;
  // Both evaluation methods return the same result object and differ only in the name they leave
  // in used, which shows which one ran last.
  auto answer = [&](const char* name) {
    evaluate->members[name] = [&used, &result, name](ScriptArgs& a) {
      used = name;
      ScriptedObject::PutObject(*a[1], result.Get());
      return S_OK;
    };
  };
  answer("EvaluateRaw");
  answer("EvaluateValue");
  Partners().evaluate = evaluate.Get();
  struct Case {
    LONG kind;
    DWORD value;
  };
  const Case cases[] = {{1, 0x1002}, {5, 0x2002}, {6, 0x2002}, {7, 0x3002}, {3, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    kind = c.kind;
    EXPECT_EQ(textdesk::EvaluateAddressText("main", TRUE, 1), c.value) << c.kind;
  }
  EXPECT_EQ(used, "EvaluateRaw");
  kind = 1;
  // Mode 0 aligns the same 0x1003 down to 4 bytes, and FALSE goes straight to EvaluateValue.
  EXPECT_EQ(textdesk::EvaluateAddressText("main", FALSE, 0), 0x1000u);
  EXPECT_EQ(used, "EvaluateValue");
  // A text without an address of its own (a number, a function) is its
  // value as an address.
  evaluate->Answer("EvaluateRaw", S_FALSE);
  EXPECT_EQ(textdesk::EvaluateAddressText("0xFE007C", TRUE, 1), 0x1002u);
  EXPECT_EQ(used, "EvaluateValue");
  evaluate->Answer("EvaluateValue", S_FALSE);
  EXPECT_EQ(textdesk::EvaluateAddressText("main", FALSE, 0), 0xFFFFFFFFu);
  EXPECT_EQ(textdesk::EvaluateAddressText("nothing", TRUE, 0), 0xFFFFFFFFu);
}

TEST_F(DbgLinkTest, DataTips) {
  UseProfile("[MESSAGE]\n0x40000003=Cannot evaluate now\n");
  Obj evaluate = NewScripted();
  evaluate->members["EvaluateList"] = [](ScriptArgs& a) {
    // The kind decides the path of the tip: 2 sends f to the function lookup, and 1 has the
    // expression evaluated.
    ScriptedObject::PutLong(*a[3], ScriptedObject::Text(*a[0]) == "f" ? 2 : 1);
    return S_OK;
  };
  evaluate->members["EvaluateValueInScope"] = [](ScriptArgs& a) {
    const std::string e = ScriptedObject::Text(*a[0]);
    if (e == "x") ScriptedObject::PutText(*a[2], "5");
    // The second argument selects the number format. The tip for a register is expected in the
    // hexadecimal form, so it has to ask with 5.
    if (e == "$r0") ScriptedObject::PutText(*a[2], ScriptedObject::Number(*a[1]) == 5 ? "0x0000002A" : "42");
    // The top bit of this code is clear, so it counts as a success for SUCCEEDED. It needs a check
    // of its own to become the "Cannot evaluate now" message.
    if (e == "late") return static_cast<HRESULT>(0x4FF21);
    // Both spellings succeed, but only $r0 delivers a text, so a tip for r0 proves that the dollar
    // sign was added.
    if (e == "r0" || e == "$r0") return S_OK;
    return e == "x" ? S_OK : E_FAIL;
  };
  Partners().evaluate = evaluate.Get();
  Obj registers = NewScripted();
  registers->members["GetRegisterIndex"] = [](ScriptArgs& a) {
    return ScriptedObject::Text(*a[0]) == "r0" ? S_OK : E_FAIL;
  };
  Partners().registerCommand = registers.Get();
  Obj source = NewScripted();
  source->AnswerLong("GetLineAddress", 0x400);
  Obj function = AddOmfObject(textdesk::kClsidOmfFunction, textdesk::kIidOmfFunction);
  // The function is attached with the address of the line, which ties the name to the scope where
  // the mouse is.
  LONG attachedAt = 0;
  function->members["AttachByQualifiedName"] = [&attachedAt](ScriptArgs& a) {
    attachedAt = ScriptedObject::Number(*a[1]);
    return S_OK;
  };
  function->members["GetCallText"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[1], "int f( 1 ) = 2");
    return S_OK;
  };

  EXPECT_EQ(textdesk::GetDataTipText("x", " ", 3, "a.c", source.Get(), false), "x = 5");
  EXPECT_EQ(textdesk::GetDataTipText("f", "(", 3, "a.c", source.Get(), false), "int f( 1 ) = 2");
  EXPECT_EQ(attachedAt, 0x400);
  // A call is recognized only when the bracket follows the name directly; one space in between
  // gives no tip.
  EXPECT_EQ(textdesk::GetDataTipText("f", " (", 3, "a.c", source.Get(), false), "");
  // Without a source object there is no line address to attach the function with, so the tip stays
  // empty.
  EXPECT_EQ(textdesk::GetDataTipText("f", "(", 3, "a.c", nullptr, false), "");
  EXPECT_EQ(textdesk::GetDataTipText("late", "", 3, "a.c", source.Get(), false), "Cannot evaluate now");
  EXPECT_EQ(textdesk::GetDataTipText("r0", "", 3, "a.asm", nullptr, true), "r0 = 0x0000002A");
  // The register lookup depends on the last argument: the same r0 that gave a tip as assembler
  // text gives none here.
  EXPECT_EQ(textdesk::GetDataTipText("r0", "", 3, "a.c", nullptr, false), "");
  EXPECT_EQ(textdesk::GetDataTipText("nope", "", 3, "a.c", nullptr, false), "");
  Partners().evaluate = nullptr;
  EXPECT_EQ(textdesk::GetDataTipText("x", " ", 3, "a.c", source.Get(), false), "");
}

// The lookup goes from the source to its module, from there to the function, and from the
// function's start address back to the source for the line. Each link is scripted separately, so a
// skipped step makes the test fail.
TEST_F(DbgLinkTest, FunctionLineThroughTheModule) {
  Obj source = NewScripted();
  Obj module = NewScripted();
  module->identities = {textdesk::kIidOmfModule};
  Obj function = NewScripted();
  function->identities = {textdesk::kIidOmfFunction};
  source->members["GetModule"] = [&module](ScriptArgs& a) {
    ScriptedObject::PutObject(*a[0], module.Get());
    return S_OK;
  };
  module->members["GetFunctionInModule"] = [&function](ScriptArgs& a) {
    if (ScriptedObject::Text(*a[0]) != "main") return S_FALSE;
    ScriptedObject::PutObject(*a[1], function.Get());
    return S_OK;
  };
  function->AnswerLong("GetStartAddress", 0x1200);
  source->members["GetLineOfAddress"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], 42);
    // The number is written in any case, so the return value alone tells whether 42 counts.
    return ScriptedObject::Number(*a[0]) == 0x1200 ? S_OK : S_FALSE;
  };
  DWORD address = 0;
  EXPECT_EQ(textdesk::FindFunctionLine(source.Get(), "main", address), 42);
  EXPECT_EQ(address, 0x1200u);
  EXPECT_EQ(textdesk::FindFunctionLine(source.Get(), "other", address), 0);
  // The address is reset on failure: it still held 0x1200 from the call before.
  EXPECT_EQ(address, 0xFFFFFFFFu);
}

TEST(SourceHistoryList, AddAfterGoingBackDropsTheForwardEntries) {
  textdesk::CSourceHistoryList list;
  textdesk::SourceHistoryEntry e;
  EXPECT_FALSE(list.CanGoBack());
  EXPECT_FALSE(list.Back(e));
  list.Add("A", "fa", 1, 0, 0x100, 0);
  list.Add("B", "fb", 2, 0, 0x200, 0);
  list.Add("C", "fc", 3, 0, 0x300, 0);
  // The first step back gives B and the second A. The list points at the entry being shown, so the
  // newest entry, C, is never returned here.
  EXPECT_TRUE(list.Back(e));
  EXPECT_TRUE(list.Back(e));
  EXPECT_EQ(e.path, "A");
  EXPECT_FALSE(list.Back(e));
  EXPECT_TRUE(list.CanGoForward());
  // Adding while at A cuts off B and C and makes D the current entry, which leaves two entries and
  // nothing to go forward to.
  list.Add("D", "fd", 4, 0x10, 0x400, 1);
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.At(0).path, "A");
  EXPECT_EQ(list.At(1).path, "D");
  EXPECT_EQ(list.CurrentIndex(), 1u);
  EXPECT_FALSE(list.CanGoForward());
  EXPECT_TRUE(list.CanGoBack());
  EXPECT_TRUE(list.Back(e));
  EXPECT_TRUE(list.Forward(e));
  EXPECT_EQ(e.line, 4);
  EXPECT_EQ(e.frameAddress, 0x10u);
  EXPECT_EQ(e.mode, 1u);
  list.RemoveAll();
  EXPECT_FALSE(list.CanGoBack());
  EXPECT_FALSE(list.CanGoForward());
}

TEST(DbgLinkArrays, ConversionsKeepTheirElements) {
  CComVariant v;
  // This conversion returns the number of elements, as the one for bytes does.
  EXPECT_EQ(textdesk::StringArrayToVariant({"a", "bc"}, v), 2);
  std::vector<CString> strings;
  textdesk::VariantToStringArray(v, strings);
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_EQ(strings[1], "bc");
  CComVariant bytes;
  EXPECT_EQ(textdesk::ByteArrayToVariant({1, 2, 3}, bytes), 3);
  // An array of another element type gives an empty list and clears the two strings left from
  // before.
  textdesk::VariantToStringArray(bytes, strings);
  EXPECT_TRUE(strings.empty());
  std::vector<BYTE> out;
  textdesk::InitEmptyByteString(out);
  // The prepared vector already holds one zero byte and the data is appended after it. The return
  // value counts only the bytes taken from the variant, so it is 3 for a vector of 4.
  EXPECT_EQ(textdesk::VariantToByteArray(bytes, out), 3);
  EXPECT_EQ(out, (std::vector<BYTE>{0, 1, 2, 3}));
  // Here the result is a status and not a count: 1 for an empty list and 0 for a filled one. The
  // conversion of an empty int list answers 0 instead, so the two can't be checked in the same
  // way.
  EXPECT_EQ(textdesk::DWordArrayToVariant({}, v), 1);
  EXPECT_EQ(textdesk::DWordArrayToVariant({7, 8}, v), 0);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_UI4);
  EXPECT_EQ(textdesk::IntArrayToVariant({}, v), 0);
  // A variant that is no array at all yields 0 bytes.
  EXPECT_EQ(textdesk::VariantToByteArray(CComVariant(LONG{5}), out), 0);
}

TEST(DbgLinkPaths, SplitAndStrip) {
  struct Case {
    const char *path, *base, *extension, *name;
  };
  const Case cases[] = {{"C:\\w\\a.c", "C:\\w\\a", "c", "a.c"},
                        {"C:\\w.d\\make", "C:\\w.d\\make", "", "make"},
                        {"a.tar.gz", "a.tar", "gz", "a.tar.gz"},
                        {"C:\\w/b.asm", "C:\\w/b", "asm", "b.asm"}};
  // Only a dot after the last separator starts an extension, so the one in w.d is left alone, and
  // of several dots the last counts. Both kinds of slash separate folders.
  for (const Case& c : cases) {
    CString base, ext, name = c.path;
    textdesk::SplitExtension(c.path, base, ext);
    textdesk::StripDirectory(name);
    EXPECT_EQ(base, c.base) << c.path;
    EXPECT_EQ(ext, c.extension) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST_F(DbgLinkTest, ShortPathsMatchForSpellingsOfOneFile) {
  sandbox().writeFile("Src/Main.c", "int x;\n");
  // The two results are compared with each other and not with a fixed text, since the short form
  // depends on the file system.
  EXPECT_EQ(textdesk::GetShortPath("C:\\Src\\Main.c"), textdesk::GetShortPath("c:\\src\\main.C"));
  EXPECT_TRUE(textdesk::FileExists("C:\\Src\\Main.c"));
  EXPECT_FALSE(textdesk::FileExists("C:\\Src\\none.c"));
  EXPECT_FALSE(textdesk::FileExists(""));
  CString folder;
  textdesk::GetShortDirectory("C:\\Src\\Main.c", folder);
  CString again;
  textdesk::GetShortDirectory("c:\\SRC\\main.c", again);
  EXPECT_EQ(folder, again);
  // A missing file has no short form, so the path comes back as it was given.
  EXPECT_EQ(textdesk::GetShortPath("C:\\Src\\gone.c"), "C:\\Src\\gone.c");
}

TEST_F(DbgLinkTest, ShortPathsOfRelativeAndDottedSpellingsAreTheFullOnes) {
  sandbox().writeFile("Src/Main.c", "int x;\n");
  char was[MAX_PATH] = {};
  // The current directory belongs to the whole process, so it is remembered here and set back at
  // the end.
  ASSERT_NE(GetCurrentDirectoryA(sizeof was, was), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\Src"));
  const CString file = textdesk::GetShortPath("C:\\Src\\Main.c");
  for (const char* spelling : {"Main.c", ".\\Main.c", "./main.c", "..\\Src\\Main.c", "C:\\Src\\.\\Main.c",
                               "C:\\Src\\..\\Src\\MAIN.C", "C:/Src/Main.c", "C:\\Src\\\\Main.c", "\\Src\\Main.c"})
    EXPECT_EQ(textdesk::GetShortPath(spelling), file) << spelling;
  // A name that names no file stays as given.
  EXPECT_EQ(textdesk::GetShortPath("..\\Main.c"), "..\\Main.c");
  SetCurrentDirectoryA(was);
}

}  // namespace
}  // namespace textdesk_test
