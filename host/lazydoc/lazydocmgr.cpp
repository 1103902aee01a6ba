/*
 * Registers the document types of the application's templates under HKEY_CLASSES_ROOT, so that the
 * shell can open and print their files. For each template it writes the type key, then its icon
 * and shell verbs, and last links the file extension to that key. The m_b flags select what is
 * written, and bCompat FALSE limits it to the name, the open verb and the extension. A failed
 * write abandons only that template, and values already written for it stay.
 */
#include "zelt/lazydocmgr.h"

#include "mfc/globals.h"
#include "res/res.h"
#include "win/module.h"
#include "win/registry.h"

namespace zelt {

// Creates the key when it is missing. A null valueName sets the key's default value, and the
// stored size counts the closing NUL.
BOOL RegisterClassRootValue(const std::string& value, const std::string& key, const char* valueName) {
  HKEY h;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &h) != ERROR_SUCCESS) return FALSE;
  LONG r = RegSetValueExA(h, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
  RegCloseKey(h);
  return r == ERROR_SUCCESS;
}

void CLazyDocManager::RegisterShellFileTypes(BOOL bCompat) {
  std::string program = m_strProgram;
  if (program.empty()) {
    char module[MAX_PATH] = {};
    GetModuleFileNameA(HMODULE(), module, sizeof module);
    program = module;
  }
  // Quotes keep a path with spaces one argument in the command lines; the icon value uses the
  // unquoted path.
  const std::string base = program.find(' ') != std::string::npos ? "\"" + program + "\"" : program;
  const BOOL any = m_bOpen || m_bPrint || m_bPrintTo || m_bShellNew || m_bDefaultIcon;
  int icon = 0;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    // Counted before any skip, so a template without a type id still uses up its icon number.
    ++icon;
    // Icon k of template k when the program's resources hold it, else 0.
    SIZE iconSize{};
    const int iconIndex = zres::IconSize(AfxGetResourceHandle(), MAKEINTRESOURCE(icon), iconSize) ? icon : 0;
    CString id, name, title, ext;
    if (!pTemplate->GetDocString(id, CDocTemplate::regFileTypeId) || id.IsEmpty()) continue;
    if (!pTemplate->GetDocString(name, CDocTemplate::regFileTypeName) || name.IsEmpty()) name = id;
    const std::string key = static_cast<LPCSTR>(id);
    if (any && !RegisterClassRootValue(static_cast<LPCSTR>(name), key)) continue;
    if (bCompat && m_bDefaultIcon &&
        !RegisterClassRootValue(program + "," + std::to_string(iconIndex), key + "\\DefaultIcon"))
      continue;
    std::string open = base, print = base, printTo = base;
    pTemplate->GetDocString(title, CDocTemplate::windowTitle);
    bool failed = false;
    // An empty window title selects DDE: with bCompat, C:\z.exe gives the open command C:\z.exe
    // /dde, and the file name travels in the ddeexec string instead.
    if (title.IsEmpty()) {
      if (m_bOpen && !RegisterClassRootValue("[open(\"%1\")]", key + "\\shell\\open\\ddeexec")) failed = true;
      if (bCompat) {
        if (!failed && m_bPrint && !RegisterClassRootValue("[print(\"%1\")]", key + "\\shell\\print\\ddeexec"))
          failed = true;
        if (!failed && m_bPrintTo &&
            !RegisterClassRootValue("[printto(\"%1\",\"%2\",\"%3\",\"%4\")]", key + "\\shell\\printto\\ddeexec"))
          failed = true;
        open += " /dde";
        print += " /dde";
        printTo += " /dde";
      } else {
        open += " \"%1\"";
      }
    } else {
      open += " \"%1\"";
      if (bCompat) {
        print += " /p \"%1\"";
        printTo += " /pt \"%1\" \"%2\" \"%3\" \"%4\"";
      }
    }
    if (failed) continue;
    if (m_bOpen && !RegisterClassRootValue(open, key + "\\shell\\open\\command")) continue;
    if (bCompat && m_bPrint && !RegisterClassRootValue(print, key + "\\shell\\print\\command")) continue;
    if (bCompat && m_bPrintTo && !RegisterClassRootValue(printTo, key + "\\shell\\printto\\command")) continue;
    if (pTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
      // A value longer than the room is another type's, never taken over.
      char current[521] = {};
      LONG size = sizeof current;
      LONG r = RegQueryValueA(HKEY_CLASSES_ROOT, ext, current, &size);
      // The extension is claimed only when it has no value, an empty one or this type's own key.
      if (r != ERROR_MORE_DATA && (r != ERROR_SUCCESS || current[0] == '\0' || key == current)) {
        if (any && !RegisterClassRootValue(key, static_cast<LPCSTR>(ext))) continue;
        if (bCompat && m_bShellNew)
          RegisterClassRootValue("", std::string(static_cast<LPCSTR>(ext)) + "\\ShellNew", "NullFile");
      }
    }
  }
}

}  // namespace zelt
