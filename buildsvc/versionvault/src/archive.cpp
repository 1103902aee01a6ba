// The archiver runner: the five command lines, the archive settings files
// and the runs of the archiver with their captured output.
#include <cstring>

#include "win/textfile.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "res/res.h"
#include "ui/msgbox.h"
#include "vault.h"
#include "win/crtpath.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/cmdquote.h"
#include "win/pathmap.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/registry.h"

namespace versionvault {

namespace {

DWORD g_lastArchiveError = 0;

constexpr UINT kDefaultCommandText = 5210;

HKEY OpenVaultKey(const std::string& sub, bool create) {
  const std::string path = sub.empty() ? std::string(kVaultKey) : std::string(kVaultKey) + "\\" + sub;
  HKEY key = nullptr;
  const LONG rc =
      create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
             : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
  return rc == ERROR_SUCCESS ? key : nullptr;
}

std::string TempFileName(const char* prefix) {
  char folder[MAX_PATH] = {};
  ::GetTempPathA(sizeof folder, folder);
  char name[MAX_PATH] = {};
  if (::GetTempFileNameA(folder, prefix, 0, name) == 0) return {};
  return name;
}

// The lines of a text file, line ends removed.
StringList ReadLines(const std::string& path) {
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  ::CloseHandle(file);
  return SplitCapturedLines(text);
}

}  // namespace

StringList SplitCapturedLines(const std::string& text) { return zw::SplitLines(text); }

DWORD LastArchiveError() { return g_lastArchiveError; }
void SetLastArchiveError(DWORD code) { g_lastArchiveError = code; }

std::string VaultText(UINT id) {
  std::string text;
  zres::LoadText(zaddin::AddinResourceHandle(), id, text);
  return text;
}

DWORD CommandTimeoutMs() {
  DWORD seconds = 0;
  if (HKEY key = OpenVaultKey("", false)) {
    DWORD size = sizeof seconds, type = 0;
    if (RegQueryValueExA(key, "CommandTimeout", nullptr, &type, reinterpret_cast<BYTE*>(&seconds), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
      seconds = 0;
    RegCloseKey(key);
  }
  if (seconds == 0) seconds = 300;
  return seconds > 0xFFFFFFFEu / 1000 ? 0xFFFFFFFEu : seconds * 1000;
}

// ---- commands

const char* const kCommandValueNames[kCommandCount] = {"CheckIn", "CheckOut", "CancelCheckOut", "GetArcivePath",
                                                       "GetLockName"};

StringList LoadDefaultCommands() {
  StringList list;
  for (int i = 0; i < kCommandCount; ++i) list.push_back(VaultText(kDefaultCommandText + static_cast<UINT>(i)));
  return list;
}

void ReadCommands(StringList& list) {
  list.clear();
  HKEY key = OpenVaultKey("Command", false);
  if (!key) {
    list = LoadDefaultCommands();
    return;
  }
  for (const char* name : kCommandValueNames) {
    char buffer[260] = {};
    DWORD size = sizeof buffer - 1, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
      buffer[0] = '\0';
    list.emplace_back(buffer, strnlen(buffer, sizeof buffer - 1));
  }
  RegCloseKey(key);
}

void WriteCommands(const StringList& list) {
  HKEY key = OpenVaultKey("Command", true);
  if (!key) return;
  for (int i = 0; i < kCommandCount && i < static_cast<int>(list.size()); ++i) {
    const std::string& text = list[static_cast<size_t>(i)];
    RegSetValueExA(key, kCommandValueNames[i], 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
  }
  RegCloseKey(key);
}

// ---- settings files

std::string MakeArchiveSettingsName(bool isProject, const std::string& path) {
  char drive[MAX_PATH] = {}, dir[MAX_PATH] = {}, name[MAX_PATH] = {}, ext[MAX_PATH] = {};
  _splitpath(path.c_str(), drive, dir, name, ext);
  return std::string(drive) + dir + name + (isProject ? ".ZBA" : ".ZWA");
}

bool ProjectData(LONG code, const std::string& project, std::string& out) {
  out.clear();
  projhub::IService* service = VaultShell::Get().project;
  if (!service) return false;
  CComVariant name(project.c_str()), argument;
  BSTR result = nullptr;
  const HRESULT hr = service->get_ProjectData(code, name, argument, &result);
  if (result) {
    if (hr == S_OK) out = zo::AnsiFromBstr(result);
    SysFreeString(result);
  }
  return !out.empty();
}

bool GetArchiveSettingsFile(const std::string& project, std::string& out) {
  out.clear();
  std::string path;
  if (project.empty()) {
    if (!ProjectData(53, "", path)) {
      SetLastArchiveError(kErrNoWorkspacePath);
      return false;
    }
  } else if (!ProjectData(50, project, path)) {
    SetLastArchiveError(kErrNoProjectPath);
    return false;
  }
  out = MakeArchiveSettingsName(!project.empty(), path);
  return true;
}

std::string ReadIniArchivePath(const std::string& settingsFile, DWORD size) {
  std::string buffer(size, '\0');
  const DWORD n = ::GetPrivateProfileStringA("Arcive", "ArcivePath", "", buffer.data(), size, settingsFile.c_str());
  buffer.resize(n);
  return buffer;
}

void WriteIniArchivePath(const std::string& settingsFile, const std::string& path) {
  ::WritePrivateProfileStringA("Arcive", "ArcivePath", path.c_str(), settingsFile.c_str());
}

bool ReadArchivePath(const std::string& project, std::string& out) {
  out.clear();
  std::string file;
  if (!GetArchiveSettingsFile(project, file)) return false;
  out = ReadIniArchivePath(file);
  return true;
}

// ---- messages

int ShowArchiveError(DWORD code, UINT style) {
  UINT textId = 0;
  switch (code & 0xFFFF) {
    case 0x0001:
      textId = 5221;
      break;
    case 0x0002:
      textId = 5222;
      break;
    case 0x0003:
      textId = 5223;
      break;
    case 0x1000:
      textId = 5224;
      break;
    case 0x1103:
      textId = 5225;
      break;
    case 0xFFFF:
      textId = 5226;
      break;
    default:
      break;
  }
  const std::string text = textId ? VaultText(textId) : std::string();
  if (faulthelp::IService* help = VaultShell::Get().help) {
    BSTR body = zo::BstrFromAnsi(text);
    LONG result = 0;
    help->ShowMessageBox(nullptr, body, 0, static_cast<LONG>(style), static_cast<LONG>(code), &result);
    SysFreeString(body);
    return static_cast<int>(result);
  }
  // Without the message-help service the system's box serves.
  return ::MessageBoxA(HWND(), text.c_str(), nullptr, style);
}

// ---- runs

namespace {

constexpr UINT kRunText = 5227;       // the run, its program named in full
constexpr UINT kNotFoundText = 5228;  // the program that no installation folder nor PATH holds

// The command line's first word (the program) and the rest, blanks included.
std::pair<std::string, std::string> SplitProgram(const std::string& commandLine) {
  std::size_t at = commandLine.find_first_not_of(" \t");
  if (at == std::string::npos) return {};
  std::size_t end;
  if (commandLine[at] == '"') {
    end = commandLine.find('"', at + 1);
    end = end == std::string::npos ? commandLine.size() : end + 1;
  } else {
    end = commandLine.find_first_of(" \t", at);
    if (end == std::string::npos) end = commandLine.size();
  }
  const std::vector<std::string> words = zw::SplitCommandLine(commandLine.substr(at, end - at));
  return {words.empty() ? std::string() : words[0], commandLine.substr(end)};
}

// One line in the Build tab, when the output window is bound.
void TellRun(const std::string& line) {
  logpane::IService* output = VaultShell::Get().output;
  if (!output || line.empty()) return;
  BSTR tab = zo::BstrFromAnsi("Build"), file = zo::BstrFromAnsi(""), text = zo::BstrFromAnsi(line + "\r\n");
  output->OutputLine(tab, file, 0, 0, text, zaddin::State().cookie);
  SysFreeString(tab);
  SysFreeString(file);
  SysFreeString(text);
}

std::string Filled(UINT id, const std::string& value) {
  const std::string format = VaultText(id);
  const std::size_t at = format.find("%s");
  return at == std::string::npos ? format + " " + value : format.substr(0, at) + value + format.substr(at + 2);
}

}  // namespace

std::string NameRun(const std::string& commandLine) {
  const auto [name, rest] = SplitProgram(commandLine);
  // The layer's search: the installation's program folder, then PATH; never the current folder, which
  // is a document's (a project's archiver settings name no program).
  const std::string program = name.empty() ? std::string() : zw::FindProgram(name);
  if (program.empty()) return Filled(kNotFoundText, name);
  return Filled(kRunText, zw::QuoteCommandArgument(zw::ToWindows(program)) + rest);
}

bool RunCaptured(const std::string& commandLine, StringList& lines, DWORD timeoutMs) {
  TellRun(NameRun(commandLine));
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const std::string capture = TempFileName("std");
  HANDLE file = capture.empty() ? INVALID_HANDLE_VALUE
                                : ::CreateFileA(capture.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESIZE | STARTF_USEPOSITION | STARTF_USESTDHANDLES;
  start.wShowWindow = SW_HIDE;
  start.hStdInput = HANDLE();
  start.hStdOutput = file;
  start.hStdError = file;
  PROCESS_INFORMATION info{};
  std::string line = commandLine;
  if (file == INVALID_HANDLE_VALUE || !::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                                        NORMAL_PRIORITY_CLASS, nullptr, nullptr, &start, &info)) {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    if (!capture.empty()) ::DeleteFileA(capture.c_str());
    SetLastArchiveError(kErrStart);
    return false;
  }
  ::CloseHandle(info.hThread);
  DWORD exitCode = 0;
  bool gotExit = false;
  if (::WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0) {
    gotExit = ::GetExitCodeProcess(info.hProcess, &exitCode) != FALSE;
  } else {
    // Past the time limit: the child goes and its answer counts as lost.
    ::TerminateProcess(info.hProcess, 1);
    ::WaitForSingleObject(info.hProcess, INFINITE);
  }
  ::CloseHandle(info.hProcess);
  ::CloseHandle(file);
  if (!gotExit) {
    ::DeleteFileA(capture.c_str());
    SetLastArchiveError(kErrExitCode);
    return false;
  }
  lines = ReadLines(capture);
  ::DeleteFileA(capture.c_str());
  if (exitCode == 0) return true;
  SetLastArchiveError(kErrFailed);
  return false;
}

std::string ParseArchivePath(const StringList& lines) {
  for (const std::string& line : lines) {
    const size_t colon = line.find(" : ");
    if (colon != std::string::npos) return line.substr(0, colon);
  }
  return {};
}

std::string ParseLockName(const StringList& lines) {
  for (const std::string& line : lines) {
    const size_t colon = line.find(" : ");
    if (colon == std::string::npos) continue;
    const size_t dash = line.find(" - ");
    if (dash == std::string::npos || dash >= colon) continue;
    return line.substr(dash, colon - dash);
  }
  return {};
}

// ---- CCmdArc

std::string CCmdArc::Command(int index) const {
  return index < static_cast<int>(commands_.size()) ? commands_[static_cast<size_t>(index)] : std::string();
}

bool CCmdArc::RunCommand(int index, const std::string& argument, StringList& lines) {
  return RunCaptured(Command(index) + " " + argument, lines, CommandTimeoutMs());
}

bool CCmdArc::CheckOutFile(const std::string& file) {
  StringList lines;
  return RunCommand(1, zw::QuoteCommandArgument(file), lines);
}

bool CCmdArc::CheckInFile(const std::string& file) {
  StringList lines;
  return RunCommand(0, zw::QuoteCommandArgument(file), lines);
}

bool CCmdArc::CancelCheckOutFile(const std::string& file) {
  StringList lines;
  return RunCommand(2, zw::QuoteCommandArgument(file), lines);
}

bool CCmdArc::QueryArchivePath(const std::string& file, std::string& out) {
  out.clear();
  LoadCommands();
  StringList lines;
  if (!RunCommand(3, zw::QuoteCommandArgument(file), lines)) {
    ShowArchiveError(LastArchiveError(), 0x30);
    return false;
  }
  out = ParseArchivePath(lines);
  return true;
}

bool CCmdArc::QueryLockName(const std::string& file, std::string& out) {
  out.clear();
  LoadCommands();
  // The archiver's lock query takes the path without a closing quote.
  std::string quoted = zw::QuoteCommandArgument(file);
  quoted.pop_back();
  StringList lines;
  if (!RunCommand(4, quoted, lines)) return false;
  out = ParseLockName(lines);
  return true;
}

bool CCmdArc::QueryFolderLockNames(const std::string& folder, StringList& lines) {
  LoadCommands();
  return RunCommand(4, zw::QuoteCommandArgument(folder + "\\*.*"), lines);
}

bool CCmdArc::QueryArchivePathList(const StringList& files, StringList& lines) {
  LoadCommands();
  const std::string command = Command(3);
  const size_t blank = command.find(' ');
  if (command.empty() || blank == std::string::npos) return false;
  const std::string program = command.substr(0, blank);
  const std::string rest = command.substr(blank);
  std::string response;
  for (const std::string& file : files) response += rest + " " + zw::QuoteCommandArgument(file) + "\r\n";
  const std::string list = TempFileName("lst");
  if (list.empty()) return false;
  HANDLE out = ::CreateFileA(list.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    ::WriteFile(out, response.data(), static_cast<DWORD>(response.size()), &written, nullptr);
    ::CloseHandle(out);
  }
  const bool ran = RunCaptured(program + " @" + list, lines, CommandTimeoutMs());
  ::DeleteFileA(list.c_str());
  if (!ran && LastArchiveError() == kErrStart) {
    ShowArchiveError(kErrStart, 0x30);
    return false;
  }
  return true;
}

bool CCmdArc::EnterProjectFolder() {
  char current[MAX_PATH] = {};
  ::GetCurrentDirectoryA(sizeof current, current);
  savedFolder_ = current;
  std::string settings;
  if (!GetArchiveSettingsFile(project_, settings)) return false;
  char drive[MAX_PATH] = {}, dir[MAX_PATH] = {};
  _splitpath(settings.c_str(), drive, dir, nullptr, nullptr);
  return ::SetCurrentDirectoryA((std::string(drive) + dir).c_str()) != FALSE;
}

void CCmdArc::RestoreFolder() {
  if (!savedFolder_.empty()) ::SetCurrentDirectoryA(savedFolder_.c_str());
}

}  // namespace versionvault
