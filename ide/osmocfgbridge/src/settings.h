// The bridge's two user settings in HKCU
// "Software\Vantori\Dararezidiziz\OsmoCfgBridge": each read from the
// registry once per process, then served from memory.
#pragma once

#include <string>

namespace osmocfg {

// "EditByOsmoCfgEditor": ".cfg" files open in the configurator editor.
bool EditByOsmoCfgEditor();
// "FolderOfOsmoCfgEditor": the folder of "osmocfgeditor.exe".
std::string FolderOfOsmoCfgEditor();
// Write the registry value and the memory copy; false when the write fails.
bool SetEditByOsmoCfgEditor(bool on);
bool SetFolderOfOsmoCfgEditor(const std::string& folder);
// Forgets the memory copies (a new process, for the tests).
void ForgetSettings();

}  // namespace osmocfg
