// Shell functions: ShellExecute/FindExecutable over the file associations
// of HKEY_CLASSES_ROOT, and dropped-file lists (CF_HDROP, WM_DROPFILES).
//
// Associations: ".ext" (default value: a ProgID), then the default value
// of HKCR\<ProgID>\shell\<verb>\command: a command line such as
// "C:\Tools\view.exe" "%1".  The command is split into an argument vector
// (Windows quoting) before "%1"/"%L" (the file) and "%*" (the parameters,
// split the same way) are put in, so a file name never becomes part of a
// command line.  A program file (".exe", ".com", ".bat" or a file without
// extension that is executable) runs itself with the parameters.
//
// Every call is recorded.  Launching goes through the launcher
// (zsh::SetShellLauncher): by default zw::CreateProcessArgv; tests install
// one that records only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/base.h"
#include "win/globalmem.h"
#include "win/handles.h"

using HDROP = HANDLE;

struct DROPFILES {
  DWORD pFiles;  // offset of the file list
  POINT pt;
  BOOL fNC;
  BOOL fWide;
};

// ShellExecute's answers below 33 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);
// The program of the file's association (or the file itself when it is a
// program), in Windows form; answers > 32 on success.
HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);

// index 0xFFFFFFFF: the number of files; a null buffer: the length of
// name index (without NUL); else copies at most size - 1 bytes and a NUL
// and answers the bytes copied.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
BOOL DragQueryPoint(HDROP drop, LPPOINT pt);
void DragFinish(HDROP drop);
// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND hwnd, BOOL accept);

// Special folders: CSIDL_APPDATA, where a user's programs keep their
// settings, is the user's configuration folder (zw::UserConfigFolder), in
// Windows form.  CSIDL_FLAG_CREATE makes it when missing.  Other folders
// answer E_INVALIDARG; path receives at most MAX_PATH bytes.
#define CSIDL_APPDATA 0x001a
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

inline HINSTANCE ShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show) {
  return ShellExecuteA(owner, verb, file, parameters, directory, show);
}
inline HINSTANCE FindExecutable(LPCSTR file, LPCSTR directory, LPSTR result) {
  return FindExecutableA(file, directory, result);
}
inline HRESULT SHGetFolderPath(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path) {
  return SHGetFolderPathA(owner, folder, token, flags, path);
}
inline UINT DragQueryFile(HDROP drop, UINT index, LPSTR file, UINT size) {
  return DragQueryFileA(drop, index, file, size);
}

namespace zsh {

// A CF_HDROP block listing the paths (ANSI), dropped at pt.
HGLOBAL MakeDropFiles(const std::vector<std::string>& paths, POINT pt = POINT{0, 0}, bool nonClient = false);

struct ShellExecuteCall {
  HWND owner;
  std::string verb;  // "" for the default verb
  std::string file;
  std::string parameters;
  std::string directory;
  int show = 0;
  std::vector<std::string> argv;  // what was (or would have been) started; empty when nothing
  int result = 0;
};
std::vector<ShellExecuteCall> ShellExecuteLog();
void ClearShellExecuteLog();

// Starts a program: argument vector (argv[0] the program, Windows form) and
// working folder ("" for the current one).  Answers true when it started.
using ShellLauncher = std::function<bool(const std::vector<std::string>& argv, const std::string& directory)>;
// An empty launcher restores the default (zw::CreateProcessArgv).
void SetShellLauncher(ShellLauncher launcher);

// Starts a program from an argument vector, never through a shell (no
// word of argv is read as shell text): argv[0] is found as CreateProcess
// finds it; "NOTEPAD" or "notepad.exe" (any case) stands for the user's
// editor: $VISUAL, then $EDITOR (its words before the arguments), then the
// desktop's opener "xdg-open".  Goes through the launcher above, and is not
// logged with ShellExecute.  False (ERROR_FILE_NOT_FOUND) when the program
// is not found, false when it does not start.
bool StartProgram(std::vector<std::string> argv, const std::string& directory);

// A file that runs as a program when opened: the extensions exe, com,
// bat, cmd and sh (no case), or a file with execute permission.
bool IsProgramFile(const std::string& path);

// Shows a page in the desktop's browser: $BROWSER, whose first entry
// (entries are separated by ":") is a program with its words ("%s" in a
// word stands for the page, else the page follows the words), else the
// desktop's opener "xdg-open".  page is a URL, or a file (Windows or
// native form) given as a file URL.  Goes through the launcher; false when
// neither program is there or it does not start.  ShellExecute's open of
// a URL (http, https, file) or of an .htm or .html file that has no
// association of its own comes here.
bool OpenInBrowser(const std::string& page);
// What a person sets so that pages can be shown, as one sentence; empty
// when a browser is there.
std::string BrowserAdvice();

}  // namespace zsh
