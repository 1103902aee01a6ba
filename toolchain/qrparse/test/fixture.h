// Runs qrparse in-process inside a sandbox whose C: is the current folder,
// and the reader and lexer directly on a source text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testkit/sandbox.h"
#include "testkit/text.h"

namespace qrparse_test {

using zt::Contains;
using zt::Count;
using zt::Lines;

struct Result {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// One token as the lexer handed it over, in a comparable form.
struct Tok {
  int code;
  std::string value;  // keyword value or operator index, constant, string spelling, name
  bool operator==(const Tok& o) const { return code == o.code && value == o.value; }
};
std::ostream& operator<<(std::ostream& os, const Tok& t);

// A file of testdata/ (rel is the path below it), whole.
std::string TestData(const std::string& rel);
// The table lines (those that begin with a tab) of an intermediate text.
std::vector<std::string> TableLines(const std::string& text);

class QrparseTest : public zt::SandboxTest {
 protected:
  void SetUp() override;

  // Runs with these arguments (the program name is added); the
  // environment is the entries given with env() only.
  Result run(const std::vector<std::string>& args, const std::string& input = {});
  Result runArgv(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::string& input = {});
  void env(const std::string& entry) { environment_.push_back(entry); }

  void write(const std::string& rel, const std::string& text) { sandbox().writeFile(rel, text); }
  std::string read(const std::string& rel) { return sandbox().readFile(rel); }
  bool exists(const std::string& rel) { return sandbox().exists(rel); }

  // Compiles source as "a.c" and answers the intermediate text (stdout).
  std::string compile(const std::string& source, const std::vector<std::string>& options = {});
  // The lines of a compile from the first "BEGIN" on, without position
  // records.
  std::vector<std::string> body(const std::string& source, const std::vector<std::string>& options = {});
  // The table lines (those that begin with a tab) of a compile.
  std::vector<std::string> tableLines(const std::string& source) { return TableLines(compile(source)); }
  // The operation records (neither table nor frame lines) of a compile.
  std::vector<std::string> records(const std::string& source, const std::vector<std::string>& options = {});
  // Preprocesses source as "a.c" with -P (or the mode in options).
  std::string preprocess(const std::string& source, const std::vector<std::string>& options = {"-P"});

  // The tokens of source (written as "t.c") read with these options; the
  // messages land in messages_.
  std::vector<Tok> tokens(const std::string& source, const std::vector<std::string>& options = {});
  std::string messages_;
  Result last_;

 private:
  std::vector<std::string> environment_;
};

}  // namespace qrparse_test
