// A sandboxed fixture for the linker's tests: the current folder is C:\work,
// TMP is the sandbox's temporary folder, and runs capture their output.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qrbind/run.h"
#include "relbuilder.h"
#include "testkit/sandbox.h"

namespace qrbind_test {
using namespace qrbind;

struct LinkResult {
  int status = 0;
  std::string out;
  std::string err;
};

// A run taken through start-up and argument processing, to look at.  Its
// streams stay open, so further calls on the run are captured too.
struct ParsedRun {
  ParsedRun();
  ~ParsedRun();
  ParsedRun(ParsedRun&& o) noexcept : outFile(o.outFile), errFile(o.errFile), run(std::move(o.run)), ended(o.ended) {
    o.outFile = o.errFile = nullptr;
  }
  ParsedRun& operator=(ParsedRun&&) = delete;
  std::string out() const;  // everything written so far
  std::string err() const;

  std::FILE* outFile;
  std::FILE* errFile;
  std::unique_ptr<LinkRun> run;
  std::optional<int> ended;  // the status when a fatal message ended it
};

class LinkerTest : public zt::SandboxTest {
 protected:
  void SetUp() override;

  // Writes a file below C:\ (native relative path such as "work/a.rel").
  void write(const std::string& rel, const std::string& bytes) { sandbox().writeFile(rel, bytes); }
  // A small relocatable module of a processor.
  static std::string module(const std::string& processor, const std::string& name = "m");
  // The whole linker in this process: argv is "qrbind" and args.
  LinkResult link(const std::vector<std::string>& args);
  // Start-up and argument processing only.
  ParsedRun parse(const std::vector<std::string>& args);
  // Names of the files in the sandbox's temporary folder.
  std::vector<std::string> tempFiles();
  std::vector<std::string> filesIn(const std::string& rel);
};

// What a C stream received (the stream stays open).
std::string contents(std::FILE* f);
// What the carry received: the bytes it holds in memory, else its file's.
std::string carryContents(qrbind::CarrySink& carry, std::FILE* file);
std::string carryContents(qrbind::LinkRun& run);

}  // namespace qrbind_test
