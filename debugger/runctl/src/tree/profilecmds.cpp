#include "pilothub/results.h"
#include "tree/profilecmds.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tree/profilefiles.h"
#include "ui/dlgids.h"
#include "mfc/waitcursor.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"

namespace runctl {
namespace {

constexpr LONG kCopyFailed = static_cast<LONG>(0xE10B4300);
constexpr LONG kNoProfile = static_cast<LONG>(0xE10B4400);
constexpr LONG kEventUnreadable = static_cast<LONG>(0xE10B4600);
constexpr UINT kRemoveQuestion = 11049;
constexpr UINT kRefreshCommand = 54000;
constexpr UINT kProfileFilterName = 17519;

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Numbered(const std::string& stem, int n) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "(%d)", n);
  return stem + suffix;
}

std::vector<std::string> ProfileEntries(TreePartners& partners) { return SplitProfileList(partners.ProfileList()); }

// The profile files' filter of the open-file dialog.
bool AskProfileFile(TreePartners& partners, std::string& path) {
  return partners.AskProfileFile(partners.String(kProfileFilterName) + " (*.zdp)|*.zdp||", path);
}

bool HasColon(const std::string& label) { return label.find(':') != std::string::npos; }

// A value of a file that is not one of the project's profiles, read
// straight from the file (the debugger server keeps only those).
std::string FileText(const std::string& path, const char* section, const std::string& key) {
  std::vector<char> text(1024);
  for (;;) {
    const DWORD got =
        GetPrivateProfileStringA(section, key.c_str(), "", text.data(), static_cast<DWORD>(text.size()), path.c_str());
    if (got + 1 < text.size()) return std::string(text.data(), got);
    text.resize(text.size() * 4);
  }
}

}  // namespace

std::string ProfileCommands::ProfilePathOf(HTREEITEM item) {
  if (!item) return {};
  HTREEITEM parent = view_.GetParentItem(item);
  if (!parent) return view_.GetItemData(item) == kActiveProfileItem ? view_.ShownProfile() : std::string();
  const std::vector<std::string> entries = ProfileEntries(partners_);
  std::size_t index = 0;
  for (HTREEITEM child = view_.GetChildItem(parent); child && child != item; child = view_.GetNextSiblingItem(child))
    ++index;
  return index < entries.size() ? entries[index] : std::string();
}

bool ProfileCommands::CheckProfileFile(std::string& path, SHORT kind) {
  const int signature = ClassifyProfileSignature(path);
  if (signature == 3) return true;
  if (signature == 0) {
    partners_.ShowErrorMessage(kNoProfile, path);
    return false;
  }
  std::string converted;
  const HRESULT hr = partners_.ConvertOlderProfile(path, kind, converted);
  if (SUCCEEDED(hr)) {
    path = converted;
    return true;
  }
  partners_.ShowFailure(hr == DISP_E_EXCEPTION ? pilothub::kFileNotRead : pilothub::kNotCarriedOut, path);
  return false;
}

void ProfileCommands::NewProfile() {
  if (!partners_.OpenProfileTemplate()) return;
  std::string project = partners_.CurrentProjectName();
  if (project.empty()) return;
  const std::size_t dot = project.rfind('.');
  if (dot != std::string::npos && dot > FolderOf(project).size()) project.erase(dot);
  const std::string folder = FolderOf(project);
  const std::string base = FileNameOf(project);
  std::string name = base;
  for (int n = 2; FileExists(folder + name + ".zdp"); ++n) name = Numbered(base, n);
  partners_.CreateTemplateProfile(name, folder.empty() ? folder : folder.substr(0, folder.size() - 1), base);
}

void ProfileCommands::AddProfileFile() {
  std::string chosen;
  if (AskProfileFile(partners_, chosen)) AddProfileFile(chosen);
}

bool ProfileCommands::AddProfileFile(const std::string& chosen, std::string* added) {
  std::string target = FolderOf(partners_.CurrentProjectName()) + FileNameOf(chosen);
  if (!zw::EqualNoCase(target, chosen) && ClassifyProfileSignature(chosen) != 0) {
    // A file of the same name in the project's folder is replaced only
    // when the user agrees.
    if (FileExists(target) &&
        partners_.AskUser("The project folder already holds " + target + ". Replace it?", MB_YESNO) != IDYES)
      return false;
    if (!CopyFileA(chosen.c_str(), target.c_str(), FALSE)) {
      partners_.ShowErrorMessage(kCopyFailed, target);
      return false;
    }
  }
  if (!CheckProfileFile(target, 0)) return false;
  const HRESULT hr = partners_.AddProfile(target, ProfileEntries(partners_).empty());
  if (FAILED(hr)) {
    partners_.ShowFailure(hr, target);
    return false;
  }
  if (added) *added = target;
  return true;
}

void ProfileCommands::CopySelected() {
  HTREEITEM item = view_.GetFirstSelectedItem();
  if (!item) return;
  const std::string label(view_.GetItemText(item));
  if (!HasColon(label)) {
    partners_.ShowErrorMessage(kNoProfile, label);
    return;
  }
  // The files are found beside the project when the entry is relative.
  std::string stem = CompleteProfilePath(ProfilePathOf(item), partners_.CurrentProjectName());
  if (stem.empty()) return;
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot >= FolderOf(stem).size()) stem.erase(dot);
  int n = 2;
  while (FileExists(Numbered(stem, n) + ".zdp")) ++n;
  const std::string copy = Numbered(stem, n) + ".zdp";
  if (!CopyFileA((stem + ".zdp").c_str(), copy.c_str(), FALSE)) {
    partners_.ShowErrorMessage(kCopyFailed, copy);
    return;
  }
  if (FileExists(stem + ".zdw")) {
    const std::string layout = Numbered(stem, n) + ".zdw";
    if (!CopyFileA((stem + ".zdw").c_str(), layout.c_str(), FALSE)) {
      DeleteFileA(copy.c_str());
      partners_.ShowErrorMessage(kCopyFailed, layout);
      return;
    }
  }
  const HRESULT hr = partners_.AddProfile(copy, false);
  if (FAILED(hr)) partners_.ShowFailure(hr, copy);
}

bool ProfileCommands::SelectedUsableProfile(std::string& path) {
  HTREEITEM item = view_.GetFirstSelectedItem();
  if (!item) return false;
  path = ProfilePathOf(item);
  if (HasColon(std::string(view_.GetItemText(item)))) return true;
  partners_.ShowErrorMessage(kNoProfile, path);
  return false;
}

void ProfileCommands::ActivateSelected() {
  std::string path;
  if (SelectedUsableProfile(path)) ActivateProfileByName(partners_, path);
}

void ProfileCommands::RemoveSelected() {
  std::vector<std::string> paths;
  for (HTREEITEM item = view_.GetFirstSelectedItem(); item; item = view_.GetNextSelectedItem(item)) {
    const std::string path = ProfilePathOf(item);
    if (!path.empty()) paths.push_back(path);
  }
  const int answer = partners_.AskUser(partners_.String(kRemoveQuestion), MB_YESNOCANCEL);
  if (answer == IDCANCEL) return;
  for (const std::string& path : paths) {
    const HRESULT hr = partners_.RemoveProfile(path, answer == IDYES);
    if (FAILED(hr)) partners_.ShowFailure(hr, path);
  }
}

void ProfileCommands::EndRename(HTREEITEM item, const std::string& newText, bool cancelled) {
  if (cancelled || newText.empty() || zw::EqualNoCase(newText, view_.EditedLabel())) return;
  view_.ForgetEditedLabel();
  const std::string oldPath = ProfilePathOf(item);
  if (oldPath.empty()) return;
  const std::string newPath = FolderOf(oldPath) + newText + ".zdp";
  const HRESULT hr = partners_.RenameProfile(oldPath, newPath);
  if (FAILED(hr)) {
    partners_.ShowFailure(hr, oldPath);
    return;
  }
  if (view_.m_hWnd) view_.PostMessage(WM_COMMAND, kRefreshCommand, 0);
}

void ProfileCommands::Properties() {
  std::string path;
  if (!SelectedUsableProfile(path)) return;
  ConvertConnectTarget(partners_, path);
  if (!partners_.RunProfileProperties(path)) return;
  if (zw::EqualNoCase(path, view_.ShownProfile())) view_.ForgetShownProfile();
  view_.RefreshTree(0);
}

void ProfileCommands::Import(bool breakpoints) {
  std::string path;
  if (!AskProfileFile(partners_, path)) return;
  CWaitCursor wait;
  if (!CheckProfileFile(path, 1)) return;
  const LONG count = ProfileNumber(FileText(path, "Event", "MaxNum"));
  for (LONG i = 0; i < count; ++i) {
    const std::string text = FileText(path, "Event", std::to_string(i));
    if (text.empty()) continue;
    bool unreadable = false;
    const HRESULT hr = partners_.ImportEventEntry(text, breakpoints, unreadable);
    if (unreadable) {
      partners_.ShowErrorMessage(kEventUnreadable, path);
      return;
    }
    if (FAILED(hr)) partners_.ShowFailure(hr);
  }
}

}  // namespace runctl
