// The debugger tree's commands on profile files: new, add, copy,
// activate, remove, rename, properties and the import of breakpoints and
// events.
#pragma once

#include <string>

#include "tree/debugview.h"

namespace runctl {

class ProfileCommands {
 public:
  ProfileCommands(CDebugView& view, TreePartners& partners) : view_(view), partners_(partners) {}

  // The profile file of a profile item: by its position in the profile
  // folder, the shown active profile for the active-profile item.
  std::string ProfilePathOf(HTREEITEM item);

  void NewProfile();
  void AddProfileFile();
  // The common part of adding a chosen or dropped file; true when it was
  // added, with added (when given) the file in the project's folder.
  bool AddProfileFile(const std::string& chosen, std::string* added = nullptr);
  void CopySelected();
  void ActivateSelected();
  void RemoveSelected();
  // The end of a label edit on item (cancelled: nothing); the label kept
  // when the edit began is the old name.
  void EndRename(HTREEITEM item, const std::string& newText, bool cancelled);
  void Properties();
  void Import(bool breakpoints);

  // Checks a profile file, converting an older one (kind 0 adding, 1
  // importing); path becomes the converted file's.
  bool CheckProfileFile(std::string& path, SHORT kind);

 private:
  // The selected item's profile when its label names a known target; the
  // refusal is reported.
  bool SelectedUsableProfile(std::string& path);

  CDebugView& view_;
  TreePartners& partners_;
};

}  // namespace runctl
