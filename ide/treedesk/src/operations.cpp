#include "operations.h"

#include <algorithm>
#include <functional>

#include "builddialogs.h"
#include "fileview.h"
#include "internal.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "prjsvc.h"
#include "shell.h"
#include "ui/commctrl.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/pathresolve.h"

namespace treedesk {

namespace {

// The worker's calls into the front and the tree run on the dialog's
// thread: lParam points at the function to run.
constexpr UINT kMsgRunOnDialogThread = WM_APP + 0x41;
constexpr UINT kMsgFinishProgress = WM_APP + 0x42;
constexpr UINT_PTR kProgressFinishTimer = 1;
constexpr const char* kDropSourceExtensions = "c;asm;cpp;cxx;cc;src;cl;mac;app;eas;h;inc;rel;lib";
constexpr LONG kMsgDropStart = 0x84000;
constexpr LONG kMsgDropEnd = 0x84100;
constexpr LONG kMsgDropRejectedCount = 0x80801;
constexpr LONG kMsgDropCancelled = 0x81200;
constexpr LONG kMsgRejectedHeader = 0x80150;
constexpr LONG kMsgRejectedFile = 0x80800;

// The entries of a directory (no "." and ".."): sub-folders and files.
void ListFolder(const std::string& path, std::vector<std::string>& folders, std::vector<std::string>& files,
                bool& listed) {
  WIN32_FIND_DATAA data;
  HANDLE find = ::FindFirstFileA((path + "\\*").c_str(), &data);
  listed = find != INVALID_HANDLE_VALUE;
  if (!listed) return;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      folders.push_back(path + "\\" + name);
    else
      files.push_back(path + "\\" + name);
  } while (::FindNextFileA(find, &data));
  ::FindClose(find);
}

// The folder reached again through a link (a cycle) is not walked twice.
bool FirstVisit(const std::string& path, std::vector<std::string>& visited) {
  std::string key = zw::ResolvedNativePath(path);
  if (key.empty()) key = LowerText(path);
  if (std::find(visited.begin(), visited.end(), key) != visited.end()) return false;
  visited.push_back(key);
  return true;
}

}  // namespace

// ---- Output

Output::Output(CPrjSvc& front) : front_(front), tab_(LoadText(4400)) {}

void Output::Write(LONG code, const std::string& text) {
  if (!front_.output) return;
  zo::Invoke(front_.output.Get(), "OutputMessage", DISPATCH_METHOD,
             {CComVariant(tab_), CComVariant(LONG(0)), CComVariant(code), CComVariant(text), CComVariant("TreeDesk")});
}

void Output::WriteText(LONG code, UINT textId) { Write(code, LoadText(textId)); }

// ---- Operate

LONG Operate::ShowError() {
  if (!front.project) return 0;
  LONG code = 0;
  front.project->get_LastErrorCode(&code);
  BSTR text = nullptr;
  front.project->get_LastErrorMessage(&text);
  return ShowMessageText(front.messageHelp.Get(), HWND(), zo::TakeText(text), code, 0, 0x4030);
}

bool OperateProjectCopy::Run() {
  if (!front.project) return false;
  CComBSTR name(projectName_);
  if (front.project->CopyProject(name.m_str) == S_OK) return true;
  ShowError();
  return false;
}

bool OperateProjectRename::Run() {
  bool done = false;
  if (front.project) {
    CComBSTR from(oldName_), to(newName_);
    done = front.project->RenameProject(from.m_str, to.m_str) == S_OK;
    if (!done) ShowError();
  }
  front.RedrawDependencyView();
  return done;
}

bool OperateProjectRemove::Run() {
  front.suppressRefresh = 1;
  for (const auto& name : projectNames_) {
    front.RemoveProjectFile(name);
    front.DeleteProjectList();
    front.LoadProjectList();
  }
  front.suppressRefresh = 0;
  front.RedrawDependencyView();
  return true;
}

// ---- OperateUI

bool OperateUI::OnlyProjectsSelected(int& count) const {
  count = 0;
  if (status.GetBusy() || status.GetScriptRunning() || status.GetTargetConnected()) return false;
  for (HTREEITEM node = view.GetFirstSelectedItem(); node; node = view.GetNextSelectedItem(node)) {
    if (view.NodeKind(node) != kNodeProject) return false;
    ++count;
  }
  return true;
}

bool OperateUIPopupProjectCopy::Enabled() const {
  int count = 0;
  return OnlyProjectsSelected(count) && count == 1;
}

bool OperateUIPopupProjectRename::Enabled() const {
  int count = 0;
  return OnlyProjectsSelected(count) && count == 1;
}

bool OperateUIPopupProjectRemove::Enabled() const {
  int count = 0;
  return OnlyProjectsSelected(count) && count >= 1;
}

// ---- CSplitPath

CSplitPath::CSplitPath(const std::string& path) {
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  const size_t slash = rest.find_last_of("\\/");
  if (slash != std::string::npos) {
    folder = rest.substr(0, slash + 1);
    rest = rest.substr(slash + 1);
  }
  const size_t dot = rest.find_last_of('.');
  if (dot != std::string::npos) {
    extension = rest.substr(dot);
    rest = rest.substr(0, dot);
  }
  name = rest;
}

std::string CSplitPath::Abbreviate(size_t limit) const {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= folder.size()) {
    const size_t end = folder.find_first_of("\\/", start);
    const std::string part = folder.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (size_t k = 0; k <= parts.size(); ++k) {
    std::string candidate = drive;
    if (k > 0) candidate += "\\...";
    for (size_t i = k; i < parts.size(); ++i) candidate += "\\" + parts[i];
    candidate += "\\" + name + extension;
    if (candidate.size() <= limit) return candidate;
  }
  const std::string prefix = drive.empty() ? std::string() : drive + "\\...\\";
  if (prefix.size() + name.size() + extension.size() <= limit) return prefix + name + extension;
  for (size_t h = name.size() / 2;; --h) {
    const std::string text = prefix + name.substr(0, h) + "..." + name.substr(name.size() - h) + extension;
    if (text.size() <= limit || h == 0) return text;
  }
}

// ---- AnalizeDropNode

AnalizeDropNode::AnalizeDropNode(const CFileView& view, HTREEITEM item, int position) {
  const int kind = view.NodeKind(item);
  const bool inFront = position == 1;
  if (kind == kNodeProject)
    target = item;
  else if (IsFileKind(kind))
    target = view.GetParentItem(item);
  else if (kind == kNodeFolder)
    target = inFront ? view.GetParentItem(item) : item;
  if (inFront) {
    HTREEITEM previous = view.GetPrevSiblingItem(item);
    after = previous ? previous : TVI_FIRST;
  } else {
    after = TVI_LAST;
  }
  if (after == TVI_FIRST || (after != TVI_LAST && view.NodeKind(after) == kNodeFolder)) return;
  HTREEITEM first = target ? view.GetChildItem(target) : HTREEITEM();
  after = TVI_LAST;
  for (HTREEITEM child = first; child; child = view.GetNextSiblingItem(child)) {
    if (!IsFileKind(view.NodeKind(child))) continue;
    HTREEITEM previous = view.GetPrevSiblingItem(child);
    after = previous ? previous : TVI_FIRST;
    break;
  }
}

// ---- IProgress and CDlgProgress

IProgress::IProgress() : dialog(new CDlgProgress(this)) {}

IProgress::~IProgress() { delete dialog; }

INT_PTR IProgress::RunDialog(CWnd* parent) {
  dialog->m_pParentWnd = parent;
  return DoTreeDeskModal(*dialog);
}

void IProgress::Finish() { ::PostMessageA(dialog->GetSafeHwnd(), kMsgFinishProgress, 0, 0); }

void IProgress::Step() { ::PostMessageA(dialog->GetSafeHwnd(), PBM_STEPIT, 0, 0); }

void IProgress::SetRange(int count) {
  ::SendDlgItemMessageA(dialog->GetSafeHwnd(), CDlgProgress::kProgress, PBM_SETPOS, 0, 0);
  ::SendDlgItemMessageA(dialog->GetSafeHwnd(), CDlgProgress::kProgress, PBM_SETRANGE32, 0, count);
}

void IProgress::SetText(const std::string& text) {
  ::SetDlgItemTextA(dialog->GetSafeHwnd(), CDlgProgress::kText, text.c_str());
}

bool IProgress::IsCancelled() const { return dialog->cancelled.load() != 0; }

CDlgProgress::~CDlgProgress() { WaitForWorker(); }

void CDlgProgress::WaitForWorker() { worker_.Join(); }

BOOL CDlgProgress::OnInitDialog() {
  const BOOL answer = CDialog::OnInitDialog();
  if (!worker_.Start(&CDlgProgress::Worker, this)) EndDialog(IDCANCEL);
  return answer;
}

DWORD WINAPI CDlgProgress::Worker(LPVOID parameter) {
  auto& dialog = *static_cast<CDlgProgress*>(parameter);
  if (WaitUntilShown(dialog.m_hWnd)) dialog.owner_->Work();
  return 0;
}

BOOL CDlgProgress::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCancel) {
    cancelled = 1;
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// The work ends the dialog; Escape asks it to stop.
void CDlgProgress::OnCancel() { cancelled = 1; }

LRESULT CDlgProgress::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (FinishOnTimer(*this, message, wParam, kMsgFinishProgress, kProgressFinishTimer, 100, [this] { EndDialog(IDOK); }))
    return 0;
  switch (message) {
    case kMsgRunOnDialogThread:
      (*reinterpret_cast<std::function<void()>*>(lParam))();
      return 0;
    case PBM_STEPIT: {
      const LRESULT at = SendDlgItemMessage(kProgress, PBM_GETPOS, 0, 0);
      SendDlgItemMessage(kProgress, PBM_SETPOS, static_cast<WPARAM>(at + 1), 0);
      return 0;
    }
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// ---- OperateFolderDrop

std::string DroppedFolderName(const std::string& path) {
  std::string name = FileNameOf(path);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  std::replace(name.begin(), name.end(), ';', '_');
  return name;
}

OperateFolderDrop::OperateFolderDrop(CPrjSvc& front, CFileView& view, HTREEITEM target, HTREEITEM after,
                                     std::string path, std::string projectName)
    : Operate(front),
      view_(view),
      target_(target),
      after_(after),
      path_(std::move(path)),
      projectName_(std::move(projectName)) {}

bool OperateFolderDrop::IsDropSource(const std::string& fileName) {
  static const std::vector<std::string> kExtensions = SplitList(kDropSourceExtensions);
  const std::string extension = LowerText(ExtensionOf(fileName));
  return !extension.empty() && std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

int OperateFolderDrop::CountFolder(const std::string& path, std::vector<std::string>& visited) const {
  if (!FirstVisit(path, visited)) return 0;
  std::vector<std::string> folders, files;
  bool listed = false;
  ListFolder(path, folders, files, listed);
  int count = 1;
  for (const auto& folder : folders) count += CountFolder(folder, visited);
  for (const auto& file : files) count += IsDropSource(file) ? 1 : 0;
  return count;
}

bool OperateFolderDrop::Run() { return RunDialog(&view_) == IDOK; }

namespace {

// Runs call on the dialog's thread and waits for it.
void OnDialogThread(CDlgProgress& dialog, std::function<void()> call) {
  ::SendMessageA(dialog.GetSafeHwnd(), kMsgRunOnDialogThread, 0, reinterpret_cast<LPARAM>(&call));
}

}  // namespace

void OperateFolderDrop::Work() {
  OnDialogThread(*dialog, [this] { output.WriteText(kMsgDropStart, 4516); });
  std::vector<std::string> counted;
  SetRange(CountFolder(path_, counted));
  std::vector<std::string> visited;
  AddFolder(path_, target_, after_, visited);
  OnDialogThread(*dialog, [this] {
    if (rejected > 0) output.Write(kMsgDropRejectedCount, FormatText(4521, std::to_string(rejected)));
    output.WriteText(kMsgDropEnd, 4517);
  });
  Finish();
}

HTREEITEM OperateFolderDrop::InsertFolderNode(const std::string& name, HTREEITEM parent, HTREEITEM after) {
  HTREEITEM node = view_.InsertItem(name.c_str(), kNodeFolder, kNodeFolder + 1, parent, after);
  if (node) view_.EnsureVisible(node);
  return node;
}

bool OperateFolderDrop::AddFolder(const std::string& path, HTREEITEM parent, HTREEITEM after,
                                  std::vector<std::string>& visited) {
  if (IsCancelled()) {
    OnDialogThread(*dialog, [this] { output.WriteText(kMsgDropCancelled, 4520); });
    return false;
  }
  if (!FirstVisit(path, visited)) return true;
  const std::string wanted = DroppedFolderName(path);
  SetText(FormatText(4519, CSplitPath(path).Abbreviate(60)));
  HTREEITEM node;
  OnDialogThread(*dialog, [&] {
    const std::string parentName = view_.IsProjectItem(parent) ? std::string() : view_.NodeText(parent);
    std::string position = "[LAST FOLDER]";
    if (after == TVI_FIRST)
      position.clear();
    else if (after != TVI_LAST)
      position = view_.NodeText(after);
    std::vector<std::string> existing;
    front.ProjectFolders(projectName_, existing);
    std::string name;
    CPrjSvc::UniqueName(wanted, existing, name);
    front.MoveFolder(projectName_, parentName, position, name, false);
    node = InsertFolderNode(name, parent, after);
  });
  Step();
  if (!node) return true;
  std::vector<std::string> folders, files;
  bool listed = false;
  ListFolder(path, folders, files, listed);
  files.erase(std::remove_if(files.begin(), files.end(), [](const std::string& f) { return !IsDropSource(f); }),
              files.end());
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  for (const auto& folder : folders)
    if (!AddFolder(folder, node, TVI_LAST, visited)) return false;
  for (const auto& file : files) {
    if (IsCancelled()) {
      OnDialogThread(*dialog, [this] { output.WriteText(kMsgDropCancelled, 4520); });
      return false;
    }
    Step();
    SetText(file);
    OnDialogThread(*dialog, [&] {
      std::vector<std::string> failures;
      front.AddFilesToFolder(projectName_, HandleArg(node), {file}, failures, -1);
      if (failures.empty()) return;
      if (firstRejected_) output.WriteText(kMsgRejectedHeader, 4518);
      firstRejected_ = false;
      output.Write(kMsgRejectedFile, file);
      ++rejected;
    });
  }
  return true;
}

}  // namespace treedesk
