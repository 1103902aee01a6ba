// Where a ".cfg" file opens: the IDE's source editor, the outside text
// editor or the configurator's own editor, and the start of that editor.
#pragma once

#include <functional>
#include <string>

namespace osmocfg {

enum class OpenAction { None = -1, SourceEditor = 0, OutsideEditor = 1, ConfigEditor = 2 };

// The decision tables: the file view's opening flag, whether the
// configurator editor is chosen and whether the source editor uses an
// outside text editor; one table for QuorA projects, one for the others.
OpenAction ChooseOpenAction(int openingFlag, bool editorChosen, bool outsideInUse, bool quorA);

// The configurator editor's path: in an absolute folder, in a folder taken
// relative to the project's folder (its full path when the program is
// there, the relative path otherwise), or the program's name alone.
std::string ConfigEditorPath(const std::string& folder, const std::string& projectFolder,
                             const std::function<bool(const std::string&)>& exists);
// "<editor> /j<line> "<file>"".
std::string ConfigEditorCommandLine(const std::string& editor, long line, const std::string& file);
// Starts it and does not wait; the child inherits no handle (a build's
// output capture stays the build's).  False when it cannot be started.
bool StartConfigEditor(const std::string& commandLine);

}  // namespace osmocfg
