#include "filetemplate.h"

#include <cstdio>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "win/kobject.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/text.h"

namespace filewizard {

namespace {

// TextWizard's messages.
constexpr UINT kTextExists = 7117;
constexpr UINT kTextTooLong = 7118;
constexpr UINT kTextCaption = 7119;
constexpr UINT kTextNotInProject = 7122;
constexpr UINT kTextNoProject = 7127;
constexpr UINT kTextAddFailed = 7128;
constexpr UINT kTextCFamily = 7131;
// OsmoCfgWizard's.
constexpr UINT kOsmoExists = 8002;
constexpr UINT kOsmoTooLong = 8003;
constexpr UINT kOsmoCaption = 8004;
constexpr UINT kOsmoNotInProject = 8005;
constexpr UINT kOsmoNoProject = 8006;
constexpr UINT kOsmoAddFailed = 8007;

constexpr LONG kNoProjectOpen = 0x1110;
constexpr LONG kFileNotInProject = 0x1121;
// The file view's code for a folder the project does not have.
constexpr LONG kFolderNotFound = 0x1112;

const FileKind kTextKinds[] = {
    {7101, 7102, 7109}, {7102, 7105, 7110}, {7103, 7106, 7113}, {7104, 7100, 7111}, {7105, 7101, 7112},
    {7106, 7107, 7114}, {7107, 7104, 7115}, {7108, 7103, 7116}, {7120, 7108, 7121},
};

std::string Formatted(const std::string& format, const std::string& argument) {
  std::vector<char> text(format.size() + argument.size() + 16, '\0');
  std::snprintf(text.data(), text.size(), format.c_str(), argument.c_str());
  return text.data();
}

}  // namespace

std::vector<FileKind> TextKinds(const std::vector<std::string>& families) {
  std::vector<FileKind> kinds;
  const bool dkavelOnly = wizardkit::IsDKavelSA1Only(families);
  for (const FileKind& kind : kTextKinds) {
    if (dkavelOnly && (kind.name == 7101 || kind.name == 7103 || kind.name == 7105)) continue;
    kinds.push_back(kind);
  }
  return kinds;
}

std::vector<FileKind> OsmoCfgKinds() { return {{8000, 8000, 8001}}; }

void MakeFolderLevels(const std::string& folder) {
  size_t from = 0;
  if (folder.size() > 2 && folder.compare(0, 2, "\\\\") == 0) {
    // Past the server and its share.
    from = folder.find('\\', 2);
    from = from == std::string::npos ? folder.size() : folder.find('\\', from + 1);
    if (from == std::string::npos) return;
  }
  for (size_t at = folder.find('\\', from + 1); at != std::string::npos; at = folder.find('\\', at + 1)) {
    const std::string level = folder.substr(0, at);
    if (level.size() <= 2 || wizardkit::FileExists(level)) continue;
    if (!CreateDirectoryA(level.c_str(), nullptr)) return;
  }
}

namespace {
Flavor g_flavor = Flavor::Text;
}  // namespace

void ConfigureLibrary(Flavor flavor) { g_flavor = flavor; }

CFileTemplate::CFileTemplate() = default;
CFileTemplate::~CFileTemplate() = default;

HRESULT CFileTemplate::FinalConstruct() {
  flavor_ = g_flavor;
  if (flavor_ == Flavor::Text) {
    const std::vector<std::string> families = wizardkit::FamilyList(wizardkit::TemplateFolder());
    dkavelSA1Only_ = wizardkit::IsDKavelSA1Only(families);
    kinds_ = TextKinds(families);
  } else {
    kinds_ = OsmoCfgKinds();
  }
  return S_OK;
}

HRESULT CFileTemplate::get_TypeKindCnt(LONG* value) {
  if (!value) return E_POINTER;
  *value = static_cast<LONG>(kinds_.size());
  return S_OK;
}

HRESULT CFileTemplate::put_Application(IUnknown* value) {
  workspace_.Reset();
  faultHelp_.Reset();
  if (!host_.Attach(value)) return S_OK;
  workspace_ = host_.Object("Zelt.Workspace");
  if (flavor_ == Flavor::Text) faultHelp_ = host_.Object("FaultHelp.Service");
  return S_OK;
}

HRESULT CFileTemplate::put_CheckAddToProject(VARIANT_BOOL value) {
  checkAddToProject_ = value != VARIANT_FALSE;
  return S_OK;
}

HRESULT CFileTemplate::GetTypeKind(BSTR* name, LONG* bitmapId, LONG kind) {
  if (kind < 0 || kind >= static_cast<LONG>(kinds_.size())) return E_INVALIDARG;
  const FileKind& k = kinds_[static_cast<size_t>(kind)];
  if (name) {
    SysFreeString(*name);
    *name = zo::BstrFromAnsi(wizardkit::LoadWizardString(k.name).c_str());
  }
  if (bitmapId) *bitmapId = k.bitmap;
  return S_OK;
}

HRESULT CFileTemplate::CreateFile(LONG kind, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  if (kind < 0 || kind >= static_cast<LONG>(kinds_.size())) return E_INVALIDARG;
  *result = Create(kinds_[static_cast<size_t>(kind)]) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

void CFileTemplate::Message(UINT text, const std::string& argument, UINT style) const {
  const UINT caption = flavor_ == Flavor::Text ? kTextCaption : kOsmoCaption;
  const std::string body = Formatted(wizardkit::LoadWizardString(text), argument);
  MessageBoxA(zui::QuestionOwner(), body.c_str(), wizardkit::LoadWizardString(caption).c_str(), style);
}

void CFileTemplate::AddFailed(const std::string& path, LONG code) const {
  const bool text = flavor_ == Flavor::Text;
  std::string body;
  if ((code & 0xFFFF) == kNoProjectOpen)
    body = wizardkit::LoadWizardString(text ? kTextNoProject : kOsmoNoProject);
  else if ((code & 0xFFFF) == kFileNotInProject)
    body = path + "\n" + wizardkit::LoadWizardString(text ? kTextNotInProject : kOsmoNotInProject);
  else
    body = wizardkit::LoadWizardString(text ? kTextAddFailed : kOsmoAddFailed);
  if (!text) {
    MessageBoxA(zui::QuestionOwner(), body.c_str(), wizardkit::LoadWizardString(kOsmoCaption).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!faultHelp_) {
    MessageBoxA(zui::QuestionOwner(), body.c_str(), wizardkit::LoadWizardString(kTextCaption).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  LONG answer = 0;
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_I4 | VT_BYREF;
  out.plVal = &answer;
  wizardkit::CallMember(faultHelp_.Get(), "ShowMessageBox",
                        {CComVariant(wizardkit::LoadWizardString(kTextCaption).c_str()), CComVariant(body.c_str()),
                         CComVariant(static_cast<LONG>(0)), CComVariant(static_cast<LONG>(MB_ICONEXCLAMATION)),
                         CComVariant(static_cast<LONG>(kTextNotInProject)), out});
}

bool CFileTemplate::Create(const FileKind& kind) {
  const bool text = flavor_ == Flavor::Text;
  const std::string name = wizardkit::Trim(name_);
  std::string folder = wizardkit::NormaliseFolder(folder_);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  std::string path, extension;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    path = folder + name;
    extension = name.substr(dot + 1);
  } else {
    extension = wizardkit::LoadWizardString(kind.extension);
    path = folder + name + "." + extension;
  }
  if (wizardkit::FileExists(path)) {
    Message(text ? kTextExists : kOsmoExists, path, MB_OK | MB_ICONQUESTION);
    return false;
  }
  if (text && !addToProject_.empty() && !dkavelSA1Only_) {
    std::string family;
    if (zc::ComPtr<IDispatch> service = host_.Object("ProjHub.Service"))
      family =
          wizardkit::GetText(service.Get(), "ProjectData",
                             {CComVariant(static_cast<LONG>(16)), CComVariant(addToProject_.c_str()), CComVariant("")});
    if (zw::EqualNoCase(family, "DKavelSA1") &&
        (zw::EqualNoCase(extension, "c") || zw::EqualNoCase(extension, "app") || zw::EqualNoCase(extension, "h"))) {
      Message(kTextCFamily, path, MB_OK | MB_ICONQUESTION);
      return false;
    }
  }
  // The length is checked before anything is made.
  if (path.size() >= MAX_PATH) {
    Message(text ? kTextTooLong : kOsmoTooLong, path, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!folder.empty() && !wizardkit::FileExists(folder)) MakeFolderLevels(folder);
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, HANDLE());
  if (file == INVALID_HANDLE_VALUE) {
    Message(text ? kTextTooLong : kOsmoTooLong, path, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  CloseHandle(file);

  if (checkAddToProject_) {
    zc::ComPtr<IDispatch> fileView = host_.Object("TreeDesk.Service");
    if (!fileView) return false;
    LONG selectedKind = -1;
    BSTR selected = nullptr;
    VARIANT outKind, outText;
    VariantInit(&outKind);
    VariantInit(&outText);
    outKind.vt = VT_I4 | VT_BYREF;
    outKind.plVal = &selectedKind;
    outText.vt = VT_BSTR | VT_BYREF;
    outText.pbstrVal = &selected;
    if (FAILED(wizardkit::CallMember(fileView.Get(), "GetSelectedItem", {outKind, outText}))) selectedKind = -1;
    std::string target = selectedKind == 1 ? zo::AnsiFromBstr(selected) : std::string();
    SysFreeString(selected);
    // The file view knows its projects by their full names ("prog.abs"),
    // the New dialog may give the name alone.
    std::string project = addToProject_;
    {
      BSTR found = nullptr;
      VARIANT outFound;
      VariantInit(&outFound);
      outFound.vt = VT_BSTR | VT_BYREF;
      outFound.pbstrVal = &found;
      if (wizardkit::CallMember(fileView.Get(), "FindProject", {CComVariant(project.c_str()), outFound}) == S_OK &&
          found && *found)
        project = zo::AnsiFromBstr(found);
      SysFreeString(found);
    }
    if (!text && selectedKind != 1) target = kOsmoCfgFolder;
    const auto addFile = [&] {
      return wizardkit::CallMember(
          fileView.Get(), "AddFile",
          {CComVariant(project.c_str()), CComVariant(target.c_str()), CComVariant(path.c_str())});
    };
    const auto lastError = [&] {
      LONG code = 0;
      CComVariant answer;
      if (SUCCEEDED(zo::Invoke(fileView.Get(), "LastErrorCode", DISPATCH_PROPERTYGET, {}, &answer)) &&
          SUCCEEDED(VariantChangeType(&answer, &answer, 0, VT_I4)))
        code = answer.lVal;
      return code;
    };
    HRESULT added = addFile();
    // The configuration files' folder is made only when the project lacks
    // it: the file view renames a new folder whose name is taken, so making
    // it every time would add a folder each time.
    if (added != S_OK && !text && target == kOsmoCfgFolder && (lastError() & 0xFFFF) == kFolderNotFound) {
      wizardkit::CallMember(
          fileView.Get(), "AddFolder",
          {CComVariant(project.c_str()), CComVariant(""), CComVariant(kOsmoCfgFolder), CComVariant("cfg")});
      added = addFile();
    }
    if (added != S_OK) {
      DeleteFileA(path.c_str());
      AddFailed(path, lastError());
      return false;
    }
  }
  host_.OpenFile(path, 1);
  return true;
}

}  // namespace filewizard
