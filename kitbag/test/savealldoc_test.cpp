// Saving all modified documents of the application.
#include <gtest/gtest.h>

#include <memory>

#include "kitbag/settings.h"
#include "mfc/mfc.h"
#include "testkit/sandbox.h"

namespace {

// A document whose file holds its one line of text.
class CLineDoc : public CDocument {
  DECLARE_DYNCREATE(CLineDoc)
 public:
  CString text;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << text;
    else
      ar >> text;
  }
};
IMPLEMENT_DYNCREATE(CLineDoc, CDocument)

class KbgSaveAll : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app = std::make_unique<CWinApp>("KbgSaveAll");
    for (CMultiDocTemplate*& t : templates) {
      t = new CMultiDocTemplate(300, RUNTIME_CLASS(CLineDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView));
      app->AddDocTemplate(t);
    }
  }
  void TearDown() override {
    app->CloseAllDocuments(TRUE);
    app.reset();
    zt::SandboxTest::TearDown();
  }
  // A document of template t with a path and text, saved once so that its
  // file exists, then given new text and the modified flag as asked.
  CLineDoc* Doc(int t, const char* path, bool modified) {
    auto* doc = new CLineDoc;
    templates[t]->AddDocument(doc);
    doc->SetPathName(path, FALSE);
    doc->text = "old";
    EXPECT_TRUE(doc->OnSaveDocument(path));
    doc->text = "new";
    doc->SetModifiedFlag(modified ? TRUE : FALSE);
    return doc;
  }
  // The text stored in a document file.
  CString Stored(const char* path) {
    CLineDoc reader;
    EXPECT_TRUE(reader.OnOpenDocument(path));
    return reader.text;
  }

  std::unique_ptr<CWinApp> app;
  CMultiDocTemplate* templates[2] = {};
};

TEST_F(KbgSaveAll, SavesTheModifiedDocumentsOfEveryTemplateOnly) {
  CLineDoc* a = Doc(0, "C:\\a.txt", true);
  CLineDoc* b = Doc(0, "C:\\b.txt", false);
  CLineDoc* c = Doc(1, "C:\\c.txt", true);
  EXPECT_TRUE(SaveAllDocument());
  EXPECT_EQ(Stored("C:\\a.txt"), CString("new"));
  EXPECT_EQ(Stored("C:\\b.txt"), CString("old"));
  EXPECT_EQ(Stored("C:\\c.txt"), CString("new"));
  EXPECT_FALSE(a->IsModified());
  EXPECT_FALSE(b->IsModified());
  EXPECT_FALSE(c->IsModified());
}

TEST(KbgSaveAllNoApp, WithoutDocumentTemplatesNothingHappens) {
  // No application object at all, then one without templates.
  EXPECT_TRUE(SaveAllDocument());
  CWinApp app("KbgSaveAllEmpty");
  EXPECT_TRUE(SaveAllDocument());
}

}  // namespace
