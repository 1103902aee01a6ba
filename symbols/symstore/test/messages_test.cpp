// Composing, showing and logging messages; the error-report thread that
// serves readers' reports; the code mappings.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "symbols/errorevent.h"
#include "symbols/omf.h"
#include "symstore/messages.h"
#include "symstore/module.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "win/kernel.h"
#include "world.h"

namespace symstoretest {
namespace {

class Messages : public World {
 protected:
  // Posts a report as a reader does and waits until it was served.
  void Post(int group, int number, int flags, int ask = 1, const char* text1 = "p.abs", const char* text2 = "") {
    auto* r = new OmfErrorRecord;
    r->group = group;
    r->number = number;
    r->text1 = text1;
    r->text2 = text2;
    r->flags = flags;
    HANDLE event = OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, SymStoreErrorEventName());
    ASSERT_NE(nullptr, event);
    ASSERT_TRUE(PostThreadMessageA(symstore::GetErrorThreadId(), symstore::kReportMessage, static_cast<WPARAM>(ask),
                                   reinterpret_cast<LPARAM>(r)));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 10000));
    ResetEvent(event);
    CloseHandle(event);
  }
  // A reader object whose abort flag the thread may set.
  Omf* MakeReader() {
    sandbox().writeFile("r.abs", std::string("\xE0\x05", 2) + "DVorn");
    if (!symstore::LoadReaderLibrary("C:\\r.abs") || !symstore::CreateReader()) return nullptr;
    return symstore::CurrentReader();
  }
};

TEST_F(Messages, ComposeJoinsBothTexts) {
  CString text;
  EXPECT_EQ(0x41016199u, symstore::ComposeMessage(0x6100, 0x99, "C:\\m.h16", "12", text));
  EXPECT_EQ(CString("Error in the memory file C:\\m.h16/Format error at line 12."), text);

  EXPECT_EQ(0x410161FEu, symstore::ComposeMessage(0x6100, 0xFE, "a", "b", text));
  EXPECT_EQ(CString("Error in the memory file a/Undefined error."), text);
  EXPECT_EQ(0x0101 << 16 | 0x0C00u, symstore::ComposeMessage(0x0C00, 0, "x.abs", nullptr, text));
  EXPECT_EQ(CString("Loading the object file x.abs."), text);
  EXPECT_EQ(0u, symstore::ComposeMessage(0x00FF, 0x99, "a", "b", text)) << "a group without bits 15-8";
  EXPECT_TRUE(text.IsEmpty());

  const DWORD undefined = symstore::ComposeMessage(0xFF00, 1, nullptr, nullptr, text);
  EXPECT_EQ('G', symstore::MessageLetter(undefined));
  EXPECT_EQ('W', symstore::MessageLetter(symstore::ComposeMessage(0x2000, 0, nullptr, nullptr, text)));
  EXPECT_EQ('I', symstore::MessageLetter(symstore::ComposeMessage(0x1000, 0, nullptr, nullptr, text)));
}

TEST_F(Messages, ReportGoesToTheOutputWindowAndTheLog) {
  EXPECT_EQ(1,
            symstore::ReportMessage(0x6100, 0x99, "C:\\m.h16", "12", symstore::kOutputWindow | symstore::kMessageLog));
  ASSERT_EQ(1u, logpane->lines.size());
  EXPECT_EQ("Debug", logpane->lines[0].tab);
  EXPECT_EQ(2, logpane->lines[0].kind);
  EXPECT_EQ(0x41016199u, logpane->lines[0].code);
  EXPECT_EQ("SymStore", logpane->lines[0].module);
  ASSERT_EQ(1u, debugger->connectLog.size()) << "logged once";
  EXPECT_EQ("E-101-6199:Error in the memory file C:\\m.h16/Format error at line 12.\n", debugger->connectLog[0]);
}

TEST_F(Messages, FlagsAndScriptState) {
  const int all = symstore::kOutputWindow | symstore::kMessageBox | symstore::kMessageLog;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(1, symstore::ReportMessage(0x2000, 0x21, "p", nullptr, all));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(UINT(MB_ICONWARNING), zui::MessageBoxLog()[0].type & MB_ICONMASK);
  EXPECT_TRUE(zui::MessageBoxLog()[0].type & MB_SYSTEMMODAL);

  // While a script runs: no box, and the line also goes to the script tab.
  cue->scriptRunning = true;
  zui::ClearMessageBoxes();
  logpane->lines.clear();
  EXPECT_EQ(1, symstore::ReportMessage(0x6100, 0xA1, "p", "p", all));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  ASSERT_EQ(2u, logpane->lines.size());
  EXPECT_EQ("Script", logpane->lines[1].tab);
  cue->scriptRunning = false;

  // Without the output window nothing at all is output when flag 1 asks
  // for it.
  Unplug("LogPane.Service");
  debugger->connectLog.clear();
  EXPECT_EQ(0, symstore::ReportMessage(0x6100, 0xA1, "p", "p", all));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  EXPECT_TRUE(debugger->connectLog.empty());
  // Without flag 1 the box and the log line need no output window.
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(1, symstore::ReportMessage(0x6100, 0xA1, "p", "p", symstore::kMessageBox | symstore::kMessageLog));
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(1u, debugger->connectLog.size());
}

TEST_F(Messages, NoHostNoOutput) {
  symstore::SetHostApplication(nullptr);
  EXPECT_EQ(0, symstore::ReportMessage(0x6100, 0xA1, "p", "p", 11));
  EXPECT_TRUE(logpane->lines.empty());
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(Messages, CodeMappings) {
  const struct {
    DWORD hr;
    int component;
    int number;
  } rows[] = {
      {0x80046200, 258, 0x28}, {0x80046200, 257, 0xFF}, {0x80042900, 258, 0x21}, {0x80046700, 258, 0x2B},
      {0x80046400, 258, 0xFF}, {0x80040100, 258, 0xFF}, {0x00046200, 258, 0xFF}, {0, 258, 0},
  };
  for (const auto& r : rows)
    EXPECT_EQ(r.number, symstore::ToMessageNumber(static_cast<HRESULT>(r.hr), r.component)) << std::hex << r.hr;
  EXPECT_EQ(static_cast<HRESULT>(0x0004FF21), symstore::ToHResult(0x21, 257));
  EXPECT_EQ(static_cast<HRESULT>(0x80046200), symstore::ToHResult(0x28, 258));
  EXPECT_EQ(E_FAIL, symstore::ToHResult(0x25, 258));
  EXPECT_EQ(E_FAIL, symstore::ToHResult(0x30, 257));
  EXPECT_EQ(0, symstore::ToHResult(0, 258));
}

TEST_F(Messages, ScriptErrors) {
  const GUID id = zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}");
  EXPECT_EQ(E_FAIL, symstore::ReportErrorToScript(0x0000, "x", id, "SymStore::Omf"));
  EXPECT_EQ(S_OK, symstore::ReportErrorToScript(0x6100, "C:\\m.h16", id, "SymStore::MemoryFile"));
  ASSERT_EQ(1u, cue->messages.size());
  EXPECT_EQ("SymStore::MemoryFile", cue->messages[0].source);
  EXPECT_EQ("Error in the memory file C:\\m.h16", cue->messages[0].text);
  EXPECT_EQ(0x41016100u, cue->messages[0].code);
  EXPECT_EQ(-1, cue->messages[0].output);
  EXPECT_TRUE(cue->messages[0].hasInterface);
  EXPECT_EQ(S_OK, symstore::ReportCodeToScript(0x4100A004, nullptr, id, "SymStore::CheckSum"));
  EXPECT_EQ(0x4100A004u, cue->messages[1].code);
  EXPECT_EQ(E_FAIL, symstore::WriteToScriptOutput(""));
  EXPECT_EQ(S_OK, symstore::WriteToScriptOutput("a\nb"));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), cue->outputLines);
  Unplug("CueHost.Service");
  EXPECT_EQ(E_NOINTERFACE, symstore::WriteToScriptOutput("a"));
}

TEST_F(Messages, ThreadedWarningsAskWhenAllowed) {
  Omf* reader = MakeReader();
  ASSERT_NE(nullptr, reader);
  zt::AnswerMessageBoxes({IDYES});
  Post(0x2000, 0x21, 4 | 9);
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(UINT(MB_YESNO), zui::MessageBoxLog()[0].type & MB_TYPEMASK);
  EXPECT_EQ(0, reader->m_abort);
  EXPECT_EQ(1u, logpane->lines.size());

  zt::AnswerMessageBoxes({IDNO});
  Post(0x2000, 0x21, 4 | 9);
  EXPECT_EQ(1, reader->m_abort) << "No stops the load";
  reader->m_abort = 0;

  zt::AnswerMessageBoxes({IDOK});
  Post(0x2000, 0x21, 4 | 9, 0);
  Post(0x2000, 0x21, 6 | 9, 1);  // 2 and 4: no question; the box of flag 2 shows the message
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_NE(UINT(MB_YESNO), zui::MessageBoxLog()[0].type & MB_TYPEMASK);
  EXPECT_EQ(4u, logpane->lines.size());
}

TEST_F(Messages, ThreadedInformationWithFlag4IsDropped) {
  Post(0x0C00, 0, 4 | 9);
  EXPECT_TRUE(logpane->lines.empty());
  EXPECT_TRUE(debugger->connectLog.empty());
  Post(0, 0, 9);  // nothing, but the reader is still woken
  EXPECT_TRUE(logpane->lines.empty());
}

TEST_F(Messages, ThreadedOutOfMemoryIsShownAndLogged) {
  zt::AnswerMessageBoxes({IDOK});
  Post(0x6000, 0xE0, 4 | 1);
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(UINT(MB_ICONERROR), zui::MessageBoxLog()[0].type & MB_ICONMASK);
  ASSERT_EQ(1u, logpane->lines.size());
  EXPECT_EQ(0x410160E0u, logpane->lines[0].code);
  EXPECT_EQ(1u, debugger->connectLog.size());

  // An error report with flag 4 gets the error box, then the message.
  zt::AnswerMessageBoxes({IDOK});
  Post(0x6000, 0x70, 4 | 9);
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(2u, logpane->lines.size());
}

TEST_F(Messages, StopWaitsBoundedForAStuckThread) {
  Omf* reader = MakeReader();
  ASSERT_NE(nullptr, reader);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE inside = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  logpane->onOutput = [&] {
    SetEvent(inside);
    WaitForSingleObject(release, 10000);
  };
  HANDLE event = OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, SymStoreErrorEventName());
  auto* r = new OmfErrorRecord;
  r->group = 0x6000;
  r->number = 0x70;
  r->flags = 1;
  ASSERT_TRUE(
      PostThreadMessageA(symstore::GetErrorThreadId(), symstore::kReportMessage, 1, reinterpret_cast<LPARAM>(r)));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(inside, 10000));
  // Held so the stuck thread can be waited for before the fixture's
  // doubles go away.
  HANDLE stuck = OpenThread(SYNCHRONIZE, FALSE, symstore::GetErrorThreadId());
  symstore::StopErrorThread(50);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0)) << "the waiting reader is woken";
  EXPECT_EQ(1, reader->m_abort);
  EXPECT_EQ(0u, symstore::GetErrorThreadId());
  SetEvent(release);
  if (stuck) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(stuck, 10000));
    CloseHandle(stuck);
  }
  CloseHandle(event);
  CloseHandle(inside);
  CloseHandle(release);
}

}  // namespace
}  // namespace symstoretest
