// Runs qrtrans in-process inside a sandbox whose root is the current
// folder, with captured console streams, and drives its parts directly.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assembler.h"
#include "qrtrans/qrtrans.h"
#include "testkit/program.h"
#include "testkit/sandbox.h"

namespace qrtrans_test {

struct Result {
  int rc = 0;
  std::string out;
  std::string err;
};

// What a run left of p.asm: its status, standard error, object and listing.
struct Assembled {
  int rc = 0;
  std::string err;
  std::string object;
  std::string listing;
};

class QrtransTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_EQ(chdir(sandbox().root().c_str()), 0);
    sandbox().setEnv("SOURCE_DATE_EPOCH", std::string("946782245"));
    env = {"TMP=" + sandbox().tempDir()};
  }

  Result runArgv(const std::vector<std::string>& argv) {
    zt::ProgramRun run =
        zt::RunInProcess([](int n, const char* const* av, const char* const* ev, std::FILE*, std::FILE* out,
                            std::FILE* err) { return qrtrans_main(n, av, ev, out, err); },
                         argv, env);
    return Result{run.status, std::move(run.out), std::move(run.err)};
  }

  Result run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"qrtrans"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runArgv(argv);
  }

  // Runs main on source as p.asm with options, on an assembler that set
  // prepares; the object and listing are read and removed.
  Assembled assembleSource(const std::string& source, const std::vector<std::string>& options,
                           const std::function<void(qrtrans::Assembler&)>& set,
                           const std::function<void(const qrtrans::Assembler&)>& after = {}) {
    sandbox().writeFile("p.asm", source);
    std::vector<const char*> envp;
    for (const auto& e : env) envp.push_back(e.c_str());
    envp.push_back(nullptr);
    std::vector<std::string> args = {"qrtrans", "-$"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("p.asm");
    std::vector<const char*> argv;
    for (const auto& s : args) argv.push_back(s.c_str());
    argv.push_back(nullptr);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Assembled o;
    {
      qrtrans::Assembler a(out, err, envp.data());
      set(a);
      o.rc = a.main(static_cast<int>(args.size()), argv.data());
      if (after) after(a);
    }
    std::fflush(err);
    std::rewind(err);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, err)) > 0;) o.err.append(buf, n);
    std::fclose(out);
    std::fclose(err);
    if (sandbox().exists("p.rel")) o.object = sandbox().readFile("p.rel");
    if (sandbox().exists("p.lst")) o.listing = sandbox().readFile("p.lst");
    std::filesystem::remove("p.rel");
    std::filesystem::remove("p.lst");
    return o;
  }

  // Files left in the temporary folder.
  std::vector<std::string> tempFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sandbox().tempDir()))
      names.push_back(e.path().filename().string());
    return names;
  }

  std::vector<std::string> env;
};

// An assembler whose console streams are scratch files.
class Parts {
 public:
  Parts() : out_(std::tmpfile()), err_(std::tmpfile()), a(out_, err_, kNoEnv) {}
  ~Parts() {
    std::fclose(out_);
    std::fclose(err_);
  }
  // What went to standard error so far.
  std::string err() {
    std::fflush(err_);
    std::string text;
    std::rewind(err_);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, err_)) > 0) text.append(buf, n);
    return text;
  }

 private:
  static constexpr const char* kNoEnv[] = {nullptr};
  std::FILE* out_;
  std::FILE* err_;

 public:
  qrtrans::Assembler a;
};

// The fatal number an option vector ends with, 0 when it parses.
inline int FatalOf(qrtrans::Assembler& a, const std::vector<std::string>& args, std::string* arg = nullptr) {
  try {
    a.parseOptions(args);
  } catch (const qrtrans::Fatal& f) {
    if (arg) *arg = f.arg;
    return f.number;
  }
  return 0;
}

// n NOP lines of source.
inline std::string nops(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " NOP\r\n";
  return s;
}

}  // namespace qrtrans_test
