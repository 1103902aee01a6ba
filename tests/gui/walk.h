// A walk: one long session a person works through, step after step, on a
// new project.  Besides its assertions it checks what a person glances at
// on the way (observations): each is written to the test's log and to
// observations.txt of the artifacts, and one that does not hold fails the
// walk without stopping it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "harness.h"

namespace gui {

template <class Base>
class Walk : public Base {
 protected:
  Walk() { this->windowManager = true; }

  // Records whether an observed behaviour held, with what was seen; one
  // that did not hold is a failure.
  void observe(const std::string& what, bool held, const std::string& seen = std::string()) {
    std::string line = std::string(held ? "held: " : "MET AGAIN: ") + what;
    if (!held && !seen.empty()) line += " (seen: " + seen + ")";
    if (!held) line += " [" + this->shot("observed " + what.substr(0, 30)) + "]";
    observations_.push_back(line);
    EXPECT_TRUE(held) << what << (seen.empty() ? "" : ": " + seen);
    std::cout << "[ observation ] " << line << std::endl;
  }

  void TearDown() override {
    std::ofstream out(this->artifactDir() + "/observations.txt");
    for (const std::string& line : observations_) out << line << "\n";
    if (!observations_.empty()) {
      std::cout << "[ observations ] " << observations_.size() << " noted:\n";
      for (const std::string& line : observations_) std::cout << "  " << line << "\n";
    }
    Base::TearDown();
  }

 private:
  std::vector<std::string> observations_;
};

}  // namespace gui
