// The host's single document: it carries every path-based file open of
// the host and routes a file to the add-in that registered its type, or
// to the shell.
#pragma once

#include <string>

#include "mfc/doc.h"

namespace zelt {

class CZeltDoc : public CDocument {
 public:
  CZeltDoc() = default;
  ~CZeltDoc() override = default;

  // Opens path, choosing among add-ins that share its extension by the
  // type id (0: their default type). The path joins the recent-file list
  // when an add-in or the shell opened it. Workspace and project files go
  // to the workspace manager.
  // An empty path asks for the file in the host's open dialog. A file
  // from outside (command line, DDE, dropped) that nobody takes and that
  // would run as a program is refused rather than started.
  BOOL OpenFile(const std::string& path, LONG typeId, BOOL fromOutside = FALSE);
  // Routes path to the owner of its type (open types when open is TRUE,
  // save-data types otherwise); without an owner an opened file goes to
  // the shell.
  BOOL OpenFileAsType(const std::string& path, std::string typeText, BOOL open, BOOL fromOutside = FALSE);
  // The Save-data-as command: the save dialog over the add-ins'
  // save-data types, then the owner of the chosen type saves.
  BOOL SaveDataAs();
  // The exit query: the open workspace closes first (with its own
  // questions); then any add-in may keep the host running; when none
  // does, every add-in hears that the host ends.
  BOOL SaveModified() override;
};

}  // namespace zelt
