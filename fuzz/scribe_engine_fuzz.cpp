// The edit engine's readers on arbitrary bytes; the first byte chooses one:
// a text file loaded into a buffer and written back, a keyword file read
// for colouring, or a search pattern (up to the first NUL) compiled and
// matched against the rest with its replacement built.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/decor.h"
#include "engine/regex.h"
#include "engine/secedit.h"
#include "engine/startup.h"
#include "fuzzworld.h"

namespace {

void putFile(const std::string& native, const std::string& bytes) {
  if (std::FILE* f = std::fopen(native.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// The caches keep a keyword file's text and table by its name for the
// process; each input is a new file under the same name.
void forgetKeywordFile(const CString& name) {
  void* text = nullptr;
  if (ScribeKeywordTextCache()->Lookup(name, text)) {
    delete[] static_cast<char*>(text);
    ScribeKeywordTextCache()->RemoveKey(name);
  }
  void* table = nullptr;
  if (ScribeKeywordTableCache()->Lookup(name, table)) {
    delete[] static_cast<KeywordEntry*>(table);
    ScribeKeywordTableCache()->RemoveKey(name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  fuzz::World& w = fuzz::world();
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: {
      putFile(w.dir + "/in.txt", bytes);
      SECEdit e;
      if (e.ReadFile((w.windowsDir + "in.txt").c_str()) == 0) e.WriteFile((w.windowsDir + "out.txt").c_str());
      break;
    }
    case 1: {
      putFile(w.dir + "/kw.ini", bytes);
      const CString name((w.windowsDir + "kw.ini").c_str());
      {
        SECEdit e;
        e.SetFileType("c");
        e.ReadKeywordFile(name);
        e.GetKeywordColor("int");
      }
      forgetKeywordFile(name);
      break;
    }
    default: {
      const std::string pattern = bytes.substr(0, bytes.find('\0'));
      const std::string subject = pattern.size() < bytes.size() ? bytes.substr(pattern.size() + 1) : std::string();
      OERegExp re;
      if (re.Compile(pattern.c_str()) && re.Match(subject.c_str()) >= 0) delete[] re.BuildReplacement("<&\\1\\\\>");
      break;
    }
  }
  return 0;
}
