// TextDesk's object-file look-ups and the mixed window over the real
// object-file manager with a program of its tests
// (symbols/symstore/testdata/progfull.abs from prog.c and util.c), with
// instruction lengths and texts from the family's own disassembler.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "classregistry.h"
#include "debuggerfakes/fakedebugger.h"
#include "debuggerfakes/fakehost.h"
#include "mix_support.h"
#include "oleaut/bstr.h"
#include "symstore/evalobjects.h"
#include "symstore/omfobject.h"
#include "symstore/omfplace.h"
#include "mnemo_support.h"
#include "textdesk/dbglink.h"
#include "world.h"

namespace textdesk_test {
namespace {

class RealProgramTest : public MixDocTest {
 protected:
  void SetUp() override {
    MixDocTest::SetUp();
    symstoretest::StartSymStore(symHost_, symDebugger_, symLogPane_, symCue_);
    classes_ = std::make_unique<symstoretest::ClassRegistry>();
    ASSERT_TRUE(classes_->AddModelClasses());
    textdesk::SetOmfObjectFactory(nullptr);  // made by class id, as in the host

    std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/progfull.abs", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    sandbox().writeFile("progfull.abs", bytes.str());
    std::ifstream text(std::string(SYMSTORE_TESTDATA_DIR) + "/prog.c", std::ios::binary);
    std::stringstream source;
    source << text.rdbuf();
    sandbox().writeFile("Work/prog.c", source.str());
    omf_ = zc::MakeObject<symstore::COmf>();
    ASSERT_EQ(S_OK, omf_->Load(CComBSTR("C:\\progfull.abs").m_str));
    target.Bind();
    Partners().omf = static_cast<symstore::IOmf*>(omf_.Get());
    // Stopped, with C:\Work\ as the user's source folder: the program names
    // its sources by the folder they were built in.
    execution_ = NewScripted();
    execution_->Answer("IsStopped", S_FALSE);
    execution_->members["GetSourcePath"] = [](ScriptArgs& a) {
      ScriptedObject::PutText(*a[0], "C:\\Work\\");
      return S_OK;
    };
    Partners().executionCommand = execution_.Get();
    SourceQueries().isProgramLoaded = [] { return TRUE; };
    UseMnemoVorn();
  }
  // The memory command disassembles as the debugger's memory function does.
  void UseMnemoVorn() { mnemovorn::DisassembleWith(target); }
  // bump's 16 bytes at 7: LD XWA,5; NOP; INCB 1,W; LD XWA,8; then NOPs.
  void FillBump() {
    std::vector<BYTE> code = {0xE8, 0xAD, 0x00, 0xC8, 0x61, 0x40, 0x08, 0x00, 0x00, 0x00};
    code.resize(16, 0x00);
    target.Fill(7, code);
  }
  void TearDown() override {
    SourceQueries().isProgramLoaded = nullptr;
    Partners().omf = nullptr;
    Partners().executionCommand = nullptr;
    omf_ = nullptr;
    classes_.reset();
    symstoretest::StopSymStore();
    MixDocTest::TearDown();
  }
  // The program's own answers, asked natively.
  static LONG StartOf(const char* function) {
    auto f = zc::MakeObject<symstore::COmfFunction>();
    LONG start = -1;
    EXPECT_EQ(S_OK, f->AttachByNameInModule(CComBSTR(function).m_str, 0));
    f->GetStartAddress(&start);
    return start;
  }
  static auto Source() {
    auto s = zc::MakeObject<symstore::COmfSource>();
    EXPECT_EQ(S_OK, s->AttachByName(CComBSTR("prog.c").m_str));
    return s;
  }

  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> symHost_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeDebugger>> symDebugger_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeLogPane>> symLogPane_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> symCue_;
  std::unique_ptr<symstoretest::ClassRegistry> classes_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf_;
  zc::ComPtr<ScriptedObject> execution_;
};

TEST_F(RealProgramTest, SourceObjectsFunctionLinesAndProgramAddresses) {
  // A path whose folder the program does not know finds the source by its bare name.
  EXPECT_FALSE(textdesk::GetSourceObjectFor("C:\\Work\\prog.c", false));
  auto source = textdesk::GetSourceObjectFor("C:\\Work\\prog.c", true);
  ASSERT_TRUE(source);
  EXPECT_FALSE(textdesk::GetSourceObjectFor("C:\\Work\\none.c", true));
  // Function lines: the line of each function's first address in prog.c
  // (the compiler gives each function one statement, at its opening brace).
  struct Case {
    const char* name;
    LONG line;
  };
  for (const Case& c : {Case{"main", 24}, Case{"bump", 16}, Case{"add", 10}}) {
    DWORD address = 0;
    EXPECT_EQ(textdesk::FindFunctionLine(source.Get(), c.name, address), c.line) << c.name;
    EXPECT_EQ(address, static_cast<DWORD>(StartOf(c.name))) << c.name;
    EXPECT_NE(textdesk::AlignToInstruction(address, 0), 0xFFFFFFFFu);
  }
  DWORD address = 0;
  EXPECT_EQ(textdesk::FindFunctionLine(source.Get(), "nowhere", address), 0);
  EXPECT_TRUE(textdesk::IsProgramAddress(static_cast<DWORD>(StartOf("main"))));
  EXPECT_FALSE(textdesk::IsProgramAddress(0xFFFFF0));
  auto fn = textdesk::CreateFunctionObjectAt(static_cast<DWORD>(StartOf("bump")) + 1);
  EXPECT_TRUE(fn);
}

TEST_F(RealProgramTest, OneIsaAlignmentFollowsTheRealStatementsAndInstructions) {
  FillBump();
  // bump's statement starts at 7; its instructions at 7, 9, 0xA, 0xC, 0x11...
  struct Case {
    DWORD address, aligned;
  };
  const Case cases[] = {{7, 7},     {8, 7},      {9, 9},       {0xA, 0xA},   {0xB, 0xA},
                        {0xD, 0xC}, {0x10, 0xC}, {0x11, 0x11}, {0x16, 0x16}, {0xFFFFF0, 0xFFFFF0}};
  for (const Case& c : cases) EXPECT_EQ(textdesk::AlignToInstruction(c.address, 0), c.aligned) << std::hex << c.address;
}

TEST_F(RealProgramTest, ExpansionShowsTheRealStatementsOfALine) {
  FillBump();
  auto doc = std::make_unique<CMixDocument>();
  ASSERT_TRUE(doc->OnNewDocument());
  ASSERT_TRUE(doc->OpenMixed(CString("C:\\Work\\prog.c"), 1, TRUE));
  doc->ExpandAllSourceLines();
  // bump's statement (line 16): its label, then the disassembler's
  // instructions with their code bytes, up to the statement's end; then
  // line 17, which has no code.
  const LONG view = doc->ViewLineOfSourceLine(16);
  ASSERT_GT(view, 0);
  std::vector<std::string> lines;
  for (LONG n = view + 1; n <= doc->GetLineCount() && doc->SourceLineOfViewLine(n) == 0; ++n)
    lines.push_back(LineText(doc.get(), n));
  const std::vector<std::string> expected = {
      "00000007 _bump:",
      "00000007  e8 ad                LDL     XWA,0x5",
      "00000009  00                   NOP",
      "0000000A  c8 61                INCB    0x1,W",
      "0000000C  40 08 00 00 00       LDL     XWA,0x8",
      "00000011  00                   NOP",
      "00000012  00                   NOP",
      "00000013  00                   NOP",
      "00000014  00                   NOP",
      "00000015  00                   NOP",
      "00000016  00                   NOP",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(doc->SourceLineOfViewLine(view + 1 + static_cast<LONG>(lines.size())), 17);
  EXPECT_EQ(doc->ViewLineOfAddress(0xC), view + 5);
  EXPECT_EQ(doc->AddressOfLine(view + 5), 0xC);
}

// On a device with two instruction sets the program's section kind gives
// the mode: its code is 32-bit code (mode 0); data and addresses outside
// every section give no mode.
TEST_F(RealProgramTest, TheProgramsSectionsGiveTheInstructionSet) {
  target.manager->AnswerLong("GetConfigInt", 3);
  ASSERT_TRUE(textdesk::IsDualIsaDevice());
  LONG total = -1;
  ASSERT_EQ(S_OK, omf_->GetSymbolAddress(CComBSTR("total").m_str, &total));
  struct Case {
    DWORD address;
    WORD mode;
  };
  const Case cases[] = {{static_cast<DWORD>(StartOf("bump")), 0},
                        {static_cast<DWORD>(StartOf("main")) + 1, 0},
                        {static_cast<DWORD>(total), textdesk::kIsaUnknown},
                        {0xFFFFF0, textdesk::kIsaUnknown}};
  for (const Case& c : cases) {
    EXPECT_EQ(textdesk::GetProgramIsaMode(c.address, textdesk::kIsaUnknown), c.mode) << std::hex << c.address;
    EXPECT_EQ(textdesk::GetProgramIsaMode(c.address, 1), 1);
  }
}

// Data tips evaluated by the real evaluator over the program, reading the
// target through the debugger's memory and register functions.
TEST_F(RealProgramTest, DataTipsReadTheProgramsVariablesFromTheTarget) {
  auto evaluate = zc::MakeObject<symstore::CEvaluate>();
  Partners().evaluate = static_cast<symstore::IEvaluate*>(evaluate.Get());
  Partners().registerCommand = static_cast<IDispatch*>(symDebugger_.Get());
  LONG total = -1, scale = -1;
  ASSERT_EQ(S_OK, omf_->GetSymbolAddress(CComBSTR("total").m_str, &total));
  ASSERT_EQ(S_OK, omf_->GetSymbolAddress(CComBSTR("scale").m_str, &scale));
  symDebugger_->Poke(static_cast<std::uint32_t>(total), {5, 0, 0, 0});
  symDebugger_->Poke(static_cast<std::uint32_t>(scale), {0x2C, 0x01, 0, 0});
  symDebugger_->registers = {{"XWA", 0x1234}};
  auto source = Source();
  auto tip = [&](const char* expression, const char* following, LONG line, bool assembler = false) {
    return std::string(static_cast<const char*>(textdesk::GetDataTipText(
        expression, following, line, "prog.c", static_cast<IDispatch*>(source.Get()), assembler)));
  };
  EXPECT_EQ(tip("total", "", 28), "total = 5");
  EXPECT_EQ(tip("scale", ";", 33), "scale = 300");
  EXPECT_GT(symDebugger_->calls["ReadMemoryBlock"] + symDebugger_->calls["ReadMemoryArrayEx"], 0);
  // A function: its call text before "(", else nothing.
  EXPECT_EQ(tip("bump", "(", 32), "int bump( void ) = 0x00000007");
  EXPECT_EQ(tip("bump", ";", 32), "");
  // A register name in assembler text has no value of its own: the register's.
  EXPECT_EQ(tip("XWA", "", 28, true), "XWA = 0x00001234");
  EXPECT_EQ(tip("XWA", "", 28), "");
  EXPECT_EQ(tip("nothing", "", 28), "");
  // Memory the debugger cannot read: the evaluator's 0x4FF21 shows the message text alone.
  UseProfile("[MESSAGE]\n0x40000003=Cannot evaluate now\n");
  symDebugger_->readFailure = static_cast<HRESULT>(0x80042900);
  EXPECT_EQ(tip("total", "", 28), "Cannot evaluate now");
  symDebugger_->readFailure = E_FAIL;
  EXPECT_EQ(tip("total", "", 28), "");
  Partners().evaluate = nullptr;
  Partners().registerCommand = nullptr;
}

}  // namespace
}  // namespace textdesk_test

namespace textdesk_test {
namespace {

// The mixed window's event marks: a breakpoint placed on a source line
// marks that line and the instructions of its address; one placed by
// address marks its instruction and, while the source is shown, the source
// line of the address; in address mode only the instructions at the address.
TEST_F(RealProgramTest, EventsMarkTheirSourceLinesAndInstructions) {
  FillBump();
  struct Event {
    SHORT type;
    LONG line, address;
  };
  // bump's statement is line 16, its code from 7; INCB stands at 0xA.
  const std::map<LONG, Event> events = {{1, {2, 16, 7}}, {2, {3, 0, 0xA}}};
  auto command = NewScriptedEventCommand();
  auto find = [&events](ScriptArgs& a) -> const Event* {
    const auto it = events.find(ScriptedObject::Number(*a[0]));
    return it == events.end() ? nullptr : &it->second;
  };
  auto answer = [&](const char* name, std::function<void(const Event&, ScriptArgs&)> put) {
    command->members[name] = [find, put](ScriptArgs& a) {
      const Event* e = find(a);
      if (!e) return E_FAIL;
      put(*e, a);
      return S_OK;
    };
  };
  answer("GetItemKind", [](const Event&, ScriptArgs& a) { ScriptedObject::PutLong(*a[1], 1); });
  answer("GetEventAddressType", [](const Event& e, ScriptArgs& a) { ScriptedObject::PutLong(*a[1], e.type); });
  answer("GetEventAddressCondition", [](const Event&, ScriptArgs& a) { ScriptedObject::PutLong(*a[1], 1); });
  answer("GetEventSourceFile", [](const Event&, ScriptArgs& a) { ScriptedObject::PutText(*a[1], "C:\\Work\\prog.c"); });
  answer("GetEventSourceLines", [](const Event& e, ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], e.line);
    ScriptedObject::PutLong(*a[2], e.line);
  });
  answer("GetEventAddressRange", [](const Event& e, ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], e.address);
    ScriptedObject::PutLong(*a[2], -1);
  });
  command->members["GetEventItems"] = [](ScriptArgs& a) { return GiveHandles(*a[0], {1, 2}); };
  for (const char* m : {"IsItemSet", "IsSoftBreak"}) command->Answer(m, S_OK);
  for (const char* m : {"IsOutsideBreakMap", "IsUngroupedEvent"}) command->Answer(m, S_FALSE);
  command->AnswerLong("GetEventImageIndex", -1);
  Partners().eventCommand = command.Get();

  auto doc = std::make_unique<CMixDocument>();
  ASSERT_TRUE(doc->OnNewDocument());
  ASSERT_TRUE(doc->OpenMixed(CString("C:\\Work\\prog.c"), 1, TRUE));
  doc->ExpandAllSourceLines();
  const auto marks = [&] {
    std::map<DWORD, std::vector<std::string>> out;
    for (std::size_t i = 0; i < doc->m_tags.GetCount(); ++i)
      if (const SourceTag* t = doc->m_tags.At(i); t->kind == kTagEvent)
        out[t->data].push_back(LineText(doc.get(), t->line));
    for (auto& entry : out) std::sort(entry.second.begin(), entry.second.end());
    return out;
  };
  const LONG sourceLine = doc->ViewLineOfSourceLine(16);
  ASSERT_GT(sourceLine, 0);
  const std::string source = LineText(doc.get(), sourceLine);
  doc->RefreshEventTags();
  auto shown = marks();
  EXPECT_EQ(shown[1],
            (std::vector<std::string>{"00000007  e8 ad                LDL     XWA,0x5", "00000007 _bump:", source}));
  EXPECT_EQ(shown[2], (std::vector<std::string>{"0000000A  c8 61                INCB    0x1,W", source}));

  // Address mode: the block from bump's start.
  ASSERT_TRUE(doc->DisassembleFrom(7));
  ASSERT_TRUE(doc->IsAddressMode());
  doc->RefreshEventTags();
  shown = marks();
  ASSERT_EQ(shown[1].size(), 2u);  // the label line and the instruction
  for (const std::string& line : shown[1]) EXPECT_EQ(line.rfind("00000007", 0), 0u) << line;
  ASSERT_EQ(shown[2].size(), 1u);
  EXPECT_EQ(shown[2][0].rfind("0000000A", 0), 0u) << shown[2][0];
  Partners().eventCommand = nullptr;
}

}  // namespace
}  // namespace textdesk_test
