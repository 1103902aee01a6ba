#include "openfile.h"

#include "win/kobject.h"
#include "win/process.h"

namespace osmocfg {

namespace {

// Rows of (opening flag, chosen, in use, action), ended by -1.
constexpr int kQuorA[][4] = {
    {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 2}, {0, 1, 1, 2},     {1, 0, 0, 0}, {1, 0, 1, 1}, {1, 1, 0, 2},
    {1, 1, 1, 2}, {2, 0, 0, 0}, {2, 0, 1, 0}, {2, 1, 0, 0},     {2, 1, 1, 0}, {3, 0, 0, 1}, {3, 0, 1, 1},
    {3, 1, 0, 2}, {3, 1, 1, 2}, {4, 0, 0, 0}, {4, 0, 1, 1},     {4, 1, 0, 2}, {4, 1, 1, 2}, {5, 0, 0, 2},
    {5, 0, 1, 2}, {5, 1, 0, 1}, {5, 1, 1, 0}, {-1, -1, -1, -1},
};
constexpr int kOther[][4] = {
    {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 0}, {0, 1, 1, 1},     {1, 0, 0, 0}, {1, 0, 1, 1}, {1, 1, 0, 0},
    {1, 1, 1, 1}, {2, 0, 0, 0}, {2, 0, 1, 0}, {2, 1, 0, 0},     {2, 1, 1, 0}, {3, 0, 0, 1}, {3, 0, 1, 1},
    {3, 1, 0, 1}, {3, 1, 1, 1}, {4, 0, 0, 0}, {4, 0, 1, 1},     {4, 1, 0, 0}, {4, 1, 1, 1}, {5, 0, 0, 1},
    {5, 0, 1, 0}, {5, 1, 0, 1}, {5, 1, 1, 0}, {-1, -1, -1, -1},
};

}  // namespace

OpenAction ChooseOpenAction(int openingFlag, bool editorChosen, bool outsideInUse, bool quorA) {
  const int(*table)[4] = quorA ? kQuorA : kOther;
  for (int i = 0; table[i][0] != -1; ++i)
    if (table[i][0] == openingFlag && table[i][1] == (editorChosen ? 1 : 0) && table[i][2] == (outsideInUse ? 1 : 0))
      return static_cast<OpenAction>(table[i][3]);
  return OpenAction::None;
}

std::string ConfigEditorPath(const std::string& folder, const std::string& projectFolder,
                             const std::function<bool(const std::string&)>& exists) {
  constexpr const char* kProgram = "osmocfgeditor.exe";
  if (folder.empty()) return kProgram;
  const std::string joined = folder + (folder.back() == '\\' ? "" : "\\") + kProgram;
  if (folder.compare(0, 2, "\\\\") == 0 || (folder.size() > 1 && folder[1] == ':')) return joined;
  // Against the project's folder, without changing the current folder.
  std::string base = projectFolder;
  if (!base.empty() && base.back() != '\\') base += '\\';
  return !base.empty() && exists(base + joined) ? base + joined : joined;
}

std::string ConfigEditorCommandLine(const std::string& editor, long line, const std::string& file) {
  return editor + " /j" + std::to_string(line) + " \"" + file + "\"";
}

bool StartConfigEditor(const std::string& commandLine) {
  STARTUPINFOA si{};
  si.cb = 68;
  si.dwFlags = 0x107;
  PROCESS_INFORMATION pi{};
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si, &pi))
    return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

}  // namespace osmocfg
