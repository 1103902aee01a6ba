// Where qrparse writes text: standard output, or a file in text mode (each
// "\n" written as CR LF).  A named output file appears only when the run
// commits it: the text goes to a new temporary file beside the target,
// which is renamed over the target at the end, so a run that stops never
// leaves a half-written file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "toolchain/atomicoutput.h"

namespace qrparse {

class OutStream {
 public:
  virtual ~OutStream() = default;
  void write(std::string_view bytes) {
    if (bytes.empty()) return;
    put(bytes);
    last_ = bytes.back();
  }
  // Bytes as they are, line ends included (a file in text mode adds no CR).
  virtual void writeBinary(std::string_view bytes) { write(bytes); }
  // True when nothing was written yet or the last byte was a newline.
  bool atLineStart() const { return last_ == '\n'; }
  virtual bool failed() const = 0;

 protected:
  virtual void put(std::string_view bytes) = 0;

 private:
  char last_ = '\n';
};

class StdStream : public OutStream {
 public:
  explicit StdStream(std::FILE* f) : f_(f) {}
  bool failed() const override { return std::ferror(f_) != 0; }
  void flush() { std::fflush(f_); }

 protected:
  void put(std::string_view bytes) override { std::fwrite(bytes.data(), 1, bytes.size(), f_); }

 private:
  std::FILE* f_;
};

class FileStream : public OutStream {
 public:
  // Prepares the output file target (Windows or native path): false when
  // it is a folder or read-only, or its folder takes no new file.
  bool openAtomic(const std::string& target) { return file_.open(target, "~qrparse"); }
  // Creates a new temporary file "<dir>\<prefix>XXXXXX" that is written in
  // place; name() gives its name.
  bool openTemporary(const std::string& dir, const std::string& prefix) { return file_.openTemporary(dir, prefix); }
  bool isOpen() const { return file_.isOpen(); }
  const std::string& name() const { return file_.name(); }
  bool failed() const override { return file_.failed(); }
  void writeBinary(std::string_view bytes) override { file_.write(bytes); }

  // Writes out what is buffered and, for an atomic file, renames it over
  // the target.  False (the target unchanged) on any failure.
  bool commit() { return file_.commit(); }
  // Closes and removes the file; the target stays as it was.
  void discard() { file_.discard(); }

 protected:
  void put(std::string_view bytes) override;

 private:
  tc::AtomicOutput file_;
};

}  // namespace qrparse
