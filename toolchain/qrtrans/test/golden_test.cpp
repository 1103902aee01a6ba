// Each testdata/<name>.asm assembles to testdata/<name>.rel byte for byte
// (QRTRANS_UPDATE_GOLDEN=1 rewrites the .rel files), and the linker reads
// every module without a message about its form.
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "fixture.h"
#include "qrbind/driver.h"
#include "qrbind/linker.h"
#include "qrbind/modread.h"
#include "qrbind/run.h"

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

// What the linker's module reading made of a module.
struct ModuleShape {
  std::set<std::string> sections, publics, externals;
  std::string tree;            // block types, children in parentheses
  std::size_t fileBlocks = 0;  // source-file blocks (a FILE naming another file opens one)
  std::string messages;
};

void DescribeBlocks(const qrbind::DebugBlock* b, ModuleShape& shape) {
  for (; b; b = b->nextSibling) {
    shape.tree += std::to_string(b->type);
    if (b->type == 5) ++shape.fileBlocks;
    if (b->firstChild) {
      shape.tree += "(";
      DescribeBlocks(b->firstChild, shape);
      shape.tree += ")";
    }
    if (b->nextSibling) shape.tree += " ";
  }
}

ModuleShape ReadShape(const std::vector<std::string>& env, const std::string& relName) {
  ModuleShape shape;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  {
    qrbind::LinkRun run(qrbind::LinkIo{out, err});
    const char* argv[] = {"qrbind", relName.c_str(), nullptr};
    std::vector<const char*> envp;
    for (const auto& e : env) envp.push_back(e.c_str());
    envp.push_back(nullptr);
    try {
      qrbind::takeArguments(run, 2, argv, envp.data());
      if (qrbind::startUp(run)) qrbind::processArguments(run);
      qrbind::readAllModules(run);
    } catch (const qrbind::RunEnd&) {
    }
    if (const qrbind::LinkModule* m = run.modules.first) {
      for (const qrbind::InputSection* s = m->sections; s; s = s->next) shape.sections.insert(s->name);
      for (const qrbind::PublicSymbol* p = m->publics; p; p = p->next) shape.publics.insert(p->name);
      for (const qrbind::ExternalSymbol* x = m->externals; x; x = x->next) shape.externals.insert(x->name);
      DescribeBlocks(m->debugRoot, shape);
    }
  }
  shape.messages = Captured(err);
  std::fclose(out);
  std::fclose(err);
  return shape;
}

// The same from the source text: section names, PUBLIC and EXTERN names,
// changes of the FILE name (keywords in either case, as the code generator
// writes them in lower case).
ModuleShape SourceShape(const std::string& source) {
  ModuleShape shape;
  std::istringstream lines(source);
  auto names = [](std::string list, std::set<std::string>& into) {
    list = list.substr(0, list.find(';'));
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
      std::istringstream words(item);
      std::string word, last;
      while (words >> word) last = word;
      if (!last.empty()) into.insert(last);
    }
  };
  auto upper = [](std::string word) {
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
  };
  std::string lastFile;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line.substr(0, line.find(';')));
    std::string first, second;
    words >> first >> second;
    if (line.empty() || line[0] == ';') continue;
    const bool labelled = line[0] != ' ' && line[0] != '\t';
    // The operands after the directive word.
    const std::string label = first, operands = line.substr(line.find(first) + first.size());
    first = upper(first);
    if (labelled && upper(second) == "SECTION") shape.sections.insert(label);
    if (!labelled && first == "PUBLIC") names(operands, shape.publics);
    if (!labelled && first == "EXTERN") names(operands, shape.externals);
    if (!labelled && first == "FILE") {
      std::size_t q = line.find('"');
      std::string name = line.substr(q + 1, line.find('"', q + 1) - q - 1);
      if (shape.fileBlocks == 0 || name != lastFile) ++shape.fileBlocks;
      lastFile = name;
    }
  }
  return shape;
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

// The linker's module reading of each golden: no message, and the sections,
// publics, externals and debug blocks the source asks for.
TEST_F(QrtransGolden, ModulesReadBackAsTheirSources) {
  const std::filesystem::path dir = QRTRANS_TESTDATA_DIR;
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".asm") continue;
    ++seen;
    const std::string name = entry.path().stem().string();
    const std::string source = ReadAll(entry.path());
    sandbox().writeFile(name + ".rel", ReadAll(dir / (name + ".rel")));
    ModuleShape read = ReadShape(env, name + ".rel");
    ModuleShape wanted = SourceShape(source);
    EXPECT_EQ(read.messages, "") << name;
    EXPECT_EQ(read.sections, wanted.sections) << name;
    EXPECT_EQ(read.publics, wanted.publics) << name;
    // An EXTERN nothing uses writes no external.
    for (const std::string& x : read.externals) EXPECT_TRUE(wanted.externals.count(x)) << name << ": " << x;
    // The tool block holds a block per section; -g adds the source-file
    // blocks in the order the FILE directives name them.
    const std::size_t tool = read.tree.find("10(");
    ASSERT_NE(tool, std::string::npos) << name << ": " << read.tree;
    std::size_t perSection = 0;
    for (std::size_t at = read.tree.find("11", tool); at != std::string::npos; at = read.tree.find("11", at + 2))
      ++perSection;
    EXPECT_EQ(perSection, wanted.sections.size()) << name << ": " << read.tree;
    const bool debug = source.rfind("-g", 0) == 0;
    EXPECT_EQ(read.fileBlocks, debug ? wanted.fileBlocks : 0u) << name << ": " << read.tree;
  }
  EXPECT_GE(seen, 4);
}

// The code generator's golden sources assemble as the driver assembles C
// output (with -zc): exit 0 and no message. Without -zc the only messages
// are the ones -zc exists to quiet: data directives in DATA sections (505),
// unused externs dropped at END (513), and the halves of a 24-bit address
// pushed as words ("S2 >> 16", 501).
TEST_F(QrtransGolden, CodeGeneratorGoldensAssembleCleanly) {
  // data_zio_ms.asm comes from hand-written intermediate text that names a
  // LARGE code section, which stays LARGE in MINIMUM mode: the assembler
  // rightly warns.
  const std::map<std::string, std::string> expected = {
      {"data_zio_ms", "qrtrans-Warning-600"},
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
      const bool quietened = line.find("Warning-505") != std::string::npos ||
                             line.find("Warning-513") != std::string::npos ||
                             line.find("Warning-501") != std::string::npos;
      const bool allowed = known != expected.end() && line.find(known->second) != std::string::npos;
      EXPECT_TRUE(quietened || allowed) << name << ": " << line;
    }
  }
  EXPECT_GE(seen, 10);
}

// With -g and no symbol directives the module block lists the public
// labels by name records with their attributes; the linker reads them.
TEST_F(QrtransGolden, LabelsOfTheModuleBlockLink) {
  sandbox().writeFile("lab.asm",
                      " MODULE lab\nboot SECTION CODE ABS=0x1000\n PUBLIC entry\nentry DB 0x10, 0x20\n END\n");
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
