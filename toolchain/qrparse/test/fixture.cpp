/*
 * Runs the compiler on small sources and turns what it produces into values a test can compare.
 * Whole runs go through runArgv, which calls qrparse_main in this process and keeps the result in
 * last_; compile builds on that, and body and records narrow its text step by step. tokens
 * bypasses the driver: it sets up a Front by hand, drains the lexer and leaves its messages in
 * messages_, with last_ untouched.
 */
#include "fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "front.h"
#include "irtext.h"
#include "lexer.h"
#include "macros.h"
#include "preproc.h"
#include "qrparse/qrparse.h"
#include "source.h"
#include "testkit/program.h"
#include "tree.h"
#include "win/filesys.h"

namespace qrparse_test {

std::ostream& operator<<(std::ostream& os, const Tok& t) { return os << "{" << t.code << ", \"" << t.value << "\"}"; }

void QrparseTest::SetUp() {
  zt::SandboxTest::SetUp();
  // The working directory belongs to the whole process; bare names such as "a.c" on a command line
  // resolve against it.
  ASSERT_TRUE(SetCurrentDirectoryA(sandbox().root().c_str()));
}

Result QrparseTest::runArgv(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                            const std::string& input) {
  zt::ProgramRun run = zt::RunInProcess(qrparse_main, argv, environment, input);
  Result r;
  r.status = run.status;
  r.out = std::move(run.out);
  r.err = std::move(run.err);
  // Kept because compile and the helpers above it return only text; tests read status and err here
  // afterwards.
  last_ = r;
  return r;
}

Result QrparseTest::run(const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> argv = {"qrparse"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runArgv(argv, environment_, input);
}

std::string TestData(const std::string& rel) {
  // Binary mode keeps line ends as stored. A file that can't be opened yields an empty string, not
  // a failure.
  std::ifstream in(std::string(QRPARSE_TESTDATA) + "/" + rel, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> TableLines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(text))
    if (!line.empty() && line[0] == '\t') out.push_back(line);
  return out;
}

std::string QrparseTest::compile(const std::string& source, const std::vector<std::string>& options) {
  write("a.c", source);
  std::vector<std::string> args = options;
  args.push_back("a.c");
  return run(args).out;
}

std::string QrparseTest::preprocess(const std::string& source, const std::vector<std::string>& options) {
  // Only the default options differ from compile, so a caller passing its own list must include
  // the mode.
  return compile(source, options);
}

std::vector<Tok> QrparseTest::tokens(const std::string& source, const std::vector<std::string>& options) {
  write("t.c", source);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::vector<Tok> toks;
  {
    const char* const noEnv[] = {nullptr};
    qrparse::Front f(nullptr, out, err, noEnv);
    try {
      f.ir.setStream(&f.stdOut);
      f.macros.EnterFirstGroup();
      f.settings.currentDir = "C:\\";
      qrparse::ReadOptions(f, options);
      f.settings.inputName = "t.c";
      f.settings.sourcePath = "C:\\t.c";
      f.source.OpenSource(f.settings.inputName);
      f.macros.EnterLateGroup();
      f.pp.SetupIncludePath();
      f.lexer.InitKeywords();
      for (;;) {
        int code = f.lexer.NextToken();
        if (code == qrparse::END_OF_INPUT) break;
        const qrparse::TokenValue& v = f.lexer.value();
        std::string value;
        if (code == qrparse::IDENTIFIER) {
          value = v.name->name;
        } else if (code == qrparse::CONSTANT) {
          char kind[16];
          // At least four hex digits lead the operand text: kind 0x12 gives "0012:".
          std::snprintf(kind, sizeof kind, "%04X:", v.leaf->kind);
          value = kind + f.ir.operandText(v.leaf);
        } else if (code == qrparse::STRING) {
          value = std::to_string(v.leaf->count) + ":" + v.leaf->text;
        } else {
          value = std::to_string(v.number);
        }
        toks.push_back({code, value});
      }
    } catch (const qrparse::RunStop&) {
      // Tokens read before the stop are kept, and this marker follows them.
      toks.push_back({-2, "stop"});
    }
  }
  std::fclose(out);
  messages_ = zt::ReadAndClose(err);
  return toks;
}

std::vector<std::string> QrparseTest::body(const std::string& source, const std::vector<std::string>& options) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : Lines(compile(source, options))) {
    if (line.rfind("BEGIN,", 0) == 0) in = true;
    // The flag is set before this test, so the first BEGIN line is itself included; it is never
    // cleared, so later functions follow too.
    if (in && line.rfind("LINE,", 0) != 0 && line.rfind("FILE,", 0) != 0) out.push_back(line);
  }
  return out;
}

std::vector<std::string> QrparseTest::records(const std::string& source, const std::vector<std::string>& options) {
  std::vector<std::string> out;
  for (const std::string& line : body(source, options))
    if (!line.empty() && line[0] != '\t' && line.rfind("BEGIN,", 0) != 0 && line.rfind("END,", 0) != 0 &&
        line != "},1" && line != "{,1")
      out.push_back(line);
  return out;
}

}  // namespace qrparse_test
