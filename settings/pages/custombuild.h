// The custom-build page: description, commands, outputs and dependencies
// of a file, folder or project built by its own commands; its dependency
// dialog and the file line editor that browses for files.
#pragma once

#include <mfc/dialog.h>
#include <toolkit/menubutton.h>

#include <vector>

#include "pagebase.h"
#include "steppage.h"

namespace settings {

// The line editor of the dependency dialog: a browse button beside the
// line being edited asks a file dialog.
class CListBoxFileEditor : public CListBoxEditor {
 public:
  BOOL Initialize(CWnd* pDlg, UINT nID, DWORD dwStyle = LBE_DEFAULT) override;
  using CListBoxEditor::Initialize;
  void OnBrowse() override;

  CString m_title;
  CString m_filter;
  CString m_fileName;
  CString m_defaultExtension;
};

class CZeltPrjSetDlg;

// The dependency dialog of the custom-build page.
class CpCustomBuildIzon : public CDialog {
 public:
  CpCustomBuildIzon();
  ~CpCustomBuildIzon() override;
  // The settings dialog it runs over.
  void SetSettingsDialog(CZeltPrjSetDlg* dialog) { m_settings = dialog; }
  INT_PTR DoModal() override;

  BOOL OnInitDialog() override;
  void LoadDependencies(int kind);
  BOOL FillList(const std::vector<CString>& lines);
  BOOL ReadList(std::vector<CString>& lines);
  BOOL SaveDependencies();
  CListBoxFileEditor* GetEditor() const { return m_editor; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void FindNode();
  void CloseEditor();

  CZeltPrjSetDlg* m_settings = nullptr;
  CString m_configuration;
  COneProject* m_project = nullptr;
  COneFolder* m_folder = nullptr;
  COneSource* m_file = nullptr;
  CListBoxFileEditor* m_editor = nullptr;
};

class CpCustomBuild : public CSettingsPage {
 public:
  enum LastEdit { kNone, kDescription, kCommands, kOutputs };

  CpCustomBuild();
  ~CpCustomBuild() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnHelpInfo(HELPINFO* info) override;

  void LoadPage();
  BOOL GetCommonCustomBuild(CString& description, int& commandCount, int& outputCount, std::vector<CString>& commands,
                            std::vector<CString>& outputs);
  void SaveEdit(CWnd* edit, BOOL onlyIfModified, BOOL overwriteAll);
  static int SplitLines(const CString& text, std::vector<CString>& lines);
  static CString JoinLines(const std::vector<CString>& lines);
  // 0 valid, 1 commands without outputs (shown), 2 neither.
  int Validate();
  void UpdateClearButton();
  void OnClearAll();
  void OnDependencies();
  void InsertMacro(const CString& text);
  CString GetNodeCaption() const;

  CWnd* DescriptionEdit() const;
  CWnd* CommandsEdit() const;
  CWnd* OutputsEdit() const;
  CUiMenuButton* MenuButton(int index) const { return m_buttons[index]; }
  CpCustomBuildIzon& Dependencies() { return m_dependencies; }
  LastEdit GetLastEdit() const { return m_lastEdit; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnWindowDestroyed() override;

 private:
  void FindNode();
  void OnDestroyWindow();
  CValueNode* Node() const;

  CString m_configuration;
  CString m_reloadConfiguration;
  COneProject* m_project = nullptr;
  COneFolder* m_folder = nullptr;
  COneSource* m_file = nullptr;
  LastEdit m_lastEdit = kNone;
  HMENU m_menu{};
  CUiMenuButton* m_buttons[2] = {nullptr, nullptr};
  CpCustomBuildIzon m_dependencies;
};

// The macro text of a macro command id; null for other ids.
const char* CustomBuildMacro(UINT command);

}  // namespace settings
