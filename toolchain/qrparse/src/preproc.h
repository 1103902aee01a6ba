// The preprocessor's frame: the directive table and its dispatch, the
// include list and search, #line, #error, the conditional groups, and the
// preprocess-only run of -E and -P.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrparse {

struct Front;
struct Leaf;

class Preprocessor {
 public:
  static constexpr std::size_t kDirectiveBuffer = 10240;
  static constexpr std::size_t kLineBuffer = 20480;
  static constexpr int kMaxIncludeDirs = 32;
  static constexpr int kMaxDepth = 255;

  explicit Preprocessor(Front& f);

  void AddIncludeDir(const std::string& dir);
  void SetupIncludePath();
  const std::vector<std::string>& includeDirs() const { return includeDirs_; }

  // Called by the reader after a "#" at the start of a line; consumes the
  // directive's line.
  void DoDirective();
  void DoPreprocessOnly();

  // The name of #ifdef, #ifndef and #undef with its checks (warnings 591
  // and 599); the rest of the line is consumed.  None when no valid name.
  std::optional<std::string> ReadDirectiveName();

  // Conditional inclusion.
  bool active() const { return active_; }
  int depth() const { return depth_; }
  std::uint8_t topState() const { return depth_ ? states_[static_cast<std::size_t>(depth_ - 1)] : 0; }
  // Results of a directive expression, given by the parser (none: in error).
  void IfResult(const Leaf* leaf);
  void ElifResult(const Leaf* leaf);

  // Directive handlers; each consumes the rest of its line.
  void doInclude();
  void doLine();
  void doError();
  void doPragma();
  void doIfdef(bool negate);
  void doIf();
  void doElif();
  void doElse();
  void doEndif();

 private:
  void openGroup(bool condition);
  void evaluate(int which);
  bool restOfLineEmpty();
  bool tryInclude(const std::string& path);
  // The rest of the directive's line into directive_: as written, as an
  // include's file name ("<...>" read whole), or with its macros expanded.
  // False, the line skipped, in a group #if leaves out.
  enum class LineText { Plain, IncludeName, Expanded };
  bool readDirectiveLine(LineText how);

  Front& f_;
  std::vector<std::string> includeDirs_;
  bool includeLimitReported_ = false;
  std::string directive_;  // the directive buffer
  bool active_ = true;
  std::array<std::uint8_t, kMaxDepth> states_{};
  int depth_ = 0;
  bool resultGiven_ = false;
};

}  // namespace qrparse
