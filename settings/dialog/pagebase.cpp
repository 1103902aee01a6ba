#include "pagebase.h"

#include "dlgpsheet.h"
#include "optdeck.h"
#include "prjsetdlg.h"
#include "res/res.h"

namespace settings {

UINT KavelNumber(UINT variantNumber) {
  return variantNumber + (kKavelVariant.dialogTemplate - CurrentVariant().dialogTemplate);
}

CZeltPrjSetDlg* DialogOfPage(const CWnd& page) {
  CWnd* sheet = page.GetParent();
  return sheet ? dynamic_cast<CZeltPrjSetDlg*>(sheet->GetParent()) : nullptr;
}

CAllProjectData* ProjectDataOfPage(const CWnd& page) {
  CZeltPrjSetDlg* dialog = DialogOfPage(page);
  return dialog ? dialog->GetProjectData() : nullptr;
}

CZeltPrjSetDlg* CSettingsPage::Dialog() const { return DialogOfPage(*this); }

CAllProjectData* CSettingsPage::Data() const { return ProjectDataOfPage(*this); }

UINT CSettingsPage::Number(UINT kavelNumber) { return VariantResource(CurrentVariant(), kavelNumber); }

CString CSettingsPage::Text(UINT kavelNumber) {
  std::string text;
  zres::LoadText(ResourceModule(), Number(kavelNumber), text);
  return CString(text.c_str());
}

void CSettingsPage::PostWarning(UINT kavelNumber) {
  if (CZeltPrjSetDlg* dialog = Dialog()) dialog->PostMessage(kDeferredWarning, Number(kavelNumber), 0);
}

void CSettingsPage::CommitIfCommitted() {
  if (CZeltPrjSetDlg* dialog = Dialog(); dialog && dialog->IsCommitted()) dialog->WriteAllChanges();
}

COneProject* CSettingsPage::SelectedProject(CString& configuration) const {
  CZeltPrjSetDlg* dialog = Dialog();
  CAllProjectData* data = Data();
  if (!dialog || !data || !dialog->GetTree()) return nullptr;
  configuration = dialog->GetConfiguration();
  const HTREEITEM item = dialog->GetTree()->GetSelectedItem();
  return item ? data->FindByTreeItem(*dialog->GetTree(), item) : nullptr;
}

void CSettingsPage::FindSelectedNode(CString& configuration, COneProject*& project, COneFolder*& folder,
                                     COneSource*& file) const {
  project = nullptr;
  folder = nullptr;
  file = nullptr;
  CZeltPrjSetDlg* dialog = Dialog();
  COneProject* selected = SelectedProject(configuration);
  if (dialog && selected) selected->FindNode(dialog->GetTree()->GetSelectedItem(), project, folder, file);
}

bool CSettingsPage::SelectionIsNode(const COneProject* project, const COneFolder* folder, const COneSource* file,
                                    BOOL& same) const {
  CZeltPrjSetDlg* dialog = Dialog();
  CAllProjectData* data = Data();
  if (!dialog || !data || !dialog->GetTree()) return false;
  COneProject* p = nullptr;
  COneFolder* f = nullptr;
  COneSource* s = nullptr;
  data->FindNode(dialog->GetTree()->GetSelectedItem(), p, f, s);
  same = (p && p == project) || (f && f == folder) || (s && s == file);
  return true;
}

void CSettingsPage::Enable(UINT kavelNumber, BOOL on) const {
  if (CWnd* control = Item(kavelNumber)) control->EnableWindow(on);
}

void CSettingsPage::Show(UINT kavelNumber, BOOL on) const {
  if (CWnd* control = Item(kavelNumber)) control->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

BOOL CSettingsPage::IsEnabled(UINT kavelNumber) const {
  CWnd* control = Item(kavelNumber);
  return control && control->IsWindowEnabled();
}

BOOL CSettingsPage::IsModified(UINT kavelNumber) const {
  CWnd* edit = Item(kavelNumber);
  return edit && edit->SendMessage(EM_GETMODIFY, 0, 0) != 0;
}

void CSettingsPage::ClearModified(UINT kavelNumber) const {
  if (CWnd* edit = Item(kavelNumber)) edit->SendMessage(EM_SETMODIFY, 0, 0);
}

BOOL CSettingsPage::HelpTopic(const char* topic) { return ShowHelpTopicOf(topic); }

LRESULT CSettingsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPageReload) {
    PreTranslateArrived(*this, message, wParam, lParam);
    return 0;
  }
  if (message == WM_HELP && OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam))) return TRUE;
  const LRESULT result = COptionPage::WindowProc(message, wParam, lParam);
  if (message == WM_DESTROY) OnWindowDestroyed();
  return result;
}

}  // namespace settings
