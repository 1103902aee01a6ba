// The RTOS windows of the page and view tests: the kernel kind's window
// set in MDI windows of a host double, over a reader and the name tables;
// a window opened by its command (and tab) and its active view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "debuggerfakes/mdihost.h"
#include "framework.h"
#include "gdi/gdi.h"
#include "handlerpages.h"
#include "mfc/resscope.h"
#include "osnames.h"
#include "pages.h"
#include "shell.h"
#include "stateviews.h"
#include "support.h"
#include "testkit/ui.h"

namespace ovtest {

class RtosWindowsTest : public KernelTest {
 protected:
  explicit RtosWindowsTest(const char* host) : host_(host) {}
  void SetUp() override {
    KernelTest::SetUp();
    zgdi::SetRasterEnabled(true);
    ASSERT_TRUE(mdi_.Create(host_));
    osmo::RegisterObjectPages();
    osmo::RegisterHandlerPages();
    osmo::RegisterStateViews();
  }
  void TearDown() override {
    osmo::DestroyWindowTemplates();
    osmo::ClearPageClasses();
    osmo::Shell().kernel = nullptr;
    mdi_.Destroy();
    zgdi::SetRasterEnabled(false);
    KernelTest::TearDown();
  }
  // The kernel kind's windows over a reader, with the names built.
  void Start(COSsrv* kernel, DWORD kind) {
    osmo::Shell().env.kernelKind = kind;
    osmo::Shell().kernel = kernel;
    types_.reset(MakeObjectTypeTable(kind));
    osmo::ObjectTypes() = types_.get();
    osmo::Shell().table = osmo::InitialCommandTable();
    ASSERT_TRUE(osmo::CreateWindowTemplates());
    osmo::NameManager().Refresh();
  }
  CView* OpenView(LONG command, int tab = -1) {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    osmo::OpenKernelWindow(command);
    zt::PumpUntilIdle();
    CView* view = ActiveView(command);
    if (tab >= 0 && view) {
      osmo::SelectViewTab(view->GetParentFrame(), tab);
      zt::PumpUntilIdle();
      view = ActiveView(command);
    }
    return view;
  }
  CView* ActiveView(LONG command) {
    const LONG index = osmo::FindTemplateIndex(command);
    if (index < 0) return nullptr;
    ACBaseDocTemplate* tmpl = osmo::Shell().templates[static_cast<std::size_t>(index)];
    POSITION pos = tmpl->GetFirstDocPosition();
    CDocument* doc = pos ? tmpl->GetNextDoc(pos) : nullptr;
    if (!doc) return nullptr;
    POSITION v = doc->GetFirstViewPosition();
    CView* view = v ? doc->GetNextView(v) : nullptr;
    return view && view->GetParentFrame() ? view->GetParentFrame()->GetActiveView() : view;
  }
  static std::vector<std::string> Column(CListCtrl* list, int column) {
    std::vector<std::string> texts;
    for (int i = 0; list && i < list->GetItemCount(); ++i)
      texts.push_back(static_cast<const char*>(list->GetItemText(i, column)));
    return texts;
  }
  static void Select(CListCtrl* list, int row) {
    list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    zt::PumpUntilIdle();
  }
  // Whether a view's command is enabled, and its check (-1 none).
  static bool Enabled(CView* view, UINT id, int* checked = nullptr) {
    struct Probe : CCmdUI {
      bool enabled = false;
      int checked = -1;
      void Enable(BOOL on) override { enabled = on != FALSE; }
      void SetCheck(int check) override { checked = check; }
    } probe;
    probe.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    if (checked) *checked = probe.checked;
    return probe.enabled;
  }

  const char* host_;
  dbgfake::MdiHost mdi_;
  std::unique_ptr<COSObjTyp> types_;
};

}  // namespace ovtest
