// Runs qrexpand in-process inside a sandbox whose root is the current
// folder (drive C:), with fixed time and captured console streams.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "qrexpand/qrexpand.h"
#include "testkit/program.h"
#include "testkit/sandbox.h"

namespace qrexpand_test {

struct Result {
  int rc = 0;
  std::string out;
  std::string err;
};

// CR LF made LF, so that expected texts read naturally.
inline std::string Lf(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) r += s[i];
  return r;
}

class QrexpandTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_EQ(chdir(sandbox().root().c_str()), 0);
    sandbox().setEnv("SOURCE_DATE_EPOCH", std::string("946782245"));  // Sun Jan  2 03:04:05 2000 UTC
    sandbox().setEnv("TZ", std::string("UTC"));
    tzset();
    env = {"TMP=" + sandbox().tempDir()};
  }

  Result run(const std::vector<std::string>& args, const std::string& input = std::string()) {
    std::vector<const char*> argv = {"qrexpand"};
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    std::vector<const char*> envp;
    for (const auto& e : env) envp.push_back(e.c_str());
    envp.push_back(nullptr);
    return runRaw(static_cast<int>(argv.size() - 1), argv.data(), envp.data(), input);
  }

  Result runRaw(int argc, const char* const* argv, const char* const* envp, const std::string& input) {
    std::vector<std::string> args(argv, argv + argc), environment;
    for (const char* const* e = envp; e && *e; ++e) environment.push_back(*e);
    zt::ProgramRun run =
        zt::RunInProcess([](int n, const char* const* av, const char* const* ev, std::FILE* in, std::FILE* out,
                            std::FILE* err) { return qrexpand_main(n, av, ev, out, err, in); },
                         args, environment, input);
    Result r;
    r.rc = run.status;
    r.out = std::move(run.out);
    r.err = std::move(run.err);
    return r;
  }

  // Writes src as prog.mac, runs with the options and answers the output
  // file (LF line ends); the run's result is kept in last.
  std::string expand(const std::string& src, std::vector<std::string> options = {}) {
    sandbox().writeFile("prog.mac", src);
    options.push_back("prog.mac");
    last = run(options);
    return sandbox().exists("prog.app") ? Lf(sandbox().readFile("prog.app")) : std::string("<no output>");
  }

  // Files left in the temporary folder.
  std::vector<std::string> tempFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sandbox().tempDir()))
      names.push_back(e.path().filename().string());
    return names;
  }

  // Files in the sandbox root (the current folder).
  std::vector<std::string> rootFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sandbox().root()))
      if (e.is_regular_file() && e.path().filename() != "registry.txt") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> env;
  Result last;
};

}  // namespace qrexpand_test
