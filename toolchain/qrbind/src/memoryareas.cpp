#include "qrbind/memoryareas.h"

#include <cstdio>
#include <cstdlib>

#include "qrbind/cmdlang.h"
#include "qrbind/run.h"

namespace qrbind {

namespace {

// A stream whose bytes end up in a string.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&data_, &size_)) {}
  ~MemoryStream() {
    if (file_) std::fclose(file_);
    std::free(data_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  std::FILE* file() const { return file_; }
  std::string text() {
    if (file_) std::fflush(file_);
    return data_ ? std::string(data_, size_) : std::string();
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

}  // namespace

CommandFileMemory ReadCommandFileMemory(const std::string& path, const std::string& name) {
  CommandFileMemory result;
  MemoryStream out, err;
  if (!out.file() || !err.file()) return result;
  {
    LinkRun run(LinkIo{out.file(), err.file()});
    run.commandScan.areasOnly = true;
    try {
      parseCommandFile(run, path, name.empty() ? path : name);
      result.read = true;
    } catch (const RunEnd&) {
    }
    std::size_t count = 0;
    for (const MemoryArea* a = run.layout.areas; a; a = a->next) ++count;
    result.areas.reserve(count);
    for (const MemoryArea* a = run.layout.areas; a; a = a->next) {
      std::string name(a->fullName ? a->fullName : "");
      std::string base = a->baseName == a->fullName ? name : std::string(a->baseName ? a->baseName : name.c_str());
      result.areas.push_back(CommandFileArea{std::move(name), std::move(base), a->kind != kAreaNamed, a->kind,
                                             a->attributes, a->origin, a->end,
                                             std::string(a->originText ? a->originText : ""),
                                             std::string(a->lengthText ? a->lengthText : ""), a->refused});
    }
    result.errors = run.reporter.errors;
  }
  result.messages = err.text();
  return result;
}

}  // namespace qrbind
