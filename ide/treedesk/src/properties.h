// The file properties dialog: the property sheet CPSExtend with the common,
// input, output, dependency and function pages, and CDlgProperty for a node
// without pages.
#pragma once

#include <string>
#include <vector>

#include "mfc/dialog.h"
#include "mfc/propsheet.h"
#include "ui/commctrl.h"

namespace treedesk {

class CFileView;
class CPrjSvc;

// The fields every page gets from the caller.
struct PropertyNode {
  HTREEITEM node{};
  int nodeKind = -1;
  int displayKind = -1;
  std::string path;
};

class CPPCommon : public CPropertyPage, public PropertyNode {
 public:
  static constexpr UINT kTemplate = 4415;
  static constexpr int kFirstLabel = 4434, kSecondLabel = 4435, kThirdLabel = 4436;
  static constexpr int kValue = 4431, kFilter = 4432, kTime = 4433, kFolder = 4437, kFamily = 4466;
  static constexpr int kFamilyCombo = 4402, kFamilyLabel = 4465;
  CPPCommon() : CPropertyPage(kTemplate) {}

  std::string folderName, oldFolderName, filter;
  std::string workspaceName, workspaceFolder;
  std::string cpuFamily, targetCpu, newFamily;
  std::vector<std::string> familyNames, familyDisplayNames;

  // The family chosen in the combo box (projects only): 0 when there is
  // none; 1 and `name` unchanged when the entry names no family.
  BOOL GetSelectedFamily(std::string& name);
  // The help topic of the page's display kind.
  std::string HelpTopic() const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LayOutProject();
  std::string timeText_;
};

// The input, output and dependency pages: the tool (list 4441), the files
// (list 4442) and the time text of the file selected there.
class CPPFileList : public CPropertyPage, public PropertyNode {
 public:
  // What the page lists: the file as its tool's input, the tool's output
  // files or the file's dependencies.
  enum class Role { Input, Output, Dependency };
  static constexpr int kTool = 4441, kFiles = 4442, kTime = 4433;
  CPPFileList(Role role, UINT templateId, const char* topic) : CPropertyPage(templateId), role_(role), topic_(topic) {}
  CFileView* view = nullptr;
  std::vector<std::string> Tools() const;
  std::vector<std::string> Files() const;
  std::string TimeText() const;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The page's project name and folder (up to and including its last "\").
  void ReadProject();
  // The tool answer of the file (query 200): "Custom Build", "Lang Tool" or
  // empty.
  std::string ToolAnswer();
  // The project, then the file's tool ("Lang Tool" found for `lookup`);
  // false when the file has none.
  bool ReadTool(const std::string& lookup, std::string& tool);
  // The files of file-data query `code` with the tool.
  void FillFiles(LONG code, const std::string& tool);
  void Fill(const std::string& tool, const std::vector<std::string>& files, const std::string& timeOf,
            const std::string& base);
  std::string projectName_, projectFolder_;
  const Role role_;
  const char* topic_;
  bool followsSelection_ = false;
};

class CPPFuncCommon : public CPropertyPage, public PropertyNode {
 public:
  static constexpr UINT kTemplate = 4408;
  static constexpr int kName = 4408, kType = 4409, kParameters = 4410, kSource = 4411, kTime = 4412, kLine = 4413;
  CPPFuncCommon() : CPropertyPage(kTemplate) {}
  DWORD_PTR itemData = 0;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The sheet of the pages: lays out or hides its buttons, refuses to close
// with an empty folder name, takes the chosen family of a project.
class CPSExtend : public CPropertySheet {
 public:
  static constexpr UINT kCaption = 4403;
  static constexpr UINT kEmptyFolderText = 4457;
  explicit CPSExtend(CWnd* parent = nullptr, UINT selectPage = 0);
  int showButtons = 0;
  BOOL OnInitDialog() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // False keeps the sheet open.
  bool CloseCheck();
};

// The properties dialog: runs the sheet when it has pages, else says that
// the node has none.
class CDlgProperty : public CDialog {
 public:
  static constexpr UINT kTemplate = 4407;
  static constexpr int kFrame = 4438, kPlaceholder = 4437, kNodeText = 4440, kNoNodeText = 4439;
  explicit CDlgProperty(CWnd* parent = nullptr) : CDialog(kTemplate, parent), sheet(parent) {}
  CPSExtend sheet;
  HTREEITEM node{};
  INT_PTR DoModal() override;

 protected:
  BOOL OnInitDialog() override;
};

// The front whose message-help service the pages use.
void SetPropertyFront(CPrjSvc* front);

}  // namespace treedesk
