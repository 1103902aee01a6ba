// The folder browser as a window: the mapped drives and their folders in a
// tree, opened as the person expands them.
#include <algorithm>
#include <optional>

#include "commdlg_internal.h"
#include "shell/dlgs.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/input.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/syscolor.h"
#include "com/objbase.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace zsh::folderdlg {

namespace {

struct Node {
  std::string path;  // Windows form
  HTREEITEM item;
  bool loaded = false;
};

bool IsFolderPath(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

// "C:\a\b" <= "C:\A" without case, on whole components.
bool IsUnder(const std::string& path, const std::string& folder) {
  if (path.size() < folder.size() || !zw::PathEqualNoCase(path.substr(0, folder.size()), folder)) return false;
  return path.size() == folder.size() || folder.back() == '\\' || path[folder.size()] == '\\';
}

class FolderWindow : public dlg::DialogObject<FolderWindow> {
  friend class dlg::DialogObject<FolderWindow>;

 public:
  FolderWindow(BROWSEINFOA* bi, std::string title) : bi_(bi), title_(std::move(title)) {}

  std::optional<std::string> Run() {
    const bool edit = (bi_->ulFlags & BIF_EDITBOX) != 0;
    zui::DLGDEF t = dlg::Frame("Browse for Folder", 220, 226);
    t.items = {
        zui::ChildItem("Static", IDC_BROWSE_TITLE, title_.c_str(), SS_LEFT, 7, 6, 206, 18),
        zui::ChildItem("Static", IDC_BROWSE_STATUS, "", SS_LEFT, 7, 26, 206, 8),
        zui::ChildItem(WC_TREEVIEWA, IDC_BROWSE_TREE, "",
                       TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7,
                       36, 206, edit ? 146 : 162),
        zui::ChildItem("Static", stc1, "&Folder:", SS_LEFT, 7, 188, 30, 8),
        zui::ChildItem("Edit", IDC_BROWSE_EDIT, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 186, 173, 12),
        zui::ChildItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 105, 205, 50, 14),
        zui::ChildItem("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 163, 205, 50, 14),
    };
    if (!(bi_->ulFlags & BIF_STATUSTEXT)) t.items[1].style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (!edit) {
      t.items[3].style &= ~static_cast<DWORD>(WS_VISIBLE);
      t.items[4].style &= ~static_cast<DWORD>(WS_VISIBLE);
    }
    if (dlg::RunModal(t, bi_->hwndOwner, &dlg::ObjectProc<FolderWindow>, this) != IDOK) return std::nullopt;
    return chosen_;
  }

 private:
  // The messages a caller's callback sends the dialog.
  INT_PTR Other(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case BFFM_SETSELECTIONA:
        if (wParam) {
          Select(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        } else {
          char path[MAX_PATH] = {};
          if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) Select(path);
        }
        return TRUE;
      case BFFM_ENABLEOK:
        dlg::EnableItem(hwnd, IDOK, lParam != 0);
        return TRUE;
      case BFFM_SETSTATUSTEXTA:
        SetDlgItemTextA(hwnd, IDC_BROWSE_STATUS, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        return TRUE;
      default:
        return FALSE;
    }
  }

  HWND Tree() const { return GetDlgItem(hwnd, IDC_BROWSE_TREE); }

  void Init() {
    // The root the caller names, else every mapped drive.
    char root[MAX_PATH] = {};
    if (bi_->pidlRoot && SHGetPathFromIDListA(bi_->pidlRoot, root) && IsFolderPath(root)) {
      Add(TVI_ROOT, zw::FullWindowsPath(root), zw::FullWindowsPath(root));
    } else {
      for (char d = 'A'; d <= 'Z'; ++d)
        if (!zw::DriveRoot(d).empty()) Add(TVI_ROOT, std::string(1, d) + ":\\", std::string(1, d) + ":\\");
    }
    char current[MAX_PATH * 2] = {};
    GetCurrentDirectoryA(sizeof current, current);
    Select(current);
    if (bi_->lpfn) bi_->lpfn(hwnd, BFFM_INITIALIZED, 0, bi_->lParam);
  }

  HTREEITEM Add(HTREEITEM parent, const std::string& text, const std::string& path) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    ins.item.pszText = const_cast<LPSTR>(text.c_str());
    ins.item.cChildren = 1;  // known when opened
    ins.item.lParam = static_cast<LPARAM>(nodes_.size());
    const HTREEITEM item(
        static_cast<std::uint32_t>(SendMessageA(Tree(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins))));
    nodes_.push_back(Node{path, item, false});
    return item;
  }

  // The subfolders of a node, once.
  void Load(size_t at) {
    if (nodes_[at].loaded) return;
    nodes_[at].loaded = true;
    const std::string folder = nodes_[at].path;
    const HTREEITEM item = nodes_[at].item;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(JoinPath(folder, "*").c_str(), &fd);
    int added = 0;
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = fd.cFileName;
        if (name.empty() || name[0] == '.' || !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        Add(item, name, JoinPath(folder, name));
        ++added;
      } while (FindNextFileA(find, &fd));
      FindClose(find);
    }
    if (added == 0) {
      TVITEMA it{};
      it.mask = TVIF_CHILDREN;
      it.hItem = item;
      SendMessageA(Tree(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    }
  }

  size_t NodeOf(LPARAM data) const { return static_cast<size_t>(data); }

  // Opens the tree down to a folder and selects it.
  void Select(const std::string& wanted) {
    const std::string path = zw::FullWindowsPath(wanted);
    if (path.empty()) return;
    std::optional<size_t> best;
    for (bool deeper = true; deeper;) {
      deeper = false;
      for (size_t i = 0; i < nodes_.size(); ++i) {
        if (!IsUnder(path, nodes_[i].path) || (best && nodes_[i].path.size() <= nodes_[*best].path.size())) continue;
        best = i;
        deeper = true;
        if (nodes_[i].path.size() < path.size() && !nodes_[i].loaded) {
          Load(i);
          SendMessageA(Tree(), TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(nodes_[i].item.v));
        }
      }
    }
    if (!best) return;
    const HTREEITEM item = nodes_[*best].item;
    SendMessageA(Tree(), TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(item.v));
    SendMessageA(Tree(), TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(item.v));
  }

  INT_PTR Notify(const NMHDR* nm) {
    if (!nm || nm->idFrom != static_cast<UINT_PTR>(IDC_BROWSE_TREE)) return FALSE;
    const auto* tv = reinterpret_cast<const NMTREEVIEWA*>(nm);
    if (nm->code == TVN_ITEMEXPANDINGA) {
      if (tv->action & TVE_EXPAND) Load(NodeOf(tv->itemNew.lParam));
      return dlg::Result(hwnd, FALSE);
    }
    if (nm->code == TVN_SELCHANGEDA) {
      const size_t at = NodeOf(tv->itemNew.lParam);
      if (at >= nodes_.size()) return TRUE;
      selected_ = nodes_[at].path;
      std::string name = selected_;
      if (name.size() > 3) name = name.substr(name.find_last_of('\\') + 1);
      SetDlgItemTextA(hwnd, IDC_BROWSE_EDIT, name.c_str());
      if (bi_->lpfn) {
        LPITEMIDLIST pidl = dlg::MakeItemIdList(selected_);
        bi_->lpfn(hwnd, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl), bi_->lParam);
        CoTaskMemFree(pidl);
      }
      return TRUE;
    }
    return FALSE;
  }

  void Ok() {
    std::string path = selected_;
    if (bi_->ulFlags & BIF_EDITBOX) {
      // A typed name is taken in the selected folder, or as a full path.
      std::string typed = dlg::ItemText(hwnd, IDC_BROWSE_EDIT);
      std::string shown = selected_.size() > 3 ? selected_.substr(selected_.find_last_of('\\') + 1) : selected_;
      if (!typed.empty() && typed != shown) {
        const bool full = zw::IsAbsolutePath(typed) || (typed.size() >= 2 && typed[1] == ':');
        const std::string parent = selected_.size() > 3 ? selected_.substr(0, selected_.find_last_of('\\')) : selected_;
        path = zw::FullWindowsPath(full ? typed : JoinPath(parent.size() == 2 ? parent + "\\" : parent, typed));
      }
    }
    if (path.empty() || !IsFolderPath(path)) {
      dlg::Ask(hwnd, (path.empty() ? dlg::ItemText(hwnd, IDC_BROWSE_EDIT) : path) + "\nThe folder does not exist.",
               "Browse for Folder", MB_OK | MB_ICONWARNING);
      return;
    }
    chosen_ = path;
    EndDialog(hwnd, IDOK);
  }

  BROWSEINFOA* bi_;
  std::string title_;
  std::vector<Node> nodes_;
  std::string selected_;
  std::string chosen_;
};

}  // namespace

}  // namespace zsh::folderdlg

namespace zsh::dlg {

std::optional<std::string> RunFolderWindow(BROWSEINFOA* bi, const std::string& title) {
  folderdlg::FolderWindow window(bi, title);
  return window.Run();
}

}  // namespace zsh::dlg
