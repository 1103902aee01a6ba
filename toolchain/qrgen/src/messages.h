// The numbered messages of qrgen and their reporter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qrgen {

// Thrown to end the run at once: status 1 after a fatal or internal
// message, 2 after an interrupt, 3 when an undeclared static asks for a
// run with -XP.
struct RunStop {
  int status;
};

// The printf format of a number, or null when the table has none.
const char* MessageFormat(int number);
// "Fatal", "Error", "Warning" or "Compiler Error".
const char* MessageKind(int number);

class Messages {
 public:
  explicit Messages(std::FILE* err) : err_(err) {}

  // Reports message number with the arguments of its format.  Does not
  // return for fatal messages and internal errors.
  void put(int number, ...);

  void setCopy(std::FILE* copy) { copy_ = copy; }
  std::FILE* copy() const { return copy_; }
  unsigned errorCount() const { return errors_; }
  unsigned warningCount() const { return warnings_; }

  int warningLevel = 1;
  std::uint32_t line = 0;   // the source line warnings name
  std::string sourceName;   // the current FILE
  std::string messageName;  // -GN
  bool hasMessageName = false;
  // Set when the message that stops the run asks for a run with -XP.
  bool askRerun = false;

 private:
  std::FILE* err_;
  std::FILE* copy_ = nullptr;
  unsigned errors_ = 0;
  unsigned warnings_ = 0;
};

}  // namespace qrgen
