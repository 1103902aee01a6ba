// The fixed-address lister's run: settings, messages, the module read once,
// the line-address index and the listing writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolchain/memfiles.h"
#include "toolchain/scratchfile.h"

namespace qrmapout {

// A fatal or internal message; the run ends with status -1.
struct Fatal {
  int number;
  std::string arg;
};
[[noreturn]] void fatal(int number, const std::string& arg = std::string());

// What the run reads and writes: the disk for the program, maps for the
// in-memory form.
struct FileAccess {
  virtual ~FileAccess() = default;
  virtual std::optional<std::string> read(const std::string& name) = 0;
  // Writes a whole listing; false when it cannot be created or written.
  virtual bool writeListing(const std::string& name, const std::string& bytes) = 0;
  // Appends to the -e file; false when it cannot be opened.
  virtual bool openLog(const std::string& name) = 0;
  virtual void log(const std::string& line) = 0;
  // The current folder with a trailing "\".
  virtual std::string currentFolder() = 0;
  // Long and short form of a full path (both as given when it is missing).
  virtual std::pair<std::string, std::string> pathForms(const std::string& path) = 0;
};

struct Settings {
  std::string program;
  std::string runtimeOption;
  std::string module;                // capitals
  std::vector<std::string> sources;  // full paths, capitals
  long pageLength = 0, lineWidth = 0;
  std::string pageText, widthText;  // first values given
  bool noTitleName = false, noSymbols = false, listIncluded = false, asbBases = false, plain = false;
  bool banner = true, forceBanner = false, diskTemps = false;
  std::string errorFile;
  // How often each of -T, -l, -lp, -lw, -ls, -ly, -lz, -e, -V, -$ was given.
  int count[10] = {};
};
enum OptionCount { kCountT, kCountL, kCountLp, kCountLw, kCountLs, kCountLy, kCountLz, kCountE, kCountV, kCountQuiet };

// Messages: "<prefix><number>: <text>." lines.  Until the settings are
// checked they go to standard error and the -e file; then into the listing
// being written (fatal ones also to standard error).
class Messages {
 public:
  Messages(std::FILE* out, std::FILE* err, FileAccess& files) : out_(out), err_(err), files_(files) {}
  static std::string format(int number, const std::string& arg);
  void banner(const Settings& s);
  void bannerNow();
  void report(int number, const std::string& arg = std::string());
  void fatalLine(const Fatal& f);
  void setLogOpen(bool open) { logOpen_ = open; }
  // From now on messages go into the listing through this sink.
  void setListingSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
  std::FILE* out() const { return out_; }

 private:
  std::FILE* out_;
  std::FILE* err_;
  FileAccess& files_;
  std::function<void(const std::string&)> sink_;
  bool logOpen_ = false, bannerShown_ = false;
};

// Command line and command files into settings.
void parseArguments(const std::vector<std::string>& args, Settings& s, Messages& m, FileAccess& files);
// The full path of a named file (capitals, "\" separators).
std::string fullPath(const std::string& name, const std::string& currentFolder);
bool isProcessorOption(const std::string& arg, bool ignoreCase);
// Whether a named file (a full path) is a file the module records: equal,
// case aside, in the long or the short form.
bool sameSource(const std::string& named, const std::string& recorded, FileAccess& files);

// The temporary file that holds the index: in the memory layer, or on disk.
class PageFile {
 public:
  PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;
  // "TPXXXXXX" in folder (empty: the current folder).
  bool create(const std::string& folder, bool disk);
  bool readAt(long pos, void* data, std::size_t n);
  bool writeAt(long pos, const void* data, std::size_t n);
  long size() const { return size_; }
  void closeAndRemove();

 private:
  tc::MemFiles layer_;
  tc::ScratchFile file_;
  long size_ = 0;
};

// Line addresses: a B-tree of 12-character keys in 232-byte pages of the
// temporary file; the root page is also kept in memory.
class LineIndex {
 public:
  explicit LineIndex(PageFile& file) : file_(file) {}
  static std::string key(std::uint32_t section, std::uint32_t offset);
  // Enters the key unless it is present.
  void insert(const std::string& key);
  // Sets each entry's byte count: to the next key of the same section, or
  // -1 with the flag for the last of its section.
  void finish();
  struct Found {
    long value = 0;
    bool last = false;
  };
  std::optional<Found> find(const std::string& key);
  long pages() const { return pages_; }

  static constexpr int kKeys = 8;
  static constexpr std::size_t kPageSize = 232;
  struct Entry {
    char key[16] = {};
    std::int32_t value = 0;
    std::uint8_t flag = 0;
  };
  struct Page {
    std::int32_t count = 0;
    Entry entries[kKeys];
    std::int32_t child[kKeys + 1];
    Page() {
      for (std::int32_t& c : child) c = -1;
    }
  };

 private:
  Page load(long pos);
  void store(long pos, const Page& p);
  long append(const Page& p);
  // Inserts below the page at pos; true when the page split, with the
  // entry that goes up and the new right page.
  bool insertAt(long pos, const Entry& e, Entry& up, long& right);
  void walk(long pos);
  void settle(const char* key);

  PageFile& file_;
  long root_ = -1;
  Page rootPage_;
  long pages_ = 0;
  bool havePending_ = false;
  long pendingPage_ = 0;
  int pendingIndex_ = 0;
  std::uint32_t pendingSection_ = 0, pendingOffset_ = 0;
};

struct Section {
  bool present = false;
  std::uint32_t base = 0, size = 0, asl = 0, asb = 0;
  bool hasAsb = false;
  char type = 0, cls = 0, kind = 'R';
  int memoryKind = -1;
  std::string name;
  long dataPos = -1;  // offset of the first SB record, -1 none
  std::uint32_t end() const { return base + size; }
};

struct Symbol {
  std::string name;
  char cat1 = 0, cat2 = 0;
  std::string kind;
  std::string text;
  std::uint32_t value = 0;
  char attribute = 0;
  std::string group;
  std::uint32_t second = 0;
  int memoryKind = -1;
  enum Class { kSection, kPublic, kExternal, kLocal } cls = kLocal;
};

struct LineRecord {
  long line = 0;
  std::uint32_t section = 0, offset = 0;
  int level = 0;  // include level of its block
  int block = 0;  // index of its source block
};

// A source-file block: its line records and nested blocks in order.
struct SourceBlock {
  std::string name;   // as recorded
  std::string upper;  // in capitals
  int level = 0;
  int parent = -1;
  struct Item {
    bool nested = false;
    int index = 0;  // line record or nested block
  };
  std::vector<Item> items;
  bool strange = false;  // holds a block of another type
};

// The module as read once: tables for the listing.
class Module {
 public:
  Module(std::string bytes, std::string name, bool asbBases, LineIndex& index)
      : bytes_(std::move(bytes)), name_(std::move(name)), asbBases_(asbBases), index_(index) {}
  void read();

  const std::string& moduleName() const { return moduleName_; }
  const std::string& fileName() const { return name_; }
  const std::vector<Section>& sections() const { return sections_; }
  const Section* section(std::uint32_t index) const;
  const std::vector<Symbol>& symbols() const { return symbols_; }
  const std::vector<std::string>& sourceNames() const { return sourceNames_; }
  const std::vector<std::string>& toolNames() const { return toolNames_; }
  const std::vector<SourceBlock>& blocks() const { return blocks_; }
  const std::vector<LineRecord>& lines() const { return lines_; }
  std::uint32_t debugPosition() const { return debugPos_; }

  // Bytes from the line's address up to the next line address of its
  // section (to the section's end for the last one).
  std::optional<std::uint32_t> lineBytes(std::uint32_t section, std::uint32_t offset);
  // Up to count bytes of the section's load data from the (absolute)
  // address on, as
  // capital hexadecimal; reloc tells whether a relocation item gave any.
  // False when the section has no load data.
  bool objectBytes(std::uint32_t section, std::uint32_t address, int count, std::string& hex, bool& reloc);

  struct LoadRun {
    std::uint32_t address;
    std::string bytes;
    std::string reloc;  // '1' where a relocation item stands
  };

 private:
  struct Cursor;
  void readRecord(Cursor& c);
  void enterNameValue(Cursor& c);
  void openBlock(Cursor& c);
  void closeBlock(Cursor& c);
  void readAttribute(Cursor& c);
  void buildSymbols();
  const std::vector<LoadRun>* loadData(std::uint32_t section);

  std::string bytes_;
  std::string name_;
  bool asbBases_;
  LineIndex& index_;
  std::string tag_, moduleName_;
  int numberWidth_ = 4;
  std::uint32_t addressUnits_ = 4;
  std::vector<Section> sections_;
  std::vector<Symbol> symbols_;
  std::vector<std::string> sourceNames_, toolNames_;
  std::vector<SourceBlock> blocks_;
  std::vector<LineRecord> lines_;
  std::uint32_t debugPos_ = 0;
  // State of the reading.
  struct Public {
    std::string name;
    int ati = -1;  // type index of its ATI, -1 none
    bool hasValue = false;
    bool relative = false;
    std::uint32_t section = 0, value = 0;
  };
  std::vector<std::pair<std::uint32_t, Public>> publics_;
  struct External {
    std::uint32_t index;
    std::string name;
    int size = -1;
  };
  std::vector<External> externals_;
  // Places in publics_ and externals_ by index, for the attribute records that name them.
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> publicAt_, externalAt_;
  struct Local {
    std::string name, group;
    bool relative;
    std::uint32_t section, value;
  };
  std::vector<Local> locals_;
  std::vector<int> blockStack_;   // block types open
  std::vector<int> sourceStack_;  // source blocks open
  std::string currentModule_;
  bool moduleNamePending_ = false;
  // Locals of a module block wait for the name of the module's first
  // source-file block.
  bool groupOpen_ = false;
  std::vector<std::size_t> awaiting_;
  std::uint32_t lastNameIndex_ = 0;
  std::string lastName_;
  bool haveName_ = false;
  int lastAttribute_ = -1;
  std::uint32_t lastAttributeValue_ = 0;
  long pendingLine_ = -1;
  std::vector<std::unique_ptr<std::vector<LoadRun>>> data_;
  std::vector<bool> dataRead_;
};

// Writes the listings of a run.
void writeListings(const Settings& s, Module& m, Messages& msg, FileAccess& files,
                   const std::vector<std::string>& checkMessages);

// The banner's text.
inline constexpr char kBanner[] = "Vantori Unified Fixed Address Lister (32) ";

}  // namespace qrmapout
