#include "qrbind/library.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qrbind/files.h"
#include "qrbind/modread.h"
#include "qrbind/run.h"
#include "qrbind/symtab.h"
#include "toolchain/ieee695.h"

namespace qrbind {

namespace {

namespace ieee = tc::ieee;

// The reader on one open library file; closes it however the reading ends.
class LibraryFileScope {
 public:
  LibraryFileScope(LinkRun& run, InputFile& library) : run_(run), library_(library) {
    const std::string& path = library.path.empty() ? library.name : library.path;
    std::FILE* f = openFile(path, "rb");
    if (!f) run.reporter.fatal(20, library.name.c_str());
    run_.readingStream = f;
    source_ = std::make_unique<ieee::StdioBlockSource>(f);
    savedInput_ = run.reading.input;
    run.reading.input = &library;
    run.reader.setSource(source_.get());
    run.reader.clearGivenBack();
    run.reader.startModule();
    run.reader.setInputName(library.name);
  }
  ~LibraryFileScope() {
    run_.reader.setSource(nullptr);
    run_.reader.clearGivenBack();
    run_.reading.input = savedInput_;
    if (run_.readingStream) {
      std::fclose(run_.readingStream);
      run_.readingStream = nullptr;
    }
  }
  LibraryFileScope(const LibraryFileScope&) = delete;
  LibraryFileScope& operator=(const LibraryFileScope&) = delete;

  // The size of the file in bytes.
  std::uint64_t size() const {
    struct stat st {};
    return ::fstat(::fileno(run_.readingStream), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  }

  // Moves to a file offset; fatal 22 when that fails.
  void seek(std::uint32_t offset) {
    run_.reader.sourceMoved();
    if (std::fseek(run_.readingStream, static_cast<long>(offset), SEEK_SET) != 0)
      run_.reporter.fatal(22, library_.name.c_str());
    run_.reader.setOffset(offset);
  }

 private:
  LinkRun& run_;
  InputFile& library_;
  std::unique_ptr<ieee::StdioBlockSource> source_;
  InputFile* savedInput_;
};

[[noreturn]] void badLibrary(LinkRun& run) { badObjectFormat(run); }

enum class HeaderState { BeforeMB, AfterMB, AfterFirstNN, AfterSecondNN };

struct HeaderReading {
  HeaderState state = HeaderState::BeforeMB;
  std::uint32_t asw0 = 0, asw1 = 0;
  std::uint32_t capacity = 0;  // rows the part pointers may fill
  bool tableMade = false;
  std::vector<std::uint32_t> entryOffsets;
};

void readHeaderRecords(LinkRun& run, InputFile& library, HeaderReading& h) {
  LinkReader& r = run.reader;
  ModuleState& m = run.reading.m;
  m = ModuleState{};
  for (;;) {
    const std::uint32_t recordStart = r.offset();
    const std::uint8_t code = r.readByte();
    switch (code) {
      case ieee::kMB: {
        if (h.state != HeaderState::BeforeMB || recordStart != 0) badLibrary(run);
        if (r.readName() != "LIBRARY") run.reporter.fatal(121, library.name.c_str());
        if (r.readName().empty()) badLibrary(run);
        h.state = HeaderState::AfterMB;
        break;
      }
      case ieee::kAS: {
        if (h.state == HeaderState::BeforeMB || r.readByte() != ieee::kASW) badLibrary(run);
        const std::uint32_t n = r.readNumber();
        const std::uint32_t value = r.readNumber();
        if (n == 0) {
          h.asw0 = value;
        } else if (n == 1) {
          h.asw1 = value;
        } else {
          if (!h.tableMade) {
            h.tableMade = true;
            h.capacity = value > recordStart ? (value - recordStart) / 7 : 0;
          }
          const std::uint32_t row = n - 2;
          if (row >= h.capacity || row >= kMaxLibraryMembers) badLibrary(run);
          if (row >= h.entryOffsets.size()) h.entryOffsets.resize(row + 1, 0);
          h.entryOffsets[row] = value;
        }
        m.previous = ieee::kAS;
        break;
      }
      case ieee::kAD: {
        if (h.state == HeaderState::BeforeMB) badLibrary(run);
        for (int i = 0; i < 2; ++i) {
          const std::uint32_t v = r.readNumber();
          if (v != 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(v));
            run.reporter.fatal(130, text);
          }
        }
        const std::uint8_t order = r.readByte();
        if (order >= 0xE0)
          r.giveBack(order);
        else if (order != ieee::letter('L') && order != ieee::letter('M'))
          badLibrary(run);
        break;
      }
      case ieee::kNN: {
        if (h.state == HeaderState::BeforeMB || h.state == HeaderState::AfterSecondNN) badLibrary(run);
        const bool first = h.state == HeaderState::AfterMB;
        if (first ? (h.asw0 != 0 && recordStart != h.asw0) : recordStart != h.asw1) badLibrary(run);
        run.reading.lastNameIndex = r.readNumber();
        if (!r.readName().empty()) badLibrary(run);
        h.state = first ? HeaderState::AfterFirstNN : HeaderState::AfterSecondNN;
        m.previous = ieee::kNN;
        break;
      }
      case ieee::kAT:
        if (h.state == HeaderState::BeforeMB || r.readByte() != ieee::kATN) badLibrary(run);
        readAttributeRecord(run, 4);
        m.previous = ieee::kAT;
        break;
      case ieee::kBB:
        return;
      default:
        badLibrary(run);
    }
  }
}

void loadLibraryIndex(LinkRun& run, LibraryFileScope& file, LibraryIndex& index) {
  LinkReader& r = run.reader;
  const std::uint64_t fileSize = file.size();
  for (std::uint32_t i = 0; i < index.memberCount; ++i) {
    LibraryMember& row = index.members[i];
    row.module = nullptr;
    file.seek(row.entryOffset);
    if (r.readByte() != ieee::kBB || r.readByte() != 0x14) badLibrary(run);
    r.readNumber();  // the entry size
    if (r.readByte() != 0) badLibrary(run);
    row.memberOffset = r.readNumber();
    // A member that the file does not hold whole: the library is cut short.
    const std::uint32_t memberSize = r.readNumber();
    if (std::uint64_t{row.memberOffset} + memberSize > fileSize) badLibrary(run);
    r.readOptionalCountedString();  // a module name of the entry
    std::string name;
    for (;;) {
      const std::uint8_t code = r.readByte();
      if (code != ieee::kNI && code != ieee::kNX) break;
      r.readNumber();
      name.clear();
      r.readLongName(name);
      if (code == ieee::kNX) continue;
      auto* e = run.pools.arenaRecord<LibraryIndexEntry>();
      e->name = run.pools.copyName(name);
      e->member = &row;
      LibraryIndexEntry*& head = index.buckets[libraryNameHash(e->name)];
      e->next = head;
      head = e;
    }
  }
}

void readMember(LinkRun& run, InputFile& library, LibraryIndex& index, LibraryMember& member) {
  member.read = true;
  LibraryFileScope file(run, library);
  file.seek(member.memberOffset);
  run.reader.startModule();
  ReadingState& st = run.reading;
  const ReaderMode savedMode = st.mode;
  st.mode = ReaderMode::LibraryMember;
  st.library = &index;
  st.member = &member;
  readModule(run);
  st.mode = savedMode;
  st.library = nullptr;
  st.member = nullptr;
}

}  // namespace

unsigned libraryNameHash(const char* name) {
  std::uint16_t h = 0;
  for (const char* c = name; *c; ++c) h = static_cast<std::uint16_t>(h * 4 + static_cast<signed char>(*c));
  return h % kLibraryBuckets;
}

LibraryIndex& loadLibrary(LinkRun& run, InputFile& library) {
  if (library.library) return *library.library;
  // H1-H2.
  HeaderReading h;
  {
    LibraryFileScope file(run, library);
    readHeaderRecords(run, library, h);
    auto* index = run.pools.arenaRecord<LibraryIndex>();
    index->memberCount = static_cast<std::uint32_t>(h.entryOffsets.size());
    if (index->memberCount) {
      index->members = static_cast<LibraryMember*>(run.pools.take(sizeof(LibraryMember) * index->memberCount));
      for (std::uint32_t i = 0; i < index->memberCount; ++i) index->members[i].entryOffset = h.entryOffsets[i];
      // H4-H6.
      loadLibraryIndex(run, file, *index);
    }
    library.library = index;
  }
  run.reading.m = ModuleState{};
  return *library.library;
}

PublicSymbol* searchLibraries(LinkRun& run, const char* name) {
  const unsigned bucket = libraryNameHash(name);
  for (InputFile* lib = run.inputs.libraries.first(); lib; lib = lib->next) {
    LibraryIndex& index = loadLibrary(run, *lib);
    LibraryIndexEntry* e = index.buckets[bucket];
    while (e && !sameName(e->name, name)) e = e->next;
    if (!e) continue;
    if (!e->member->read) readMember(run, *lib, index, *e->member);
    return e->definition;
  }
  return nullptr;
}

void noteMemberDefinition(LinkRun& run, PublicSymbol* definition) {
  const ReadingState& st = run.reading;
  if (!st.library || !st.member) return;
  for (LibraryIndexEntry* e = st.library->buckets[libraryNameHash(definition->name)]; e; e = e->next)
    if (e->member == st.member && sameName(e->name, definition->name) && !e->definition) e->definition = definition;
}

int resolveAllReferences(LinkRun& run) {
  SymbolTable& t = run.symbols;
  int passesUnresolved = 0;
  for (;;) {
    const std::uint32_t before = t.referencesLookedAt;
    passesUnresolved += resolveReferences(run);
    if (t.referencesLookedAt >= t.referencesMade || t.referencesLookedAt == before) break;
  }
  return passesUnresolved;
}

}  // namespace qrbind
