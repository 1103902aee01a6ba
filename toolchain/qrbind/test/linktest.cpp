#include "linktest.h"

#include <filesystem>

#include "qrbind/driver.h"
#include "qrbind/linker.h"
#include "testkit/program.h"
#include "win/filesys.h"

namespace qrbind_test {
using namespace qrbind;

void LinkerTest::SetUp() {
  SandboxTest::SetUp();
  for (const char* v : {"QRHOME", "QRHOMEVorn", "QRHOMEQuor", "QRHOMEKavel"}) sandbox().setEnv(v, std::nullopt);
  std::filesystem::create_directories(sandbox().native("work"));
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\work"));
}

std::string LinkerTest::module(const std::string& processor, const std::string& name) {
  return RelBuilder(processor, name).adExtension().environment().me().finish();
}

std::string contents(std::FILE* f) {
  std::string s;
  std::fflush(f);
  std::rewind(f);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fseek(f, 0, SEEK_END);
  return s;
}

std::string carryContents(qrbind::CarrySink& carry, std::FILE* file) {
  if (std::optional<std::string_view> held = carry.held()) return std::string(*held);
  return contents(file);
}

std::string carryContents(qrbind::LinkRun& run) { return carryContents(run.reader.carry(), run.temps.carry.file); }

ParsedRun::ParsedRun() : outFile(std::tmpfile()), errFile(std::tmpfile()) {}
ParsedRun::~ParsedRun() {
  run.reset();
  if (outFile) std::fclose(outFile);
  if (errFile) std::fclose(errFile);
}
std::string ParsedRun::out() const { return contents(outFile); }
std::string ParsedRun::err() const { return contents(errFile); }

namespace {
std::vector<const char*> argvOf(const std::vector<std::string>& args, std::vector<std::string>& keep) {
  keep.assign(1, "qrbind");
  keep.insert(keep.end(), args.begin(), args.end());
  std::vector<const char*> argv;
  for (const std::string& a : keep) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return argv;
}
}  // namespace

LinkResult LinkerTest::link(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"qrbind"};
  argv.insert(argv.end(), args.begin(), args.end());
  zt::ProgramRun run = zt::RunInProcess(
      [](int argc, const char* const* av, const char* const* env, std::FILE*, std::FILE* out, std::FILE* err) {
        return RunLinker(argc, av, env, LinkIo{out, err});
      },
      argv, {});
  LinkResult r;
  r.status = run.status;
  r.out = std::move(run.out);
  r.err = std::move(run.err);
  return r;
}

ParsedRun LinkerTest::parse(const std::vector<std::string>& args) {
  std::vector<std::string> keep;
  std::vector<const char*> argv = argvOf(args, keep);
  ParsedRun p;
  p.run = std::make_unique<LinkRun>(LinkIo{p.outFile, p.errFile});
  const char* env[] = {nullptr};
  try {
    takeArguments(*p.run, static_cast<int>(argv.size() - 1), argv.data(), env);
    if (startUp(*p.run)) processArguments(*p.run);
  } catch (const RunEnd& e) {
    p.ended = e.status;
  }
  return p;
}

std::vector<std::string> LinkerTest::filesIn(const std::string& rel) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(sandbox().native(rel), ec))
    names.push_back(e.path().filename().string());
  return names;
}

std::vector<std::string> LinkerTest::tempFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(sandbox().tempDir(), ec))
    names.push_back(e.path().filename().string());
  return names;
}

}  // namespace qrbind_test
