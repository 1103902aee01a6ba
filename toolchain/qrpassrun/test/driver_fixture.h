// A sandbox with stand-in passes in <root>/home/bin and a work folder that
// is the current folder while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testkit/sandbox.h"

namespace qrpassrun_test {

// How a stand-in pass was started.
struct Dump {
  std::vector<std::string> argv;
  std::vector<std::string> env;
};

class DriverTest : public zt::SandboxTest {
 protected:
  void SetUp() override;

  // Runs ExecLangModule with QRHOME = home() (or the given homes); the
  // message file's text is kept in messages_.
  int exec(const std::vector<std::string>& words);
  int execWith(const std::vector<std::string>& words, const char* home, const char* familyHome);
  // CheckOption: the code and the message text ("<null>" for none).
  std::pair<int, std::string> check(const std::vector<std::string>& words);

  std::string home() const { return sandbox().root() + "/home"; }
  std::string bin() const { return home() + "/bin"; }
  std::string work() const { return sandbox().root() + "/work"; }
  std::string tmp() const { return sandbox().tempDir(); }

  // Files steering a stand-in pass (see passstub.cpp), in the work folder.
  void steer(const std::string& pass, const std::string& what, const std::string& text) const;
  void setEnv(const std::string& name, const std::optional<std::string>& value) { sandbox().setEnv(name, value); }
  void writeWork(const std::string& name, const std::string& text) const;
  bool workHas(const std::string& name) const;
  std::string readWork(const std::string& name) const;
  // The n-th start of a pass (0 first); fails the test when missing.
  Dump dump(const std::string& pass, int n = 0) const;
  int runs(const std::string& pass) const;
  // Names in the temporary folder.
  std::vector<std::string> tmpFiles() const;

  // The message file's lines (CR LF ends checked).
  std::vector<std::string> messageLines() const;
  // "-#" lines: the words after the program, by the pass's name.
  std::map<std::string, std::vector<std::string>> hashLines() const;

  std::string messages_;

 private:
  zt::Sandbox& sandbox() const { return const_cast<DriverTest*>(this)->zt::SandboxTest::sandbox(); }
};

std::vector<std::string> Words(const std::string& text);
bool Contains(const std::vector<std::string>& words, const std::vector<std::string>& run);

}  // namespace qrpassrun_test
