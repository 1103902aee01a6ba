// BlankProjWizard: the Project page's one kind, an empty builder project
// for one of the installed CPU families, made by the project service from
// the family's template and put into a new or the current workspace.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/server.h"
#include "wizardkit/templates.h"
#include "wizardkit/wizardkit.h"

namespace blankprojwizard {

// Resource numbers.
inline constexpr UINT kKindName = 7048;
inline constexpr LONG kKindBitmap = 7003;
inline constexpr UINT kProjectExists = 7049;
inline constexpr UINT kNameInWorkspace = 7050;
inline constexpr UINT kNameBlanks = 7051;
inline constexpr UINT kFolderHasProject = 7057;
inline constexpr UINT kCaption = 7058;

// What the wizard chose, or that it was cancelled.
struct WizardChoice {
  bool finished = false;
  std::string family;   // the family folder's name
  std::string variant;  // the group or ROM size text, or ""
  std::string openReadme = "1";
};

// The host objects a kind creates through.
struct HostObjects {
  wizardkit::HostLink* host = nullptr;
  IDispatch* workspace = nullptr;
  IDispatch* fileView = nullptr;
};

// One kind of the Project page.
class CTemplateData {
 public:
  virtual ~CTemplateData() = default;
  virtual void GetTypeKind(std::string& name, LONG& bitmapId) const = 0;
  virtual bool Create(const HostObjects& host) = 0;
  int MessageBox(const std::string& text, UINT style) const;
  int MessageBox(UINT textId, UINT style) const;

  std::string name, folder, dependProject;
  bool newWorkspace = false;
  LONG createType = -1;
  std::vector<std::string> workspaceProjects;
};

// Runs the two-page wizard over the template folder; the files the
// finish page lists are given.  Tests replace it.
using WizardRunner = WizardChoice (*)(const std::string& templateFolder, const std::vector<std::string>& files);
WizardChoice RunSelectCpuWizard(const std::string& templateFolder, const std::vector<std::string>& files);
void SetWizardRunner(WizardRunner runner);

class CTemplateDataBrankProject : public CTemplateData {
 public:
  void GetTypeKind(std::string& name, LONG& bitmapId) const override;
  bool Create(const HostObjects& host) override;
};

class CProjectTemplate : public zc::ComClass<CProjectTemplate, wizardkit::ProjectChoices> {
 public:
  HRESULT get_TypeKindCnt(LONG* value) override;
  HRESULT put_Application(IUnknown* value) override;
  HRESULT CreateFile(LONG kind, VARIANT_BOOL* result) override;
  HRESULT GetTypeKind(BSTR* name, LONG* bitmapId, LONG kind) override;

  bool NewWorkspace() const { return newWorkspace_; }

 protected:
  CProjectTemplate();
  ~CProjectTemplate();
  // A kind enables every field but Add to project; Create workspace is
  // answered for any kind and is off when the file view's own command
  // opened the dialog.
  HRESULT Enabled(LONG kind, wizardkit::ProjectField field, bool& enabled) override;

 private:
  bool ValidKind(LONG kind) const { return kind >= 0 && kind < static_cast<LONG>(kinds_.size()); }

  std::vector<std::unique_ptr<CTemplateData>> kinds_;
  wizardkit::HostLink host_;
  zc::ComPtr<IDispatch> workspace_, faultHelp_, fileView_, spacePane_;
};

// A help topic through the message-help service the template object was
// given.
void ShowWizardHelp(const char* topic);

// The variant text for a family index and a combo box selection.
std::string VariantFor(int familyIndex, int selection);
// "Vorn" 0, "Quor" 1, "QuorA" 2, "KavelC" 3, "KavelC1" 4, "DKavelSA1" 5
// (with case), else -1.
int FamilyIndex(const std::string& folder);

extern const zc::ServerInfo kBlankProjWizardServer;

}  // namespace blankprojwizard
