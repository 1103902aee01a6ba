#include "qrprep_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "qrprep/qrprep.h"
#include "testkit/program.h"
#include "win/filesys.h"

namespace qrprep_test {

void QrprepTest::SetUp() {
  zt::SandboxTest::SetUp();
  ASSERT_TRUE(SetCurrentDirectoryA(sandbox().root().c_str()));
}

void QrprepTest::TearDown() { zt::SandboxTest::TearDown(); }

Result QrprepTest::runWithEnvironment(const std::vector<std::string>& argv,
                                      const std::vector<std::string>& environment) {
  zt::ProgramRun run =
      zt::RunInProcess([](int argc, const char* const* av, const char* const* ev, std::FILE*, std::FILE* out,
                          std::FILE* err) { return qrprep_main(argc, av, ev, out, err); },
                       argv, environment);
  Result r;
  r.status = run.status;
  r.out = std::move(run.out);
  r.err = std::move(run.err);
  last_ = r;
  return r;
}

Result QrprepTest::run(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"qrprep"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runWithEnvironment(argv, environment_);
}

std::vector<std::string> QrprepTest::lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t e = text.find("\r\n", p);
    if (e == std::string::npos) {
      out.push_back(text.substr(p));
      break;
    }
    out.push_back(text.substr(p, e - p));
    p = e + 2;
  }
  return out;
}

std::vector<std::string> QrprepTest::preprocess(const std::string& source, const std::vector<std::string>& options) {
  write("x.app", source);
  std::vector<std::string> args = {"-$"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("x.app");
  run(args);
  return exists("x.asm") ? lines(read("x.asm")) : std::vector<std::string>{};
}

}  // namespace qrprep_test
