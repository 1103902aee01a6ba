// ShellExecute and FindExecutable over HKEY_CLASSES_ROOT, and dropped-file
// lists.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sys/stat.h>

#include "shell/shellapi.h"
#include "ui/messages.h"
#include "ui/window.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"
#include "win/process.h"
#include "win/calllog.h"
#include "win/registry.h"
#include "win/text.h"

namespace {

// Finds the command line that opens a file or URL, starts it, and packs and unpacks lists of
// dropped files. ShellExecuteA joins file and folder, lets CommandFor look up the association
// under HKEY_CLASSES_ROOT, and turns to the browser for a web page that has none. The finished
// argument vector goes to a replaceable launcher, or to DefaultLaunch if none is set. The drop
// functions share one parser for the DROPFILES block, and MakeDropFiles builds a block that it can
// read.
constexpr const char* kDesktopOpener = "xdg-open";

// Guards g_launcher. Callers copy the launcher under this lock and run it after releasing it, so a
// launcher may itself call SetShellLauncher without a deadlock.
std::mutex g_execMu;
zw::CallLog<zsh::ShellExecuteCall> g_execLog;
// Empty means that DefaultLaunch starts the program.
zsh::ShellLauncher g_launcher;

// Starts the program and does not wait for it. The vector must not be empty, since argv[0] is the
// program.
bool DefaultLaunch(const std::vector<std::string>& argv, const std::string& directory) {
  PROCESS_INFORMATION pi{};
  if (!zw::CreateProcessArgv(argv[0], argv, nullptr, directory, zw::ChildStdio{}, &pi)) return false;
  // Both handles belong to this process and would leak if left open; closing them does not end the
  // child.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

// Reads a key's unnamed value. The output is written only if a string was read, and an empty
// string counts as no value, which lets callers fall back to a default.
bool DefaultValue(const std::string& key, std::string& value) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExA(k, nullptr, nullptr, &type, nullptr, &size);
  bool ok = false;
  if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    std::string buf(size, '\0');
    if (RegQueryValueExA(k, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &size) == ERROR_SUCCESS) {
      // Taken through c_str() because the size counts the stored terminator, which must not become
      // part of the string.
      value = buf.c_str();
      ok = !value.empty();
    }
  }
  RegCloseKey(k);
  return ok;
}

// Changes ASCII letters only, so the result does not depend on the locale and other bytes stay as
// they are.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The dot has to come after the last separator: "C:\a.b\readme" has no extension, "Report.TXT"
// gives "txt".
std::string ExtensionOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return Lower(path.substr(dot + 1));
}

bool IsUrl(const std::string& file, std::string& scheme) {
  size_t colon = file.find(':');
  if (colon == std::string::npos || colon < 2) return false;  // "C:" is a drive
  for (size_t i = 0; i < colon; ++i)
    if (!std::isalpha(static_cast<unsigned char>(file[i])) && file[i] != '+' && file[i] != '-' && file[i] != '.')
      return false;
  scheme = Lower(file.substr(0, colon));
  return true;
}

// The argument vector for a file: its association's command, or the
// program itself.  0 or an SE_ERR_ code.
int CommandFor(const std::string& verb, const std::string& file, const std::string& parameters,
               std::vector<std::string>& argv) {
  std::string scheme;
  std::string key;
  if (IsUrl(file, scheme)) {
    key = scheme;
  } else {
    // Files must exist before any association is looked up; URLs skip this test.
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return SE_ERR_FNF;
    std::string ext = ExtensionOf(file);
    if (ext == "exe" || ext == "com" || ext == "bat" || ext == "cmd") {
      // A program runs directly, whatever the verb, with its parameters split into separate
      // arguments.
      argv.push_back(file);
      for (std::string& w : zw::SplitCommandLine(parameters)) argv.push_back(std::move(w));
      return 0;
    }
    // First step of the lookup: the default value of ".txt", say, names the class key whose shell
    // commands are read below.
    if (ext.empty() || !DefaultValue("." + ext, key)) return SE_ERR_NOASSOC;
  }
  std::string v = verb;
  // Without a verb the class's own default verb is used, and "open" if it names none.
  if (v.empty() && !DefaultValue(key + "\\shell", v)) v = "open";
  std::string command;
  if (!DefaultValue(key + "\\shell\\" + v + "\\command", command)) return SE_ERR_NOASSOC;
  std::vector<std::string> params = zw::SplitCommandLine(parameters);
  bool usedFile = false;
  // The command is split before anything is filled in, so a file name with spaces stays one
  // argument. With the command viewer.exe "%1" %*, the file C:\a b.txt and the parameters -x 2,
  // the vector is viewer.exe, C:\a b.txt, -x, 2.
  for (const std::string& word : zw::SplitCommandLine(command)) {
    // As a word of its own, %* becomes one argument per parameter; inside a longer word it is
    // replaced by the raw parameter text.
    if (word == "%*") {
      argv.insert(argv.end(), params.begin(), params.end());
      continue;
    }
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
      // Inserted text is not scanned again, so a percent sign in a file name stays. An unknown
      // pair such as %2 is copied as it stands.
      if (word[i] == '%' && i + 1 < word.size()) {
        char c = word[i + 1];
        if (c == '1' || c == 'L' || c == 'l') {
          out += file;
          usedFile = true;
          ++i;
          continue;
        }
        if (c == '*') {
          out += parameters;
          ++i;
          continue;
        }
        if (c == '%') {
          out += '%';
          ++i;
          continue;
        }
      }
      out += word[i];
    }
    argv.push_back(out);
  }
  if (argv.empty()) return SE_ERR_NOASSOC;
  // A command without a place for the file gets it as the last argument.
  if (!usedFile) argv.push_back(file);
  return 0;
}

// A web page: a URL of the web or of a file, or an HTML file.
bool IsPage(const std::string& file) {
  std::string scheme;
  if (IsUrl(file, scheme)) return scheme == "http" || scheme == "https" || scheme == "file";
  const std::string ext = ExtensionOf(file);
  return ext == "htm" || ext == "html";
}

// A URL as it is, a file as a file URL of its native path.
std::string PageUrl(const std::string& page) {
  std::string scheme;
  if (IsUrl(page, scheme)) return page;
  std::string native = zw::ToNative(page);
  std::string url = "file://";
  for (unsigned char c : native) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      url += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      url += hex;
    }
  }
  return url;
}

// The browser's argument vector for a URL: the first entry of $BROWSER,
// else the desktop's opener; false when that program is not there.
bool BrowserCommand(const std::string& url, std::vector<std::string>& argv) {
  argv.clear();
  const char* value = std::getenv("BROWSER");
  bool placed = false;
  if (value && *value) {
    // The variable may list several browsers separated by colons; the text up to the first colon
    // is used.
    const std::string first(value, std::strcspn(value, ":"));
    for (std::string& word : zw::SplitQuotedWords(first, true)) {
      // Filled in after the splitting, so the URL remains within one argument whatever it holds.
      // For "view -n %s" the last word becomes the URL; without %s it is added at the end.
      const std::size_t at = word.find("%s");
      if (at != std::string::npos) {
        word.replace(at, 2, url);
        placed = true;
      }
      argv.push_back(std::move(word));
    }
  } else {
    argv.push_back(kDesktopOpener);
  }
  // The vector is emptied on failure, so no half-built command is left for the caller or the log.
  if (argv.empty() || zw::FindProgram(argv[0]).empty()) {
    argv.clear();
    return false;
  }
  if (!placed) argv.push_back(url);
  return true;
}

// Puts the directory before a relative name: "a.txt" in "C:\docs" gives "C:\docs\a.txt". Rooted
// names, names with a drive and URLs pass unchanged.
std::string FullPath(LPCSTR file, LPCSTR directory) {
  std::string f = file ? file : "";
  if (!directory || !*directory || f.empty()) return f;
  std::string scheme;
  bool absolute = f[0] == '\\' || f[0] == '/' || (f.size() > 1 && f[1] == ':');
  if (absolute || IsUrl(f, scheme)) return f;
  std::string d = directory;
  if (d.back() != '\\' && d.back() != '/') d += '\\';
  return d + f;
}

}  // namespace

// By the Windows convention a result above 32 means success: 42 here, or else an SE_ERR_ code.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show) {
  zsh::ShellExecuteCall call;
  call.owner = owner;
  call.verb = verb ? verb : "";
  call.file = file ? file : "";
  call.parameters = parameters ? parameters : "";
  call.directory = directory ? directory : "";
  call.show = show;
  std::string full = FullPath(file, directory);
  int result = full.empty() ? SE_ERR_FNF : CommandFor(call.verb, full, call.parameters, call.argv);
  // A page without an association of its own opens in the desktop's browser.
  if (result == SE_ERR_NOASSOC && (call.verb.empty() || Lower(call.verb) == "open") && IsPage(full) &&
      BrowserCommand(PageUrl(full), call.argv))
    result = 0;
  if (result == 0) {
    zsh::ShellLauncher launcher;
    {
      std::lock_guard<std::mutex> lk(g_execMu);
      launcher = g_launcher;
    }
    bool started = launcher ? launcher(call.argv, call.directory) : DefaultLaunch(call.argv, call.directory);
    result = started ? 42 : SE_ERR_FNF;
  }
  // Logged whether or not the start worked. The record holds the file as the caller gave it and
  // the arguments built from the full path.
  call.result = result;
  g_execLog.Add(std::move(call));
  return HINSTANCE(static_cast<std::uint32_t>(result));
}

// Looks up the command as ShellExecuteA does, but starts nothing and hands out its first argument.
// The result buffer must hold MAX_PATH characters; it is emptied first, so it is valid on failure
// too.
HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result) {
  if (result) *result = 0;
  std::string full = FullPath(file, directory);
  std::vector<std::string> argv;
  int rc = full.empty() ? SE_ERR_FNF : CommandFor("", full, "", argv);
  if (rc != 0) return HINSTANCE(static_cast<std::uint32_t>(rc));
  std::string program = argv[0];
  if (result) {
    zw::SafeTruncate(program, MAX_PATH - 1);
    std::memcpy(result, program.c_str(), program.size() + 1);
  }
  return HINSTANCE(42u);
}

namespace {

// Copies the names out of the block, so callers hold no pointer into it after the unlock. A block
// smaller than the header gives an empty list and leaves pt and nc untouched.
std::vector<std::string> DropList(HDROP drop, POINT* pt, BOOL* nc) {
  std::vector<std::string> files;
  SIZE_T size = GlobalSize(drop);
  auto* p = static_cast<const char*>(GlobalLock(drop));
  if (!p || size < sizeof(DROPFILES)) {
    if (p) GlobalUnlock(drop);
    return files;
  }
  DROPFILES df;
  std::memcpy(&df, p, sizeof df);
  if (pt) *pt = df.pt;
  if (nc) *nc = df.fNC;
  if (df.fWide) {
    // UTF-16 names, converted to the active code page.
    size_t i = df.pFiles;
    // Two bytes must remain for a character, so the loops end at the block's size even without the
    // closing zeros. An empty name ends the list.
    while (i + 1 < size) {
      std::u16string name;
      while (i + 1 < size) {
        char16_t c =
            static_cast<char16_t>(static_cast<unsigned char>(p[i]) | (static_cast<unsigned char>(p[i + 1]) << 8));
        i += 2;
        if (!c) break;
        name += c;
      }
      if (name.empty()) break;
      files.push_back(zw::FromWide(name));
    }
  } else {
    size_t i = df.pFiles;
    while (i < size && p[i]) {
      // The length is bounded by what is left of the block, so a last name without its zero is
      // still taken.
      size_t len = strnlen(p + i, size - i);
      files.emplace_back(p + i, len);
      i += len + 1;
    }
  }
  GlobalUnlock(drop);
  return files;
}

}  // namespace

// Index 0xFFFFFFFF asks for the number of files. With a null buffer the length without the
// terminator is returned, so a caller needs one more: "C:\a.txt" gives 8 and needs 9. A shorter
// buffer receives a cut, terminated name.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size) {
  std::vector<std::string> files = DropList(drop, nullptr, nullptr);
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(files.size());
  if (index >= files.size()) return 0;
  std::string name = files[index];
  if (!file) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  zw::SafeTruncate(name, size - 1);
  std::memcpy(file, name.c_str(), name.size() + 1);
  return static_cast<UINT>(name.size());
}

BOOL DragQueryPoint(HDROP drop, LPPOINT pt) {
  POINT p{0, 0};
  BOOL nc = FALSE;
  DropList(drop, &p, &nc);
  if (pt) *pt = p;
  // TRUE means that the drop point lies in the client area.
  return nc ? FALSE : TRUE;
}

// Frees the block; the handle must not be used afterwards.
void DragFinish(HDROP drop) { GlobalFree(drop); }

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  // Read, changed and written back, so that the window's other extended styles survive.
  LONG_PTR ex = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
  ex = accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES));
  SetWindowLongPtrA(hwnd, GWL_EXSTYLE, ex);
}

namespace zsh {

// The names are stored one after another, each with its zero, and one more zero ends the list: "a"
// and "bc" take 6 bytes. Paths must not be empty, as DropList would end the list there. The caller
// owns the returned block until DragFinish frees it.
HGLOBAL MakeDropFiles(const std::vector<std::string>& paths, POINT pt, bool nonClient) {
  std::string list;
  for (const std::string& p : paths) {
    list += p;
    list += '\0';
  }
  list += '\0';
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
  if (!h) return h;
  auto* p = static_cast<char*>(GlobalLock(h));
  // The names start right behind the header, and the last field, FALSE, marks them as single-byte
  // text.
  DROPFILES df{static_cast<DWORD>(sizeof(DROPFILES)), pt, nonClient ? TRUE : FALSE, FALSE};
  std::memcpy(p, &df, sizeof df);
  std::memcpy(p + sizeof df, list.data(), list.size());
  GlobalUnlock(h);
  return h;
}

std::vector<ShellExecuteCall> ShellExecuteLog() { return g_execLog.Calls(); }

void ClearShellExecuteLog() { g_execLog.Clear(); }

// Replaces the launcher for ShellExecuteA, OpenInBrowser and StartProgram; an empty one brings
// DefaultLaunch back.
void SetShellLauncher(ShellLauncher launcher) {
  std::lock_guard<std::mutex> lk(g_execMu);
  g_launcher = std::move(launcher);
}

// The extension alone is enough, without a look at the disk. Other files must be regular and have
// an execute bit; directories carry that bit as well, hence the type test.
bool IsProgramFile(const std::string& path) {
  std::string ext = ExtensionOf(path);
  if (ext == "exe" || ext == "com" || ext == "bat" || ext == "cmd" || ext == "sh") return true;
  struct stat st;
  if (::stat(zw::ToNative(path).c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// Goes straight to the browser, past the registry's associations, and leaves no entry in the log.
bool OpenInBrowser(const std::string& page) {
  std::vector<std::string> argv;
  if (page.empty() || !BrowserCommand(PageUrl(page), argv)) return false;
  zsh::ShellLauncher launcher;
  {
    std::lock_guard<std::mutex> lk(g_execMu);
    launcher = g_launcher;
  }
  return launcher ? launcher(argv, std::string()) : DefaultLaunch(argv, std::string());
}

std::string BrowserAdvice() {
  std::vector<std::string> argv;
  if (BrowserCommand("about:blank", argv)) return std::string();
  const char* value = std::getenv("BROWSER");
  std::string advice = "No web browser was found";
  if (value && *value) advice += std::string(": BROWSER names \"") + value + "\", which cannot be started";
  return advice + ". Set BROWSER to a web browser program, or install " + kDesktopOpener + " (xdg-utils).";
}

// On an empty vector or a program that is not found it sets the last error and returns false.
bool StartProgram(std::vector<std::string> argv, const std::string& directory) {
  if (argv.empty() || argv[0].empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  const std::string name = Lower(argv[0]);
  if (name == "notepad" || name == "notepad.exe") {
    std::vector<std::string> editor;
    // VISUAL goes before EDITOR; a value that yields no words is passed over. With VISUAL set to
    // "edit -w", the vector notepad, a.txt becomes edit, -w, a.txt.
    for (const char* variable : {"VISUAL", "EDITOR"}) {
      const char* value = std::getenv(variable);
      if (value != nullptr && *value != '\0') {
        editor = zw::SplitQuotedWords(value, true);
        if (!editor.empty()) break;
      }
    }
    if (editor.empty()) editor.push_back(kDesktopOpener);
    argv.erase(argv.begin());
    argv.insert(argv.begin(), editor.begin(), editor.end());
  }
  // Tested after the replacement, so it is the chosen editor that has to exist.
  if (zw::FindProgram(argv[0]).empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  zsh::ShellLauncher launcher;
  {
    std::lock_guard<std::mutex> lk(g_execMu);
    launcher = g_launcher;
  }
  return launcher ? launcher(argv, directory) : DefaultLaunch(argv, directory);
}

}  // namespace zsh
