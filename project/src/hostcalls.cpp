#include "hostcalls.h"

#include <functional>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "zelt/workspace.h"

namespace projhub {

namespace {

BOOL Answer(zelt::IWorkspace* host, const std::function<HRESULT(SHORT*)>& call) {
  if (!host) return FALSE;
  SHORT result = 0;
  if (FAILED(call(&result))) return FALSE;
  return result != 0 ? TRUE : FALSE;
}

// The text a host call gives back; empty without a host or when it fails.
std::string HostText(zelt::IWorkspace* host, const std::function<HRESULT(BSTR*)>& call) {
  if (!host) return std::string();
  CComBSTR text;
  if (FAILED(call(&text))) return std::string();
  return zo::AnsiFromBstr(text);
}

// A string the host reads from one of its files; empty when it fails.
using StringRead = HRESULT (zelt::IWorkspace::*)(BSTR, BSTR, BSTR, BSTR*, LONG, BSTR, SHORT*);
std::string HostString(zelt::IWorkspace* host, StringRead read, const std::string& section, const std::string& key,
                       LONG size, const std::string& file) {
  CComBSTR s(section), k(key), d(""), f(file);
  SHORT result = 0;
  return HostText(host, [&](BSTR* value) { return (host->*read)(s, k, d, value, size, f, &result); });
}

}  // namespace

BOOL HostCreateWorkspaceFile(zelt::IWorkspace* host, const std::string& path) {
  CComBSTR p(path);
  return Answer(host, [&](SHORT* r) { return host->CreateWorkspaceFile(p, r); });
}

BOOL HostOpenWorkspace(zelt::IWorkspace* host, const std::string& path) {
  CComBSTR p(path);
  return Answer(host, [&](SHORT* r) { return host->OpenWorkspace(p, r); });
}

BOOL HostAddProject(zelt::IWorkspace* host, const std::string& workspace, const std::string& project) {
  CComBSTR w(workspace), p(project);
  return Answer(host, [&](SHORT* r) { return host->AddProject(w, p, r); });
}

BOOL HostRemoveProject(zelt::IWorkspace* host, const std::string& workspace, const std::string& project) {
  CComBSTR w(workspace), p(project);
  return Answer(host, [&](SHORT* r) { return host->RemoveProject(w, p, r); });
}

BOOL HostOpenProject(zelt::IWorkspace* host, const std::string& project) {
  CComBSTR p(project);
  return Answer(host, [&](SHORT* r) { return host->OpenProject(p, r); });
}

BOOL HostAddProfile(zelt::IWorkspace* host, const std::string& project, const std::string& profile) {
  CComBSTR p(project), f(profile);
  return Answer(host, [&](SHORT* r) { return host->AddProfile(p, f, 0, r); });
}

BOOL HostSaveWorkspace(zelt::IWorkspace* host, const std::string& path) {
  CComBSTR p(path);
  return Answer(host, [&](SHORT* r) { return host->SaveWorkspace(p, r); });
}

BOOL HostWriteWorkspaceString(zelt::IWorkspace* host, const std::string& section, const std::string& key,
                              const std::string& value) {
  CComBSTR s(section), k(key), v(value), f("");
  return Answer(host, [&](SHORT* r) { return host->WriteWorkspaceString(s, k, v, f, r); });
}

BOOL HostRenameProject(zelt::IWorkspace* host, const std::string& oldProject, const std::string& newProject) {
  CComBSTR o(oldProject), n(newProject);
  return Answer(host, [&](SHORT* r) { return host->RenameProject(o, n, r); });
}

std::string HostWorkspaceName(zelt::IWorkspace* host) {
  return HostText(host, [&](BSTR* name) { return host->get_WorkspaceName(name); });
}

std::string HostCurrentProjectName(zelt::IWorkspace* host) {
  return HostText(host, [&](BSTR* name) { return host->get_CurrentProjectName(name); });
}

std::vector<std::string> HostProjectNames(zelt::IWorkspace* host) {
  std::vector<std::string> names;
  if (!host) return names;
  VARIANT array;
  VariantInit(&array);
  LONG count = 0;
  if (SUCCEEDED(host->GetProjectNames(&array, &count)) && (array.vt & VT_ARRAY) && array.parray) {
    SAFEARRAY* sa = (array.vt & VT_BYREF) ? *array.pparray : array.parray;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(sa, 1, &lower);
    SafeArrayGetUBound(sa, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      BSTR item = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(sa, &i, &item)) && item) {
        names.push_back(zo::AnsiFromBstr(item));
        SysFreeString(item);
      }
    }
  }
  VariantClear(&array);
  return names;
}

std::string HostGetWorkspaceString(zelt::IWorkspace* host, const std::string& section, const std::string& key,
                                   LONG size, const std::string& file) {
  return HostString(host, &zelt::IWorkspace::GetWorkspaceString, section, key, size, file);
}

BOOL HostWriteWorkspaceStringTo(zelt::IWorkspace* host, const std::string& section, const std::string& key,
                                const std::string& value, const std::string& file) {
  CComBSTR s(section), k(key), v(value), f(file);
  return Answer(host, [&](SHORT* r) { return host->WriteWorkspaceString(s, k, v, f, r); });
}

std::string HostGetProjectString(zelt::IWorkspace* host, const std::string& section, const std::string& key, LONG size,
                                 const std::string& file) {
  return HostString(host, &zelt::IWorkspace::GetProjectString, section, key, size, file);
}

BOOL HostWriteProjectString(zelt::IWorkspace* host, const std::string& section, const std::string& key,
                            const std::string& value, const std::string& file) {
  CComBSTR s(section), k(key), v(value), f(file);
  return Answer(host, [&](SHORT* r) { return host->WriteProjectString(s, k, v, f, r); });
}

}  // namespace projhub
