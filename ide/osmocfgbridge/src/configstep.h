// The configuration step of a build: the configured commands run one by
// one through batch files, their output goes to the build output with jump
// tags, and the step's answer tells the build whether it succeeded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ocgprofile.h"

namespace osmocfg {

// The lines of a text (CR LF or LF; no line after a final line end).
std::vector<std::string> TextLines(const std::string& text);

// $(NAME) outside double quotes replaced by the macro's value (names
// without case; an unknown name gives nothing).
std::string ExpandMacros(const std::string& text, const std::vector<std::string>& names,
                         const std::vector<std::string>& values);

// A tool output line read as a message with a jump tag.
struct MessageLine {
  bool tagged = false;
  std::string file;
  long line = 0;
};
// `exists` tells whether a named file exists; a configurator message
// ("osmocfg-" in its tag) goes to the default file, line 1.
MessageLine ParseMessageLine(const std::string& text, const std::string& defaultFile,
                             const std::function<bool(const std::string&)>& exists);

// What the step needs of the IDE.
class StepHost {
 public:
  virtual ~StepHost() = default;
  // The project's files (file view's list) and the inputs of the
  // generated files (each configuration file and its related files).
  virtual std::vector<std::string> ProjectFiles() = 0;
  virtual std::vector<std::string> InputFiles() = 0;
  virtual std::string FirstConfigFile() = 0;
  virtual void Macros(std::vector<std::string>& names, std::vector<std::string>& values) = 0;
  // The build service's AddBuildMessage.
  virtual void AddBuildMessage(const std::string& file, long line, const std::string& text, long kind) = 0;
  // Resource string 7972.
  virtual std::string NotInProjectText() = 0;
  // Lets the user interface run while a command runs; true once the build
  // was cancelled.
  virtual bool PumpAndCancelled() = 0;
};

// The step's answer: -1 failed, 0 done, 1 with the out-of-date files.
struct StepAnswer {
  long code = 0;
  std::string text;
  bool notInProject = false;  // the project is to be synchronised later
};

// How a command runs: the exit code, -1 when it could not start or was
// ended by a cancel.  The real one makes the batch file in `folder`.
using CommandRunner = std::function<long(const std::string& folder, const std::string& command,
                                         const std::string& outFile, const std::string& errFile, StepHost& host)>;
long RunBatchCommand(const std::string& folder, const std::string& command, const std::string& outFile,
                     const std::string& errFile, StepHost& host);

StepAnswer RunConfigurationStep(long mode, const COsmoCfgProfile& profile, StepHost& host,
                                const CommandRunner& runner = &RunBatchCommand);

}  // namespace osmocfg
