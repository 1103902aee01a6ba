// A file view with the sample tree, its front and the recording partners,
// for the tests of the view's commands, edits, dialogs and drops.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileview.h"
#include "mfc/globals.h"
#include "mfc/wnd.h"
#include "partner_fakes.h"
#include "prjsvc.h"
#include "res/res.h"
#include "sampletree.h"
#include "shell.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/zui.h"
#include "win/module.h"

namespace tdtest {

class ViewFixture : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    treedesk::SetResourceModule(LoadLibraryA(TREEDESK_RES_MODULE));
    zui::ClearMessageBoxes();
    frame = std::make_unique<CWnd>();
    ASSERT_TRUE(
        frame->CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr, 0));
    host = zc::MakeObject<FakeHost>();
    for (Journal** j : {&service.journal, &sources.journal, &hostWorkspace.journal}) *j = &journal;
    svc.project = &service;
    svc.host = host.Get();
    svc.sources = &sources;
    svc.hostWorkspace = &hostWorkspace;
    svc.messageHelp = &help;
    svc.projects = {"Main", "My Lib"};
    svc.projectConfigurations = {"Debug;Release", "Release"};
    svc.activeProject = "Main";
    svc.activeTarget = "Debug";
    view = std::make_unique<treedesk::CFileView>();
    view->front = &svc;
    ASSERT_TRUE(view->CreateView(frame.get(), treedesk::kFileViewControlId));
    treedesk::SetFileView(view.get());
    t = FillSampleTree(*view, service);
    treedesk::Shell().status = treedesk::ExecuteStatus();
  }
  void TearDown() override {
    svc.WaitForBuildWorker();
    svc.notify.Stop();
    treedesk::SetFileView(nullptr);
    view.reset();
    frame->DestroyWindow();
    treedesk::SetResourceModule(nullptr);
    zt::SandboxTest::TearDown();
  }
  void Select(std::initializer_list<HTREEITEM> nodes) {
    view->ClearSelection();
    for (HTREEITEM node : nodes) view->SetSelected(node, TRUE);
  }
  std::vector<std::string> Children(HTREEITEM parent) {
    std::vector<std::string> out;
    for (HTREEITEM child = view->GetChildItem(parent); child; child = view->GetNextSiblingItem(child))
      out.push_back(view->NodeText(child));
    return out;
  }
  size_t Count(const std::string& name) { return service.CallsNamed(name).size(); }
  static std::string Text(HWND dialog, int id) {
    char text[256] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  // The selected entry of a combo box ("" for none).
  static std::string ComboSelection(HWND combo) {
    const LRESULT at = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return "";
    char text[256] = {};
    ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // The context menu's submenu for the context node, read as texts.
  std::vector<std::string> ContextMenu(HTREEITEM context, UINT origin = 0) {
    view->contextNode = context;
    HMENU menu = ::LoadMenuA(treedesk::ResourceModule(), MAKEINTRESOURCEA(4403));
    std::vector<std::string> out;
    if (HMENU sub = view->BuildContextMenu(menu, origin)) {
      for (int i = 0; i < ::GetMenuItemCount(sub); ++i) {
        char text[256] = {};
        ::GetMenuStringA(sub, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT id = ::GetMenuItemID(sub, i);
        out.push_back(id == 0 ? "-" : std::to_string(id) + ":" + text);
      }
    }
    ::DestroyMenu(menu);
    return out;
  }

  std::unique_ptr<CWnd> frame;
  Journal journal;
  FakeProjectService service;
  FakeSources sources;
  FakeHostWorkspace hostWorkspace;
  FakeMessageHelp help;
  zc::ComPtr<zc::ComObject<FakeHost>> host;
  treedesk::CPrjSvc svc;
  std::unique_ptr<treedesk::CFileView> view;
  SampleTree t;
};

}  // namespace tdtest
