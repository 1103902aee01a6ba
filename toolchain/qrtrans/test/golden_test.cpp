// Each testdata/<name>.asm assembles to testdata/<name>.rel byte for byte
// (QRTRANS_UPDATE_GOLDEN=1 rewrites the .rel files), and the linker reads
// every module without a message about its form.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "fixture.h"
#include "qrbind/linker.h"

namespace {

using qrtrans_test::QrtransTest;
using qrtrans_test::Result;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Captured(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

class QrtransGolden : public QrtransTest {
 protected:
  void SetUp() override {
    QrtransTest::SetUp();
    sandbox().setEnv("SOURCE_DATE_EPOCH", std::string("1071484200"));
    sandbox().setEnv("TZ", std::string("UTC0"));
  }
};

TEST_F(QrtransGolden, ModulesMatchTheirGoldens) {
  const std::filesystem::path dir = QRTRANS_TESTDATA_DIR;
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".asm") continue;
    ++seen;
    std::string name = entry.path().stem().string();
    sandbox().writeFile(name + ".asm", ReadAll(entry.path()));
    Result r = run({name + ".asm"});
    EXPECT_EQ(r.rc, 0) << name << "\n" << r.err;
    std::string rel = sandbox().readFile(name + ".rel");
    std::filesystem::path golden = dir / (name + ".rel");
    if (std::getenv("QRTRANS_UPDATE_GOLDEN")) {
      std::ofstream(golden, std::ios::binary) << rel;
      continue;
    }
    EXPECT_TRUE(rel == ReadAll(golden)) << name << ".rel differs from its golden";

    // The linker reads the module: at most unresolved externals and the
    // references made to them.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::string relName = name + ".rel";
    const char* argv[] = {"qrbind", "-o", "linked.abs", relName.c_str(), nullptr};
    std::vector<const char*> envp;
    for (const auto& e : env) envp.push_back(e.c_str());
    envp.push_back(nullptr);
    qrbind::RunLinker(4, argv, envp.data(), qrbind::LinkIo{out, err});
    std::string messages = Captured(err);
    std::fclose(out);
    std::fclose(err);
    std::istringstream lines(messages);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      const bool unresolved = line.find("Warning-511") != std::string::npos ||
                              line.find("Error-209: Reference made to unresolved external") != std::string::npos;
      EXPECT_TRUE(unresolved) << name << ": " << line;
    }
  }
  EXPECT_GE(seen, 4);
}

// The code generator's golden sources assemble as the driver assembles C
// output (with -zc): exit 0 and no message. Without -zc the only messages
// are the ones -zc exists to quiet: data directives in DATA sections (505)
// and unused externs dropped at END (513).
TEST_F(QrtransGolden, CodeGeneratorGoldensAssembleCleanly) {
  // data_zio_ms.asm and asm_minmul_ms*.asm come from intermediate text that
  // names LARGE code sections, which stay LARGE in MINIMUM mode: the
  // assembler rightly warns.
  const std::map<std::string, std::string> expected = {
      {"data_zio_ms", "qrtrans-Warning-600"},
      {"asm_minmul_ms", "qrtrans-Warning-600"},
      {"asm_minmul_ms_o3", "qrtrans-Warning-600"},
  };
  auto messages = [](const Result& r) {
    std::vector<std::string> lines;
    std::istringstream in(r.out + r.err);
    for (std::string line; std::getline(in, line);)
      if (line.find("qrtrans-") != std::string::npos) lines.push_back(line);
    return lines;
  };
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QRGEN_GOLDEN_DIR)) {
    if (entry.path().extension() != ".asm") continue;
    ++seen;
    const std::string name = entry.path().stem().string();
    sandbox().writeFile(name + ".asm", ReadAll(entry.path()));
    auto known = expected.find(name);

    Result quiet = run({"-zc", name + ".asm"});
    EXPECT_EQ(quiet.rc, 0) << name << "\n" << quiet.err;
    for (const std::string& line : messages(quiet))
      EXPECT_TRUE(known != expected.end() && line.find(known->second) != std::string::npos) << name << ": " << line;
    EXPECT_TRUE(sandbox().exists(name + ".rel")) << name;

    Result plain = run({name + ".asm"});
    EXPECT_EQ(plain.rc, 0) << name << "\n" << plain.err;
    for (const std::string& line : messages(plain)) {
      const bool quietened = line.find("Warning-505") != std::string::npos || line.find("Warning-513") != std::string::npos;
      const bool allowed = known != expected.end() && line.find(known->second) != std::string::npos;
      EXPECT_TRUE(quietened || allowed) << name << ": " << line;
    }
  }
  EXPECT_GE(seen, 10);
}

// With -g and no symbol directives the module block lists the public
// labels by name records with their attributes; the linker reads them.
TEST_F(QrtransGolden, LabelsOfTheModuleBlockLink) {
  sandbox().writeFile("lab.asm", " MODULE lab\nboot SECTION CODE ABS=0x1000\n PUBLIC entry\nentry DB 0x10, 0x20\n END\n");
  Result r = run({"-g", "lab.asm"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const char* argv[] = {"qrbind", "-o", "lab.abs", "lab.rel", nullptr};
  std::vector<const char*> envp;
  for (const auto& e : env) envp.push_back(e.c_str());
  envp.push_back(nullptr);
  EXPECT_EQ(qrbind::RunLinker(4, argv, envp.data(), qrbind::LinkIo{out, err}), 0);
  EXPECT_EQ(Captured(err), "");
  std::fclose(out);
  std::fclose(err);
  EXPECT_TRUE(sandbox().exists("lab.abs"));
}

}  // namespace
