#include "qrbind/inputs.h"

#include <cstring>

#include "qrbind/chain.h"
#include "qrbind/files.h"
#include "qrbind/run.h"
#include "toolchain/names.h"
#include "win/pathmap.h"

namespace qrbind {

InputFile* InputList::find(const std::string& key) const {
  const auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : it->second;
}

InputFile* InputList::append(std::unique_ptr<InputFile> f) {
  InputFile* p = f.get();
  byKey_.try_emplace(p->key, p);
  store_.push_back(std::move(f));
  AppendToChain(first_, last_, p);
  return p;
}

const std::vector<ProcessorRow>& processorTable() {
  static const std::vector<ProcessorRow> rows = {
      {"Quor1", 1, 4, {0, 0, 0, 0}, 2, {0, 0, 0, 0}, 4, {0, 0, 0, 0}},
      {"Quor2", 2, 4, {0, 0, 0, 0}, 2, {0, 0, 0, 0}, 4, {0, 0, 0, 0}},
      {"DSkarn", 3, 1, {13, 16, 32, 64}, 2, {13, 16, 32, 64}, 1, {13, 16, 32, 64}},
      {"DVorn", 5, 1, {8, 16, 32, 64}, 1, {0, 16, 32, 64}, 1, {0, 16, 32, 64}},
      {"DKavelEX", 6, 1, {8, 16, 32, 64}, 1, {0, 16, 32, 64}, 1, {0, 16, 32, 64}},
      {"DKavel", 7, 1, {8, 16, 0, 32}, 1, {0, 16, 0, 32}, 1, {0, 16, 0, 32}},
      {"DKavelC", 8, 1, {8, 16, 0, 32}, 1, {0, 16, 0, 32}, 1, {0, 16, 0, 32}},
  };
  return rows;
}

namespace {

constexpr std::size_t kProcessorNameMax = 9;

bool inList(std::string_view word, std::initializer_list<const char*> list) {
  for (const char* w : list)
    if (tc::equal_nocase(word, w)) return true;
  return false;
}

bool isDeviceName(std::string_view word) {
  if (inList(word, {"AUX", "CON", "NUL", "PRN", "CLOCK$", "CONFIG$"})) return true;
  if (word.size() == 4 && word[3] >= '1' && word[3] <= '9') return inList(word.substr(0, 3), {"COM", "LPT"});
  return false;
}

bool isSectionKindWord(std::string_view word) {
  return inList(word, {"CODE", "CODE.L", "CODE.M", "CODE.S", "DATA", "DATA.L", "DATA.M", "DATA.S", "ROMDATA",
                       "ROMDATA.L", "ROMDATA.M", "ROMDATA.S"});
}

// The same first characters, at most the length of a processor tag.
bool sameProcessorName(std::string_view name, const char* tag) {
  std::string a(name.substr(0, kProcessorNameMax));
  return std::strncmp(a.c_str(), tag, kProcessorNameMax) == 0;
}

unsigned sourceFatal(InputSource source) { return source == InputSource::CommandFile ? kFatal | kAtPosition : kFatal; }

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool isCommandKeyword(std::string_view word) {
  return inList(word, {"ADDR", "ALIGN", "COPY", "DSECT", "LEN", "LENGTH", "MEMORY", "NEXT", "NOLOAD", "ORG", "ORIGIN",
                       "OVERLAY", "SECTIONS", "SIZEOF"});
}

bool checkFileName(LinkRun& run, const std::string& name, unsigned fatalKind) {
  if (tc::has_illegal_file_chars(name.c_str())) {
    run.reporter.report(fatalKind, 101, name.c_str());
    return false;
  }
  std::size_t cut = name.find_last_of("\\/");
  if (cut == std::string::npos) cut = name.rfind(':');
  std::string_view part = cut == std::string::npos ? std::string_view(name) : std::string_view(name).substr(cut + 1);
  if (isCommandKeyword(part) || isDeviceName(part) || (!run.processor.isQuor() && isSectionKindWord(part))) {
    run.reporter.report(fatalKind, 101, name.c_str());
    return false;
  }
  return true;
}

bool checkPathLength(LinkRun& run, const std::string& name, unsigned fatalKind) {
  if (name.size() <= kMaxPathLength) return true;
  run.reporter.report(fatalKind, 101, name.c_str());
  return false;
}

std::string makeKey(LinkRun& run, const std::string& path) {
  std::string p = path;
  // A native absolute path is first given its Windows form.
  if (p.size() >= 1 && p[0] == '/' && !(p.size() >= 2 && p[1] == '/')) p = zw::ToWindows(p);
  for (char& c : p)
    if (c == '/') c = '\\';
  p = tc::upper_text(p);

  std::string abs;
  if (p.size() >= 3 && isDriveLetter(p[0]) && p[1] == ':' && p[2] == '\\') {
    abs = p;
  } else if (p.size() >= 2 && isDriveLetter(p[0]) && p[1] == ':') {
    abs = tc::upper_text(withSeparator(zw::DriveCurrentDir(p[0]))) + p.substr(2);
  } else if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
    abs = p;
  } else if (!p.empty() && p[0] == '\\') {
    std::string drive =
        run.currentFolder.size() >= 2 && run.currentFolder[1] == ':' ? run.currentFolder.substr(0, 2) : "";
    abs = tc::upper_text(drive) + p;
  } else {
    abs = tc::upper_text(run.currentFolder) + p;
  }

  std::string built;
  std::size_t start = 0;
  if (abs.size() >= 2 && abs[0] == '\\' && abs[1] == '\\') {
    built = "\\\\";
    start = 2;
  }
  std::size_t lastSep = abs.rfind('\\');
  std::string file = (lastSep == std::string::npos || lastSep < start) ? abs.substr(start) : abs.substr(lastSep + 1);
  std::size_t foldersEnd = (lastSep == std::string::npos || lastSep < start) ? start : lastSep;
  std::size_t pos = start;
  while (pos < foldersEnd) {
    std::size_t next = abs.find('\\', pos);
    if (next == std::string::npos || next > foldersEnd) next = foldersEnd;
    std::string folder = abs.substr(pos, next - pos);
    pos = next + 1;
    if (folder.empty() || folder == ".") continue;
    if (folder == "..") {
      std::size_t back = built.rfind('\\');
      if (back != std::string::npos) {
        built.erase(back);
      } else {
        std::size_t colon = built.find(':');
        if (colon == std::string::npos) {
          run.reporter.report(kFatal, 101, path.c_str());
          return {};
        }
        built.erase(colon + 1);
      }
      continue;
    }
    if (built.empty() || built == "\\\\")
      built += folder;
    else
      built += "\\" + folder;
  }
  std::string key = built + "\\" + file;
  if (key.size() > kMaxPathLength) run.reporter.report(kFatal, 101, path.c_str());
  return key;
}

int checkProcessor(LinkRun& run, std::string_view processorName, const std::string& fileName) {
  for (const ProcessorRow& row : processorTable()) {
    if (!sameProcessorName(processorName, row.tag)) continue;
    LinkProcessor& link = run.processor;
    if (link.index == 0) {
      link.index = row.index;
      link.row = &row;
      link.tag = row.tag;
    } else if (row.index != link.index && !(link.index == kProcessorQuor1 && row.index == kProcessorQuor2)) {
      run.reporter.fatal(121, fileName.c_str());
    }
    return 1;
  }
  if (sameProcessorName(processorName, "LIBRARY")) return 2;
  run.reporter.fatal(121, fileName.c_str());
}

InputFile* addToList(LinkRun& run, const std::string& name, const std::string& path, InputList& list,
                     InputSource source) {
  std::string key = makeKey(run, path);
  if (InputFile* existing = list.find(key)) {
    if (source != InputSource::SectionSpec && existing->named)
      run.reporter.report(sourceFatal(source), 103, name.c_str());
    return existing;
  }
  auto f = std::make_unique<InputFile>();
  f->name = name;
  f->key = key;
  f->path = path;
  f->named = source != InputSource::SectionSpec;
  return list.append(std::move(f));
}

namespace {

bool HasModuleExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.find_first_of("\\/", dot) != std::string::npos) return false;
  const std::string ext = name.substr(dot + 1);
  for (const char* known : {"rel", "lib", "abs", "abf"})
    if (tc::equal_nocase(ext, known)) return true;
  return false;
}

}  // namespace

InputFile* classifyInput(LinkRun& run, const std::string& name, InputSource source) {
  checkFileName(run, name, kFatal);
  checkPathLength(run, name, kFatal);

  // A bare name is searched along the library folders; a name with a folder
  // (or a native absolute path) is opened as written.
  bool hasFolder = name.find_first_of("\\:") != std::string::npos || (!name.empty() && name[0] == '/');
  std::string opened;
  std::FILE* f = nullptr;
  if (hasFolder) {
    f = openFile(name, "rb");
    opened = name;
  } else {
    for (const LibraryFolder& folder : run.folders.list()) {
      std::string path = folder.name + name;
      if ((f = openFile(path, "rb")) != nullptr) {
        opened = path;
        break;
      }
    }
  }
  if (!f) {
    run.reporter.report(sourceFatal(source), 20, name.c_str());
    return nullptr;
  }
  run.readingStream = f;
  checkPathLength(run, opened, kFatal);
  // The head alone is read: a small buffer of the run's (the stream would
  // ask the file's size to choose one).
  std::setvbuf(f, run.headBuffer, _IOFBF, sizeof run.headBuffer);

  int first = std::getc(f);
  if (first == 0xE0) {
    int length = std::getc(f);
    if (length > static_cast<int>(kProcessorNameMax)) run.reporter.fatal(121, name.c_str());
    std::string processor;
    for (int i = 0; i < length; ++i) {
      int c = std::getc(f);
      if (c == EOF || c == '\n') break;
      processor.push_back(static_cast<char>(c));
    }
    if (processor.empty()) run.reporter.fatal(22, name.c_str());
    run.readingStream = nullptr;
    if (std::fclose(f) != 0) run.reporter.fatal(21, name.c_str());
    int kind = checkProcessor(run, processor, name);
    return addToList(run, name, opened, kind == 1 ? run.inputs.objects : run.inputs.libraries, source);
  }

  run.readingStream = nullptr;
  std::fclose(f);
  // An empty file named as a module or library is a module that is missing its bytes, not a command file.
  if (first == EOF && HasModuleExtension(name)) {
    run.reporter.position = 0;
    run.reporter.fatal(120, name.c_str());
  }
  if (source == InputSource::CommandFile) {
    run.reporter.report(kFatal | kAtPosition, 172);
    return nullptr;
  }
  if (source == InputSource::SectionSpec) run.reporter.fatal(172);
  InputFile* entry = addToList(run, name, opened, run.inputs.commandFiles, source);
  readCommandFile(run, *entry);
  return entry;
}

}  // namespace qrbind
