// Library-level requests of the front that need no session: processor
// lists, the legacy-engine probe and the version text.
#pragma once

#include <string>
#include <vector>

namespace simfront {

// Whether the legacy engine file (e.g. "SimulatorVorn.dll") lies in the
// System\Lib folder beside the program's folder or in the program's folder.
bool LegacyEnginePresent(const std::string& programPath, const char* engineFile);

// The core's names of the family, with the legacy names where the family's
// legacy engine is present (programPath decides, as above).
std::vector<std::string> ProcessorList(int family, const std::string& programPath);

// The family index (0..4) whose core list holds the name exactly; -1 when none.
int FamilyOfProcessor(const char* name);

// The path of the running program, in Windows form.
std::string ProgramPath();

// "Simulator a.b.c.d\n" from the library's version record, then the core's
// version texts, each followed by a line feed.
std::string SimulatorVersionText();

}  // namespace simfront
