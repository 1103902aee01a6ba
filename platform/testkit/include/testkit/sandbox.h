// A private world for one test: a temporary folder mapped as drive C:, a
// private registry file, TEMP/TMP inside it, and a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "win/clock.h"

namespace zt {

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // The native folder behind C:.
  const std::string& root() const { return root_; }
  // Native path of a Windows path below C: ("Work\\a.c" -> <root>/Work/a.c).
  std::string native(const std::string& rel) const;
  // Writes a file below the root (native relative path), making folders.
  void writeFile(const std::string& rel, const std::string& bytes) const;
  std::string readFile(const std::string& rel) const;
  // Rewrites a file in place keeping its modification time, as a write
  // within one timestamp tick of a coarse clock would.
  void rewriteKeepingMtime(const std::string& rel, const std::string& bytes) const;
  bool exists(const std::string& rel) const;

  zw::ManualClock& clock() { return clock_; }
  const std::string& registryFile() const { return registry_; }
  const std::string& tempDir() const { return temp_; }

  // Sets an environment variable for the test's duration.
  void setEnv(const std::string& name, const std::optional<std::string>& value);

 private:
  std::string root_;
  std::string registry_;
  std::string temp_;
  std::string oldCwd_;
  zw::ManualClock clock_;
  std::map<std::string, std::optional<std::string>> savedEnv_;
};

// A GoogleTest fixture that gives each test its own sandbox.
class SandboxTest : public ::testing::Test {
 protected:
  Sandbox& sandbox() { return *box_; }
  void SetUp() override { box_ = std::make_unique<Sandbox>(); }
  void TearDown() override { box_.reset(); }

 private:
  std::unique_ptr<Sandbox> box_;
};

// The folder of the running test binary (helpers are built beside it).
std::string TestBinDir();

}  // namespace zt
