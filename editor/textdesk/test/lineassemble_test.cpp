// Line assembly in the mixed window: the writes with and without the
// length check, the undo list, the edit over an instruction line with the
// family's line assembler, Enter to the next instruction and a failed
// assembly.
#include <gtest/gtest.h>

#include "mix_support.h"
#include "mnemo_support.h"
#include "oleaut/bstr.h"
#include "testkit/ui.h"
#include "textdesk/lineassemble.h"
#include "textdesk/mixframe.h"
#include "textdesk/mixview.h"
#include "win/module.h"

namespace textdesk_test {
namespace {

// The memory command over the target's bytes: reads, writes (logged),
// instruction lengths from the table and assembly by MnemoVorn.
class LineAssemblyTest : public MixSourceTest {
 protected:
  void SetUp() override {
    MixSourceTest::SetUp();
    Obj memory = target.memoryCommand;
    memory->members["ReadMemoryArrayEx"] = [this](ScriptArgs& a) {
      const DWORD address = static_cast<DWORD>(ScriptedObject::Number(*a[0]));
      const LONG count = ScriptedObject::Number(*a[1]);
      if (readFails) return static_cast<HRESULT>(0x80046001);
      std::vector<BYTE> bytes;
      for (LONG i = 0; i < count; ++i) bytes.push_back(target.memory[address + static_cast<DWORD>(i)]);
      VariantClear(a[3]->pvarVal);
      textdesk::ByteArrayToVariant(bytes, *a[3]->pvarVal);
      return S_OK;
    };
    memory->members["WriteMemoryArray"] = [this](ScriptArgs& a) {
      const DWORD address = static_cast<DWORD>(ScriptedObject::Number(*a[0]));
      std::vector<BYTE> bytes;
      textdesk::VariantToByteArray(*a[2], bytes);
      writes.push_back({address, bytes});
      target.Fill(address, bytes);
      return S_OK;
    };
    memory->members["GetInstructionLength"] = [this](ScriptArgs& a) {
      std::vector<BYTE> bytes;
      textdesk::VariantToByteArray(*a[1], bytes);
      auto it = bytes.empty() ? target.table.end() : target.table.find(bytes[0]);
      if (it == target.table.end()) return E_FAIL;
      ScriptedObject::PutLong(*a[2], it->second.length);
      return S_OK;
    };
    memory->members["AssembleLine"] = [this](ScriptArgs& a) { return AssembleWithMnemoVorn(a); };
    // m.c line 2: statement 0 at 0x1000 of eight bytes, two jumps of four.
    target.Fill(0x1000, {0x30, 0xA1, 0xA2, 0xA3, 0x30, 0xB1, 0xB2, 0xB3});
    Objects()[Key(textdesk::kClsidOmfSource)]->members["GetStatementLength"] = [](ScriptArgs& a) {
      if (ScriptedObject::Number(*a[1]) != 0) return E_FAIL;
      ScriptedObject::PutLong(*a[2], 8);
      return S_OK;
    };
  }
  void TearDown() override {
    textdesk::SetCheckMachineCodeLength(0);
    MixSourceTest::TearDown();
  }

  HRESULT AssembleWithMnemoVorn(ScriptArgs& a) {
    std::vector<BYTE> code;
    if (!mnemovorn::Assemble(ScriptedObject::Text(*a[1]), static_cast<DWORD>(ScriptedObject::Number(*a[2])), code))
      return static_cast<HRESULT>(0x80047001);
    VariantClear(a[4]->pvarVal);
    textdesk::ByteArrayToVariant(code, *a[4]->pvarVal);
    return S_OK;
  }
  std::vector<BYTE> Bytes(DWORD address, int count) {
    std::vector<BYTE> out;
    for (int i = 0; i < count; ++i) out.push_back(target.memory[address + static_cast<DWORD>(i)]);
    return out;
  }
  // The expanded m.c and the view line of 0x1000.
  std::unique_ptr<CMixDocument> Expanded(LONG& line) {
    auto doc = OpenWithoutViews();
    doc->ExpandAllSourceLines();
    line = doc->ViewLineOfAddress(0x1000);
    return doc;
  }

  struct Write {
    DWORD address;
    std::vector<BYTE> bytes;
  };
  std::vector<Write> writes;
  bool readFails = false;
};

using B = std::vector<BYTE>;

TEST_F(LineAssemblyTest, WithTheLengthCheckShortCodeIsPaddedAndLongCodeRunsToABoundary) {
  textdesk::SetCheckMachineCodeLength(1);
  LONG line = 0;
  auto doc = Expanded(line);
  ASSERT_GT(line, 0);
  // Two bytes over a four-byte instruction: the two and 00 00.
  ASSERT_TRUE(doc->WriteAssembledCode(line, 0x1000, {0x12, 0x99}));
  EXPECT_EQ(writes.back().bytes, (B{0x12, 0x99, 0x00, 0x00}));
  EXPECT_TRUE(doc->m_undoList.CanUndo());
  EXPECT_TRUE(doc->IsModifiedCode(0x1000, 2));
  // Undo writes the four old bytes back.
  ASSERT_TRUE(doc->m_undoList.Undo());
  EXPECT_EQ(writes.back().address, 0x1000u);
  EXPECT_EQ(writes.back().bytes, (B{0x30, 0xA1, 0xA2, 0xA3}));
  EXPECT_FALSE(doc->IsModifiedCode(0x1000, 8));
  EXPECT_TRUE(doc->m_undoList.CanRedo());
  // Six bytes over a four-byte then a four-byte instruction: eight.
  ASSERT_TRUE(doc->WriteAssembledCode(line, 0x1000, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(writes.back().bytes, (B{1, 2, 3, 4, 5, 6, 0, 0}));
  EXPECT_FALSE(doc->m_undoList.CanRedo());  // the new write dropped the undone one
}

TEST_F(LineAssemblyTest, WithoutTheCheckTheStatementMovesUpAndOverflowsCannotBeUndone) {
  LONG line = 0;
  auto doc = Expanded(line);
  // Two bytes over four: the rest of the statement follows directly, its
  // last two bytes keep their values.
  ASSERT_TRUE(doc->WriteAssembledCode(line, 0x1000, {0x12, 0x99}));
  EXPECT_EQ(writes.back().bytes, (B{0x12, 0x99, 0x30, 0xB1, 0xB2, 0xB3}));
  EXPECT_EQ(Bytes(0x1000, 8), (B{0x12, 0x99, 0x30, 0xB1, 0xB2, 0xB3, 0xB2, 0xB3}));
  EXPECT_TRUE(doc->m_undoList.CanUndo());
  // Longer than the rest of its statement: written, but not undoable while
  // it is current.
  ASSERT_TRUE(doc->WriteAssembledCode(line, 0x1000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(writes.back().bytes.size(), 10u);
  EXPECT_FALSE(doc->m_undoList.CanUndo());
  EXPECT_FALSE(doc->m_undoList.Undo());
  // A later write can be undone back to it.
  target.Fill(0x1010, {0x30, 0xC1, 0xC2, 0xC3});
  ASSERT_TRUE(doc->WriteAssembledCode(line, 0x1010, {0x30, 0xD1, 0xD2, 0xD3}));
  EXPECT_TRUE(doc->m_undoList.CanUndo());
  ASSERT_TRUE(doc->m_undoList.Undo());
  EXPECT_EQ(Bytes(0x1010, 4), (B{0x30, 0xC1, 0xC2, 0xC3}));
  EXPECT_FALSE(doc->m_undoList.CanUndo());
  // A failing read writes and records nothing.
  readFails = true;
  const std::size_t before = writes.size();
  EXPECT_FALSE(doc->WriteAssembledCode(line, 0x1010, {0x12, 0x34}));
  EXPECT_EQ(writes.size(), before);
  EXPECT_EQ(doc->m_undoList.GetCount(), 3);
}

// In an address block an instruction's line runs to the end of the section
// that holds it, within the block: a longer instruction that fits there can
// be undone, and without the check the rest of the section moves up.
TEST_F(LineAssemblyTest, InAnAddressBlockTheLineRunsToTheSectionsEnd) {
  Objects()[Key(zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}"))]->AnswerLong("GetEndAddress", 0x1007);
  auto doc = std::make_unique<CMixDocument>();
  ASSERT_TRUE(doc->OnNewDocument());
  doc->m_nBlockSize = 16;
  ASSERT_TRUE(doc->DisassembleFrom(0x1000));
  const LONG line = doc->ViewLineOfAddress(0x1000);
  ASSERT_GT(line, 0);
  EXPECT_EQ(doc->BytesToLineEnd(line, 0x1000), 8);
  EXPECT_EQ(doc->BytesToLineEnd(line, 0x1004), 4);

  textdesk::SetCheckMachineCodeLength(1);
  ASSERT_TRUE(doc->WriteAssembledCode(line, 0x1000, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(writes.back().bytes, (B{1, 2, 3, 4, 5, 6, 0, 0}));
  EXPECT_TRUE(doc->m_undoList.CanUndo());
  ASSERT_TRUE(doc->m_undoList.Undo());
  EXPECT_EQ(Bytes(0x1000, 8), (B{0x30, 0xA1, 0xA2, 0xA3, 0x30, 0xB1, 0xB2, 0xB3}));

  textdesk::SetCheckMachineCodeLength(0);
  ASSERT_TRUE(doc->WriteAssembledCode(line, 0x1000, {0x12, 0x99}));
  EXPECT_EQ(writes.back().bytes, (B{0x12, 0x99, 0x30, 0xB1, 0xB2, 0xB3}));
  EXPECT_TRUE(doc->m_undoList.CanUndo());
}

// The mixed window with its view: the edit over an instruction line.
class LineAssemblyViewTest : public LineAssemblyTest {
 protected:
  void SetUp() override {
    LineAssemblyTest::SetUp();
    windowTmpl =
        new CMixDocTemplate(201, RUNTIME_CLASS(CMixDocument), RUNTIME_CLASS(CMixChildWndMDI), RUNTIME_CLASS(CMixView));
    app->AddDocTemplate(windowTmpl);
  }
  CMixView* OpenAt(DWORD address, CMixDocument*& doc) {
    doc = dynamic_cast<CMixDocument*>(windowTmpl->OpenDocumentFile(nullptr));
    if (!doc || !doc->DisassembleFrom(address)) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = pos ? dynamic_cast<CMixView*>(doc->GetNextView(pos)) : nullptr;
    if (view) view->GoToViewLine(doc->ViewLineOfAddress(address), 0);
    return view;
  }
  CMixDocTemplate* windowTmpl = nullptr;
};

TEST_F(LineAssemblyViewTest, TheEditAssemblesWritesMovesOnAndReopensAfterAFailure) {
  CMixDocument* doc = nullptr;
  CMixView* view = OpenAt(0x1000, doc);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->CanLineAssemble());
  ASSERT_TRUE(view->BeginLineAssembly());
  CLineAssembleEdit& edit = view->m_lineAssembleEdit;
  ASSERT_TRUE(edit.IsShown());
  EXPECT_EQ(edit.GetDlgCtrlID(), 10019);
  CString shown;
  edit.GetWindowText(shown);
  EXPECT_EQ(std::string(shown), "jmp 0x2000");
  // An unchanged text assembles and writes nothing.
  EXPECT_EQ(view->EndLineAssembly(2), 0);
  EXPECT_TRUE(writes.empty());
  // A line MnemoVorn knows: its bytes go to the target.
  edit.SetWindowText("LD XWA,5");
  edit.SetModify(TRUE);
  EXPECT_EQ(view->EndLineAssembly(2), 1);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].address, 0x1000u);
  // MnemoVorn's encoding; the rest of the block follows it directly.
  const std::size_t toEnd = static_cast<std::size_t>(doc->BytesToLineEnd(doc->ViewLineOfAddress(0x1000), 0x1000));
  ASSERT_GT(writes[0].bytes.size(), 6u);
  EXPECT_EQ(B(writes[0].bytes.begin(), writes[0].bytes.begin() + 6), (B{0xE8, 0xAD, 0x30, 0xB1, 0xB2, 0xB3}));
  EXPECT_EQ(writes[0].bytes.size(), toEnd - 2);
  EXPECT_FALSE(edit.IsShown());
  // Undo through the view's command restores the old bytes.
  view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  EXPECT_EQ(Bytes(0x1000, 4), (B{0x30, 0xA1, 0xA2, 0xA3}));
  // A text that does not assemble: reported, the edit again with the text.
  ASSERT_TRUE(view->BeginLineAssembly());
  edit.SetWindowText("not an instruction");
  edit.SetModify(TRUE);
  EXPECT_EQ(view->EndLineAssembly(1), -1);
  EXPECT_TRUE(edit.IsShown());
  edit.GetWindowText(shown);
  EXPECT_EQ(std::string(shown), "not an instruction");
  ASSERT_FALSE(target.errors.empty());
  EXPECT_EQ(static_cast<DWORD>(target.errors.back().first), 0xE10F7001u);
  // Enter after a good line opens the edit on the next instruction.
  view->CancelLineAssembly(TRUE);
  ASSERT_TRUE(view->BeginLineAssembly());
  edit.SetWindowText("LD XWA,5");
  edit.SetModify(TRUE);
  EXPECT_EQ(view->EndLineAssembly(1), 1);
  zt::PumpUntilIdle();
  EXPECT_TRUE(edit.IsShown());
  EXPECT_NE(edit.m_address, 0x1000u);
  EXPECT_EQ(doc->LineOfAddress(edit.m_address), view->m_nCaretLine);
  // The target starting to run closes the edit.
  VARIANT none;
  none.vt = VT_EMPTY;
  doc->OnDebuggerNotify(8208, none, none);
  EXPECT_FALSE(edit.IsShown());
}

TEST_F(LineAssemblyViewTest, SourceAndLabelLinesAndARunningTargetOpenNoEdit) {
  CMixDocument* doc = nullptr;
  CMixView* view = OpenAt(0x1000, doc);
  ASSERT_NE(view, nullptr);
  // The target runs and cannot be read while it runs.
  Obj execution = NewScripted();
  execution->Answer("IsStopped", S_OK);
  Partners().executionCommand = execution.Get();
  target.manager->AnswerLong("GetTargetInfoWord0", 3);
  EXPECT_FALSE(view->CanLineAssemble());
  EXPECT_FALSE(view->BeginLineAssembly());
  Partners().executionCommand = nullptr;
  // A mixed document's source line.
  LONG line = 0;
  auto mixed = Expanded(line);
  EXPECT_FALSE(mixed->IsInstructionLine(0));
  EXPECT_TRUE(mixed->IsInstructionLine(line - 1));
}

}  // namespace
}  // namespace textdesk_test
