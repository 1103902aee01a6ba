// Help on the message of an output line: the coded messages' topics from
// the help folder's INI files, the compiler messages' pages in the
// compiler manual of the active project's CPU family.
#pragma once

#include <string>

namespace projhub {
struct IService;
}  // namespace projhub

namespace logpane {

// The message id of a line: a coded id ("E-008-0201") with `coded` set, a
// compiler message id, or "" for none.  `tagged`: the line has a jump tag
// of type `tagType`; with `checkStatus` 1 a tag of type 0 gives none.
std::string MessageIdOfLine(const std::string& text, bool tagged, long tagType, long checkStatus, bool& coded);

// A key pattern against an id: same length, "X" (either case) on either
// side matches anything, other characters compare without case.
bool MessageKeyMatches(const std::string& key, const std::string& id);

// The topic of a coded id from the INI files of the help folder (levels 0
// to 4, files in directory order); "/Html/Guide_Message_Index.htm" when
// no key matches.
std::string FindMessageTopic(const std::string& helpFolder, const std::string& id);

// The compiler manual page of a compiler message id for the active
// project ("" when there is no project, family, manual or tool part).
// `manual` receives the manual's path when one is formed.
std::string CompilerMessagePage(projhub::IService* project, const std::string& id, std::string* manual = nullptr);

}  // namespace logpane
