// Runs Forge in a sandbox folder and records every callback: the status,
// the three capture files as the callback saw them and the text fields.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "forge/forge.h"
#include "testkit/sandbox.h"

namespace forgetest {

struct Call {
  int status = 0;
  std::string a, b, c;
  std::string outputFile, messageFile, errorFile;
  std::string source, target, program, echo;
};

struct DumpRecord {
  int code;
  std::string name, value;
};

struct Recorder;

class ForgeTest : public zt::SandboxTest {
  friend struct Recorder;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file below the work folder C:\work.
  void Write(const std::string& rel, const std::string& text);
  std::string Read(const std::string& rel);
  bool Exists(const std::string& rel);
  // Runs Forge with a callback; the calls are in calls_.
  int Run(const std::string& commandLine);
  // The statuses of the last run, in order.
  std::vector<int> Statuses() const;
  // Everything capture file C held over the run.
  std::string AllC() const;
  std::string AllB() const;
  std::vector<std::string> Echoes() const;
  // Dumps the makefile (-y); macro values by name.
  std::map<std::string, std::string> DumpMacros(const std::string& makefile, const std::string& extra = "");
  // Puts forgetool on PATH under these names (in C:\bin).
  void InstallTools(const std::vector<std::string>& names);
  // Installs the stand-in driver library as the family's qrpassrun.so and
  // registers its family home (written with a trailing backslash).
  void InstallDriver(const std::string& family, const std::string& variable, const std::string& library);

  std::vector<Call> calls_;
  std::vector<DumpRecord> dumps_;
  std::map<int, std::vector<int>> answers_;  // status -> answers in turn (last repeats)
  std::string scribble_;                     // appended to each capture file by every call, when set
};

}  // namespace forgetest
