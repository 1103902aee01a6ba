// Runs qrgen in-process inside a sandbox whose C: is the current folder,
// and gives direct access to one run's state for the writer's pieces.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gen.h"
#include "testkit/sandbox.h"
#include "testkit/text.h"

namespace qrgen_test {

using zt::Contains;
using zt::Count;
using zt::Lines;
using L = std::vector<std::string>;

// The first records of a unit compiled from C:\src\prog.c.
inline const std::string kHead = "FILE,C:\\src\\prog.c\nLINE,1\n";

struct Result {
  int status = -1;
  std::string out;  // standard output, code dumps without their block and definition columns
  std::string err;  // standard error
  std::string raw;  // standard output as written
};

// Text with every code dump's block and definition columns blanked
// (";  3: 12>" becomes ";   :   |"): tests of a rewrite compare the code's
// text, the columns have tests of their own.
std::string WithoutDumpColumns(const std::string& text);

// Lines joined with line ends, for failure messages.
inline std::string Joined(const L& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// A file of qrgen's testdata/ or of qrparse's (read in place), whole.
std::string GenData(const std::string& rel);
std::string ParseData(const std::string& rel);
// The lines of text without line ends and without the lines before the
// module line (version comments).
std::vector<std::string> Body(const std::string& text);
// The lines of function name in a listing: from its label up to the next
// function or the data; whether a line holds part.
L FunctionListing(const std::string& listing, const std::string& name);
bool AnyLine(const L& lines, const std::string& part);
// Compares text with testdata/golden/<name> byte for byte (CR LF line
// ends), or rewrites the file when QRGEN_UPDATE_GOLDEN is set.
void ExpectGolden(const std::string& name, const std::string& text);

class QrgenTest : public zt::SandboxTest {
 protected:
  void SetUp() override;

  // Runs with these arguments (the program name is added) and the
  // intermediate text on standard input; the environment is the entries
  // given with env() only.
  Result run(const std::vector<std::string>& args, const std::string& input = {});
  // Runs the assembler (qrtrans) in the same way.
  Result assemble(const std::vector<std::string>& args);
  // unit.ir (already written) through qrgen with these options: no
  // message, the output is the golden, and qrtrans assembles it cleanly.
  void ExpectGoldenAssembles(const std::vector<std::string>& options, const std::string& golden);
  void env(const std::string& entry) { environment_.push_back(entry); }
  void write(const std::string& rel, const std::string& text) { sandbox().writeFile(rel, text); }
  std::string read(const std::string& rel) { return sandbox().readFile(rel); }
  bool exists(const std::string& rel) { return sandbox().exists(rel); }

  Result last_;

 private:
  std::vector<std::string> environment_;
};

// One run's state without a run: for the writer's and tables' pieces.
class Direct {
 public:
  Direct();
  ~Direct();
  qrgen::Gen& gen() { return *gen_; }
  // What was written, code dumps without their columns (WithoutDumpColumns);
  // rawOutput: as written.
  std::string output();
  std::string rawOutput();
  std::string messages();

 private:
  std::FILE* out_;
  std::FILE* err_;
  std::unique_ptr<qrgen::Gen> gen_;
};

}  // namespace qrgen_test
