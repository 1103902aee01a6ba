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

  // The source window of the file brought in front by a double click on
  // its row of the file view, as a person does when a stop has put the
  // current-PC window over it.
  void front(const std::string& file) {
    const auto row = this->fileViewRow(file);
    ASSERT_TRUE(row) << this->tree().describe();
    this->doubleClick(row->rect.center());
    ASSERT_TRUE(this->waitUntil(
        [&](const Tree& t) {
          const Window* area = t.find(Class("MDIClient"));
          for (const Window& w : t.windows)
            if (area && w.visible && w.parent == area->hwnd)
              return w.text.find(file) != std::string::npos && w.text.rfind("CurrentPC", 0) != 0;
          return false;
        },
        file + "'s window in front"))
        << this->tree().describe();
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
