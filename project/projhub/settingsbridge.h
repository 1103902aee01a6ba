// The model's questions to the build-settings add-in and the file view.
#pragma once

#include <string>

#include "win/base.h"

namespace projhub {

class COneProjectData;

// Whether the family's build-settings add-in finds the option text
// lacking the memory-model option; the add-in is connected through the
// file view (and disconnected again) only when nobody has connected it.
BOOL AskBuildSettingsMemoryModel(const std::string& cpu, const std::string& options);
// After a change of CPU family: the new family's build settings are
// connected through the file view, asked to warn when the project lacks
// its code bank option, and disconnected again; the file view is redrawn.
void FollowFamilyChange(COneProjectData& project, bool lacksCodeBank);
// Hands both to the model while the add-in is connected.
void InstallSettingsBridge();
void RemoveSettingsBridge();

}  // namespace projhub
