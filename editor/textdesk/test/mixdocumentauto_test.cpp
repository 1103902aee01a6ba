// The mixed and current-PC document script objects over the mixed windows'
// test world.
#include <gtest/gtest.h>

#include "debuggerfakes/fakeservices.h"
#include "mix_support.h"
#include "mnemo_support.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "script_replay.h"
#include "textdesk/currentpc.h"
#include "textdesk/documentauto.h"
#include "textdesk/textdoc.h"

namespace textdesk_test {
namespace {

class MixDocumentAutoTest : public CurrentPcTest {
 protected:
  void SetUp() override {
    CurrentPcTest::SetUp();
    DocTemplates().mixed = mixTmpl;
    DocTemplates().currentPc = pcTmpl;
    target.Bind();  // connected
    cue = zc::MakeObject<dbgfake::FakeCueHost>();
    textdesk::Partners().cueHost = cue.Get();
    ASSERT_EQ(textdesk::CDocumentsAuto::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&documents)),
              S_OK);
  }
  void TearDown() override {
    documents = nullptr;
    textdesk::Partners().cueHost = nullptr;
    CurrentPcTest::TearDown();
  }
  CComVariant Make(const char* member, std::initializer_list<VARIANT> args = {}) {
    CComVariant r;
    zo::Invoke(documents.Get(), member, DISPATCH_METHOD, args, &r);
    return r;
  }
  std::vector<std::uint32_t> Codes() const {
    std::vector<std::uint32_t> out;
    for (const auto& m : cue->messages) out.push_back(m.code);
    return out;
  }
  static CComVariant Word(const char* t) { return CComVariant(t); }
  static CComVariant Bool(bool on) {
    CComVariant v;
    v.vt = VT_BOOL;
    v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }

  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue;
  zc::ComPtr<IDispatch> documents;
};

TEST_F(MixDocumentAutoTest, EveryMemberNeedsAConnectedTarget) {
  CComVariant mix = Make("MixDocument");
  ASSERT_EQ(mix.vt, VT_DISPATCH);
  CComVariant pc = Make("CurrentPCDocument");
  ASSERT_EQ(pc.vt, VT_DISPATCH);
  target.manager->Answer("IsNotConnected", S_FALSE);
  cue->messages.clear();
  EXPECT_EQ(Make("MixDocument").vt == VT_DISPATCH && Make("MixDocument").pdispVal, false);
  struct Case {
    IDispatch* object;
    const char* member;
    WORD flags;
    std::vector<CComVariant> args;
    std::uint32_t code;
  };
  const Case cases[] = {
      {mix.pdispVal, "Open", DISPATCH_METHOD, {}, 0x4100A004},
      {mix.pdispVal, "Close", DISPATCH_METHOD, {}, 0x4100A004},
      {mix.pdispVal, "SaveScript", DISPATCH_METHOD, {Word("a.zis")}, 0x4100A004},
      {mix.pdispVal, "Mixed", DISPATCH_PROPERTYGET, {}, 0x4100A006},
      {mix.pdispVal, "InstructionSet", DISPATCH_PROPERTYPUT, {Word("ISA16")}, 0x4100A006},
      {pc.pdispVal, "Open", DISPATCH_METHOD, {}, 0x4100A004},
      {pc.pdispVal, "ViewKind", DISPATCH_PROPERTYGET, {}, 0x4100A006},
  };
  for (const Case& c : cases) {
    cue->messages.clear();
    CComVariant r;
    HRESULT hr = E_UNEXPECTED;
    if (c.args.empty())
      hr = zo::Invoke(c.object, c.member, c.flags, {}, &r);
    else
      hr = zo::Invoke(c.object, c.member, c.flags, {c.args[0]}, &r);
    EXPECT_EQ(hr, E_FAIL) << c.member;
    EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{c.code})) << c.member;
  }
}

TEST_F(MixDocumentAutoTest, MixedPutOfTheSameValueSendsNothingAndInstructionSetWords) {
  CComVariant mix = Make("MixDocument");
  ASSERT_EQ(zo::Invoke(mix.pdispVal, "Open", DISPATCH_METHOD, {}), S_OK);
  auto* object = static_cast<textdesk::CMixDocumentAuto*>(mix.pdispVal);
  CMixDocument* doc = object->Bound();
  ASSERT_NE(doc, nullptr);
  CComVariant mixed;
  ASSERT_EQ(zo::Invoke(mix.pdispVal, "Mixed", DISPATCH_PROPERTYGET, {}, &mixed), S_OK);
  const bool was = mixed.boolVal == VARIANT_TRUE;
  EXPECT_EQ(zo::Invoke(mix.pdispVal, "Mixed", DISPATCH_PROPERTYPUT, {Bool(was)}), S_OK);
  EXPECT_EQ(doc->IsMixedMode() != FALSE, was);  // no toggle was sent
  struct Case {
    const char* word;
    WORD mode;
    const char* read;
  };
  for (const Case& c : {Case{"isa16", 1, "ISA16"}, Case{"ISA32", 0, "ISA32"}, Case{"other", 2, "Auto"}}) {
    EXPECT_EQ(zo::Invoke(mix.pdispVal, "InstructionSet", DISPATCH_PROPERTYPUT, {Word(c.word)}), S_OK);
    EXPECT_EQ(doc->GetIsaMode(), c.mode) << c.word;
    CComVariant read;
    ASSERT_EQ(zo::Invoke(mix.pdispVal, "InstructionSet", DISPATCH_PROPERTYGET, {}, &read), S_OK);
    EXPECT_EQ(zo::AnsiFromBstr(read.bstrVal), c.read);
  }
  // An address the script host cannot convert.
  EXPECT_EQ(zo::Invoke(mix.pdispVal, "Address", DISPATCH_PROPERTYPUT, {Word("nowhere")}), E_FAIL);
  EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{0x4100A001}));
}

TEST_F(MixDocumentAutoTest, CurrentPcCloseThenOpenShowsTheSameWindow) {
  CCurrentPCDocument* shown = Open();
  ASSERT_NE(shown, nullptr);
  CComVariant pc = Make("CurrentPCDocument");
  auto* object = static_cast<textdesk::CCurrentPCDocumentAuto*>(pc.pdispVal);
  EXPECT_EQ(object->Bound(), shown);  // bound at creation
  EXPECT_EQ(zo::Invoke(pc.pdispVal, "Close", DISPATCH_METHOD, {}), S_OK);
  EXPECT_FALSE(pcTmpl->IsCurrentPCWindowVisible());
  EXPECT_EQ(object->Bound(), nullptr);
  EXPECT_EQ(zo::Invoke(pc.pdispVal, "Open", DISPATCH_METHOD, {}), S_OK);
  EXPECT_EQ(object->Bound(), shown);
  EXPECT_TRUE(pcTmpl->IsCurrentPCWindowVisible());
  CComVariant kind;
  ASSERT_EQ(zo::Invoke(pc.pdispVal, "ViewKind", DISPATCH_PROPERTYGET, {}, &kind), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(kind.bstrVal), shown->GetDisplayItem() == 2 ? "Assembler" : "Source");
}

// A block of Vorn code with a label and three unreadable bytes, saved as a
// script through the object: the file is the golden, and replayed with
// an Assemble that assembles with the family's assembler it writes the
// bytes that were read back, and nothing where memory could not be read.
TEST_F(MixDocumentAutoTest, TheSavedScriptOfABlockWritesTheSameBytesBack) {
  mnemovorn::DisassembleWith(target);
  target.Fill(0x1000, {0xE8, 0xAD, 0x00, 0xC8, 0x61, 0x00, 0x00, 0x00, 0x00, 0xE8, 0xAD, 0xC8, 0x61, 0x00, 0x00, 0x00});
  target.Fill(0x1010, std::vector<BYTE>(16, 0x00));
  target.unreadable = {{0x1005, 0x1007, static_cast<HRESULT>(0x80046001)}};
  target.names[0x1000] = {"_bump"};
  cue->expressions = {{"start", 0x1000}};
  cue->scriptFolder = "C:\\Work\\";
  CComVariant mix = Make("MixDocument");
  ASSERT_EQ(zo::Invoke(mix.pdispVal, "Open", DISPATCH_METHOD, {}), S_OK);
  CMixDocument* doc = static_cast<textdesk::CMixDocumentAuto*>(mix.pdispVal)->Bound();
  ASSERT_NE(doc, nullptr);
  doc->m_nBlockSize = 16;
  ASSERT_EQ(zo::Invoke(mix.pdispVal, "Address", DISPATCH_PROPERTYPUT, {Word("start")}), S_OK);
  ASSERT_EQ(zo::Invoke(mix.pdispVal, "SaveScript", DISPATCH_METHOD, {Word("block.zis")}), S_OK);
  const std::string saved = sandbox().readFile("Work/block.zis");
  EXPECT_EQ(saved, Golden("mixed_block.zis"));
  EXPECT_TRUE(cue->messages.empty());

  const std::map<DWORD, BYTE> read = target.memory;
  for (DWORD a = 0x1000; a < 0x1010; ++a) target.memory[a] = 0xFF;
  auto assemble = NewScripted();
  assemble->members["Write"] = [this](ScriptArgs& a) {
    if (a.size() != 2) return E_INVALIDARG;  // one instruction set: no third field
    const DWORD at = static_cast<DWORD>(ScriptedObject::Number(*a[0]));
    std::vector<BYTE> code;
    if (!mnemovorn::Assemble(ScriptedObject::Text(*a[1]), at, code)) return E_FAIL;
    target.Fill(at, code);
    return S_OK;
  };
  EXPECT_EQ(ReplayScript(saved, "Assemble", assemble.Get()), "");
  EXPECT_EQ(assemble->CallCount("Write"), 9);
  for (DWORD a = 0x1000; a < 0x1010; ++a) {
    const bool unread = a >= 0x1005 && a <= 0x1007;
    EXPECT_EQ(target.memory[a], unread ? 0xFF : read.at(a)) << std::hex << a;
  }
}

}  // namespace
}  // namespace textdesk_test
