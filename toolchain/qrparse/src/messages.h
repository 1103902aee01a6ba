// Numbered messages of qrparse: the table, the class of a number, and the
// reporter that writes them with the file-and-line prefix and counts them.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qrparse {

struct Front;

// Thrown to end the run at once: after a fatal or internal message
// (status 1) or an interrupt (status 2).
struct RunStop {
  int status;
};

// The printf format of a message number, or null when the table has none.
const char* MessageFormat(int number);
// The class word of a number: "Fatal", "Error", "Warning", "Compiler Error".
const char* MessageClass(int number);

class Reporter {
 public:
  explicit Reporter(Front& f) : f_(f) {}

  // Reports message number with the arguments of its format.  Does not
  // return for fatal (100-199) and internal (700 and up) messages.
  void report(int number, ...);
  // Warning 515 for a name, showing at most its first 1023 characters.
  void reportLongIdentifier(std::string_view name);

  // The message copy file (-e); messages go to it as well from then on.
  void setCopy(std::FILE* copy) { copy_ = copy; }
  std::FILE* copy() const { return copy_; }

  std::uint16_t errorCount() const { return errors_; }
  std::uint16_t warningCount() const { return warnings_; }

  // Numbers that are reported by nobody (switched off by pragmas).
  bool suppressed(int number) const;
  void suppress(int number);
  void unsuppress(int number);
  void clearSuppressed();
  const std::vector<int>& suppressedChain(int i) const { return suppressed_[static_cast<std::size_t>(i) % 10]; }

  // While set, errors and warnings are dropped (a trial layout); fatal and
  // internal messages still stop the run.
  bool quiet = false;

 private:
  void emit(int number, const std::string& text);

  Front& f_;
  std::FILE* copy_ = nullptr;
  std::uint16_t errors_ = 0;
  std::uint16_t warnings_ = 0;
  std::array<std::vector<int>, 10> suppressed_;
};

}  // namespace qrparse
