#include "textdesk/exteditor.h"

#include <string>
#include <vector>

#include "internal.h"
#include "scribeconf/scribeconf.h"
#include "shell/shellapi.h"
#include "textdesk/profile.h"
#include "textdesk/resource.h"
#include "ui/msgbox.h"
#include "win/process.h"
#include "win/text.h"

namespace {

constexpr const char kSourceMacro[] = "$(Source)";
constexpr const char kLineMacro[] = "$(Line)";
// The scans advance by these lengths, so they must change together with the macro texts above: 9
// characters for the first, 7 for the second.
constexpr int kSourceLength = 9;
constexpr int kLineLength = 7;

// The caller keeps at within the text; the subtraction is unsigned and would wrap beyond the end.
bool MacroAt(const std::string& text, size_t at, const char* macro, int length) {
  return text.size() - at >= static_cast<size_t>(length) &&
         _strnicmp(text.c_str() + at, macro, static_cast<size_t>(length)) == 0;
}

}  // namespace

CString ExpandEditorCommand(CString sourcePath, int line) {
  const std::string templ(static_cast<const char*>(TheProFile().m_strEditor));
  const std::string path(static_cast<const char*>(sourcePath));
  std::string out;
  CString lineText;
  lineText.Format("%d", path.empty() ? 0 : line);
  for (size_t i = 0; i < templ.size();) {
    if (MacroAt(templ, i, kSourceMacro, kSourceLength)) {
      if (!path.empty()) {
        out += path;
        i += kSourceLength;
        continue;
      }
      // With no path, ed "$(Source)" -n loses both quotes and the macro and becomes ed, two
      // blanks, -n.
      const bool quoted = i > 0 && templ[i - 1] == '"';
      i += kSourceLength;
      if (quoted) {
        // The whole quoted argument goes: the quote before and the text up
        // to the closing quote (or a blank, or the end).
        if (!out.empty() && out.back() == '"') out.pop_back();
        while (i < templ.size() && templ[i] != '"' && templ[i] != ' ') ++i;
        if (i < templ.size()) ++i;
      }
      continue;
    }
    if (MacroAt(templ, i, kLineMacro, kLineLength)) {
      out += static_cast<const char*>(lineText);
      i += kLineLength;
      continue;
    }
    out += templ[i++];
  }
  return CString(out.c_str());
}

CString ExpandEditorArgument(const CString& argument, const CString& sourcePath, int line) {
  const std::string word(static_cast<const char*>(argument));
  const std::string path(static_cast<const char*>(sourcePath));
  CString lineText;
  lineText.Format("%d", path.empty() ? 0 : line);
  std::string out;
  for (size_t i = 0; i < word.size();) {
    if (MacroAt(word, i, kSourceMacro, kSourceLength)) {
      out += path;
      i += kSourceLength;
    } else if (MacroAt(word, i, kLineMacro, kLineLength)) {
      out += static_cast<const char*>(lineText);
      i += kLineLength;
    } else {
      out += word[i++];
    }
  }
  return CString(out.c_str());
}

BOOL OpenInExternalEditor(const char* sourcePath, int line) {
  const CString path(sourcePath ? sourcePath : "");
  const CString shown = ExpandEditorCommand(path, line);
  std::vector<std::string> argv;
  // Splitting before expanding keeps a path with blanks inside a single argument.
  for (const std::string& word : zw::SplitCommandLine(static_cast<const char*>(TheProFile().m_strEditor))) {
    CString upper(word.c_str());
    upper.MakeUpper();
    // Tested on an upper-case copy because MacroAt ignores case. A word such as /f$(Source) still
    // leaves /f without a file and is kept.
    const bool hadSource = upper.Find("$(SOURCE)") >= 0;
    const CString expanded = ExpandEditorArgument(word.c_str(), path, line);
    // Without a file, an argument that held only the file goes.
    if (expanded.IsEmpty() && hadSource) continue;
    argv.emplace_back(static_cast<const char*>(expanded));
  }
  // A blank template gives no arguments and ends in the same message as a failed start.
  if (!argv.empty() && zsh::StartProgram(argv, std::string())) return TRUE;
  const CString pattern = TextDeskMessage(MSG_TD_EDITOR_FAILED, IDS_TD_EDITOR_FAILED);
  textdesk::ShowMessage(scribeconf::FormatMessageText(pattern, TextDeskString(IDS_TD_EDITOR_FAILED), "s",
                                                      static_cast<const char*>(shown)),
                        MB_ICONWARNING | MB_OK);
  return FALSE;
}
