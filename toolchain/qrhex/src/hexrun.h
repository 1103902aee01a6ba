// The converter's run: settings, output table, module tables and writers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tc {
class AtomicOutput;
}

namespace qrhex {

enum class Form { Intel16, Intel20, S16, S24, S32 };

// A fatal message; the run ends with its exit code.
struct Fatal {
  int number;
  std::string arg;
  bool hasArg;
};
[[noreturn]] void fatal(int number);
[[noreturn]] void fatal(int number, const std::string& arg);

struct AddressRange {
  std::uint32_t start = 0, size = 0, offset = 0;
  char mode = ' ';  // '+', '-', ' ' (new base) or '.' (keep)
  std::uint32_t outStart = 0;
};

struct SectionSelection {
  std::string name;
  std::uint32_t size = 0xFFFFFFFF, offset = 0;
  char mode = '.';
  std::uint32_t address = 0, sectionSize = 0, outAddress = 0;
};

struct PaddingRange {
  std::uint32_t start = 0, size = 0;
  std::uint8_t fill = 0;
};

// One selected piece of the module, in the order it is written.
struct Entry {
  std::uint32_t start = 0, size = 0, offset = 0;
  int mode = 4;        // 1 add, 2 subtract, 3 new base, 4 keep
  std::string filter;  // section name for a section selection
  std::uint32_t outStart = 0;
};

struct OutputFile {
  std::string name;
  std::vector<AddressRange> ranges;
  std::vector<SectionSelection> sections;
  std::vector<PaddingRange> padding;
  std::vector<Entry> entries;
};

struct Comment {
  bool isFile = false;
  std::string text;
};

struct Settings {
  Form form = Form::Intel16;
  bool formGiven = false;
  bool showVersion = false, quiet = false, suffixNumbers = false;
  bool report = false;
  std::string reportName;
  std::string input;
  std::string output;
  bool outputGiven = false, outputIgnored = false;
  std::string overlayBase;
  std::vector<Comment> comments;
  std::string toolHome;
  bool commandFileSeen = false;
  bool surplus = false;  // arguments left after "--"
  bool rangesGiven = false, sectionsGiven = false, paddingGiven = false;
  std::string firstSelectionFile;  // first file named by -ra or -rb
  std::vector<OutputFile> files;   // in creation order
  OutputFile rangeHolder, paddingHolder;
};

struct SectionEntry {
  std::uint32_t index = 0;
  std::string name;
  std::uint32_t address = 0, size = 0;
  int overlayNumber = 0;
  bool overlay = false, separate = false;
};

// A text file being built, with its record state.  With a spill (the
// program's own output files), the text leaves bytes in pieces as it grows,
// so a large image is never held whole.
struct HexFile {
  HexFile();
  ~HexFile();
  HexFile(HexFile&&) noexcept;
  HexFile& operator=(HexFile&&) noexcept;
  std::string name;
  std::string bytes;  // the text not yet spilled
  std::function<void(HexFile&)> spill;
  std::unique_ptr<tc::AtomicOutput> output;  // where the spill writes, once opened
  bool outputRefused = false;                // the output could not be opened
  std::uint32_t recordStart = 0;
  std::uint8_t pending[16] = {};
  int pendingCount = 0;
  std::uint32_t page = 0;
  int records = 0;
  bool ended = false;
  std::uint64_t done = 0;  // output address up to which the file is complete
};

class Converter;

// Message output shared by all parts of the run.
class Messages {
 public:
  Messages(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
  ~Messages() {
    if (log_) std::fclose(log_);
  }
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  void banner();
  void warning(int number, const std::string& arg = std::string(), bool hasArg = false);
  void fatalLine(const Fatal& f);
  void setBannerRule(bool show) { bannerAllowed_ = show; }
  void setLog(std::FILE* log) {
    if (log_) std::fclose(log_);
    log_ = log;
  }
  bool warned() const { return warned_; }
  std::FILE* out() const { return out_; }
  std::FILE* err() const { return err_; }

 private:
  std::FILE* out_;
  std::FILE* err_;
  std::FILE* log_ = nullptr;
  bool bannerShown_ = false, bannerAllowed_ = true, warned_ = false;
};

const char* messageText(int number);

// Command line and command files into settings.  files answers whether a
// name exists; isModule whether it names an object module.
struct FileProbe {
  virtual ~FileProbe() = default;
  virtual bool exists(const std::string& name) = 0;
  virtual bool isModule(const std::string& name) = 0;
  virtual std::optional<std::string> read(const std::string& name) = 0;
};
void parseArguments(const std::vector<std::string>& args, Settings& s, Messages& m, FileProbe& probe);
// A number of an option value; suffix selects the -H notation.
std::uint32_t parseNumber(const std::string& text, bool suffix);
void completeOutputTable(Settings& s);
std::string defaultOutputName(const std::string& input, Form form);
const char* formExtension(Form form);
bool isDeviceName(const std::string& name);

// The module: header, sections and data passes.
class Module {
 public:
  // The bytes stay the caller's, alive while the module is read.
  explicit Module(const std::string& bytes) : bytes_(bytes) {}
  void readHeader();
  void readSections();
  const std::string& bytes() const { return bytes_; }
  const std::string& processorTag() const { return tag_; }
  const char* cpuName() const;
  std::uint32_t dataPart() const { return asw_[5]; }
  std::vector<SectionEntry>& sections() { return sections_; }
  int mainSections() const { return mainCount_; }
  const SectionEntry* section(std::uint32_t index) const;

 private:
  const std::string& bytes_;
  std::string tag_;
  std::uint32_t asw_[6] = {};
  std::vector<SectionEntry> sections_;  // in section-index order
  int mainCount_ = 0;
};

// Reads IEEE numbers and names of the module at a position.
class ModuleCursor {
 public:
  ModuleCursor(const std::string& bytes, std::size_t pos);
  ~ModuleCursor();
  bool atEnd() const;
  std::size_t position() const;
  std::uint8_t byte();
  std::uint8_t peek() const;
  std::uint32_t number();
  std::string name();
  void seek(std::size_t pos);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qrhex
