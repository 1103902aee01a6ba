// The mixed and current-PC windows as the templates make them: the view's
// keys and paging, its debug items and drops, the frame's address tool bar
// and start-address dialog, and the current-PC frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "com/stream.h"
#include "dbgfunc/slots_execution.h"
#include "debuggerfakes/fakeservices.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "shell/commdlg.h"
#include "shell/htmlhelp.h"
#include "mfc/ole.h"
#include "shell/clipboard.h"
#include "testkit/dialogs.h"
#include "textdesk/currentpcwnd.h"
#include "textdesk/documentauto.h"
#include "textdesk/mixframe.h"
#include "textdesk/mixhistory.h"
#include "textdesk/mixview.h"
#include "textdesk/sourceservice.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/zui.h"
#include "testkit/ui.h"
#include "mix_support.h"

namespace textdesk_test {
namespace {

// The member names of the debugger server's execution command object.
const std::set<std::string>& ExecutionCommandNames() {
#define ZELT_TD_NAME(member, slot, name, ...) #name,
  static const std::set<std::string> names = {ZELT_EXECUTION_MEMBERS(ZELT_TD_NAME)};
#undef ZELT_TD_NAME
  return names;
}

// Mixed and current-PC windows of the real classes, and a debug item that
// records how it was filled.
class MixViewTest : public CurrentPcTest {
 protected:
  void SetUp() override {
    CurrentPcTest::SetUp();
    windowTmpl =
        new CMixDocTemplate(201, RUNTIME_CLASS(CMixDocument), RUNTIME_CLASS(CMixChildWndMDI), RUNTIME_CLASS(CMixView));
    app->AddDocTemplate(windowTmpl);
    pcWindowTmpl = new CCurrentPCDocTemplate(201, RUNTIME_CLASS(CCurrentPCDocument), RUNTIME_CLASS(CCurrentPCWndMDI),
                                             RUNTIME_CLASS(CCurrentPCView));
    app->AddDocTemplate(pcWindowTmpl);
    item = Add(textdesk::kClsidDebugItem, textdesk::kIidDebuggerObject);
    for (const char* member : {"SetAddressData", "SetSourceWindowData", "SetAddressMultiData", "SetLineMultiData"})
      item->members[member] = [this, member](ScriptArgs& a) {
        std::string call = member;
        for (VARIANT* arg : a) call += " " + std::to_string(ScriptedObject::Number(*arg));
        filled.push_back(call);
        return S_OK;
      };
    item->members["IsaMode"] = [this](ScriptArgs& a) {
      filled.push_back("IsaMode " + std::to_string(ScriptedObject::Number(*a[0])));
      return S_OK;
    };
    std::vector<BYTE> bytes;
    for (int i = 0; i < 0x40; ++i) bytes.push_back(i % 2 ? 0x34 : 0x12);
    target.Fill(0, bytes);
    textdesk::TheAddressHistory() = textdesk::AddressHistory();
  }
  void TearDown() override {
    textdesk::TheAddressHistory() = textdesk::AddressHistory();
    CurrentPcTest::TearDown();
  }
  CMixDocument* OpenWindow() { return dynamic_cast<CMixDocument*>(windowTmpl->OpenDocumentFile(nullptr)); }
  static CMixView* MixViewOf(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? dynamic_cast<CMixView*>(doc->GetNextView(pos)) : nullptr;
  }
  static CMixChildWndMDI* MixFrameOf(CDocument* doc) {
    CMixView* view = MixViewOf(doc);
    return view ? dynamic_cast<CMixChildWndMDI*>(view->GetParentFrame()) : nullptr;
  }
  static void Command(CWnd* wnd, UINT id) { wnd->SendMessage(WM_COMMAND, id, 0); }

  CMixDocTemplate* windowTmpl = nullptr;
  CCurrentPCDocTemplate* pcWindowTmpl = nullptr;
  Obj item;
  std::vector<std::string> filled;
};

TEST_F(MixViewTest, DownOnTheLastLineShowsTheNextBlock) {
  CMixDocument* doc = OpenWindow();
  ASSERT_NE(doc, nullptr);
  CMixView* view = MixViewOf(doc);
  ASSERT_NE(view, nullptr);
  doc->m_nBlockSize = 16;
  ASSERT_TRUE(doc->DisassembleFrom(0));
  EXPECT_FALSE(view->GetLineNumberDisplay());
  EXPECT_FALSE(view->CanJumpToLine());
  CString path;
  LONG line = 0;
  EXPECT_FALSE(view->GetSourcePosition(path, line));

  // Up on the first line of a block at 0: the engine's own move.
  view->GoToViewLine(1, 0);
  Command(view, ID_SEC_UP);
  EXPECT_EQ(doc->m_nStartAddress, 0);
  EXPECT_EQ(view->m_nCaretLine, 1);
  view->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(doc->m_nStartAddress, 0);

  // Down on the last instruction (0x0E): the block from 8, the caret on 0x0E.
  Command(view, ID_SEC_DOWN);
  EXPECT_EQ(view->m_nCaretLine, 2);
  view->GoToViewLine(doc->GetLineCount(), 0);
  Command(view, ID_SEC_DOWN);
  EXPECT_EQ(doc->m_nStartAddress, 8);
  EXPECT_EQ(view->m_nCaretLine, doc->ViewLineOfAddress(0x0E));
  EXPECT_EQ(doc->AddressOfLine(view->m_nCaretLine), 0x0E);
  // Page up on the first line goes half a block back.
  view->GoToViewLine(1, 0);
  Command(view, ID_SEC_PAGE_UP);
  EXPECT_EQ(doc->m_nStartAddress, 0);
  EXPECT_EQ(doc->AddressOfLine(view->m_nCaretLine), 8);
  // The wheel toward the user on the last top line pages too.
  view->SetTopLine(doc->GetLineCount(), FALSE, FALSE);
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(doc->m_nStartAddress, 8);
}

TEST_F(MixViewTest, MixedModeLinesToggleAndDebugItems) {
  CMixDocument* doc = OpenWindow();
  CMixView* view = MixViewOf(doc);
  CMixChildWndMDI* frame = MixFrameOf(doc);
  ASSERT_TRUE(view && frame);
  ASSERT_TRUE(doc->OpenMixed(CString("C:\\Work\\m.c"), 1, TRUE));
  doc->ExpandAllSourceLines();
  EXPECT_TRUE(view->CanJumpToLine());
  // Source line 3 is view line 7, below the four instructions of line 2.
  EXPECT_TRUE(view->GoToSourceLine(3, 0));
  EXPECT_EQ(view->m_nCaretLine, 7);
  CString path;
  LONG line = 0;
  EXPECT_TRUE(view->GetSourcePosition(path, line));
  EXPECT_EQ(line, 3);
  const unsigned beeps = zui::BeepCount();
  EXPECT_FALSE(view->GoToSourceLine(9, 0));
  EXPECT_EQ(zui::BeepCount(), beeps + 1);
  EXPECT_EQ(view->m_nCaretLine, 7);

  // The debug item of a source line and of an instruction line.
  ASSERT_NE(view->MakeDebugItem(), nullptr);
  view->GoToViewLine(5, 0);
  ASSERT_NE(view->MakeDebugItem(), nullptr);
  EXPECT_EQ(filled,
            (std::vector<std::string>{"SetSourceWindowData 0 3 0 0 -1 7", "SetAddressData 4112 7", "IsaMode 2"}));
  // Going back over source line 2 asks for its line once posted.
  EXPECT_TRUE(view->GoToPreviousCode(0));
  EXPECT_EQ(view->m_nCaretLine, 4);

  // The toggle on the source line "f();" disassembles its first statement.
  view->GoToViewLine(2, 0);
  EXPECT_TRUE(view->CanToggleMixed());
  Command(view, 39301);
  EXPECT_TRUE(doc->IsAddressMode());
  EXPECT_EQ(doc->m_nStartAddress, 0x1000);
  CString shown;
  frame->GetToolBar()->GetAddressBox()->GetWindowText(shown);
  EXPECT_EQ(std::string(shown), "0x00001000");
  EXPECT_FALSE(view->GetLineNumberDisplay());
  EXPECT_TRUE(frame->GetToolBar()->GetAddressBox()->IsWindowEnabled());
}

// Line numbers follow the option for a source and stay off for an address
// block, whichever the window showed before.
TEST_F(MixViewTest, LineNumbersFollowWhatTheWindowShows) {
  const DWORD was = ReadEditorOption(EDOPT_LINE_NUMBER_DISPLAY);
  WriteEditorOption(EDOPT_LINE_NUMBER_DISPLAY, 1);
  ReloadEditorProfile();
  CMixDocument* doc = OpenWindow();
  CMixView* view = MixViewOf(doc);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(doc->DisassembleFrom(0x10));
  EXPECT_FALSE(view->IsShowLineNumbers());
  ASSERT_TRUE(doc->OpenMixed(CString("C:\\Work\\m.c"), 1, TRUE));
  EXPECT_TRUE(view->IsShowLineNumbers());
  ASSERT_TRUE(doc->DisassembleFrom(0x10));
  EXPECT_FALSE(view->IsShowLineNumbers());
  WriteEditorOption(EDOPT_LINE_NUMBER_DISPLAY, was);
  ReloadEditorProfile();
}

TEST_F(MixViewTest, DropsOpenInAMixedWindowAndNeverInTheCurrentPcWindow) {
  Obj agent = NewScripted();
  agent->identities = {textdesk::IID_ISourceService};
  std::vector<LONG> kinds;
  agent->members["WindowType"] = [&](ScriptArgs& a) {
    kinds.push_back(ScriptedObject::Number(*a[0]));
    return S_OK;
  };
  agent->members["EnableOpenByPilotAgent"] = [](ScriptArgs& a) {
    *a[1]->pboolVal = VARIANT_TRUE;
    return S_OK;
  };
  agent->Answer("OpenByPilotAgent", S_OK);
  host->objects["TextDesk.SourceService"] = agent.Get();
  LONG cookie = 0;
  item->members["ReadStream"] = [&](ScriptArgs& a) {
    ULONG read = 0;
    static_cast<IStream*>(a[0]->punkVal)->Read(&cookie, sizeof cookie, &read);
    return read == sizeof cookie ? S_OK : E_FAIL;
  };
  item->members["Cookie"] = [&](ScriptArgs&) {
    item->result->vt = VT_I4;
    item->result->lVal = cookie;
    return S_OK;
  };
  // This add-in's cookie (7): an item of its own source window.
  auto drop = [&](CView* view, BOOL& accepted) {
    return DropDebugItemCookies(dynamic_cast<CSourceView*>(view), {7}, FALSE, accepted);
  };
  BOOL accepted = FALSE;
  CMixDocument* doc = OpenWindow();
  EXPECT_EQ(drop(MixViewOf(doc), accepted), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_TRUE(accepted);
  EXPECT_EQ(kinds, std::vector<LONG>{2});
  EXPECT_EQ(agent->CallCount("OpenByPilotAgent"), 1);

  auto* pc = dynamic_cast<CCurrentPCDocument*>(pcWindowTmpl->OpenDocumentFile(nullptr));
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(drop(MixViewOf(pc), accepted), static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_FALSE(accepted);
  EXPECT_EQ(agent->CallCount("OpenByPilotAgent"), 1);
  EXPECT_EQ(MixViewOf(pc)->TranslateCommand(39181), 39143);
}

TEST_F(MixViewTest, TheToolBarCarriesLabelBoxAndTheIsaButtonOfTwoIsaDevices) {
  CMixDocument* one = OpenWindow();
  CMixToolBar* bar = MixFrameOf(one)->GetToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->CommandToIndex(39303), -1);
  ASSERT_NE(bar->GetLabel(0), nullptr);
  CString label;
  bar->GetLabel(0)->GetWindowText(label);
  EXPECT_EQ(std::string(label), "&Address:");
  EXPECT_EQ(bar->GetItemID(1), 10001u);
  one->OnCloseDocument();

  target.dualIsa = true;
  target.Bind();
  CMixDocument* dual = OpenWindow();
  bar = MixFrameOf(dual)->GetToolBar();
  ASSERT_EQ(bar->CommandToIndex(39303), 3);
  EXPECT_EQ(bar->GetButtonImage(3), bar->m_nFirstImage + 2);
  EXPECT_EQ(bar->Images().GetImageCount(), bar->m_nFirstImage + 3);
  dual->SetIsaMode(1);
  EXPECT_EQ(bar->GetButtonImage(3), bar->m_nFirstImage + 1);
  // The ISA commands of the view follow the mode.
  Command(MixViewOf(dual), 39158);
  EXPECT_EQ(dual->GetIsaMode(), 0);
  EXPECT_EQ(bar->GetButtonImage(3), bar->m_nFirstImage);
}

TEST_F(MixViewTest, EnteredAddressesDisassembleAndFillTheHistory) {
  textdesk::TheAddressHistory().m_nMaxHistory = 3;
  CMixDocument* doc = OpenWindow();
  doc->m_nBlockSize = 8;
  CMixChildWndMDI* frame = MixFrameOf(doc);
  CMixComboBox* box = frame->GetToolBar()->GetAddressBox();
  for (const char* text : {"0x10", "0x20", "0x30", "0x8"}) {
    box->SetWindowText(text);
    Command(frame, IDOK);
  }
  EXPECT_EQ(doc->m_nStartAddress, 8);
  const auto& entries = textdesk::TheAddressHistory().Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(std::string(entries[0]), "0x8");
  EXPECT_EQ(std::string(entries[2]), "0x20");
  EXPECT_EQ(box->GetCount(), 3);
  // Text that does not evaluate changes nothing.
  target.manager->AnswerLong("GetMaxAddress", 0xFFFF);
  box->SetWindowText("");
  Command(frame, IDOK);
  EXPECT_EQ(doc->m_nStartAddress, 8);

  // The dialog: a warning keeps it open, a good address closes it.
  std::vector<std::string> shown;
  zt::AnswerMessageBoxes({IDOK, IDOK});
  {
    zt::ModalHookScope hook([&](HWND dialog) {
      HWND combo = ::GetDlgItem(dialog, 10001);
      char text[64] = {};
      ::GetWindowTextA(combo, text, sizeof text);
      shown.push_back(text);
      ::SetWindowTextA(combo, "");
      zui::PressDialogButton(dialog, IDOK);
      ::SetWindowTextA(combo, "0x20000");
      zui::PressDialogButton(dialog, IDOK);
      EXPECT_TRUE(::IsWindow(dialog));
      ::SetWindowTextA(combo, "0x18");
      zui::PressDialogButton(dialog, IDOK);
    });
    frame->RunStartAddressDialog();
  }
  ASSERT_EQ(zui::MessageBoxLog().size(), 2u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "Invalid address expression.");
  EXPECT_EQ(zui::MessageBoxLog()[1].text, "Out of valid address range.");
  EXPECT_EQ(zui::MessageBoxLog()[1].type & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(shown, std::vector<std::string>{"0x00000008"});
  EXPECT_EQ(doc->m_nStartAddress, 0x18);
  EXPECT_EQ(std::string(textdesk::TheAddressHistory().Entries()[0]), "0x18");
}

// The address box of an address window is off while the target runs,
// unless memory can be read while it runs, and on again at the stop.
TEST_F(MixViewTest, TheAddressBoxIsOffWhileTheTargetRuns) {
  CMixDocument* doc = OpenWindow();
  doc->m_nBlockSize = 8;
  ASSERT_TRUE(doc->DisassembleFrom(0x10));
  CMixComboBox* box = MixFrameOf(doc)->GetToolBar()->GetAddressBox();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->IsWindowEnabled());
  const VARIANT none{};
  const struct {
    LONG word0;
    bool offWhileRunning;
  } cases[] = {{2, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word0);
    target.manager->AnswerLong("GetTargetInfoWord0", c.word0);
    doc->OnDebuggerNotify(0x2010, none, none);
    EXPECT_EQ(box->IsWindowEnabled() == FALSE, c.offWhileRunning);
    doc->OnDebuggerNotify(0x2011, none, none);
    EXPECT_TRUE(box->IsWindowEnabled());
  }
  // A window in mixed mode keeps its box off at the stop.
  doc->SetMixedMode(1);
  doc->OnDebuggerNotify(0x2011, none, none);
  EXPECT_FALSE(box->IsWindowEnabled());
}

TEST_F(MixViewTest, TheCurrentPcFrameHidesAndShowsItsItem) {
  pcWindowTmpl->m_nDisplayItem = 1;
  auto* doc = dynamic_cast<CCurrentPCDocument*>(pcWindowTmpl->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  auto* frame = dynamic_cast<CCurrentPCWndMDI*>(MixFrameOf(doc));
  ASSERT_NE(frame, nullptr);
  auto* bar = dynamic_cast<CCurrentPCToolBar*>(frame->GetToolBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetItemID(2), 39577u);
  // A stop without source: disassembly, the display-item image 2.
  doc->m_nBlockSize = 8;
  LONG block = -1;
  doc->ShowProgramCounter(CString(), 1, block, 0x10, 0, 6);
  EXPECT_EQ(bar->GetButtonImage(2), bar->m_nFirstItemImage + 2);
  // The system close hides the window; the toggle shows the same one.
  frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(pcWindowTmpl->IsCurrentPCWindowVisible());
  EXPECT_EQ(pcWindowTmpl->FirstDocument(), doc);
  profile["DisplayItem"] = "1";
  writes.clear();
  EXPECT_TRUE(doc->SaveWindowState());
  EXPECT_EQ(writes,
            (std::vector<std::string>{"DisplayItem=0", "modified", "Toolbar=1", "modified", "Visible=0", "modified"}));
  pcWindowTmpl->ToggleWindow();
  EXPECT_TRUE(pcWindowTmpl->IsCurrentPCWindowVisible());
  EXPECT_EQ(pcWindowTmpl->FirstDocument(), doc);
}

TEST_F(MixViewTest, BackInTheCurrentPcWindowShowsTheEarlierStop) {
  auto service = zc::MakeObject<textdesk::CSourceService>();
  DocTemplates().currentPc = pcWindowTmpl;
  Obj execution = NewScripted();
  LONG pc = 0x10;
  execution->members["GetCurrentAddress"] = [&](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[0], pc);
    return S_OK;
  };
  execution->members["GetCurrentSourceFile"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[1], "");
    return S_OK;
  };
  // The window asks the server by the names its command object answers.
  for (const auto& member : execution->members)
    EXPECT_EQ(ExecutionCommandNames().count(member.first), 1u) << member.first;
  textdesk::Partners().executionCommand = execution.Get();
  pcWindowTmpl->m_nDisplayItem = 2;
  ASSERT_EQ(pcWindowTmpl->ShowCurrentPCWindow(service->m_history), S_OK);
  CCurrentPCDocument* doc = pcWindowTmpl->FirstDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_nStartAddress, 0x10);
  doc->m_nBlockSize = 8;
  pc = 0x30;
  ASSERT_EQ(pcWindowTmpl->ShowCurrentPCWindow(service->m_history), S_OK);
  EXPECT_EQ(doc->m_nStartAddress, 0x30);
  LONG flags = 0;
  ASSERT_EQ(service->QueryCmdUI(39203, &flags, nullptr), S_OK);
  EXPECT_EQ(flags & 1, 1);
  service->OnCommand(39203);
  EXPECT_EQ(doc->m_nStartAddress, 0x10);
  flags = 0;
  service->QueryCmdUI(39203, &flags, nullptr);
  EXPECT_EQ(flags & 1, 0);
  service->OnCommand(39204);
  EXPECT_EQ(doc->m_nStartAddress, 0x30);
}

// On a device with two instruction sets the PC register, which the server
// gives with its size, tells the instruction set of the address the window
// keeps.
TEST_F(MixViewTest, OnADualIsaDeviceTheCurrentPcWindowTakesThePcRegister) {
  auto service = zc::MakeObject<textdesk::CSourceService>();
  DocTemplates().currentPc = pcWindowTmpl;
  Obj execution = NewScripted();
  execution->AnswerLong("GetCurrentAddress", 0x40);
  execution->members["GetCurrentSourceFile"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[1], "");
    return S_OK;
  };
  Obj manager = NewScripted();
  manager->members["GetConfigInt"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[3], ScriptedObject::Text(*a[1]) == "Devtype" ? 3 : ScriptedObject::Number(*a[2]));
    return S_OK;
  };
  Obj registers = NewScripted();
  registers->members["GetPCRegister"] = [](ScriptArgs& a) {
    if (a.size() != 2) return DISP_E_BADPARAMCOUNT;  // the value and its size
    ScriptedObject::PutLong(*a[0], 0x41);
    ScriptedObject::PutLong(*a[1], 4);
    return S_OK;
  };
  textdesk::Partners().executionCommand = execution.Get();
  textdesk::Partners().manager = manager.Get();
  textdesk::Partners().registerCommand = registers.Get();
  pcWindowTmpl->m_nDisplayItem = 2;
  ASSERT_EQ(pcWindowTmpl->ShowCurrentPCWindow(service->m_history), S_OK);
  textdesk::Partners().manager = nullptr;
  textdesk::Partners().registerCommand = nullptr;
  ASSERT_NE(pcWindowTmpl->FirstDocument(), nullptr);
  EXPECT_EQ(registers->CallCount("GetPCRegister"), 1);
  ASSERT_EQ(service->m_history.GetCount(), 1u);
  EXPECT_EQ(service->m_history.At(0).address, 0x41u);
}

class EnableProbe : public CCmdUI {
 public:
  BOOL enabled = -1;
  void Enable(BOOL on) override { enabled = on; }
};

TEST_F(MixViewTest, SaveAsKeepsTheWindowAndTheRefreshFollowsTheTarget) {
  CMixDocument* doc = OpenWindow();
  EnableProbe probe;
  doc->OnUpdateRefresh(&probe);
  EXPECT_FALSE(probe.enabled);  // empty
  doc->m_nBlockSize = 4;
  ASSERT_TRUE(doc->DisassembleFrom(0x1000));
  doc->OnUpdateRefresh(&probe);
  EXPECT_TRUE(probe.enabled);
  textdesk::ServiceState().debuggerBusy = TRUE;
  doc->OnUpdateRefresh(&probe);
  EXPECT_FALSE(probe.enabled);
  textdesk::ServiceState().debuggerBusy = FALSE;

  const CString title = doc->GetTitle();
  const CString number = doc->GetPathName();
  zsh::QueueFileDialogAnswer({true, {"C:\\Work\\block.zis"}});
  Command(MixViewOf(doc), ID_FILE_SAVE_AS);
  EXPECT_EQ(sandbox().readFile("Work/block.zis"),
            "Assemble.Write &H1000&,\"mov r1,r2\"\r\nAssemble.Write &H1002&,\"mov r1,r2\"\r\n");
  EXPECT_EQ(std::string(doc->GetTitle()), std::string(title));
  EXPECT_EQ(std::string(doc->GetPathName()), std::string(number));
  // A folder in the way: access denied, reported once, nothing written.
  sandbox().writeFile("Work/taken.zis/inside", "x");
  target.errors.clear();
  zsh::QueueFileDialogAnswer({true, {"C:\\Work\\taken.zis"}});
  Command(MixViewOf(doc), ID_FILE_SAVE_AS);
  ASSERT_EQ(target.errors.size(), 1u);
  EXPECT_EQ(static_cast<DWORD>(target.errors[0].first), 0xE10F4700u);
  EXPECT_EQ(target.errors[0].second, "");
}

TEST_F(MixViewTest, KeysOfTheFrameAndSelectionsOfAddresses) {
  CMixDocument* doc = OpenWindow();
  doc->m_nBlockSize = 8;
  ASSERT_TRUE(doc->DisassembleFrom(0x20));
  CMixView* view = MixViewOf(doc);
  CMixChildWndMDI* frame = MixFrameOf(doc);
  CMixComboBox* box = frame->GetToolBar()->GetAddressBox();
  view->SetFocus();
  // Alt+A (the label's mnemonic) puts the focus into the address box.
  MSG alt{};
  alt.hwnd = frame->m_hWnd;
  alt.message = WM_SYSKEYDOWN;
  alt.wParam = 'A';
  alt.lParam = 0x20000000;
  EXPECT_TRUE(frame->PreTranslateMessage(&alt));
  const HWND focus = ::GetFocus();
  EXPECT_TRUE(focus == box->m_hWnd || ::IsChild(box->m_hWnd, focus));
  // Tab there returns to the view.
  MSG tab{};
  tab.hwnd = focus;
  tab.message = WM_KEYDOWN;
  tab.wParam = VK_TAB;
  EXPECT_TRUE(frame->PreTranslateMessage(&tab));
  EXPECT_EQ(::GetFocus(), view->m_hWnd);
  // The frame's help.
  zsh::ClearHtmlHelpLog();
  view->SendMessage(WM_HELP, 0, 0);
  EXPECT_EQ(zsh::HtmlHelpLog().size(), 1u);

  // A selection over three instruction lines: an address range.
  view->GoToViewLine(1, 0);
  view->SelectDown(0, FALSE);
  view->SelectDown(0, FALSE);
  ASSERT_TRUE(view->m_bSelection);
  ASSERT_NE(view->MakeDebugItem(), nullptr);
  EXPECT_EQ(filled, (std::vector<std::string>{"SetAddressMultiData 32 36 7", "IsaMode 2"}));
  EXPECT_EQ(doc->GetLineCount(), 4);
}

TEST_F(MixViewTest, ScrollingDownExpandsTheLinesComingIntoSight) {
  CMixDocument* doc = OpenWindow();
  CMixView* view = MixViewOf(doc);
  // A window of one line: only the first source line is in sight.
  view->MoveWindow(0, 0, 300, view->m_nLineHeight);
  ASSERT_TRUE(doc->OpenMixed(CString("C:\\Work\\m.c"), 1, TRUE));
  EXPECT_EQ(doc->GetLineCount(), 4);
  EXPECT_EQ(doc->m_index.GetExpansion(1), -1);
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  zt::PumpUntilIdle();
  EXPECT_EQ(doc->m_index.GetExpansion(1), 4);
  EXPECT_EQ(doc->GetLineCount(), 8);
  EXPECT_EQ(doc->m_index.GetExpansion(6), -1);  // line 3 is still out of sight
  // Going to a line selects it once the expansion settled.
  view->GoToViewLine(7, 2);
  zt::PumpUntilIdle();
  EXPECT_EQ(view->m_nCaretLine, 7);
  EXPECT_TRUE(view->m_bSelection);
}

TEST_F(MixViewTest, HiddenOpeningsRestoreTheWorkspacesWindows) {
  // The host reopens mixed window "3" of the workspace.
  profile["3"] = "1,0x1000,2";
  auto* doc = dynamic_cast<CMixDocument*>(windowTmpl->OpenDocumentFile("C:\\Work\\3.mix", FALSE));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_nStartAddress, 0x1000);
  CString shown;
  MixFrameOf(doc)->GetToolBar()->GetAddressBox()->GetWindowText(shown);
  EXPECT_EQ(std::string(shown), "0x00001000");
  EXPECT_EQ(doc->m_nWindowNumber, 0);
  EXPECT_EQ(std::string(doc->GetPathName()), "0");

  // The current-PC window saved as invisible reopens hidden; the final
  // close ends it and its item even while connected.
  profile["Visible"] = "0";
  pcWindowTmpl->m_nDisplayItem = 1;
  auto* pc = dynamic_cast<CCurrentPCDocument*>(pcWindowTmpl->OpenDocumentFile("C:\\Work\\CurrentPC", FALSE));
  ASSERT_NE(pc, nullptr);
  EXPECT_FALSE(pcWindowTmpl->IsCurrentPCWindowVisible());
  EXPECT_EQ(pcWindowTmpl->CountVisibleWindows(), 0);
  pc->ShowWindowAgain();
  EXPECT_EQ(pcWindowTmpl->CountVisibleWindows(), 1);
  pcWindowTmpl->CloseAllDocuments(FALSE);
  EXPECT_EQ(pcWindowTmpl->FirstDocument(), pc);
  EXPECT_FALSE(pcWindowTmpl->IsCurrentPCWindowVisible());
  pcWindowTmpl->m_nDisplayItem = 1;
  pcWindowTmpl->CloseAllDocuments(TRUE);
  EXPECT_EQ(pcWindowTmpl->FirstDocument(), nullptr);
  EXPECT_EQ(pcWindowTmpl->m_nDisplayItem, 0);
}

// The document script objects on windows of the real classes: Move and
// Activate act on the frames, Address shows the block and fills the address
// box, ViewKind switches the current-PC window's display.
TEST_F(MixViewTest, DocumentObjectsMoveActivateAndAddressTheirWindows) {
  DocTemplates().mixed = windowTmpl;
  DocTemplates().currentPc = pcWindowTmpl;
  auto cue = zc::MakeObject<dbgfake::FakeCueHost>();
  cue->expressions = {{"start", 0x10}};
  textdesk::Partners().cueHost = cue.Get();
  zc::ComPtr<IDispatch> documents;
  ASSERT_EQ(textdesk::CDocumentsAuto::CreateComObject(nullptr, IID_IDispatch,
                                                      reinterpret_cast<void**>(documents.GetAddressOf())),
            S_OK);
  auto make = [&](const char* member) {
    CComVariant object;
    EXPECT_EQ(zo::Invoke(documents.Get(), member, DISPATCH_METHOD, {}, &object), S_OK) << member;
    EXPECT_EQ(object.vt, VT_DISPATCH) << member;
    if (object.vt == VT_DISPATCH) {
      EXPECT_EQ(zo::Invoke(object.pdispVal, "Open", DISPATCH_METHOD, {}), S_OK) << member;
    }
    return object;
  };
  auto active = [](const CComVariant& object) {
    CComVariant on;
    EXPECT_EQ(zo::Invoke(object.pdispVal, "Active", DISPATCH_PROPERTYGET, {}, &on), S_OK);
    return on.boolVal == VARIANT_TRUE;
  };
  auto flag = [](bool on) {
    CComVariant v;
    v.vt = VT_BOOL;
    v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  };
  CComVariant first = make("MixDocument"), second = make("MixDocument");
  ASSERT_TRUE(first.vt == VT_DISPATCH && second.vt == VT_DISPATCH);
  CMixDocument* a = static_cast<textdesk::CMixDocumentAuto*>(first.pdispVal)->Bound();
  CMixDocument* b = static_cast<textdesk::CMixDocumentAuto*>(second.pdispVal)->Bound();
  ASSERT_TRUE(a && b && a != b);
  CMixChildWndMDI* frameA = MixFrameOf(a);
  CMixChildWndMDI* frameB = MixFrameOf(b);
  ASSERT_TRUE(frameA && frameB);

  // Address: the block at the script host's value, in the address box and
  // the history; the get gives it formatted.
  a->m_nBlockSize = 8;
  EXPECT_EQ(zo::Invoke(first.pdispVal, "Address", DISPATCH_PROPERTYPUT, {CComVariant("start")}), S_OK);
  EXPECT_EQ(a->m_nStartAddress, 0x10);
  EXPECT_EQ(LineText(a, 1), "00000010 mov r1,r2");
  CString shown;
  frameA->GetToolBar()->GetAddressBox()->GetWindowText(shown);
  EXPECT_EQ(std::string(shown), "0x00000010");
  ASSERT_FALSE(textdesk::TheAddressHistory().Entries().empty());
  EXPECT_EQ(std::string(textdesk::TheAddressHistory().Entries()[0]), "0x00000010");
  CComVariant address;
  ASSERT_EQ(zo::Invoke(first.pdispVal, "Address", DISPATCH_PROPERTYGET, {}, &address), S_OK);
  ASSERT_EQ(address.vt, VT_BSTR);
  EXPECT_EQ(zo::AnsiFromBstr(address.bstrVal), "0x00000010");
  EXPECT_TRUE(cue->messages.empty());

  // Move: the frame's place and size inside the MDI client.
  EXPECT_EQ(zo::Invoke(first.pdispVal, "Move", DISPATCH_METHOD,
                       {CComVariant(LONG{10}), CComVariant(LONG{20}), CComVariant(LONG{300}), CComVariant(LONG{200})}),
            S_OK);
  RECT rc{};
  ::GetWindowRect(frameA->GetSafeHwnd(), &rc);
  ::MapWindowPoints(nullptr, ::GetParent(frameA->GetSafeHwnd()), reinterpret_cast<POINT*>(&rc), 2);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.top, 20);
  EXPECT_EQ(rc.right - rc.left, 300);
  EXPECT_EQ(rc.bottom - rc.top, 200);

  // Activate: TRUE makes the window the active child; FALSE on the active
  // one activates the next, on another changes nothing.
  EXPECT_EQ(mainFrame->MDIGetActive(), frameB);
  EXPECT_EQ(zo::Invoke(first.pdispVal, "Activate", DISPATCH_METHOD, {flag(true)}), S_OK);
  EXPECT_EQ(mainFrame->MDIGetActive(), frameA);
  EXPECT_TRUE(active(first));
  EXPECT_FALSE(active(second));
  EXPECT_EQ(zo::Invoke(second.pdispVal, "Activate", DISPATCH_METHOD, {flag(false)}), S_OK);
  EXPECT_EQ(mainFrame->MDIGetActive(), frameA);
  EXPECT_EQ(zo::Invoke(first.pdispVal, "Activate", DISPATCH_METHOD, {flag(false)}), S_OK);
  EXPECT_NE(mainFrame->MDIGetActive(), frameA);
  EXPECT_FALSE(active(first));

  // ViewKind: the current-PC window stopped on m.c line 2 (code at 0x1000)
  // goes to disassembly, to source with disassembly, back to source.
  pcWindowTmpl->m_nDisplayItem = 0;
  CComVariant pc = make("CurrentPCDocument");
  CCurrentPCDocument* pcDoc = static_cast<textdesk::CCurrentPCDocumentAuto*>(pc.pdispVal)->Bound();
  ASSERT_NE(pcDoc, nullptr);
  LONG block = -1;
  pcDoc->m_nBlockSize = 8;
  pcDoc->ShowProgramCounter(CString("C:\\Work\\m.c"), 2, block, 0x1000, 0, 0);
  ASSERT_EQ(pcDoc->GetDisplayItem(), 0);
  const int sourceLines = pcDoc->GetLineCount();
  struct Case {
    const char* word;
    int item;
    const char* read;
  };
  for (const Case& c : {Case{"assembler", 2, "Assembler"}, Case{"MIX", 1, "Mix"}, Case{"other", 0, "Source"}}) {
    EXPECT_EQ(zo::Invoke(pc.pdispVal, "ViewKind", DISPATCH_PROPERTYPUT, {CComVariant(c.word)}), S_OK) << c.word;
    EXPECT_EQ(pcDoc->GetDisplayItem(), c.item) << c.word;
    CComVariant kind;
    ASSERT_EQ(zo::Invoke(pc.pdispVal, "ViewKind", DISPATCH_PROPERTYGET, {}, &kind), S_OK);
    EXPECT_EQ(zo::AnsiFromBstr(kind.bstrVal), c.read);
    if (c.item == 2) {
      EXPECT_EQ(pcDoc->m_nStartAddress, 0x1000);
    } else if (c.item == 1) {
      EXPECT_GT(pcDoc->GetLineCount(), sourceLines);  // the instructions of line 2 inserted
    } else {
      EXPECT_EQ(pcDoc->GetLineCount(), sourceLines);
    }
  }
  EXPECT_TRUE(cue->messages.empty());
  textdesk::Partners().cueHost = nullptr;
}

// A stop on a line outside the window brings it a quarter of the window
// down from the top; a stop on a line already shown leaves the window.
TEST_F(MixViewTest, AStopOutsideTheWindowShowsItsLineAQuarterDown) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "int v" + std::to_string(i) + ";\r\n";
  sandbox().writeFile("Work/long.c", text);
  pcWindowTmpl->m_nDisplayItem = 0;
  auto* doc = dynamic_cast<CCurrentPCDocument*>(pcWindowTmpl->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  CMixView* view = MixViewOf(doc);
  ASSERT_NE(view, nullptr);
  const CString path("C:\\Work\\long.c");
  LONG block = -1;
  struct Stop {
    LONG line;
    int top;  // 0: where it was, -1: a quarter up from the line
  };
  int rows = 0;
  for (const Stop& stop : {Stop{150, -1}, Stop{152, 0}, Stop{20, -1}, Stop{1, -1}}) {
    const int before = view->m_nTopLine;
    ASSERT_EQ(doc->ShowProgramCounter(path, stop.line, block, 0x2000, 0, 6), 0);
    rows = view->GetVisibleLines();
    ASSERT_GT(rows, 4);
    const int top = stop.top == 0 ? before : std::max<int>(1, stop.line - rows / 4);
    EXPECT_EQ(view->m_nTopLine, top) << "stop on line " << stop.line;
    EXPECT_EQ(view->m_nCaretLine, stop.line);
  }
}

// The service's questions about the active source window.
class ActiveLineTest : public ServiceTest {};

TEST_F(ActiveLineTest, TheActiveSourceViewGivesFileLineAndAddress) {
  LONG address = 0, line = 5;
  BSTR name = nullptr;
  EXPECT_EQ(service->get_ActiveLineAddress(&address), S_FALSE);
  EXPECT_EQ(address, -1);
  EXPECT_EQ(service->get_ActiveLineNumber(&line), S_FALSE);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(service->get_ActiveFileName(&name), S_FALSE);
  EXPECT_EQ(zo::AnsiFromBstr(name), "");
  SysFreeString(name);

  sandbox().writeFile("Work/a.c", "int a;\r\nint b;\r\n");
  CSourceDocument* doc = OpenSource("C:\\Work\\a.c");
  ASSERT_NE(doc, nullptr);
  SourceViewOf(doc)->GoToViewLine(2, 0);
  EXPECT_EQ(service->get_ActiveLineNumber(&line), S_OK);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(service->get_ActiveFileName(&name), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(name), "C:\\Work\\a.c");
  SysFreeString(name);
  // Without the debug item's class no item can be made.
  EXPECT_EQ(service->get_ActiveLineAddress(&address), E_FAIL);
  Obj debugItem = NewScripted();
  debugItem->identities = {textdesk::kIidDebuggerObject};
  debugItem->Answer("SetSourceWindowData", S_OK);
  ScriptedObject* raw = debugItem.Get();
  debugItem->members["SourceLineAddress"] = [raw](ScriptArgs&) {
    raw->result->vt = VT_I4;
    raw->result->lVal = 0x1234;
    return S_OK;
  };
  static Obj held;
  held = debugItem;
  textdesk::SetOmfObjectFactory(
      [](const CLSID&, const IID& iid, void** out) { return held->QueryInterface(iid, out); });
  EXPECT_EQ(service->get_ActiveLineAddress(&address), S_OK);
  EXPECT_EQ(address, 0x1234);
  EXPECT_EQ(debugItem->CallCount("SetSourceWindowData"), 1);
  held = nullptr;
}

}  // namespace
}  // namespace textdesk_test
