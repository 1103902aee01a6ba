// The source service: opening sources, the window choice, line mapping,
// jumps and the resolution of source names with its warnings.
#include <gtest/gtest.h>

#include "oleaut/ccomvariant.h"

#include "addin/doctemplate.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "service_support.h"
#include "textdesk/dbglink.h"
#include "textdesk/profile.h"
#include "ui/msgbox.h"

namespace textdesk_test {
namespace {

class SourceServiceTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    const std::string text = NumberedLines(300);
    sandbox().writeFile("Work/a.c", text);
    sandbox().writeFile("Work/b.c", text);
    // The object-file manager: sources attach by existing names; a code
    // section holds 0x1000 to 0x1FFF.
    omf = NewScripted();
    omf->identities = {textdesk::kIidOmfSource};
    omf->members["AttachByName"] = [this](ScriptArgs& a) {
      const std::string name = ScriptedObject::Text(*a[0]);
      if (GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) return S_FALSE;
      attached = name;
      return S_OK;
    };
    omf->members["GetName"] = [this](ScriptArgs& a) {
      ScriptedObject::PutText(*a[0], attached.c_str());
      return S_OK;
    };
    omf->members["AttachByAddress"] = [](ScriptArgs& a) {
      const LONG address = ScriptedObject::Number(*a[0]);
      return address >= 0x1000 && address < 0x2000 ? S_OK : S_FALSE;
    };
    omf->Answer("IsProgram", S_OK);
    held = omf;
    textdesk::SetOmfObjectFactory([](const CLSID&, const IID&, void** out) {
      held->AddRef();
      *out = static_cast<IDispatch*>(held.Get());
      return S_OK;
    });
  }
  void TearDown() override {
    held = nullptr;
    ServiceTest::TearDown();
  }
  CRecordingDocument* MixedDocument() {
    POSITION pos = mixedTmpl->GetFirstDocPosition();
    return pos ? dynamic_cast<CRecordingDocument*>(mixedTmpl->GetNextDoc(pos)) : nullptr;
  }

  zc::ComPtr<ScriptedObject> omf;
  std::string attached;
  static inline zc::ComPtr<ScriptedObject> held;
};

TEST_F(SourceServiceTest, AddressesWithoutAFileGoToTheMixedWindow) {
  EXPECT_EQ(service->OpenSource(1, Bstr(""), Bstr(""), 0, 0x1000), S_OK);
  CRecordingDocument* mixed = MixedDocument();
  ASSERT_NE(mixed, nullptr);
  ASSERT_EQ(mixed->shown.size(), 1u);
  EXPECT_EQ(mixed->shown[0].address, 0x1000);
  EXPECT_TRUE(SourceDocuments().empty());

  // Two instruction sets: a bare address with bit 0 set is shown in the
  // 16-bit set at the even address; kind 2 passes it on unchanged.
  Connect(true);
  mixed->shown.clear();
  EXPECT_EQ(service->OpenSource(3, Bstr(""), Bstr(""), 0, 0x1001), S_OK);
  EXPECT_EQ(service->OpenSource(2, Bstr(""), Bstr(""), 0, 0x1001), S_OK);
  ASSERT_EQ(mixed->shown.size(), 2u);
  EXPECT_EQ(mixed->shown[0].address, 0x1000);
  EXPECT_EQ(mixed->shown[0].mode, 1);
  EXPECT_EQ(mixed->shown[1].address, 0x1001);
  EXPECT_EQ(mixed->shown[1].mode, 2);
}

TEST_F(SourceServiceTest, TheDefaultKindWithoutATargetIsASourceWindow) {
  EXPECT_EQ(service->OpenSource(5, Bstr("C:\\Work\\a.c"), Bstr(""), 40, -1), S_OK);
  ASSERT_EQ(SourceDocuments().size(), 1u);
  EXPECT_EQ(MixedDocument(), nullptr);
  SHORT kind = 0;
  service->get_WindowType(&kind);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(SourceViewOf(SourceDocuments()[0])->m_nCaretLine, 40);
}

TEST_F(SourceServiceTest, ReuseModeZeroReloadsAnUnmodifiedWindowOnly) {
  Connect();
  CSourceDocument* first = OpenSource("C:\\Work\\a.c");
  ASSERT_NE(first, nullptr);
  SHORT mode = -1;
  service->get_WindowRecycle(&mode);
  ASSERT_EQ(mode, 0);
  EXPECT_EQ(service->OpenSource(1, Bstr("C:\\Work\\b.c"), Bstr(""), 12, -1), S_OK);
  ASSERT_EQ(SourceDocuments().size(), 1u);
  EXPECT_TRUE(textdesk::IsSameFile(first->m_strFilePath, "C:\\Work\\b.c"));
  EXPECT_EQ(SourceViewOf(first)->m_nCaretLine, 12);
  // Modified: a window of its own for the next file.
  first->m_edit.SetModified(TRUE);
  EXPECT_EQ(service->OpenSource(1, Bstr("C:\\Work\\a.c"), Bstr(""), 3, -1), S_OK);
  EXPECT_EQ(SourceDocuments().size(), 2u);
  EXPECT_TRUE(textdesk::IsSameFile(first->m_strFilePath, "C:\\Work\\b.c"));

  // Reuse mode 1: only a window that shows the file is taken.
  EXPECT_EQ(service->put_WindowRecycle(1), S_OK);
  EXPECT_EQ(service->put_WindowRecycle(3), S_FALSE);
  service->get_WindowRecycle(&mode);
  EXPECT_EQ(mode, 1);
  first->m_edit.SetModified(FALSE);
  sandbox().writeFile("Work/c.c", "x\r\n");
  EXPECT_EQ(service->OpenSource(1, Bstr("C:\\Work\\c.c"), Bstr(""), 1, -1), S_OK);
  EXPECT_EQ(SourceDocuments().size(), 3u);
}

TEST_F(SourceServiceTest, JumpsAndLineMapping) {
  CSourceDocument* doc = OpenSource("C:\\Work\\a.c");
  ASSERT_NE(doc, nullptr);
  CSourceView* view = SourceViewOf(doc);
  view->GoToViewLine(200, 0);
  // Line 0: line 1 at the top, not selected.
  EXPECT_EQ(service->Jump(Bstr("C:\\Work\\a.c"), 0), S_OK);
  EXPECT_EQ(view->m_nCaretLine, 1);
  EXPECT_EQ(view->m_nTopLine, 1);
  EXPECT_FALSE(view->m_bSelection);
  EXPECT_EQ(SourceDocuments().size(), 1u);
  // Relative to the project folder; a missing file warns and answers S_FALSE.
  host_->projectPath = "C:\\Work";
  EXPECT_EQ(service->Jump(Bstr("a.c"), 120), S_OK);
  EXPECT_EQ(view->m_nCaretLine, 120);
  EXPECT_EQ(view->m_nTopLine, 120);
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(service->Jump(Bstr("gone.c"), 3), S_FALSE);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(service->Jump(Bstr(""), 3), S_FALSE);

  // A tagged line deleted maps to 0; an untagged line to itself; a tagged
  // line moved down maps to its new place.
  doc->m_tags.Add(50, kTagBookmark, 0, 0, "b1");
  doc->m_tags.Add(60, kTagBookmark, 0, 0, "b2");
  TextPos a{doc->m_edit.GetLine(50), 0};
  TextPos b{doc->m_edit.GetLine(51), 0};
  doc->m_edit.DeleteRange(a, b, FALSE);
  TextPos top{doc->m_edit.GetLine(1), 0};
  doc->m_edit.SplitLine(top, FALSE);
  doc->m_edit.SplitLine(top, FALSE);
  LONG real = -1;
  EXPECT_EQ(service->RealLine(Bstr("C:\\Work\\a.c"), 50, &real), S_OK);
  EXPECT_EQ(real, 0);
  service->GetRealLine(Bstr("C:\\Work\\a.c"), 70, &real);
  EXPECT_EQ(real, 70);
  service->RealLine(Bstr("C:\\Work\\a.c"), 60, &real);
  EXPECT_EQ(real, 61);
  // JumpRealLine goes to the mapped line.
  EXPECT_EQ(service->JumpRealLine(Bstr("C:\\Work\\a.c"), 60), S_OK);
  EXPECT_EQ(view->m_nCaretLine, 61);
}

// A jump (a Find in Files hit, a build message) names the file as its
// line does: relative to the project folder, with "." or "..", in another
// case or with forward slashes.  Each spelling goes to the window the file
// has, to the line asked for, and opens no other window on it.
TEST_F(SourceServiceTest, AJumpToAnOpenFileSpelledAnotherWayGoesToItsWindow) {
  CSourceDocument* doc = OpenSource("C:\\Work\\a.c");
  ASSERT_NE(doc, nullptr);
  host_->projectPath = "C:\\Work";
  const auto views = [doc] {
    int n = 0;
    for (POSITION pos = doc->GetFirstViewPosition(); pos; doc->GetNextView(pos)) ++n;
    return n;
  };
  LONG line = 10;
  for (const char* spelling : {".\\a.c", "..\\Work\\a.c", "C:\\Work\\.\\a.c", "C:\\Work\\..\\Work\\a.c",
                               "c:\\work\\A.C", "C:/Work/a.c", "C:\\Work\\\\a.c"}) {
    EXPECT_EQ(service->Jump(Bstr(spelling), ++line), S_OK) << spelling;
    EXPECT_EQ(SourceDocuments().size(), 1u) << spelling;
    EXPECT_EQ(views(), 1) << spelling;
    EXPECT_EQ(SourceViewOf(doc)->m_nCaretLine, line) << spelling;
  }
}

TEST_F(SourceServiceTest, NamesFoundNowhereWarnOnceThenGoToTheOutput) {
  Connect();
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(service->OpenSource(1, Bstr("nowhere.c"), Bstr(""), 5, -1), S_OK);
  EXPECT_EQ(service->OpenSource(1, Bstr("nowhere.c"), Bstr(""), 5, -1), S_OK);
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("nowhere.c"), std::string::npos);
  ASSERT_EQ(debuggerMessages.size(), 1u);
  EXPECT_EQ(static_cast<DWORD>(debuggerMessages[0].first), 0x410F0000u);
  EXPECT_NE(debuggerMessages[0].second.find("nowhere.c"), std::string::npos);
  EXPECT_TRUE(SourceDocuments().empty());
  // A closed session or a load forgets the warnings.
  VARIANT none{};
  service->OnNotify(0x2801, none, none);
  EXPECT_TRUE(textdesk::ServiceState().warnedFiles.empty());

  VARIANT_BOOL found = VARIANT_TRUE;
  EXPECT_EQ(service->IsSourceFile(Bstr("nowhere.c"), &found), S_OK);
  EXPECT_EQ(found, VARIANT_FALSE);
  BSTR full = nullptr;
  EXPECT_EQ(service->SourceFilePathName(Bstr("nowhere.c"), &full), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(full), "nowhere.c");
  SysFreeString(full);
  service->IsSourceFile(Bstr("C:\\Work\\a.c"), &found);
  EXPECT_EQ(found, VARIANT_TRUE);
}

TEST_F(SourceServiceTest, FilesNewerThanTheProgramWarnOnceAndStillOpen) {
  Connect();
  sandbox().writeFile("Work/prog.abs", "program");
  FILETIME old{};
  old.dwHighDateTime = 0x01000000;
  HANDLE program = CreateFileA("C:\\Work\\prog.abs", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(program, INVALID_HANDLE_VALUE);
  SetFileTime(program, nullptr, nullptr, &old);
  CloseHandle(program);
  auto loaded = NewScripted();
  loaded->members["GetFileName"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[0], "C:\\Work\\prog.abs");
    return S_OK;
  };
  textdesk::Partners().omf = loaded.Get();
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(service->OpenSource(1, Bstr("C:\\Work\\a.c"), Bstr(""), 5, -1), S_OK);
  service->CloseSourceWindows();
  EXPECT_EQ(service->OpenSource(1, Bstr("C:\\Work\\a.c"), Bstr(""), 5, -1), S_OK);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
  ASSERT_EQ(debuggerMessages.size(), 2u);
  for (const auto& m : debuggerMessages) EXPECT_EQ(static_cast<DWORD>(m.first), 0x210F0000u);
  EXPECT_EQ(SourceDocuments().size(), 1u);
}

TEST_F(SourceServiceTest, SavingAllFollowsTheOptionsAndStopsAtACancel) {
  CSourceDocument* a = OpenSource("C:\\Work\\a.c");
  CSourceDocument* b = OpenSource("C:\\Work\\b.c");
  ASSERT_TRUE(a && b);
  TextPos pos{a->m_edit.GetLine(1), 0};
  a->m_edit.InsertString(pos, "x", TRUE, FALSE);
  a->SetModifiedFlag(TRUE);
  // "ToolBforeSave" off: nothing saved.
  WriteEditorOption(EDOPT_TOOL_BEFORE_SAVE, 0);
  EXPECT_EQ(service->SaveAll(), S_OK);
  EXPECT_TRUE(a->IsModified());
  WriteEditorOption(EDOPT_TOOL_BEFORE_SAVE, 1);
  // With the question, a cancel refuses.
  WriteEditorOption(EDOPT_PROMPT_SAVE_FILE, 1);
  zui::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(service->SaveAll(), S_FALSE);
  EXPECT_TRUE(a->IsModified());
  WriteEditorOption(EDOPT_PROMPT_SAVE_FILE, 0);
  EXPECT_EQ(service->SaveAll(), S_OK);
  EXPECT_FALSE(a->IsModified());
  EXPECT_EQ(sandbox().readFile("Work/a.c").substr(0, 7), "xline 1");
  EXPECT_EQ(service->CloseSourceWindows(), S_OK);
  EXPECT_TRUE(SourceDocuments().empty());
}

TEST_F(SourceServiceTest, TestShowsItsBoxAndReservedDoesNothing) {
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(service->Test(), S_OK);
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "This is CSourceService::Test()");
  EXPECT_EQ(boxes[0].type & 0xF, UINT(MB_OK));
  EXPECT_EQ(service->Reserved(1, 2), S_FALSE);
  // A module the object-file manager does not know opens nothing.
  EXPECT_EQ(service->BrowseFunction(Bstr("m"), Bstr("f")), S_FALSE);
  // By name through IDispatch.
  CComVariant result;
  VARIANT kind;
  kind.vt = VT_I2;
  kind.iVal = 2;
  EXPECT_EQ(zo::Invoke(static_cast<textdesk::ISourceService*>(service.Get()), "WindowType", DISPATCH_PROPERTYPUT,
                       {kind}, nullptr),
            S_OK);
  EXPECT_EQ(zo::Invoke(static_cast<textdesk::ISourceService*>(service.Get()), "windowtype", DISPATCH_PROPERTYGET, {},
                       &result),
            S_OK);
  EXPECT_EQ(result.iVal, 2);
}

}  // namespace
}  // namespace textdesk_test
