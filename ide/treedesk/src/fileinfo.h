// The text that shows a file's modification time on the property pages.
#pragma once

#include <string>

namespace treedesk {

// Empties text; for a non-empty path (relative ones below baseFolder) the
// file's modification time in the format of text 4407 (before 13:00) or
// 4408, or text 4417 when the file does not exist.  Answers 1.
int GetFileTimeText(const std::string& path, std::string& text, const std::string& baseFolder);

}  // namespace treedesk
