// The bookmark store in the active project file, through the host's
// Workspace object.
#include "textdesk/bookmarks.h"

#include <string>

#include "addin/addin.h"
#include "addin/interfaces.h"
#include "dbgcall.h"
#include "internal.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "textdesk/sourcedoc.h"
#include "win/filesys.h"

namespace textdesk {
namespace {

constexpr const char* kBookmarkSection = "BookMark";
// Key lists and values are read whole; the host cuts at this size.
constexpr LONG kWholeValue = 65535;

zc::ComPtr<IDispatch> OpenProjectWorkspace() {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return nullptr;
  IDispatch* object = nullptr;
  CComBSTR name("Zelt.Workspace");
  if (FAILED(app->get_Object(name, &object)) || !object) return nullptr;
  zc::ComPtr<IDispatch> workspace;
  workspace.Attach(object);
  CComVariant open;
  if (FAILED(zo::Invoke(workspace.Get(), "OpenProjectFlag", DISPATCH_PROPERTYGET, {}, &open)) ||
      FAILED(VariantChangeType(&open, &open, 0, VT_I4)) || open.lVal == 0)
    return nullptr;
  return workspace;
}

std::string ProjectString(IDispatch* workspace, const char* key) {
  CComVariant section(kBookmarkSection), keyArg(key), none(""), file("");
  BSTR value = nullptr;
  dbgcall::Call(workspace, "GetProjectString",
                {section, keyArg, none, dbgcall::Ref(&value), dbgcall::Long(kWholeValue), file});
  std::string out = zo::AnsiFromBstr(value);
  SysFreeString(value);
  return out;
}

void WriteProject(IDispatch* workspace, const CString& name, const std::string& value) {
  CComVariant section(kBookmarkSection), key(static_cast<const char*>(name)), text(value.c_str()), file("");
  dbgcall::Call(workspace, "WriteProjectString", {section, key, text, file});
}

std::string WorkspaceFolder() {
  std::string folder = HostFolder(&zaddin::IApplication::get_WorkspacePath);
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

bool IsAbsolute(const std::string& path) {
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

}  // namespace

BOOL IsProjectOpen() { return OpenProjectWorkspace() ? TRUE : FALSE; }

void GetBookmarkNames(std::vector<CString>& names) {
  auto workspace = OpenProjectWorkspace();
  if (!workspace) return;
  const std::string list = ProjectString(workspace.Get(), "");
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = std::min(list.find('\n', at), list.size());
    if (end == at) break;
    names.push_back(CString(list.substr(at, end - at).c_str()));
    at = end + 1;
  }
}

void ReadBookmark(const CString& name, CString& path, int& line) {
  path.Empty();
  line = 0;
  auto workspace = OpenProjectWorkspace();
  if (!workspace) return;
  const std::string value = ProjectString(workspace.Get(), name);
  const std::size_t comma = value.find(',');
  if (comma == std::string::npos) return;
  std::string file = value.substr(0, comma);
  // Resolved against the workspace folder by name; the current folder is
  // left alone.
  if (!IsAbsolute(file)) file = WorkspaceFolder() + file;
  std::string full(MAX_PATH * 4, '\0');
  const DWORD n = GetFullPathNameA(file.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n > 0 && n < full.size()) file = full.substr(0, n);
  path = file.c_str();
  line = std::atoi(value.c_str() + comma + 1);
  if (SourceQueries().realLine) {
    LONG real = line;
    if (SourceQueries().realLine(path, line, real)) line = real;
  }
}

void WriteBookmark(const CString& name, const CString& path, int line) {
  auto workspace = OpenProjectWorkspace();
  zaddin::IApplication* app = zaddin::State().app;
  if (!workspace || !app) return;
  CComBSTR base(WorkspaceFolder()), target(static_cast<const char*>(path));
  BSTR offset = nullptr;
  std::string relative = static_cast<const char*>(path);
  if (SUCCEEDED(app->GetOffsetPathName(base, target, &offset)) && offset) relative = zo::AnsiFromBstr(offset);
  SysFreeString(offset);
  WriteProject(workspace.Get(), name, relative + "," + std::to_string(line));
}

void UpdateBookmarkLine(const CString& name, int line) {
  CString path;
  int old = 0;
  ReadBookmark(name, path, old);
  WriteBookmark(name, path, line);
}

void DeleteBookmark(const CString& name) {
  auto workspace = OpenProjectWorkspace();
  if (workspace) WriteProject(workspace.Get(), name, std::string());
}

}  // namespace textdesk
