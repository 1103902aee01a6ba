// SECUserTool and its file.

#include "toolkit/usertool.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "mfc/archive.h"
#include "mfc/exception.h"
#include "mfc/file.h"
#include "shell/shellapi.h"
#include "win/atomicfile.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/pathmap.h"
#include "win/process.h"

IMPLEMENT_SERIAL(SECUserTool, CObject, 1)

namespace {

// The file starts with this tag and a version, then the count and the
// tools' four texts each.
constexpr DWORD kFileTag = 0x4C4F4F54;  // "TOOL"
constexpr WORD kFileVersion = 1;
constexpr DWORD_PTR kMaxTools = 1024;

}  // namespace

SECUserTool::SECUserTool(LPCSTR lpszMenuText, LPCSTR lpszCommand, LPCSTR lpszArgs, LPCSTR lpszDirectory)
    : m_strMenuText(lpszMenuText), m_strCommand(lpszCommand), m_strArgs(lpszArgs), m_strDirectory(lpszDirectory) {}

SECUserTool* SECUserTool::Clone() const {
  return new SECUserTool(m_strMenuText, m_strCommand, m_strArgs, m_strDirectory);
}

void SECUserTool::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_strMenuText << m_strCommand << m_strArgs << m_strDirectory;
  else
    ar >> m_strMenuText >> m_strCommand >> m_strArgs >> m_strDirectory;
}

BOOL SECUserTool::Execute(CWnd* pOwner) const {
  if (m_strCommand.IsEmpty()) return FALSE;
  HINSTANCE h =
      ::ShellExecuteA(pOwner ? pOwner->GetSafeHwnd() : HWND(), "open", m_strCommand,
                      m_strArgs.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strArgs),
                      m_strDirectory.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strDirectory), SW_SHOWNORMAL);
  if (static_cast<std::uint32_t>(h) > 32) return TRUE;
  return StartProgramFile();
}

BOOL SECUserTool::StartProgramFile() const {
  // A program file the shell has no association for (a native program
  // without an extension) starts directly: the arguments split by the
  // command-line rules, no shell in between.
  std::string program = static_cast<LPCSTR>(m_strCommand);
  bool absolute = program.size() > 1 && (program[0] == '\\' || program[0] == '/' || program[1] == ':');
  if (!absolute && !m_strDirectory.IsEmpty()) {
    std::string folder = static_cast<LPCSTR>(m_strDirectory);
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    program = folder + program;
  }
  DWORD attributes = ::GetFileAttributesA(program.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
  std::vector<std::string> argv{program};
  for (std::string& word : zw::SplitCommandLine(static_cast<LPCSTR>(m_strArgs))) argv.push_back(std::move(word));
  PROCESS_INFORMATION info{};
  if (!zw::CreateProcessArgv(program, argv, nullptr, static_cast<LPCSTR>(m_strDirectory), zw::ChildStdio{}, &info))
    return FALSE;
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return TRUE;
}

BOOL SECUserTool::ReadUserToolFile(LPCSTR lpszPath, CObArray& tools) {
  tools.RemoveAll();
  CFile file;
  if (!lpszPath || !file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  BOOL ok = TRUE;
  try {
    CArchive ar(&file, CArchive::load);
    DWORD tag = 0;
    WORD version = 0;
    ar >> tag >> version;
    if (tag != kFileTag || version != kFileVersion) {
      ok = FALSE;
    } else {
      DWORD_PTR n = ar.ReadCount();
      if (n > kMaxTools) ok = FALSE;
      for (DWORD_PTR i = 0; ok && i < n; ++i) {
        auto* tool = new SECUserTool;
        tools.Add(tool);
        tool->Serialize(ar);
      }
    }
  } catch (CException* e) {
    e->Delete();
    ok = FALSE;
  }
  if (!ok) {
    for (INT_PTR i = 0; i < tools.GetSize(); ++i) delete tools[i];
    tools.RemoveAll();
  }
  return ok;
}

BOOL SECUserTool::WriteUserToolFile(LPCSTR lpszPath, const CObArray& tools) {
  if (!lpszPath) return FALSE;
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    ar << kFileTag << kFileVersion;
    ar.WriteCount(static_cast<DWORD_PTR>(tools.GetSize()));
    for (INT_PTR i = 0; i < tools.GetSize(); ++i) {
      auto* tool = dynamic_cast<SECUserTool*>(tools[i]);
      SECUserTool empty;
      (tool ? tool : &empty)->Serialize(ar);
    }
    ar.Close();
  }
  ULONGLONG size = mem.GetLength();
  BYTE* bytes = mem.Detach();
  std::string data(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  free(bytes);
  return zw::WriteFileAtomic(zw::ToNative(lpszPath), data) ? TRUE : FALSE;
}
