#include "projecttemplate.h"

#include <cstdio>

#include "addin/addin.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/text.h"

namespace blankprojwizard {

namespace {

constexpr LONG kNotifyProjectAdded = 0x3202;
constexpr LONG kNotifyProjectLinkAdded = 0x3203;
constexpr LONG kNotifyProjectRenamed = 0x3204;

constexpr CLSID CLSID_ProjectTemplate = zc::MakeGuid("{00534375-F35E-46AE-B18B-F2CF9EACF177}");
constexpr CLSID CLSID_Version = zc::MakeGuid("{BADBB55E-67E2-4D56-9456-FEFF0BA7316B}");
constexpr IID LIBID_BlankProjWizard = zc::MakeGuid("{6500757F-5B75-423B-ACD7-C8A3D8B52214}");

WizardRunner g_runner = &RunSelectCpuWizard;
// The message-help service of the live template object, for the wizard's
// help (the wizard's pages have no object of their own to ask).
IDispatch* g_faultHelp = nullptr;

// The build profile's extension as the project service writes it.
constexpr char kProfileExtension[] = ".ZBP";

bool AnyProfileIn(const std::string& folder) {
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((folder + "*" + kProfileExtension).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// The workspace's project names, split at ";".
std::vector<std::string> ProjectNames(IDispatch* service) {
  std::vector<std::string> names;
  const std::string list =
      wizardkit::GetText(service, "ProjectData", {CComVariant(static_cast<LONG>(2)), CComVariant(""), CComVariant("")});
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace

void ShowWizardHelp(const char* topic) {
  if (g_faultHelp) wizardkit::CallMember(g_faultHelp, "ShowHelpTopic", {CComVariant(topic)});
}

void SetWizardRunner(WizardRunner runner) { g_runner = runner ? runner : &RunSelectCpuWizard; }

int FamilyIndex(const std::string& folder) {
  static const char* const kFamilies[] = {"Vorn", "Quor", "QuorA", "KavelC", "KavelC1", "DKavelSA1"};
  for (int i = 0; i < 6; ++i)
    if (folder == kFamilies[i]) return i;
  return -1;
}

std::string VariantFor(int familyIndex, int selection) {
  static const char* const kGroups[] = {"Vorn", "VornL", "VornH", "VornH1"};
  static const char* const kRomSizes[] = {"64k", "96k", "128k"};
  if (familyIndex == 0 && selection >= 1 && selection <= 4) return kGroups[selection - 1];
  if (familyIndex == 4 && selection >= 1 && selection <= 3) return kRomSizes[selection - 1];
  return std::string();
}

// ---- a kind

int CTemplateData::MessageBox(const std::string& text, UINT style) const {
  return MessageBoxA(zui::QuestionOwner(), text.c_str(), wizardkit::LoadWizardString(kCaption).c_str(), style);
}

int CTemplateData::MessageBox(UINT textId, UINT style) const {
  return MessageBox(wizardkit::LoadWizardString(textId), style);
}

void CTemplateDataBrankProject::GetTypeKind(std::string& kindName, LONG& bitmapId) const {
  kindName = wizardkit::LoadWizardString(kKindName);
  bitmapId = kKindBitmap;
}

bool CTemplateDataBrankProject::Create(const HostObjects& objects) {
  const UINT style = MB_OK | MB_ICONEXCLAMATION;
  const std::string trimmed = wizardkit::Trim(name);
  if (trimmed.size() != name.size()) {
    MessageBox(kNameBlanks, style);
    return false;
  }
  std::string where = wizardkit::NormaliseFolder(folder);
  if (!where.empty() && where.back() != '\\') where += '\\';
  if (wizardkit::FileExists(where + name + kProfileExtension)) {
    MessageBox(kProjectExists, style);
    return false;
  }
  if (AnyProfileIn(where)) {
    MessageBox(kFolderHasProject, style);
    return false;
  }
  std::vector<std::string> files = {where + name + kProfileExtension, where + name + ".zpr"};
  if (newWorkspace) files.push_back(where + name + ".zws");
  zc::ComPtr<IDispatch> service = objects.host ? objects.host->Object("ProjHub.Service") : zc::ComPtr<IDispatch>();
  if (!service) return false;
  if (!newWorkspace) {
    workspaceProjects = ProjectNames(service.Get());
    for (std::string project : workspaceProjects) {
      const size_t dot = project.rfind('.');
      if (dot != std::string::npos) project.erase(dot);
      if (zw::EqualNoCase(project, name)) {
        MessageBox(kNameInWorkspace, style);
        return false;
      }
    }
  }
  const WizardChoice choice = g_runner(wizardkit::TemplateFolder(), files);
  if (!choice.finished) return true;  // the New dialog closes, nothing is made

  const std::string base = where + name;
  IDispatch* workspace = objects.workspace;
  if (newWorkspace && !wizardkit::CallBool(workspace, "CreateWorkspaceFile", {CComVariant(base.c_str())})) return false;
  CComVariant values[6] = {
      CComVariant(where.c_str()),          CComVariant(name.c_str()), CComVariant(choice.family.c_str()),
      CComVariant(choice.variant.c_str()), CComVariant(""),           CComVariant("")};
  VARIANT refs[6];
  for (int i = 0; i < 6; ++i) {
    VariantInit(&refs[i]);
    refs[i].vt = VT_VARIANT | VT_BYREF;
    refs[i].pvarVal = &values[i];
  }
  const HRESULT made = wizardkit::CallMember(service.Get(), "CreateBlankProject",
                                             {refs[0], refs[1], refs[2], refs[3], refs[4], refs[5]});
  if (made == S_FALSE || FAILED(made)) return false;
  const int kept = std::atoi(wizardkit::TextOf(values[4]).c_str());

  if (newWorkspace) {
    if (!wizardkit::CallBool(workspace, "AddProject", {CComVariant(base.c_str()), CComVariant(base.c_str())}) ||
        !wizardkit::CallBool(
            workspace, "AddProfile",
            {CComVariant(base.c_str()), CComVariant((base + kProfileExtension).c_str()), CComVariant(false)}) ||
        !wizardkit::CallBool(workspace, "OpenWorkspace", {CComVariant(base.c_str())}))
      return false;
  } else {
    objects.host->CallNotify(kNotifyProjectAdded, base + kProfileExtension, "");
    if (createType == 1) objects.host->CallNotify(kNotifyProjectLinkAdded, dependProject, name);
    objects.host->CallNotify(kNotifyProjectRenamed, "", "");
  }
  // The template's files by the names they were made with.
  const std::vector<std::string> templateFiles =
      wizardkit::BlankProjectFiles(wizardkit::TemplateFolder(), choice.family);
  std::string readme = "readme.txt";
  for (const std::string& file : templateFiles)
    if (zw::EqualNoCase(file, readme)) readme = file;
  if (kept == 1 && objects.fileView)
    wizardkit::CallMember(objects.fileView, "RemoveFile",
                          {CComVariant((name + ".abs").c_str()), CComVariant((where + readme).c_str())});
  const std::string workspaceName = wizardkit::GetText(workspace, "WorkspaceName");
  if (!wizardkit::CallBool(workspace, "SaveWorkspace", {CComVariant(workspaceName.c_str())})) return false;
  // The project's C sources open for work; the read-me, when asked for,
  // on top of them.
  for (const std::string& file : templateFiles)
    if (file.size() > 2 && zw::EqualNoCase(file.substr(file.size() - 2), ".c") && wizardkit::FileExists(where + file))
      objects.host->OpenFile(where + file, 1);
  // A family template without a read-me file has nothing to show.
  if (choice.openReadme == "1" && kept == 0 && wizardkit::FileExists(where + readme))
    objects.host->OpenFile(where + readme, 1);
  return true;
}

// ---- the template object

CProjectTemplate::CProjectTemplate() { kinds_.push_back(std::make_unique<CTemplateDataBrankProject>()); }

CProjectTemplate::~CProjectTemplate() {
  if (g_faultHelp == faultHelp_.Get()) g_faultHelp = nullptr;
}

HRESULT CProjectTemplate::get_TypeKindCnt(LONG* value) {
  if (!value) return E_POINTER;
  *value = static_cast<LONG>(kinds_.size());
  return S_OK;
}

HRESULT CProjectTemplate::put_Application(IUnknown* value) {
  if (g_faultHelp == faultHelp_.Get()) g_faultHelp = nullptr;
  workspace_.Reset();
  faultHelp_.Reset();
  fileView_.Reset();
  spacePane_.Reset();
  // Each object only when the one before it was had.
  if (!host_.Attach(value)) return S_OK;
  if (!(workspace_ = host_.Object("Zelt.Workspace"))) return S_OK;
  if (!(faultHelp_ = host_.Object("FaultHelp.Service"))) return S_OK;
  g_faultHelp = faultHelp_.Get();
  if (!(fileView_ = host_.Object("TreeDesk.Service"))) return S_OK;
  spacePane_ = host_.Object("SpacePane.Service");
  return S_OK;
}

HRESULT CProjectTemplate::CreateFile(LONG kind, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  if (!ValidKind(kind)) return E_INVALIDARG;
  CTemplateData& data = *kinds_[static_cast<size_t>(kind)];
  data.name = name_;
  data.folder = folder_;
  data.newWorkspace = newWorkspace_;
  data.createType = createType_;
  data.dependProject = dependProject_;
  HostObjects objects{&host_, workspace_.Get(), fileView_.Get()};
  *result = data.Create(objects) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CProjectTemplate::GetTypeKind(BSTR* name, LONG* bitmapId, LONG kind) {
  if (!ValidKind(kind)) return E_INVALIDARG;
  std::string text;
  LONG bitmap = 0;
  kinds_[static_cast<size_t>(kind)]->GetTypeKind(text, bitmap);
  if (name) {
    SysFreeString(*name);
    *name = zo::BstrFromAnsi(text.c_str());
  }
  if (bitmapId) *bitmapId = bitmap;
  return S_OK;
}

HRESULT CProjectTemplate::Enabled(LONG kind, wizardkit::ProjectField field, bool& enabled) {
  if (field == wizardkit::ProjectField::CreateWorkspace) {
    // Not when the file view's own new-project command opened the dialog.
    CComVariant open;
    const bool fromFileView =
        fileView_ && SUCCEEDED(zo::Invoke(fileView_.Get(), "NewDialogOpen", DISPATCH_PROPERTYGET, {}, &open)) &&
        SUCCEEDED(VariantChangeType(&open, &open, 0, VT_I4)) && open.lVal == 1;
    enabled = !fromFileView;
    return S_OK;
  }
  if (!ValidKind(kind)) return E_INVALIDARG;
  enabled = field != wizardkit::ProjectField::AddToProject;
  return S_OK;
}

namespace {
const zc::ClassEntry kBlankProjWizardClasses[] = {
    zc::ClassOf<CProjectTemplate>(CLSID_ProjectTemplate, "ProjectTemplate").Threading("Apartment"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Apartment"),
};
}  // namespace

const zc::ServerInfo kBlankProjWizardServer = zc::MakeServerInfo(
    "BlankProjWizard", LIBID_BlankProjWizard, kBlankProjWizardClasses, "BlankProjWizard Type Library");

}  // namespace blankprojwizard
