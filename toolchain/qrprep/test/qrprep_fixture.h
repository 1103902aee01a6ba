// Runs qrprep in-process inside a sandbox whose C: is the current folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/sandbox.h"
#include "testkit/text.h"

namespace qrprep_test {

using zt::Contains;
using zt::Count;

struct Result {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

class QrprepTest : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs with these arguments (the program name is added) and, when given,
  // this environment (else only the variables set with env()).
  Result run(const std::vector<std::string>& args);
  Result runWithEnvironment(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
  void env(const std::string& entry) { environment_.push_back(entry); }

  void write(const std::string& rel, const std::string& text) { sandbox().writeFile(rel, text); }
  std::string read(const std::string& rel) { return sandbox().readFile(rel); }
  bool exists(const std::string& rel) { return sandbox().exists(rel); }
  // The lines of a CR LF text.
  static std::vector<std::string> lines(const std::string& text);

  // Preprocesses source text as "x.app" and answers the output lines.
  std::vector<std::string> preprocess(const std::string& source, const std::vector<std::string>& options = {});
  Result last_;

 private:
  std::vector<std::string> environment_;
};

}  // namespace qrprep_test
