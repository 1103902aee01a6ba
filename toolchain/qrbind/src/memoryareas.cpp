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
      CommandFileArea area;
      area.name = a->fullName ? a->fullName : "";
      area.baseName = a->baseName ? a->baseName : area.name;
      area.kindArea = a->kind != kAreaNamed;
      area.kind = a->kind;
      area.attributes = a->attributes;
      area.origin = a->origin;
      area.last = a->end;
      if (a->originText) area.originText = a->originText;
      if (a->lengthText) area.lengthText = a->lengthText;
      area.refused = a->refused;
      result.areas.push_back(std::move(area));
    }
    result.errors = run.reporter.errors;
  }
  result.messages = err.text();
  return result;
}

}  // namespace qrbind
