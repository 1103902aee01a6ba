// The compiler options checked by the driver library of a project's CPU
// family before they are stored.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

class COneProjectData;

enum class OptionVerdict {
  kAccepted,     // the driver accepted them, or the family is not checked
  kRefused,      // the driver refused them
  kCannotCheck,  // the driver library or its entry is missing
};

// One row of the driver family table.
struct DriverFamily {
  int familyId;
  const char* homeVariable;
  int callKind;
  const char* library;
  const char* compiler;
  const char* family;
};

// The row of the tool-home variable (no case), or -1.
int FindFamilyHomeKey(const char* homeVariable);
const DriverFamily& DriverFamilyRow(int index);
// The compiler program of the first row of the family (and of the home
// variable when given), both without case; empty when none.
std::string FindCompilerByFamily(const char* family, const char* homeVariable);
// The option words: blanks and tabs separate, double quotes group and are
// dropped, empty words are left out.  FALSE when there are more than 1024
// words or a word longer than 8191 characters.
BOOL SplitOptionString(const char* text, std::vector<std::string>& words);
// Checks the options with the family's driver; `message` gets the
// driver's text of a refusal or why no check ran.
OptionVerdict CheckCompileOption(const COneProjectData& project, int reserved, const char* options,
                                 std::string& message);

}  // namespace projhub
