// Named bookmarks: a file and a line each, kept in section "BookMark" of
// the active project file as "<path relative to the workspace>,<line>".
#pragma once

#include <vector>

#include "mfc/cstring.h"

namespace textdesk {

// The host's Workspace object reports an open project.
BOOL IsProjectOpen();
void GetBookmarkNames(std::vector<CString>& names);
// An empty path and line 0 when the bookmark has no comma in its value.
void ReadBookmark(const CString& name, CString& path, int& line);
void WriteBookmark(const CString& name, const CString& path, int line);
void UpdateBookmarkLine(const CString& name, int line);
void DeleteBookmark(const CString& name);

}  // namespace textdesk
