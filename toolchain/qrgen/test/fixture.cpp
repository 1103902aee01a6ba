#include "fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "qrgen/qrgen.h"
#include "qrtrans/qrtrans.h"
#include "testkit/program.h"
#include "win/filesys.h"

namespace qrgen_test {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string GenData(const std::string& rel) { return ReadWhole(std::string(QRGEN_TESTDATA) + "/" + rel); }
std::string ParseData(const std::string& rel) { return ReadWhole(std::string(QRPARSE_TESTDATA) + "/" + rel); }

std::vector<std::string> Body(const std::string& text) {
  std::vector<std::string> all = Lines(text);
  std::vector<std::string> out;
  bool started = false;
  for (const std::string& l : all) {
    if (!started && l.rfind("\t$M", 0) == 0) started = true;
    if (started) out.push_back(l);
  }
  return out;
}

L FunctionListing(const std::string& listing, const std::string& name) {
  L out;
  bool in = false;
  for (const std::string& line : Lines(listing)) {
    if (line == "_" + name + ":")
      in = true;
    else if (in && (line.rfind("\tpublic ", 0) == 0 || line.rfind("f_area", 0) == 0))
      break;
    else if (in)
      out.push_back(line);
  }
  return out;
}

bool AnyLine(const L& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return Contains(l, part); });
}

void ExpectGolden(const std::string& name, const std::string& text) {
  EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1) << "CR LF line ends";
  std::string path = std::string(QRGEN_TESTDATA) + "/golden/" + name;
  if (std::getenv("QRGEN_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, GenData("golden/" + name)) << name;
}

void QrgenTest::SetUp() {
  zt::SandboxTest::SetUp();
  ASSERT_TRUE(SetCurrentDirectoryA(sandbox().root().c_str()));
}

std::string WithoutDumpColumns(const std::string& text) {
  std::string out = text;
  auto column = [&](std::size_t at) {
    for (std::size_t k = at; k < at + 3; ++k)
      if (out[k] != ' ' && (out[k] < '0' || out[k] > '9')) return false;
    return true;
  };
  for (std::size_t i = out.find(';'); i != std::string::npos && i + 8 < out.size(); i = out.find(';', i + 1)) {
    if (out[i + 4] != ':' || (out[i + 8] != '|' && out[i + 8] != '>') || !column(i + 1) || !column(i + 5)) continue;
    out.replace(i, 9, ";   :   |");
  }
  return out;
}

Result QrgenTest::run(const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> argv = {"qrgen"};
  argv.insert(argv.end(), args.begin(), args.end());
  zt::ProgramRun r = zt::RunInProcess(qrgen_main, argv, environment_, input);
  last_ = {r.status, WithoutDumpColumns(r.out), std::move(r.err), r.out};
  return last_;
}

void QrgenTest::ExpectGoldenAssembles(const std::vector<std::string>& options, const std::string& golden) {
  std::vector<std::string> args = options;
  args.insert(args.end(), {"unit.ir", "unit.asm"});
  Result r = run(args);
  ASSERT_EQ(r.status, 0) << golden << "\n" << r.err;
  EXPECT_EQ(r.err, "") << golden;
  ExpectGolden(golden, read("unit.asm"));
  Result a = assemble({"-zc", "unit.asm"});
  EXPECT_EQ(a.status, 0) << golden << "\n" << a.out << a.err;
  EXPECT_FALSE(Contains(a.out + a.err, "qrtrans-")) << golden << "\n" << a.out << a.err;
}

Result QrgenTest::assemble(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"qrtrans"};
  argv.insert(argv.end(), args.begin(), args.end());
  zt::ProgramRun r = zt::RunInProcess([](int n, const char* const* av, const char* const* ev, std::FILE*,
                                         std::FILE* out, std::FILE* err) { return qrtrans_main(n, av, ev, out, err); },
                                      argv, {"TMP=" + sandbox().tempDir()});
  return {r.status, std::move(r.out), std::move(r.err), {}};
}

Direct::Direct() : out_(std::tmpfile()), err_(std::tmpfile()) {
  static const char* const kNoEnv[] = {nullptr};
  gen_ = std::make_unique<qrgen::Gen>(nullptr, out_, err_, kNoEnv);
  gen_->arenas.start();
  qrgen::InitTypes(*gen_);
}

Direct::~Direct() {
  gen_.reset();
  std::fclose(out_);
  std::fclose(err_);
}

namespace {

// What a scratch stream holds from its start; it stays open.
std::string Contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

}  // namespace

std::string Direct::output() { return WithoutDumpColumns(Contents(out_)); }
std::string Direct::rawOutput() { return Contents(out_); }

std::string Direct::messages() { return Contents(err_); }

}  // namespace qrgen_test
