#include "projectdata.h"

#include "addin/addin.h"
#include "idekit/stringarray.h"
#include "kitbag/pathutil.h"
#include "ocgprofile.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "ui/msgbox.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/text.h"

namespace osmocfg {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& file) {
  for (const std::string& entry : list)
    if (zw::EqualNoCase(entry, file)) return true;
  return false;
}

}  // namespace

bool IsQuorAProject(IDispatch* fileView) {
  return fileView && zw::EqualNoCase(zaddin::CallTextMember(fileView, "GetActiveCPUFamily"), "QuorA");
}

CZBPProfile::CZBPProfile(const ProjectPartners& partners, const std::string& project)
    : partners_(partners), project_(project) {
  if (project_.empty()) {
    CComVariant answer;
    if (partners_.project &&
        SUCCEEDED(zo::Invoke(partners_.project, "ProjectData", DISPATCH_PROPERTYGET,
                             {CComVariant(LONG(0)), CComVariant(""), CComVariant("")}, &answer)) &&
        answer.vt == VT_BSTR && answer.bstrVal)
      project_ = zo::AnsiFromBstr(answer.bstrVal);
  }
  Data(50, std::string(), projectFile_);
}

bool CZBPProfile::Data(LONG code, const std::string& argument, std::string& text) const {
  text.clear();
  if (!partners_.project) return false;
  CComVariant answer;
  const HRESULT hr =
      zo::Invoke(partners_.project, "ProjectData", DISPATCH_PROPERTYGET,
                 {CComVariant(code), CComVariant(project_.c_str()), CComVariant(argument.c_str())}, &answer);
  if (FAILED(hr) || answer.vt != VT_BSTR || !answer.bstrVal) return false;
  text = zo::AnsiFromBstr(answer.bstrVal);
  return true;
}

std::string CZBPProfile::ProfilePath() const {
  return projectFile_.empty() ? std::string() : COsmoCfgProfile::ProfilePathFor(projectFile_);
}

bool CZBPProfile::IsQuorA() const { return IsQuorAProject(partners_.fileView); }

std::string CZBPProfile::GetProjectFolder() const {
  const size_t slash = projectFile_.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : projectFile_.substr(0, slash + 1);
}

bool CZBPProfile::GetProjectFiles(std::vector<std::string>& list) const {
  list.clear();
  std::string text;
  if (!Data(12, std::string(), text)) return false;
  list = Split(text, ';');
  return true;
}

bool CZBPProfile::GetConfigFiles(std::vector<std::string>& list) const {
  std::vector<std::string> all;
  list.clear();
  if (!GetProjectFiles(all)) return false;
  for (const std::string& file : all)
    if (zw::EqualNoCase(kbg::ExtensionOf(file), "cfg")) list.push_back(file);
  return true;
}

bool CZBPProfile::GetRelatedFiles(const std::string& file, std::vector<std::string>& list) const {
  std::string text;
  const bool ok = Data(10, file, text);
  list = Split(text, ';');
  return ok;
}

std::vector<std::string> CZBPProfile::GetInputFiles() const {
  std::vector<std::string> configs, inputs;
  GetConfigFiles(configs);
  for (const std::string& file : configs) {
    inputs.push_back(file);
    std::vector<std::string> related;
    GetRelatedFiles(file, related);
    inputs.insert(inputs.end(), related.begin(), related.end());
  }
  return inputs;
}

bool CZBPProfile::GetMacros() {
  names_.clear();
  values_.clear();
  if (!partners_.project) return false;
  idekit::StringArrayArg names, values;
  const HRESULT hr = zo::Invoke(partners_.project, "CreateCustomBuildMacroFile", DISPATCH_METHOD,
                                {CComVariant(project_.c_str()), CComVariant(), names.arg, values.arg});
  names_ = names.Items();
  values_ = values.Items();
  return hr == S_OK;
}

bool CZBPProfile::LookupMacro(const std::string& name, std::string& value) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (zw::EqualNoCase(names_[i], name)) {
      value = i < values_.size() ? values_[i] : std::string();
      return true;
    }
  return false;
}

bool CZBPProfile::AddFile(const std::string& file) const {
  return partners_.fileView &&
         zo::Invoke(partners_.fileView, "AddFile", DISPATCH_METHOD,
                    {CComVariant(project_.c_str()), CComVariant(""), CComVariant(file.c_str())}) == S_OK;
}

bool CZBPProfile::RemoveFile(const std::string& file) const {
  return partners_.fileView && zo::Invoke(partners_.fileView, "RemoveFile", DISPATCH_METHOD,
                                          {CComVariant(project_.c_str()), CComVariant(file.c_str())}) == S_OK;
}

std::string CZBPProfile::LastErrorText() const {
  CComVariant answer;
  if (!partners_.fileView ||
      FAILED(zo::Invoke(partners_.fileView, "LastErrorMessage", DISPATCH_PROPERTYGET, {}, &answer)) ||
      answer.vt != VT_BSTR || !answer.bstrVal)
    return std::string();
  return zo::AnsiFromBstr(answer.bstrVal);
}

bool SyncProjectFiles(const CZBPProfile& project, const std::vector<std::string>& oldFiles,
                      const std::vector<std::string>& newFiles) {
  for (const std::string& file : oldFiles)
    if (!Contains(newFiles, file)) project.RemoveFile(file);
  std::vector<std::string> inProject;
  project.GetProjectFiles(inProject);
  for (const std::string& entry : newFiles) {
    if (GetFileAttributesA(entry.c_str()) == INVALID_FILE_ATTRIBUTES) {
      HANDLE file = CreateFileA(entry.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, HANDLE());
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    const std::string path = NormalisePath(entry);
    if (Contains(inProject, path)) continue;
    if (!project.AddFile(path)) {
      const std::string text = path + "\n" + project.LastErrorText();
      MessageBoxA(zui::QuestionOwner(), text.c_str(), zaddin::LoadAddinString(7946).c_str(), MB_ICONQUESTION);
      return false;
    }
    inProject.push_back(path);
  }
  return true;
}

}  // namespace osmocfg
