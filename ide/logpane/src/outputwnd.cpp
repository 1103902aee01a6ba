#include "outputwnd.h"

#include <algorithm>
#include <cstring>

#include "addin/addin.h"
#include "addin/notifysend.h"
#include "faulthelp/service.h"
#include "idekit/hostobject.h"
#include "kitbag/convert.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pane.h"
#include "res/res.h"
#include "mfc/ctlbar.h"
#include "mfc/frame.h"

namespace logpane {

OutputWindow::OutputWindow() : m_custom(NOTIFY_OUTPUT_CUSTOM_FIRST, NOTIFY_OUTPUT_CUSTOM_LAST) {}

OutputWindow& OutputWindow::Get() {
  static OutputWindow window;
  return window;
}

void OutputWindow::Attach(SEC2DTabWnd* tabs, CControlBar* bar) {
  m_tabs = tabs;
  m_bar = bar;
  m_nextPaneId = kFirstPaneId;
}

void OutputWindow::Detach() {
  for (auto& record : m_records) {
    if (record->pane) {
      if (record->pane->GetSafeHwnd()) record->pane->DestroyWindow();
      delete record->pane;
    }
  }
  m_records.clear();
  m_tabs = nullptr;
  m_bar = nullptr;
}

TabRecord* OutputWindow::Find(const std::string& name) {
  for (auto& record : m_records) {
    if (record->name == name) return record.get();
  }
  return nullptr;
}

SECEditCtrlCustom* OutputWindow::PaneByLabel(const std::string& label) {
  if (!Ready()) return nullptr;
  if (label.empty()) return SelectedPane();
  for (int i = 0; i < m_tabs->GetTabCount(); ++i) {
    std::string text;
    CWnd* pane = nullptr;
    if (m_tabs->GetTabInfo(i, text, pane) && text == label) return dynamic_cast<SECEditCtrlCustom*>(pane);
  }
  return nullptr;
}

SECEditCtrlCustom* OutputWindow::SelectedPane() const {
  return m_tabs ? dynamic_cast<SECEditCtrlCustom*>(m_tabs->GetActiveView()) : nullptr;
}

void OutputWindow::AddTab(LONG position, const std::string& name, LONG owner) {
  if (TabRecord* record = Find(name)) {
    if (std::find(record->owners.begin(), record->owners.end(), owner) == record->owners.end())
      record->owners.push_back(owner);
    return;
  }
  auto pane = std::make_unique<SECEditCtrlCustom>(name);
  if (!pane->CreatePane(m_tabs, m_nextPaneId++)) return;
  if (position < 0 || position >= m_tabs->GetTabCount()) position = m_tabs->GetTabCount();
  m_tabs->InsertTab(pane.get(), position, name.c_str());
  m_tabs->SetTabStyle(position, TWS_TAB_HSCROLL | TWS_TAB_VSCROLL);
  m_tabs->ActivateTab(m_tabs->GetTabCount() - 1);
  m_tabs->ScrollToTab(position);
  if (CScrollBar* v = m_tabs->GetScrollBarCtrl(SB_VERT)) v->SetScrollRange(0, 0, FALSE);
  if (CScrollBar* h = m_tabs->GetScrollBarCtrl(SB_HORZ)) h->SetScrollRange(0, 1000, FALSE);
  auto record = std::make_unique<TabRecord>();
  record->owners.push_back(owner);
  record->name = name;
  record->pane = pane.release();
  m_records.push_back(std::move(record));
}

void OutputWindow::RemoveTab(const std::string& name, LONG owner) {
  auto it = std::find_if(m_records.begin(), m_records.end(), [&](const auto& r) { return r->name == name; });
  if (it == m_records.end()) return;
  TabRecord& record = **it;
  auto owned = std::find(record.owners.begin(), record.owners.end(), owner);
  if (owned != record.owners.end()) record.owners.erase(owned);
  if (!record.owners.empty()) return;
  int index = -1;
  if (m_tabs && m_tabs->FindTab(record.pane, index)) m_tabs->DeleteTab(index);
  SECEditCtrlCustom* pane = record.pane;
  m_records.erase(it);
  if (pane) {
    if (pane->GetSafeHwnd()) pane->DestroyWindow();
    delete pane;
  }
}

int OutputWindow::ModuleIndex(const std::string& module) {
  int index = SearchArrayByString(module.c_str(), m_modules);
  if (index < 0) index = static_cast<int>(m_modules.Add(module.c_str()));
  return index;
}

std::string OutputWindow::ModuleName(LONG index) const {
  if (index < 0 || index >= m_modules.GetSize()) return {};
  return static_cast<const char*>(m_modules[index]);
}

void OutputWindow::Broadcast(LONG id, const VARIANT& first, const VARIANT& second) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return;
  LONG result = 0;
  app->CallNotify(id, first, second, 0, &result);
}

void OutputWindow::BroadcastLine(LONG id, LONG line) {
  VARIANT first, second;
  VariantInit(&first);
  VariantInit(&second);
  first.vt = VT_I4;
  first.lVal = line;
  Broadcast(id, first, second);
}

void OutputWindow::BroadcastChanged() {
  VARIANT empty;
  VariantInit(&empty);
  Broadcast(NOTIFY_OUTPUT_CHANGED, empty, empty);
}

void OutputWindow::NotifyNamed(LONG id, const std::string& module, LONG line) {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) return;
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  value.lVal = line;
  WPARAM first = 0;
  LPARAM second = 0;
  if (!zaddin::NewNamedNotify(id, {module}, &value, first, second)) return;
  ::SendMessageA(main->GetSafeHwnd(), kNotifyNamedAddins, first, second);
}

void OutputWindow::DispatchJump(SECEditCtrlCustom* pane) {
  const int caret = pane->CaretLine();
  JumpTag* tag = pane->Tag(caret);
  if (tag && tag->module == -1 && tag->file[0] != '\0') {
    const char* name = tag->file;
    const char* slash = std::max(std::strrchr(name, '\\'), std::strrchr(name, '/'));
    const char* base = slash ? slash + 1 : name;
    const char* dot = std::strrchr(base, '.');
    CDWordArray ids;
    if (dot) m_custom.GetEventID(dot + 1, ids);
    if (ids.GetSize() > 0) {
      const std::string file = tag->file;
      const LONG line = tag->line;
      for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        VARIANT first, second;
        VariantInit(&first);
        VariantInit(&second);
        first.vt = VT_BSTR;
        first.bstrVal = zo::BstrFromAnsi(file);
        second.vt = VT_I4;
        second.lVal = line;
        Broadcast(static_cast<LONG>(ids[i]), first, second);
        VariantClear(&first);
      }
      return;
    }
  }
  BroadcastLine(NOTIFY_OUTPUT_JUMP, caret);
}

void OutputWindow::ShowHelpTopic(const char* topic) {
  auto* help =
      idekit::HostObject<faulthelp::IService>(zaddin::State().app, "FaultHelp.Service", faulthelp::IID_IService);
  if (!help) return;
  BSTR text = zo::BstrFromAnsi(topic);
  help->ShowHelpTopic(text);
  SysFreeString(text);
  help->Release();
}

std::vector<SECEditCtrlCustom*> OutputWindow::Panes() const {
  std::vector<SECEditCtrlCustom*> panes;
  for (const auto& record : m_records)
    if (record->pane) panes.push_back(record->pane);
  return panes;
}

void OutputWindow::OpenBar() {
  if (!Ready() || !m_bar || m_bar->IsWindowVisible()) return;
  if (CFrameWnd* frame = m_bar->m_pDockSite) frame->ShowControlBar(m_bar, TRUE, TRUE);
  if (SECEditCtrlCustom* pane = SelectedPane()) pane->SetFocus();
}

void OutputWindow::CloseBar() {
  if (!Ready() || !m_bar) return;
  if (CFrameWnd* frame = m_bar->m_pDockSite) frame->ShowControlBar(m_bar, FALSE, TRUE);
}

bool OutputWindow::BarDocked() const { return m_bar && !m_bar->IsFloating(); }

void OutputWindow::SetBarDocked(bool docked) {
  if (!Ready() || !m_bar || docked == BarDocked()) return;
  CFrameWnd* frame = m_bar->m_pDockSite;
  if (!frame) return;
  if (docked)
    frame->DockControlBar(m_bar);
  else
    frame->FloatControlBar(m_bar, CPoint(100, 100));
}

namespace {
HINSTANCE g_texts;
}  // namespace

void SetResourceModule(HINSTANCE module) { g_texts = module; }

HINSTANCE LogPaneResources() { return g_texts ? g_texts : zaddin::AddinResourceHandle(); }

std::string LogPaneText(UINT id) {
  std::string text;
  zres::LoadText(LogPaneResources(), id, text);
  return text;
}

}  // namespace logpane
