// A TimelineBrowse frame over a sandbox set: C:\\s holds profile p.zxp
// with list a00000.zxl, whose data files are in C:\\s\\data.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browseviews.h"
#include "mfc/app.h"
#include "mfc/globals.h"
#include "testkit/sandbox.h"
#include "ui/commctrl.h"
#include "win/module.h"

namespace timelinebrowse {

class BrowseFrameTest : public zt::SandboxTest {
 protected:
  // The set's data files (at most three).
  virtual int DataFileCount() const { return 2; }
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // The program's resource module: tool bar, menus, dialogs.
    static HINSTANCE resources = ::LoadLibraryA(ZELT_RUN_TREE "/bin/TimelineBrowseRES.DLL");
    ASSERT_TRUE(resources);
    oldResources = AfxGetResourceHandle();
    AfxSetResourceHandle(resources);
    app = std::make_unique<CWinApp>("TimelineBrowse");
    sandbox().writeFile("s/p.zxp",
                        "Zelt:OsmoQuor:1.0\nComment=set one\nObjectFileName=prog.abs\nZxlBaseName=a\n"
                        "DataDirectory=C:\\s\\data\nZxhFileName=reserved\nLastListNumber=1\n[ZxlList]\n"
                        "0=a00000.zxl,d00000_," +
                            std::to_string(DataFileCount()) + "\n");
    sandbox().writeFile("s/data/a00000.zxl",
                        "Zelt:OsmoQuor:1.0\nSessionCode=S\nObjectFileName=prog.abs\nDate=2026,12,29,8,30,0,0\n"
                        "Comment=list zero\nProject=C:\\s\\p.zxp\n[Objects]\n0 1 0 Main\n");
    const char* dates[] = {"2026,12,29,9,0,0,0", "2026,12,28,9,0,0,0", "2026,12,30,9,0,0,0"};
    for (int i = 0; i < DataFileCount(); ++i)
      sandbox().writeFile("s/data/d00000_0000" + std::to_string(i) + ".zxk",
                          std::string("Zelt:OsmoQuor:1.0\nSessionCode=S\nDate=") + dates[i] + "\nComment=c" +
                              std::to_string(i) + "\nTaskList=a00000.zxl\nFootmarkNumber=0\n[Tracks]\n6 0 1 0 0\n");
    doc = new CTimelineBrowseDoc;
    doc->m_bAutoDelete = FALSE;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CDriveView);
    context.m_pCurrentDoc = doc;
    frame = new CBrowseFrame;
    ASSERT_TRUE(frame->Create(nullptr, "TimelineBrowse", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 500), nullptr, nullptr,
                              0, &context));
    frame->InitialUpdateFrame(doc, TRUE);
    tree = static_cast<CDriveView*>(frame->m_wndSplitter.GetPane(0, 0));
    list = static_cast<CFileView*>(frame->m_wndSplitter.GetPane(0, 1));
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    delete doc;
    app.reset();
    AfxSetResourceHandle(oldResources);
    zt::SandboxTest::TearDown();
  }
  void Show(const char* path) {
    doc->OnOpenDocument(path);
    doc->UpdateAllViews(nullptr, kHintLocation, nullptr);
  }
  std::vector<CString> Names() {
    std::vector<CString> out;
    for (const FileItem& f : list->m_items) out.push_back(f.name);
    return out;
  }
  // Selects exactly these rows.
  void Select(std::initializer_list<int> rows) {
    CListCtrl& l = list->GetListCtrl();
    for (int i = 0; i < l.GetItemCount(); ++i) l.SetItemState(i, 0, LVIS_SELECTED);
    for (int row : rows) l.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  // A command as the frame routes it with the list as the active pane.
  void Command(UINT id) {
    frame->SetActiveView(list);
    frame->SendMessage(WM_COMMAND, id);
  }
  HINSTANCE oldResources{};
  std::unique_ptr<CWinApp> app;
  CTimelineBrowseDoc* doc = nullptr;
  CBrowseFrame* frame = nullptr;
  CDriveView* tree = nullptr;
  CFileView* list = nullptr;
};

}  // namespace timelinebrowse
