// The document script objects over source windows.
#include "textdesk/documentauto.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "debuggerfakes/fakeservices.h"
#include "engine/secedit.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "service_support.h"
#include "testkit/shell.h"
#include "textdesk/profile.h"
#include "textdesk/dbglink.h"
#include "textdesk/sourcedoc.h"

namespace textdesk_test {
namespace {

class DocumentsAutoTest : public ServiceTest {
 protected:
  // A failed assertion in here keeps the test body from running, so the tests use documents
  // without checking it for null.
  void SetUp() override {
    ServiceTest::SetUp();
    cue = zc::MakeObject<dbgfake::FakeCueHost>();
    textdesk::Partners().cueHost = cue.Get();
    sandbox().writeFile("Work/a.c", NumberedLines(5));
    ASSERT_EQ(textdesk::CDocumentsAuto::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&documents)),
              S_OK);
  }
  // The steps undo SetUp in reverse: the script object is let go while the partner table is still
  // filled, and the table is cleared while cue, a member that lives as long as the fixture, still
  // keeps the fake host alive.
  void TearDown() override {
    documents = nullptr;
    textdesk::Partners().Clear();
    ServiceTest::TearDown();
  }
  // Nothing here empties the message list between steps, so a later comparison in the same test
  // has to repeat the earlier codes, in the order they arrived.
  std::vector<std::uint32_t> Codes() const {
    std::vector<std::uint32_t> out;
    for (const auto& m : cue->messages) out.push_back(m.code);
    return out;
  }
  // Calls by name and only as a method; Count is a property, so its test goes to zo::Invoke
  // directly.
  static HRESULT Do(IDispatch* o, const char* name, std::initializer_list<VARIANT> args = {}, VARIANT* r = nullptr) {
    return zo::Invoke(o, name, DISPATCH_METHOD, args, r);
  }

  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue;
  zc::ComPtr<IDispatch> documents;
};

TEST_F(DocumentsAutoTest, TextDocumentOfAMissingAndOfAnOpenFile) {
  CComVariant none;
  EXPECT_EQ(Do(documents.Get(), "TextDocument", {CComVariant("C:\\Work\\gone.c")}, &none), E_FAIL);
  // An untouched variant and a null object both count as no document; a live object beside E_FAIL
  // would fail the test.
  EXPECT_TRUE(none.vt == VT_EMPTY || (none.vt == VT_DISPATCH && !none.pdispVal));
  EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{0x410FA001}));

  CSourceDocument* open = OpenSource("C:\\Work\\a.c");
  ASSERT_NE(open, nullptr);
  CComVariant text;
  ASSERT_EQ(Do(documents.Get(), "TextDocument", {CComVariant("C:\\Work\\a.c")}, &text), S_OK);
  ASSERT_EQ(text.vt, VT_DISPATCH);
  // A plain downcast, valid only while TextDocument answers with this very class. It takes no
  // reference: text keeps the object alive for the later uses of the pointer, even after the
  // window has closed.
  auto* object = static_cast<textdesk::CTextDocumentAuto*>(text.pdispVal);
  EXPECT_EQ(object->Bound(), open);
  EXPECT_EQ(SourceDocuments().size(), 1u);  // no second window
  CComVariant count;
  ASSERT_EQ(zo::Invoke(documents.Get(), "Count", DISPATCH_PROPERTYGET, {}, &count), S_OK);
  EXPECT_EQ(count.lVal, 1);

  // Bookmarks: a new line counts, a marked line only moves the caret, a
  // line past the end or a missing text is refused.
  EXPECT_EQ(Do(text.pdispVal, "SetBookmark", {CComVariant(LONG{3})}), S_OK);
  EXPECT_EQ(open->m_edit.m_bookmarkCount, 1);
  EXPECT_EQ(Do(text.pdispVal, "SetBookmark", {CComVariant("line 3")}), S_OK);
  EXPECT_EQ(open->m_edit.m_bookmarkCount, 1);
  EXPECT_EQ(Do(text.pdispVal, "SetBookmark", {CComVariant(LONG{6})}), E_FAIL);
  EXPECT_EQ(Do(text.pdispVal, "SetBookmark", {CComVariant("no such text")}), E_FAIL);
  // The two refusals add one code each, behind the one left by the missing file above; the
  // accepted calls add none.
  EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{0x410FA001, 0x410FA011, 0x410FA011}));

  // Closed by other means: the object acts unbound; Open binds again.
  open->OnCloseDocument();
  EXPECT_EQ(object->Bound(), nullptr);
  EXPECT_EQ(Do(text.pdispVal, "SetBookmark", {CComVariant(LONG{2})}), S_OK);
  EXPECT_EQ(Do(text.pdispVal, "Open"), S_OK);
  ASSERT_NE(object->Bound(), nullptr);
  EXPECT_EQ(SourceDocuments().size(), 1u);
  EXPECT_EQ(Do(documents.Get(), "CloseAll"), S_OK);
  EXPECT_TRUE(SourceDocuments().empty());
  EXPECT_EQ(object->Bound(), nullptr);
}

// While the external editor is in use, a TextDocument for an open file
// hands the file to it and stays unbound.
TEST_F(DocumentsAutoTest, TextDocumentGoesToTheExternalEditorWhileItIsInUse) {
  CSourceDocument* open = OpenSource("C:\\Work\\a.c");
  ASSERT_NE(open, nullptr);
  sandbox().writeFile("tools/ed", "#!/bin/sh\n");
  std::filesystem::permissions(sandbox().native("tools\\ed"), std::filesystem::perms::owner_all);
  WriteEditorCommand("\"C:\\tools\\ed.exe\" \"$(Source)\"");
  WriteEditorOption(EDOPT_OUTER_EDITOR_USED, 1);
  ReloadEditorProfile();
  // Launches are counted from here, so programs started earlier do not matter.
  const std::size_t before = zt::LaunchedPrograms().size();
  CComVariant text;
  ASSERT_EQ(Do(documents.Get(), "TextDocument", {CComVariant("C:\\Work\\a.c")}, &text), S_OK);
  ASSERT_EQ(text.vt, VT_DISPATCH);
  EXPECT_EQ(static_cast<textdesk::CTextDocumentAuto*>(text.pdispVal)->Bound(), nullptr);
  const auto launched = zt::LaunchedPrograms();
  ASSERT_EQ(launched.size(), before + 1);
  // Two entries are the program and the file: the quotes of the command group words and do not
  // reach the program.
  ASSERT_EQ(launched.back().argv.size(), 2u);
  EXPECT_TRUE(textdesk::IsSameFile(launched.back().argv[1].c_str(), "C:\\Work\\a.c"));
  WriteEditorOption(EDOPT_OUTER_EDITOR_USED, 0);
  ReloadEditorProfile();
}

}  // namespace
}  // namespace textdesk_test
