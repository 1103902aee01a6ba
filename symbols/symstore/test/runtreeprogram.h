// A C program of a test data folder compiled and linked with debug
// information by the run tree's qrdrive, as a user's shell runs it: in a
// folder below the test's sandbox, with a private TMP and only PATH, TZ
// and SOURCE_DATE_EPOCH set (and the sandbox's drive map).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "helpers/programrun.h"
#include "testkit/sandbox.h"

namespace symstoretest {

struct RunTreeProgram {
  bool built = false;
  std::string log;      // the driver's output
  std::string windows;  // the absolute file as the sandbox's C: names it
};

// Compiles <sources>/<name>.c into C:\<folder>\<name>.abs with "qrdrive -g",
// the further inputs (section file, start-up) given after the source.
inline RunTreeProgram BuildRunTreeProgramFrom(const zt::Sandbox& box, const std::string& sources,
                                              const std::string& name, const std::string& folder = "work",
                                              const std::vector<std::string>& inputs = {}) {
  namespace fs = std::filesystem;
  RunTreeProgram program;
  const fs::path work = fs::path(box.root()) / folder;
  const fs::path tmp = work / "tmp";
  fs::create_directories(tmp);
  fs::copy_file(fs::path(sources) / (name + ".c"), work / (name + ".c"), fs::copy_options::overwrite_existing);
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TMP=" + tmp.string(), "TEMP=" + tmp.string(), "TZ=UTC",
                                  "SOURCE_DATE_EPOCH=1059458845"};
  if (const char* drives = std::getenv("ZELT_DRIVES")) env.push_back(std::string("ZELT_DRIVES=") + drives);
  const std::string qrdrive = std::string(ZELT_RUN_TREE) + "/bin/qrdrive";
  std::vector<std::string> argv = {"qrdrive", "-g", name + ".c"};
  argv.insert(argv.end(), inputs.begin(), inputs.end());
  e2e::Outcome o = e2e::RunProgram(qrdrive, argv, env, work, work / "qrdrive.log");
  program.log = o.text;
  program.built = o.started && !o.timedOut && o.status == 0 && fs::exists(work / (name + ".abs"));
  program.windows = "C:\\" + folder + "\\" + name + ".abs";
  return program;
}

#ifdef SYMSTORE_TESTDATA_DIR
// A program of symbols/symstore/testdata.
inline RunTreeProgram BuildRunTreeProgram(const zt::Sandbox& box, const std::string& name,
                                          const std::string& folder = "work",
                                          const std::vector<std::string>& inputs = {}) {
  return BuildRunTreeProgramFrom(box, SYMSTORE_TESTDATA_DIR, name, folder, inputs);
}
#endif

}  // namespace symstoretest
