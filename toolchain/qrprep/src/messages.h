// Numbered messages: their texts, the line format, the once-per-line
// rules and where they go (standard error, the error file, the listing).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qrprep {

// Thrown after a fatal message has been written; the run then ends.
struct FatalStop {};

// Receives the error and warning lines of the listing.
class ListingSink {
 public:
  virtual ~ListingSink() = default;
  virtual void message(const std::string& prefix, const std::string& text) = 0;
};

// The text of a message number with %s filled by subject.
std::string MessageText(int number, const std::string& subject);

class Reporter {
 public:
  explicit Reporter(std::FILE* err) : err_(err) {}

  // Messages are kept for an error file (-e) until it opens, or until the
  // options turn out to name none.
  void dropPending() {
    keepPending_ = false;
    pending_.clear();
  }
  // The error file: the messages kept so far are appended at once.
  void setErrorFile(std::FILE* file);
  std::FILE* errorFile() const { return errorFile_; }
  void setListing(ListingSink* listing) { listing_ = listing; }

  // A new source line begins: its messages are limited and its error
  // counted once.  setPosition names the file and line that prefix the
  // messages; clearPosition ends the prefix.
  void beginLine();
  void setPosition(const std::string& file, unsigned line);
  void clearPosition() { positioned_ = false; }

  [[noreturn]] void fatal(int number, const std::string& subject = {});
  void error(int number, const std::string& subject = {});
  void warning(int number, const std::string& subject = {});

  int errorCount() const { return errors_; }

 private:
  void emit(const std::string& line);
  bool admit(int number);
  std::string prefix() const;

  std::FILE* err_;
  std::FILE* errorFile_ = nullptr;
  ListingSink* listing_ = nullptr;
  bool keepPending_ = true;
  std::vector<std::string> pending_;  // written to the error file once it opens
  bool positioned_ = false;
  std::string file_;
  unsigned line_ = 0;
  int lineMessages_ = 0;
  int lastNumber_ = -1;
  bool lineHasError_ = false;
  int errors_ = 0;
};

}  // namespace qrprep
