// An MDI main frame with a status bar and a test template of the editor's
// classes (CTextDocument, CTextChildWndMDI, SECStreamView) for the tests of
// documents, views and frames.
#pragma once

#include <memory>
#include <string>

#include "mfc/app.h"
#include "mfc/ctlbar.h"
#include "mfc/doc.h"
#include "mfc/frame.h"
#include "textdesk/streamview.h"
#include "textdesk/textdoc.h"
#include "textdesk_support.h"
#include "toolkit/statusbar.h"

namespace textdesk_test {

class TextWindowTest : public TextDeskTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens a file of the sandbox ("Work\\a.c") in a new window; null when
  // the open fails.
  CTextDocument* Open(const std::string& windowsPath);
  static SECStreamView* ViewOf(CDocument* doc);
  static CTextChildWndMDI* FrameOf(CDocument* doc);

  std::unique_ptr<CWinApp> app;
  CMDIFrameWnd* mainFrame = nullptr;
  HWND mainHwnd;
  SECStatusBar* statusBar = nullptr;  // child 59393 of the main frame
  CMultiDocTemplate* tmpl = nullptr;
};

// The same with a source-document template (CSourceDocument) beside the
// text one; partner pointers and source-service answers are cleared after
// each test.
class SourceWindowTest : public TextWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  CMultiDocTemplate* sourceTmpl = nullptr;
};

}  // namespace textdesk_test
