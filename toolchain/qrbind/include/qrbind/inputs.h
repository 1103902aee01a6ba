// Input files: classification into object modules, libraries and command
// files, the three input lists, the processor descriptor table and the link
// processor, the file-name rule and the key rule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qrbind {

class LinkRun;

// Where a name came from; it decides how messages 20, 103 and 172 are
// reported (and for options, every message).
enum class InputSource { CommandLine, CommandFile, SectionSpec };

struct LibraryIndex;
struct LinkModule;

struct InputFile {
  std::string name;              // as written
  std::string key;               // normalized absolute path of the file as opened
  std::string path;              // the path it was opened by
  LinkModule* module = nullptr;  // an object file's module once it is read
  // Work fields of the module reading pass and the library search.
  std::uint16_t work0 = 0;
  std::uint32_t work1 = 0;
  std::uint32_t work2 = 0;
  std::uint32_t work3 = 0;
  LibraryIndex* library = nullptr;  // a library's index once it is read
  InputFile* next = nullptr;
  bool named = false;  // named on the command line or as a command-file input
};

class InputList {
 public:
  InputFile* first() const { return first_; }
  std::size_t size() const { return store_.size(); }
  InputFile* find(const std::string& key) const;
  InputFile* append(std::unique_ptr<InputFile> f);

 private:
  std::vector<std::unique_ptr<InputFile>> store_;
  std::unordered_map<std::string, InputFile*> byKey_;  // a list's keys are distinct: the one file of each
  InputFile* first_ = nullptr;
  InputFile* last_ = nullptr;
};

struct InputLists {
  InputList objects;
  InputList libraries;
  InputList commandFiles;
};

// Address widths of one section kind: bits of the size classes S, M and L
// (0: not allowed) and the default size class (16, 32 or 64).
struct KindWidths {
  std::uint8_t s, m, l;
  std::uint8_t defaultClass;
};

struct ProcessorRow {
  const char* tag;  // name in the module begin record
  int index;        // 1-8 (4 unused)
  std::uint32_t codeAlign;
  KindWidths data;
  std::uint32_t dataAlign;
  KindWidths code;
  std::uint32_t romdataAlign;
  KindWidths romdata;
};

inline constexpr int kProcessorQuor1 = 1;
inline constexpr int kProcessorQuor2 = 2;
inline constexpr int kProcessorVorn = 5;

// The processor descriptor table, in search order.
const std::vector<ProcessorRow>& processorTable();

struct LinkProcessor {
  int index = 0;  // 0 until the first object module is classified
  const ProcessorRow* row = nullptr;
  std::string tag;
  bool isQuor() const { return index == kProcessorQuor1 || index == kProcessorQuor2; }
};

// The command-language keywords that no file name and no -u name may be.
bool isCommandKeyword(std::string_view word);

// Classifies a named input and adds it to its list; a command file is read
// at once.  Null when the file could not be opened (after the message).
InputFile* classifyInput(LinkRun& run, const std::string& name, InputSource source);

// 1 for a module of an accepted processor (fixing the link processor), 2 for
// a library; fatal 121 otherwise.
int checkProcessor(LinkRun& run, std::string_view processorName, const std::string& fileName);

// Adds a file to a list, or answers the entry it already has.
InputFile* addToList(LinkRun& run, const std::string& name, const std::string& path, InputList& list,
                     InputSource source);

// Fatal 101 (of the given kind) for a name with a forbidden character or a
// file-name part that is a keyword, a device or (outside Quor links) a
// section-kind word.  False after a message that did not end the run.
bool checkFileName(LinkRun& run, const std::string& name, unsigned fatalKind);
// Fatal 101 (of the given kind) for a name longer than 260 characters.
bool checkPathLength(LinkRun& run, const std::string& name, unsigned fatalKind);

// Reads a command file (the command language).
void readCommandFile(LinkRun& run, const InputFile& file);

// The key of a path: upper-cased, absolute, "." and ".." folders folded.
std::string makeKey(LinkRun& run, const std::string& path);

}  // namespace qrbind
