// The line reader and directive processor: lines, continuation, comments,
// directives, conditional groups, includes, and the output lines.
#pragma once

#include <string>
#include <vector>

#include "listing.h"
#include "macros.h"
#include "messages.h"
#include "outfile.h"
#include "settings.h"

namespace qrprep {

constexpr std::size_t kMaxIncludeNesting = 8;
constexpr std::size_t kMaxConditionals = 8;

class Processor {
 public:
  // reportName prefixes the main source's messages and listed lines.
  Processor(const Settings& settings, Reporter& reporter, MacroTable& macros, AtomicOutput& output, Listing* listing);
  // Processes the main source (its bytes) to its end; 219 when a
  // conditional is left open.
  void run(const std::string& reportName, std::string data);

 private:
  struct Level {
    std::string name;
    std::string data;
    std::size_t pos = 0;
    unsigned line = 0;
  };
  struct Conditional {
    bool taken = false;  // a group of it has been taken
    bool elseSeen = false;
    bool active = false;  // its current group is being processed
  };

  bool readLine(Level& level, std::string& line, bool& cut);
  void list(const Level& level, const std::string& line);
  bool continues(const std::string& line) const;
  std::string stripComments(const std::string& line, bool blank);
  std::string cutDirective(const std::string& line) const;

  void ordinary(const std::string& line);
  void directive(const std::string& line);
  void skippedDirective(const std::string& keyword, const std::string& rest);
  // The macro name a #define or #undef starts with: from p to end; false,
  // reported, when none is there.
  bool macroName(const std::string& rest, std::size_t& p, std::size_t& end);
  void define(const std::string& rest);
  void undef(const std::string& rest);
  void include(const std::string& rest);
  void openConditional(bool taken);
  bool condition(const std::string& expression);
  bool ifdefTest(const std::string& rest);
  void trailing(const std::string& rest);
  bool findInclude(const std::string& name, bool quoted, std::string& found, std::string& data) const;

  void writeLine(const std::string& text);
  bool skipping() const { return !conds_.empty() && !conds_.back().active; }

  const Settings& settings_;
  Reporter& reporter_;
  MacroTable& macros_;
  AtomicOutput& output_;
  Listing* listing_;
  std::string mainFolder_;
  std::vector<Level> files_;
  std::vector<Conditional> conds_;
  int skipNest_ = 0;  // conditionals opened inside a skipped group
  bool inComment_ = false;
};

}  // namespace qrprep
