// The mixed document over an in-memory target: display lines, labels,
// unreadable memory, address blocks, paging and line look-ups.
#include "textdesk/mixdoc.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/secedit.h"
#include "scripted_object.h"
#include "textdesk/currentpc.h"
#include "textdesk/dbglink.h"
#include "textdesk/debugoption.h"
#include "textdesk/sourceservice.h"
#include "testkit/dialogs.h"
#include "ui/msgbox.h"
#include "service_support.h"
#include "window_support.h"
#include "mix_support.h"

namespace textdesk_test {
namespace {

TEST_F(MixDocTest, InstructionLinesWithAndWithoutTheCodeColumn) {
  target.Fill(0x1000, {0x12, 0x34});
  CMixDocument* doc = NewMix();
  doc->m_nBlockSize = 2;
  ASSERT_TRUE(doc->DisassembleFrom(0x1000));
  EXPECT_EQ(LineText(doc, 1), "00001000  12 34 " + std::string(15, ' ') + "mov r1,r2");
  EXPECT_TRUE(doc->IsAddressMode());
  EXPECT_EQ(doc->m_nStartAddress, 0x1000);

  textdesk::SetDisplayMachineCode(0);
  ASSERT_TRUE(doc->DisassembleFrom(0x1000));
  EXPECT_EQ(AllLines(doc), std::vector<std::string>{"00001000 mov r1,r2"});
  // The lines are the engine's continuation lines with the instruction colours.
  EditLine* rec = doc->m_edit.GetLine(1);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->m_colorPairId, doc->GetItemColourPair(12));
  EXPECT_FALSE(doc->m_edit.IsModified());
  EXPECT_TRUE(doc->m_edit.IsReadOnly());
}

TEST_F(MixDocTest, TwelveNamesGiveNineLabelLinesBeforeTheInstruction) {
  target.Fill(0x1000, {0x12, 0x34});
  for (int i = 0; i < 12; ++i) target.names[0x1000].push_back("name" + std::to_string(i));
  CMixDocument* doc = NewMix();
  doc->m_nBlockSize = 2;
  ASSERT_TRUE(doc->DisassembleFrom(0x1000));
  const auto lines = AllLines(doc);
  ASSERT_EQ(lines.size(), 10u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(lines[i], "00001000 name" + std::to_string(i) + ":") << i;
  EXPECT_EQ(lines[9].substr(0, 16), "00001000  12 34 ");
  EXPECT_FALSE(doc->IsInstructionLine(0));
  EXPECT_TRUE(doc->IsInstructionLine(9));
  EXPECT_EQ(doc->NextInstructionLine(1), 10);
  EXPECT_EQ(doc->LineOfAddress(0x1001), 10);
  EXPECT_EQ(doc->ViewLineOfAddress(0x1000), 1);
}

// Memory that cannot be read gives lines that say so (no instruction, no
// code bytes), reported once per range: shown again it is not reported
// again until a stop lets memory read otherwise.
// The program counter at an address with a label: one arrow, on the
// instruction, not another on the label line above it.
TEST_F(MixDocTest, AFrameAtALabelledAddressMarksTheInstructionAlone) {
  target.Fill(0x1000, {0x12, 0x34});
  target.names[0x1000] = {"_main"};
  auto execution = NewScripted();
  execution->members["GetCallStackInfoArray"] = [](ScriptArgs& a) {
    VARIANT* out = a[0]->pvarVal;
    VariantClear(out);
    *out = ArrayOfHandles({1});
    return S_OK;
  };
  execution->AnswerLong("GetCallStackInfoAddress", 0x1000);
  execution->AnswerLong("GetCurrentAddress", 0x1000);
  textdesk::Partners().executionCommand = execution.Get();
  CMixDocument* doc = NewMix();
  doc->m_nBlockSize = 2;
  ASSERT_TRUE(doc->DisassembleFrom(0x1000));
  ASSERT_EQ(AllLines(doc).size(), 2u);
  doc->RefreshFrameTags();
  std::vector<LONG> marked;
  for (std::size_t i = 0; i < doc->m_tags.GetCount(); ++i)
    if (doc->m_tags.At(i)->kind == kTagFrame) marked.push_back(doc->m_tags.At(i)->line);
  EXPECT_EQ(marked, std::vector<LONG>{2});
  textdesk::Partners().executionCommand = nullptr;
}

TEST_F(MixDocTest, UnreadableMemoryGivesLinesThatSaySoAndOneReportPerRange) {
  textdesk::ForgetReportedUnreadable();
  {
    target.unreadable = {{0x2000, 0x2000, static_cast<HRESULT>(0x80046001)}};
    target.Fill(0x2001, {0x01});
    CMixDocument* doc = NewMix();
    doc->m_nBlockSize = 2;
    ASSERT_TRUE(doc->DisassembleFrom(0x2000));
    EXPECT_EQ(AllLines(doc), (std::vector<std::string>{"00002000  " + std::string(21, ' ') + "(cannot be read)",
                                                       "00002001  01 " + std::string(18, ' ') + "inc r1"}));
    ASSERT_EQ(target.errors.size(), 1u);
    EXPECT_EQ(static_cast<DWORD>(target.errors[0].first), 0xE10F6001u);
    EXPECT_EQ(target.errors[0].second, "0x00002000 - 0x00002000");
    ASSERT_TRUE(doc->DisassembleFrom(0x2000));
    EXPECT_EQ(target.errors.size(), 1u) << "shown again, not reported again";
    const VARIANT none{};
    auto service = zc::MakeObject<textdesk::CSourceService>();
    service->OnNotify(0x2011, none, none);
    ASSERT_TRUE(doc->DisassembleFrom(0x2000));
    EXPECT_EQ(target.errors.size(), 2u) << "after a stop it is reported again";
    doc->OnCloseDocument();
  }
  target = MixTarget();
  target.dualIsa = true;
  target.isaKind[0x2000] = target.isaKind[0x2004] = 1;
  target.unreadable = {{0x2000, 0x2005, static_cast<HRESULT>(0x80046001)}};
  CMixDocument* doc = NewMix();
  doc->m_nBlockSize = 6;
  textdesk::SetDisplayMachineCode(0);
  ASSERT_TRUE(doc->DisassembleFrom(0x2000));
  EXPECT_EQ(AllLines(doc), (std::vector<std::string>{"00002000 (cannot be read)", "00002002 (cannot be read)",
                                                     "00002004 (cannot be read)"}));
  ASSERT_EQ(target.errors.size(), 1u);
  EXPECT_EQ(static_cast<DWORD>(target.errors[0].first), 0xE10F6001u);
  EXPECT_EQ(target.errors[0].second, "0x00002000 - 0x00002005");
}

TEST_F(MixDocTest, ARangeBrokenByAnotherCodeOrAGapIsReportedFirst) {
  textdesk::ForgetReportedUnreadable();
  target.unreadable = {{0x10, 0x11, static_cast<HRESULT>(0x80046001)}, {0x12, 0x12, static_cast<HRESULT>(0x80046101)}};
  target.Fill(0x13, {0x01});
  CMixDocument* doc = NewMix();
  doc->m_nBlockSize = 4;
  ASSERT_TRUE(doc->DisassembleFrom(0x10));
  ASSERT_EQ(target.errors.size(), 2u);
  EXPECT_EQ(target.errors[0].second, "0x00000010 - 0x00000011");
  EXPECT_EQ(static_cast<DWORD>(target.errors[1].first), 0xE10F6101u);
  EXPECT_EQ(target.errors[1].second, "0x00000012 - 0x00000012");
}

TEST_F(MixDocTest, RefusedInstructionsAndOverlongReads) {
  target.Fill(0x100, {0xFF});
  CMixDocument* doc = NewMix();
  doc->m_nBlockSize = 1;
  ASSERT_TRUE(doc->DisassembleFrom(0x100));
  textdesk::SetDisplayMachineCode(0);
  EXPECT_EQ(doc->m_items.FindByAddress(0x100)->m_text, "???\r\n");
  EXPECT_EQ(doc->m_items.FindByAddress(0x100)->m_length, 1);
  // A memory command answering more than an item holds: 8 bytes are kept.
  target.readOverride = 12;
  CDisassembleStringInfo item;
  EXPECT_EQ(item.Disassemble(0x300, 0), 2);
  EXPECT_EQ(item.m_code[7], 0x12);
  EXPECT_TRUE(item.m_bRead);
}

TEST_F(MixDocTest, BlockStartsFollowTheInstructionSet) {
  struct Case {
    bool dual;
    LONG kind;
    LONG start;
  };
  const Case cases[] = {{true, 1, 0x1002}, {true, 2, 0x1000}, {false, 1, 0x1003}};
  for (const Case& c : cases) {
    target = MixTarget();
    target.dualIsa = c.dual;
    target.isaKind[0x1000] = c.kind;
    target.Fill(0x1000, {0x12, 0x34, 0x12, 0x34, 0x12, 0x34});
    CMixDocument* doc = NewMix();
    doc->m_nBlockSize = 4;
    ASSERT_TRUE(doc->DisassembleFrom(0x1003));
    EXPECT_EQ(doc->m_nStartAddress, c.start) << c.dual << " " << c.kind;
    doc->OnCloseDocument();
  }
}

TEST_F(MixDocTest, TheKavelCommandAdjustsTheStart) {
  Obj kavel = NewScripted();
  kavel->members["AdjustAddress"] = [](ScriptArgs& a) {
    *a[0]->plVal = 0x1010;
    return S_OK;
  };
  app_->objects["PilotHubLib.TargetKavelCommand"] = kavel.Get();
  target.Fill(0x1010, {0x12, 0x34});
  CMixDocument* doc = NewMix();
  doc->m_nBlockSize = 2;
  ASSERT_TRUE(doc->DisassembleFrom(0x1000));
  EXPECT_EQ(doc->m_nStartAddress, 0x1010);
}

TEST_F(MixDocTest, PagingMovesByHalfABlock) {
  std::vector<BYTE> bytes;
  for (int i = 0; i < 0x40; ++i) bytes.push_back(i % 2 ? 0x34 : 0x12);
  target.Fill(0, bytes);
  CMixDocument* doc = NewMix();
  doc->m_nBlockSize = 16;
  ASSERT_TRUE(doc->DisassembleFrom(0));
  DWORD caret = 0xDEAD;
  EXPECT_FALSE(doc->ShowNeighbourBlock(TRUE, caret));
  EXPECT_EQ(caret, 0xDEADu);
  EXPECT_EQ(doc->m_nStartAddress, 0);

  ASSERT_TRUE(doc->ShowNeighbourBlock(FALSE, caret));
  EXPECT_EQ(doc->m_nStartAddress, 8);
  EXPECT_EQ(caret, 14u);  // the former last instruction
  EXPECT_EQ(doc->AddressOfLine(1), 8);

  ASSERT_TRUE(doc->DisassembleFrom(6));
  ASSERT_TRUE(doc->ShowNeighbourBlock(TRUE, caret));
  EXPECT_EQ(doc->m_nStartAddress, 0);
  EXPECT_EQ(caret, 6u);
}

TEST_F(MixDocTest, LookUpsOfAddressesInABlock) {
  target.Fill(0x1000, {0x12, 0x34, 0x30, 0, 0, 0});
  for (int i = 0; i < 12; ++i) target.names[0x1002].push_back("n" + std::to_string(i));
  CMixDocument* doc = NewMix();
  doc->m_nBlockSize = 6;
  std::vector<LONG> lines;
  doc->FindLinesOfPosition(-1, 0x1000, lines);
  EXPECT_EQ(lines, std::vector<LONG>{0});  // no block yet
  ASSERT_TRUE(doc->DisassembleFrom(0x1000));
  doc->FindLinesOfPosition(-1, 0x1002, lines);
  ASSERT_EQ(lines.size(), 11u);  // at most 10 lines, then 0
  EXPECT_EQ(lines.front(), 2);
  EXPECT_EQ(lines.back(), 0);
  doc->FindLinesOfPosition(-1, 0x2000, lines);
  EXPECT_EQ(lines, std::vector<LONG>{0});

  EXPECT_TRUE(doc->ContainsPosition(CString(), CString(), -1, 0x1002));
  EXPECT_FALSE(doc->ContainsPosition(CString(), CString(), -1, 0x1003));
  EXPECT_TRUE(doc->ContainsPosition(CString(), CString(), 0x1000, 0));
  EXPECT_EQ(doc->AddressOfLine(99), -1);
  EXPECT_EQ(doc->SourceLineOfViewLine(1), 0);
}

// The frame at the program counter is styled by the document: its label
// line carries the selected-frame mark, its instruction line the plain one.
TEST_F(MixDocTest, FrameTagsTakeTheDocumentsStyleForTheProgramCounter) {
  target.Fill(0x1000, {0x12, 0x34, 0x12, 0x34});
  target.names[0x1002].push_back("loop");
  CMixDocument* doc = NewMix();
  doc->m_nBlockSize = 4;
  ASSERT_TRUE(doc->DisassembleFrom(0x1000));
  Obj execution = NewScripted();
  execution->members["GetCallStackInfoArray"] = [](ScriptArgs& a) {
    VariantClear(a[0]->pvarVal);
    textdesk::DWordArrayToVariant({1}, *a[0]->pvarVal);
    return S_OK;
  };
  execution->AnswerLong("GetCallStackInfoAddress", 0x1002);
  execution->Answer("GetCallStackInfoSourceFile", E_FAIL);
  execution->AnswerLong("GetCurrentAddress", 0x1002);
  Partners().executionCommand = execution.Get();
  doc->RefreshFrameTags();
  std::map<LONG, LONG> stateAt;
  for (std::size_t i = 0; i < doc->m_tags.GetCount(); ++i)
    if (doc->m_tags.At(i)->kind == kTagFrame) stateAt[doc->m_tags.At(i)->line] = doc->m_tags.At(i)->state;
  // At a labelled address the mark stands on the instruction alone, in the
  // style the document gives its line.
  const LONG label = doc->ViewLineOfAddress(0x1002);
  ASSERT_EQ(stateAt.size(), 1u);
  EXPECT_EQ(stateAt.count(label), 0u);
  EXPECT_EQ(stateAt[label + 1], 0);
  // Elsewhere than the program counter every line of the frame is plain.
  execution->AnswerLong("GetCurrentAddress", 0x1000);
  doc->RefreshFrameTags();
  for (std::size_t i = 0; i < doc->m_tags.GetCount(); ++i) EXPECT_EQ(doc->m_tags.At(i)->state, 0);
  Partners().executionCommand = nullptr;
}

TEST_F(MixDocTest, IsaModeCyclesThroughThreeValues) {
  CMixDocument* doc = NewMix();
  EXPECT_EQ(doc->GetIsaMode(), 2);
  doc->CycleIsaMode();
  EXPECT_EQ(doc->GetIsaMode(), 0);
  doc->CycleIsaMode();
  EXPECT_EQ(doc->GetIsaMode(), 1);
  doc->SetIsaMode(5);
  EXPECT_EQ(doc->GetIsaMode(), 1);
  EXPECT_TRUE(doc->IsEmptyDocument());
}

TEST_F(MixDocTest, NothingWithoutTheDebuggerObjects) {
  CMixDocument* doc = NewMix();
  Partners().memoryCommand = nullptr;
  CDisassembleStringInfo item;
  EXPECT_EQ(item.Disassemble(0x1000, 2), 0);
  SHORT length = 5;
  EXPECT_EQ(doc->DisassembleAt(-1, 0x1000, 0, 0, length), 0);
  EXPECT_EQ(length, 0);
  Partners().omf = nullptr;
  EXPECT_EQ(doc->DisassembleAt(-1, 0x1000, 0, 0, length), 0);
}

TEST_F(MixDocTest, AnEmptyWindowShowsABlockAtThePosition) {
  target.Fill(0x1000, {0x12, 0x34, 0x12, 0x34});
  CMixDocument* doc = NewMix();
  doc->m_nBlockSize = 4;
  doc->ShowPosition(-1, 0x1002, 0, 2);
  EXPECT_EQ(doc->m_nStartAddress, 0x1000 + 2);
  EXPECT_FALSE(doc->IsEmptyDocument());
  doc->GotoLine(1, 0);  // nothing in address mode
  EXPECT_EQ(doc->AddressOfLine(1), 0x1002);
}

TEST_F(MixSourceTest, ExpansionInsertsTheStatementsBelowTheirLine) {
  auto doc = OpenWithoutViews();
  EXPECT_TRUE(doc->IsMixedMode());
  EXPECT_EQ(doc->GetLineCount(), 4);
  EXPECT_EQ(doc->ExpandVisibleLines(1, 3), 4);
  EXPECT_EQ(AllLines(doc.get()),
            (std::vector<std::string>{"int a;", "f();", "00001000 mov r1,r2", "00001002 mov r1,r2",
                                      "00001010 mov r1,r2", "00001012 mov r1,r2", "int b;", "int c;"}));
  // Lines coming into sight only: line 3 is not expanded yet.
  EXPECT_EQ(doc->m_index.GetExpansion(1), 4);
  EXPECT_EQ(doc->m_index.GetExpansion(6), -1);
  // The source keeps its line numbers.
  EXPECT_EQ(doc->m_edit.GetLine(7)->m_logicalNumber, 3);
  EXPECT_EQ(doc->SourceLineOfViewLine(7), 3);
  EXPECT_EQ(doc->ViewLineOfSourceLine(3), 7);
  EXPECT_EQ(doc->AddressOfLine(5), 0x1010);
  EXPECT_EQ(doc->AddressOfLine(2), -1);
  EXPECT_EQ(doc->ViewLineOfAddress(0x1013), 6);
  std::vector<LONG> lines;
  doc->FindLinesOfPosition(2, 0x1002, lines);
  EXPECT_EQ(lines, (std::vector<LONG>{2, 4, 0}));
  EXPECT_EQ(doc->NextCodeLine(2), 3);
  EXPECT_TRUE(doc->IsExpandableLine(2) == FALSE);

  EXPECT_FALSE(doc->ExpandAllSourceLines());  // the rest has no code
  EXPECT_EQ(doc->m_index.GetExpansion(6), 0);
  EXPECT_EQ(doc->GetLineCount(), 8);
}

TEST_F(MixSourceTest, AMissingFileLeavesTheDocumentAsItWas) {
  UseProfile("[MESSAGE]\n0x40000002=No file %s\n");
  zt::AnswerMessageBoxes({IDOK});
  auto doc = std::make_unique<CMixDocument>();
  ASSERT_TRUE(doc->OnNewDocument());
  EXPECT_FALSE(doc->OpenMixed(CString("C:\\Work\\gone.c"), 1, TRUE));
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "No file C:\\Work\\gone.c");
  EXPECT_TRUE(doc->IsEmptyDocument());
}

// A source opened at a line, or at a function, in an empty or address-mode
// mixed window is read into it first (with windows reused only where they
// show the file, the empty window is taken without loading anything).
TEST_F(MixSourceTest, ASourceOpenedInAnEmptyOrAddressWindowIsReadFirst) {
  DocTemplates().mixed = mixTmpl;
  Objects()[Key(textdesk::kClsidOmfSource)]->members["GetName"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[0], "C:\\Work\\m.c");
    return S_OK;
  };
  auto service = zc::MakeObject<textdesk::CSourceService>();
  // Windows are reused only where they show the file already.
  ASSERT_EQ(service->put_WindowRecycle(1), S_OK);
  const struct {
    bool addressMode;
    const char* text;
    LONG line;
  } cases[] = {{false, "", 3}, {true, "", 3}, {false, "f", 0}, {true, "f", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.addressMode ? "address window" : "empty window") + ", text '" + c.text + "'");
    CMixDocument* doc = NewMix();
    if (c.addressMode) {
      doc->m_nBlockSize = 4;
      doc->ShowPosition(-1, 0x1000, 0, 2);
      ASSERT_TRUE(doc->IsAddressMode());
    }
    service->put_WindowType(2);
    BSTR path = zo::BstrFromAnsi("C:\\Work\\m.c");
    BSTR text = zo::BstrFromAnsi(c.text);
    EXPECT_EQ(service->OpenSource(2, path, text, c.line, -1), S_OK);
    SysFreeString(path);
    SysFreeString(text);
    POSITION pos = mixTmpl->GetFirstDocPosition();
    ASSERT_EQ(mixTmpl->GetNextDoc(pos), doc);
    EXPECT_EQ(pos, nullptr) << "no second window";
    EXPECT_TRUE(doc->IsMixedMode());
    EXPECT_TRUE(textdesk::IsSameFile(doc->m_strFilePath, "C:\\Work\\m.c"));
    EXPECT_EQ(LineText(doc, 1), "int a;");
    doc->OnCloseDocument();
  }
  service = nullptr;
  textdesk::ServiceState() = textdesk::SourceServiceState();
  DocTemplates() = TextDeskTemplates();
}

TEST_F(MixStateTest, WindowsAreNumberedAndWriteTheirState) {
  sandbox().writeFile("Work/src/main.c", "int x;\r\n");
  CMixDocument* source = NewNumbered();
  CMixDocument* block = NewNumbered();
  ASSERT_TRUE(source && block);
  EXPECT_EQ(source->m_nWindowNumber, 0);
  EXPECT_EQ(block->m_nWindowNumber, 1);
  EXPECT_EQ(std::string(source->GetPathName()), "0");
  ASSERT_TRUE(source->OpenMixed(CString("C:\\Work\\src\\main.c"), 1, TRUE));
  EXPECT_TRUE(source->SaveWindowState());
  EXPECT_EQ(writes.back(), "MixWindowProperty|0|0,src\\main.c,2");
  EXPECT_EQ(modifiedCalls, 1);
  EXPECT_FALSE(source->SaveWindowState());  // unchanged
  EXPECT_EQ(modifiedCalls, 1);
  EXPECT_EQ(writes.size(), 2u);

  target.Fill(0x1000, {0x12, 0x34});
  block->m_nBlockSize = 2;
  ASSERT_TRUE(block->DisassembleFrom(0x1000));
  EXPECT_EQ(block->OnDebuggerNotify(4113, VARIANT{}, VARIANT{}), TRUE);
  EXPECT_EQ(writes.back(), "MixWindowProperty|1|1,0x1000,2");

  // Closing one frees no number.
  block->OnCloseDocument();
  CMixDocument* third = NewNumbered();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->m_nWindowNumber, 2);

  int kind = -1, isa = -1;
  CString path;
  LONG address = 0;
  ASSERT_TRUE(third->ReadWindowState(CString("0"), kind, path, address, isa));
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(std::string(path), "C:\\Work\\src\\main.c");
  EXPECT_EQ(isa, 2);
  ASSERT_TRUE(third->ReadWindowState(CString("1"), kind, path, address, isa));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(address, 0x1000);
  EXPECT_FALSE(third->ReadWindowState(CString("7"), kind, path, address, isa));
}

TEST_F(MixStateTest, RestoringReopensTheBlock) {
  target.Fill(0x1000, {0x12, 0x34});
  profile["3"] = "1,0x1000,2";
  CMixDocument* doc = NewNumbered();
  doc->m_nBlockSize = 2;
  doc->RestoreWindowState(CString("C:\\Work\\3.mix"));
  EXPECT_EQ(doc->m_nStartAddress, 0x1000);
  EXPECT_EQ(LineText(doc, 1), "00001000 mov r1,r2");
  // Restored and unchanged: nothing to mark.
  EXPECT_FALSE(doc->SaveWindowState());
}

TEST_F(MixStateTest, TheScriptWritesReadInstructionsOnly) {
  target.table[0x40] = {2, "mov r1,\"a\"\r\n"};
  target.Fill(0x1000, {0x12, 0x34, 0xFF, 0x40, 0x00});
  target.unreadable = {{0x1005, 0x1005, static_cast<HRESULT>(0x80046001)}};
  target.names[0x1000] = {"start"};
  CMixDocument* doc = NewNumbered();
  doc->m_nBlockSize = 6;
  ASSERT_TRUE(doc->DisassembleFrom(0x1000));
  const CString title = doc->GetTitle();
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\x.ZIS"));
  EXPECT_EQ(sandbox().readFile("Work/x.ZIS"),
            "Assemble.Write &H1000&,\"mov r1,r2\"\r\n"
            "Assemble.Write &H1003&,\"mov r1,\"\"a\"\"\"\r\n");
  // The window keeps its title and number.
  EXPECT_EQ(std::string(doc->GetTitle()), std::string(title));
  EXPECT_EQ(std::string(doc->GetPathName()), "0");

  // A path that cannot be written keeps nothing half-written.
  sandbox().writeFile("Work/file", "x");
  target.errors.clear();
  EXPECT_FALSE(doc->SaveMixedFile(CString("C:\\Work\\file\\y.zis")));
  ASSERT_EQ(target.errors.size(), 1u);
  EXPECT_EQ(static_cast<DWORD>(target.errors[0].first), 0xE10F4100u);
}

TEST_F(MixStateTest, DualIsaScriptLinesNameTheirInstructionSet) {
  target = MixTarget();
  target.dualIsa = true;
  target.isaKind[0x1000] = 1;
  target.isaKind[0x1004] = 2;
  target.table[0x30] = {4, "jmp 0x2000\r\n"};
  target.Fill(0x1000, {0x12, 0x34, 0x12, 0x34, 0x30, 0, 0, 0});
  target.Bind();
  CMixDocument* doc = NewNumbered();
  doc->m_nBlockSize = 8;
  ASSERT_TRUE(doc->DisassembleFrom(0x1000));
  EXPECT_EQ(doc->AssemblerScript(),
            "Assemble.Write &H1000&,\"mov r1,r2\",\"ISA16\"\n"
            "Assemble.Write &H1002&,\"mov r1,r2\",\"ISA16\"\n"
            "Assemble.Write &H1004&,\"jmp 0x2000\",\"ISA32\"\n");
  EXPECT_NE(std::string(doc->GetTitle()).find("[Auto]"), std::string::npos);
}

TEST_F(MixStateTest, SavingAsTextExpandsEverySourceLine) {
  auto doc = OpenWithoutViews();
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\out.txt"));
  EXPECT_EQ(sandbox().readFile("Work/out.txt"),
            "int a;\r\nf();\r\n00001000 mov r1,r2\r\n00001002 mov r1,r2\r\n00001010 mov r1,r2\r\n"
            "00001012 mov r1,r2\r\nint b;\r\nint c;\r\n");
  EXPECT_EQ(std::string(doc->m_strFilePath), "C:\\Work\\m.c");
  EXPECT_TRUE(doc->m_edit.IsReadOnly());
}

TEST_F(CurrentPcTest, ClosingWhileConnectedHidesAndTheToggleShowsItAgain) {
  CCurrentPCDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsWindowVisible());
  doc->OnCloseDocument();
  EXPECT_EQ(pcTmpl->FirstDocument(), doc);
  EXPECT_FALSE(pcTmpl->IsCurrentPCWindowVisible());
  pcTmpl->ToggleWindow();
  EXPECT_EQ(pcTmpl->FirstDocument(), doc);
  EXPECT_TRUE(pcTmpl->IsCurrentPCWindowVisible());
  pcTmpl->ToggleWindow();
  EXPECT_FALSE(pcTmpl->IsCurrentPCWindowVisible());

  // A hidden window stores item 0 and the tool bar, each write marked.
  pcTmpl->m_nDisplayItem = 1;
  profile["DisplayItem"] = "1";
  writes.clear();
  EXPECT_TRUE(doc->SaveWindowState());
  EXPECT_EQ(writes,
            (std::vector<std::string>{"DisplayItem=0", "modified", "Toolbar=1", "modified", "Visible=0", "modified"}));
}

TEST_F(CurrentPcTest, AStopWithoutSourceShowsDisassembly) {
  pcTmpl->m_nDisplayItem = 1;
  CCurrentPCDocument* doc = Open();
  LONG block = -1;
  doc->m_nBlockSize = 8;
  EXPECT_EQ(doc->ShowProgramCounter(CString(), 1, block, 0x2004, 0, 6), 0);
  EXPECT_EQ(doc->GetDisplayItem(), 2);
  EXPECT_TRUE(doc->IsAddressMode());
  EXPECT_EQ(doc->m_nStartAddress, 0x2004);
  EXPECT_FALSE(doc->IsDisplayItemEnabled(0));
  EXPECT_FALSE(doc->IsDisplayItemEnabled(1));
  EXPECT_TRUE(doc->IsDisplayItemEnabled(2));
}

TEST_F(CurrentPcTest, TheNextItemFromDisassemblyReturnsToTheSource) {
  pcTmpl->m_nDisplayItem = 2;
  CCurrentPCDocument* doc = Open();
  doc->m_nBlockSize = 8;
  LONG block = -1;
  doc->ShowProgramCounter(CString("C:\\Work\\m.c"), 2, block, 0x2000, 0, 6);
  EXPECT_TRUE(doc->IsAddressMode());
  doc->SetDisplayItem(-1);
  EXPECT_EQ(pcTmpl->m_nDisplayItem, 0);
  EXPECT_FALSE(doc->IsMixedMode());
  EXPECT_EQ(doc->GetLineCount(), 4);  // the source alone
  EXPECT_EQ(std::string(doc->m_strFilePath), "C:\\Work\\m.c");
  doc->SetDisplayItem(1);
  doc->ExpandAllSourceLines();
  EXPECT_EQ(doc->GetLineCount(), 8);
  doc->SetDisplayItem(0);  // the instructions go again
  EXPECT_EQ(AllLines(doc), (std::vector<std::string>{"int a;", "f();", "int b;", "int c;"}));
}

TEST_F(CurrentPcTest, AnOddPcOutsideEverySectionIsSixteenBitCode) {
  target = MixTarget();
  target.dualIsa = true;
  std::vector<BYTE> bytes(16, 0x12);
  target.Fill(0x8000, bytes);
  target.Bind();
  Objects().clear();  // no sections: nothing is program
  CCurrentPCDocument* doc = Open();
  doc->m_nBlockSize = 8;
  LONG block = -1;
  doc->ShowProgramCounter(CString(), 1, block, 0x8003, 0, 6);
  EXPECT_EQ(doc->GetIsaMode(), 1);
  EXPECT_EQ(doc->m_nStartAddress, 0x8002);
}

}  // namespace
}  // namespace textdesk_test
