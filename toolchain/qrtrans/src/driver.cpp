// The program's start and finish: arguments, banner, output names, the
// token file, the passes, the fatal exit and the exit status.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "assembler.h"
#include "lexer.h"
#include "listing.h"
#include "objwriter.h"
#include "qrtrans/qrtrans.h"
#include "toolchain/atomicoutput.h"
#include "toolchain/interrupt.h"
#include "toolchain/names.h"
#include "toolchain/passargs.h"
#include "toolchain/wholefile.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace qrtrans {

const char kTool[] = "qrtrans";
const char kTitle[] = "Vorn Relocatable Assembler (32)";
const char kVersion[] = "V2.2i";

namespace {

const char* const kReservedDevices[] = {"AUX",  "CON",  "NUL",  "PRN",  "COM1", "COM2", "COM3",   "COM4",
                                        "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2",   "LPT3",
                                        "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CLOCK$", "CONFIG$"};

// All of fp's text after text: a plain file's straight into room for it,
// then what a device or pipe (or a file that grew) gives. False on a read
// error.
bool readWholeFile(std::FILE* fp, BigString& text) {
  // A pipe or device refuses the seek, so this block is skipped and the loop below reads from
  // wherever the stream stands. For a plain file, rewind is needed before the read, since the size
  // probe leaves the position at the end.
  if (std::fseek(fp, 0, SEEK_END) == 0) {
    const long size = std::ftell(fp);
    std::rewind(fp);
    if (size > 0) {
      // Text may already hold characters, so the file's bytes go in from the old end on. The
      // second resize drops the part of the room that fread did not fill, for instance when the
      // file shrank after its size was taken.
      const std::size_t at = text.size();
      text.resize(at + static_cast<std::size_t>(size));
      const std::size_t got = std::fread(text.data() + at, 1, static_cast<std::size_t>(size), fp);
      text.resize(at + got);
      if (std::ferror(fp)) return false;
    }
  }
  char buf[16384];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) text.append(buf, n);
  return std::ferror(fp) == 0;
}

// A source file ends at its first end-of-file mark (0x1A); the text
// before it, a last line without line end too, is all there is.
void endAtFileMark(BigString& text) {
  const std::size_t mark = text.find('\x1A');
  if (mark != BigString::npos) text.resize(mark);
}

// The file part of a path (after the last "\", "/" or drive colon).
std::string filePart(const std::string& path) {
  // "C:prog.asm" gives "prog.asm". A path that ends in a separator gives an empty string, which
  // fullPathName takes as the sign of a bare root.
  std::size_t at = path.find_last_of("\\/:");
  return at == std::string::npos ? path : path.substr(at + 1);
}

// Cuts at the last dot: "a.b.asm" becomes "a.b", and ".asm" becomes empty. Pass it a bare file
// name from filePart, because in a whole path a dot in a folder name could be the one found.
std::string withoutLastExtension(const std::string& name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

Assembler::Assembler(std::FILE* out, std::FILE* err, const char* const* envp)
    : out_(out), err_(err), envp_(envp), tokenFile_(&layer_), referenceFile_(&layer_) {}

Assembler::~Assembler() = default;

// Looks a name up in two stages. With fromEnvironment_ set, the values main saved win: QRHOME,
// TMP, and for any longer name that begins with QRHOME the family value. An empty saved value does
// not count and the search goes on in the environment block.
std::optional<std::string> Assembler::environmentValue(const std::string& name) const {
  if (fromEnvironment_) {
    const std::string* fixed = nullptr;
    if (name == "QRHOME")
      fixed = &home_;
    else if (name == "TMP")
      fixed = &tmp_;
    else if (name.compare(0, 6, "QRHOME") == 0)
      fixed = &familyHome_;
    if (fixed && !fixed->empty()) return *fixed;
  }
  // The same flag picks the block: the process's own environment when the arguments came from
  // there, otherwise the one handed to the constructor, which may be null.
  const char* const* block = fromEnvironment_ ? environ : envp_;
  for (const char* const* e = block; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // Entries without "=" or with nothing before it have no name to compare.
    if (!eq || eq == *e) continue;
    if (std::string(*e, eq) == name) return std::string(eq + 1);
  }
  return std::nullopt;
}

// Gives the full Windows form of a name, or nothing if the name is empty, longer than kPathMax,
// cannot be expanded or is only a root. Callers turn nothing into fatal 101.
std::optional<std::string> Assembler::fullPathName(const std::string& name) {
  if (name.empty() || name.size() > kPathMax) return std::nullopt;
  std::string full = zw::FullWindowsPath(name);
  if (full.empty()) return std::nullopt;
  std::string part = filePart(full);
  if (part.empty()) return std::nullopt;  // only a root
  // The file part is held to 256 characters and the folder part is left alone: with a file part of
  // 300, the last 44 characters of the path go.
  if (part.size() > 256) full.resize(full.size() - part.size() + 256);
  return full;
}

// The folder and everything from the first dot on are ignored and case does not matter, so
// "out\lpt1.lst" is reduced to LPT1 and matches. Seven characters are enough for the longest table
// entry, CONFIG$.
bool Assembler::isReservedDeviceName(const std::string& name) {
  std::string base = filePart(name);
  base = base.substr(0, base.find('.'));
  if (base.size() > 7) base.resize(7);
  base = tc::upper_text(base);
  for (const char* d : kReservedDevices)
    if (base == d) return true;
  return false;
}

std::string Assembler::nativeName(const std::string& name) { return zw::ToNative(name); }

bool Assembler::isPlainFile(const std::string& name) {
  DWORD a = GetFileAttributesA(name.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

const std::string& Assembler::shownFileName(int n) const {
  // -GN renames the main source only; include files keep their names.
  if (n == 0 && settings.moduleFileNameGiven) return settings.moduleFileName;
  // A number outside the table falls back to the main source's name. The at() call throws if even
  // that entry does not exist yet.
  if (n < 0 || n >= static_cast<int>(files.size())) return files.at(0).name;
  return files[n].name;
}

// Prints at most once per run, as bannerPrinted_ is set before the text goes out. A forced banner
// beats the option that turns it off.
void Assembler::printBanner() {
  if (bannerPrinted_) return;
  if (settings.bannerOff && !settings.bannerForced) return;
  bannerPrinted_ = true;
  std::fprintf(out_, "%s %s\n\n", kTitle, kVersion);
}

// The signal only sets a flag, so a long stretch of work stops only where it calls this. The
// exception unwinds to main, which cleans up and returns kExitSystem.
void Assembler::checkInterrupt() const {
  if (tc::InterruptRaised()) throw Interrupted{};
}

void Assembler::makeTempNames() {
  std::string folder = environmentValue("TMP").value_or(std::string());
  // TMP may be a list, and its first folder counts: "C:\T;D:\T" gives "C:\T\". An unset TMP leaves
  // the folder empty, with no separator added.
  folder = folder.substr(0, folder.find(';'));
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  tempFolder_ = folder;
}

// Loads the main source whole and creates the token file. The device check comes first, so that a
// name such as CON is refused before anything is opened. It needs tempFolder_, which makeTempNames
// sets.
void Assembler::openSourceAndTokenFile() {
  const std::string& src = settings.sourceName;
  if (isReservedDeviceName(src)) throw Fatal{102, src};
  std::optional<std::string> full = fullPathName(src);
  if (!full) throw Fatal{101, src};
  // The backslash itself is cut off and a slash put in its place: "C:\src\a.asm" gives "C:\src/".
  sourceDirectory = full->substr(0, full->find_last_of('\\')) + "/";
  std::string native = nativeName(src);
  std::FILE* fp = native.empty() ? nullptr : tc::open_input(native);
  if (!fp) throw Fatal{20, src};
  bool bad = !readWholeFile(fp, sourceText_);
  std::fclose(fp);
  if (bad) throw Fatal{22, src};
  endAtFileMark(sourceText_);
  files.clear();
  files.push_back(SourceFile{*full, 0});
  currentFile = 0;
  if (!tokenFile_.create(tempFolder_, "TP", settings.diskTemps)) {
    // The fatal number depends on where the token file lives: with disk temporaries it is an open
    // failure, otherwise it is reported as 161.
    if (settings.diskTemps) throw Fatal{20, "tokenfile"};
    throw Fatal{161, std::string(), false};
  }
}

void Assembler::setOutputNames() {
  std::string base = settings.sourceName;
  // A drive without a root is dropped, so "C:a.asm" becomes "a.asm", while "C:\a.asm" keeps its
  // drive. Default output names are built from the file part and so carry no folder: "src\a.b.asm"
  // gives "a.b.rel".
  if (base.size() >= 2 && base[1] == ':' && (base.size() < 3 || base[2] != '\\')) base = base.substr(2);
  if (!settings.noObject && !settings.objectGiven) settings.objectName = withoutLastExtension(filePart(base)) + ".rel";
  if (!settings.noObject && isReservedDeviceName(settings.objectName)) throw Fatal{102, settings.objectName};
  if (settings.listing) {
    if (!settings.listingNameGiven) settings.listingName = withoutLastExtension(filePart(base)) + ".lst";
    if (isReservedDeviceName(settings.listingName)) throw Fatal{102, settings.listingName};
  }
  if (settings.moduleFileNameGiven) {
    defaultModuleName = settings.moduleFileName;
  } else {
    // The module name ends at the first dot, unlike the output names: "a.b.asm" gives "a". A name
    // that starts with a dot would leave it empty and is refused.
    std::string part = filePart(settings.sourceName);
    if (!part.empty() && part[0] == '.') throw Fatal{101, settings.sourceName};
    defaultModuleName = part.substr(0, part.find('.'));
  }
  std::optional<std::string> source = fullPathName(settings.sourceName);
  if (!source) throw Fatal{101, settings.sourceName};
  if (files.empty()) files.emplace_back();
  files[0].name = *source;
  sourceDirectory = source->substr(0, source->find_last_of('\\')) + "/";

  // Full names are compared, so two spellings of one file are caught. A missing name never
  // matches, which lets the checks run unchanged when no object file is wanted.
  auto same = [](const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b && zw::PathEqualNoCase(*a, *b);
  };
  std::optional<std::string> object;
  if (!settings.noObject) {
    object = fullPathName(settings.objectName);
    if (!object) throw Fatal{101, settings.objectName};
    if (same(object, source)) throw Fatal{104, settings.objectName};
  }
  if (settings.listing) {
    std::optional<std::string> listing = fullPathName(settings.listingName);
    if (!listing) throw Fatal{101, settings.listingName};
    if (same(listing, source)) throw Fatal{104, settings.listingName};
    if (same(listing, object)) throw Fatal{103, settings.listingName};
  }
  if (!settings.errorFile.empty()) {
    std::optional<std::string> messages = fullPathName(settings.errorFile);
    if (!messages) throw Fatal{101, settings.errorFile};
    if (same(messages, source)) throw Fatal{104, settings.errorFile};
    if (same(messages, object)) throw Fatal{103, settings.errorFile};
  }
}

// Puts an included file on the read stack with its text already loaded, so no file handle stays
// open while it is assembled. Misuse such as nesting too deep is an ordinary error on the line,
// but a file that can't be found or read ends the run.
void Assembler::includeFile(const std::string& name, bool angleForm) {
  if (lineErrorFlag) return;
  int known = -1;
  // Files are recognised by the name as written, not by the path found. The search starts at 1
  // because entry 0 is the main source.
  for (std::size_t i = 1; i < files.size(); ++i)
    if (files[i].written == name) known = static_cast<int>(i);
  if (static_cast<int>(readStack_.size()) > kMaxIncludeDepth) {
    reportError(234);
    return;
  }
  if (known >= 0 && files[known].active) {
    reportError(200);  // an include of itself
    return;
  }
  if (isReservedDeviceName(name)) {
    reportError(236);
    return;
  }
  std::string path = name;
  bool rooted = (name.size() >= 2 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
  if (!rooted) {
    std::vector<std::string> dirs;
    // The folder of the file being read comes first in the list, then the include folders in
    // option order. The angle form starts at index 1 and so skips the reading file's folder; the
    // first folder that has the file wins.
    const std::string& reading = files[currentFile].name;
    dirs.push_back(reading.substr(0, reading.find_last_of('\\') + 1));
    dirs.insert(dirs.end(), settings.includeDirs.begin(), settings.includeDirs.end());
    path.clear();
    for (std::size_t i = angleForm ? 1 : 0; i < dirs.size() && path.empty(); ++i)
      if (isPlainFile(dirs[i] + name)) path = dirs[i] + name;
    if (path.empty()) throw Fatal{20, name};
    for (char& c : path)
      if (c == '/') c = '\\';
  }
  if (known < 0 && static_cast<int>(files.size()) > kMaxIncludedFiles) throw Fatal{161, std::string(), false};
  std::string native = nativeName(path);
  std::FILE* fp = native.empty() ? nullptr : tc::open_input(native);
  if (!fp) throw Fatal{20, name};
  ReadFrame frame;
  bool bad = !readWholeFile(fp, frame.text);
  std::fclose(fp);
  if (bad) throw Fatal{22, name};
  endAtFileMark(frame.text);
  // A new file enters the table only after it was read without error. A file included again keeps
  // its number, so the table does not grow.
  if (known < 0) {
    files.emplace_back(path, 0);
    files.back().written = name;
    known = static_cast<int>(files.size()) - 1;
  }
  files[known].line = 0;  // every inclusion starts at line 1
  files[known].active = true;
  frame.file = known;
  readStack_.push_back(std::move(frame));
}

void Assembler::openMessageFile() {
  if (settings.errorFile.empty()) return;
  if (isReservedDeviceName(settings.errorFile)) throw Fatal{102, settings.errorFile};
  std::string native = nativeName(settings.errorFile);
  if (native.empty()) throw Fatal{20, settings.errorFile};
  // Earlier contents are loaded so that this run's lines are added after them; a missing file
  // simply means an empty start. Nothing is written back until finish or fatalCleanup.
  if (std::FILE* fp = tc::open_input(native)) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) messageFileText_.append(buf, n);
    std::fclose(fp);
  }
  messageFileOpen_ = true;
}

void Assembler::writeMessageLine(const std::string& line) {
  if (messageFileOpen_) messageFileText_ += line + "\r\n";
  // Flushing the normal output first keeps the two streams in order when both go to the same
  // screen or file.
  std::fflush(out_);
  std::fprintf(err_, "%s\n", line.c_str());
}

void Assembler::writeObjectFile() {
  if (!object) return;
  // A module with errors is not written; an older one of that name stays.
  if (errorCount > 0 && !settings.keepObject) return;
  tc::AtomicOutput file;
  if (!file.open(settings.objectName, "QR")) throw Fatal{20, settings.objectName};
  file.write(objectBytes);
  // An interrupt taken while the module was written stops the run before it replaces the old one.
  checkInterrupt();
  if (!file.commit()) {
    // The file of that name is the previous run's, whole: the atomic writer keeps it.
    throw Fatal{file.diskFull() ? 25 : 23, settings.objectName};
  }
}

// Ends a run that got through its passes. It runs inside main's try block, so a fatal thrown here
// still reaches printFatal and fatalCleanup. The listing is written only if pass 3 was reached.
int Assembler::finish() {
  if (!tokenFile_.closeAndRemove()) throw Fatal{21, "tokenfile"};
  referenceFile_.closeAndRemove();
  writeObjectFile();
  if (settings.listing && passNumber == 3) {
    tc::AtomicOutput file;
    if (!file.open(settings.listingName, "QL")) throw Fatal{20, settings.listingName};
    file.write(listingText);
    if (!file.commit()) throw Fatal{file.diskFull() ? 25 : 23, settings.listingName};
  }
  if (messageFileOpen_) {
    // Cleared before the write: if that write throws, fatalCleanup finds the file closed and does
    // not try it a second time.
    messageFileOpen_ = false;
    if (messageFileText_.empty()) {
      DeleteFileA(settings.errorFile.c_str());
    } else {
      tc::AtomicOutput file;
      if (!file.open(settings.errorFile, "QM")) throw Fatal{20, settings.errorFile};
      file.write(messageFileText_);
      if (!file.commit()) throw Fatal{21, settings.errorFile};
    }
  }
  return errorCount > 0 ? kExitErrors : kExitOk;
}

// Runs inside main's catch handlers, where an exception of its own would escape main. Failures to
// open or commit the message file are therefore ignored here, where finish makes them fatal.
void Assembler::fatalCleanup() {
  tokenFile_.closeAndRemove();
  referenceFile_.closeAndRemove();
  // A stopped run writes no object file: the previous one stays as it was.
  if (messageFileOpen_ && !messageFileText_.empty()) {
    // Lines already shown stay in the message file.
    tc::AtomicOutput file;
    if (file.open(settings.errorFile, "QM")) {
      file.write(messageFileText_);
      file.commit();
    }
  }
  messageFileOpen_ = false;
}

void Assembler::run(const std::vector<std::string>& args) {
  std::size_t total = 0;
  // One extra is counted per argument for the separator, so "-L" and "a.asm" count as 3 + 6 = 9.
  for (const auto& a : args) total += a.size() + 1;
  if (total > kCommandLineMax) throw Fatal{162, std::string(), false};
  commandLineText = programName_;
  for (const auto& a : args) {
    if (!commandLineText.empty()) commandLineText += ' ';
    commandLineText += a;
  }
  // The order matters: the temporary folder must be known before the token file is created, and
  // the options before the banner, which may be switched off. Output names are settled after the
  // leading lines are read, so they use the settings as they stand then.
  makeTempNames();
  passNumber = 0;
  parseOptions(args);
  printBanner();
  openSourceAndTokenFile();
  readLeadingLines();
  setOutputNames();
  runPasses();
  flushAllMessages();
}

int Assembler::main(int argc, const char* const* argv) {
  if (argc <= 1) {
    std::fprintf(out_, "usage: %s [ options ] file.\n", kTool);
    std::fflush(out_);
    return kExitOk;
  }
  tc::PassArgs pass = tc::ReadPassArgs(argc, argv, envp_);
  programName_ = argv[0] ? argv[0] : kTool;
  fromEnvironment_ = pass.fromEnvironment;
  familyHome_ = pass.familyHome;
  home_ = pass.home;
  tmp_ = pass.tmp;

  // While this scope lives an interrupt sets a flag instead of killing the process, which leaves
  // checkInterrupt to stop the run and the handlers below to remove the temporary files.
  tc::InterruptScope interrupt(tc::InterruptAction::kSetFlag);
  int rc;
  try {
    run(pass.args);
    rc = finish();
  } catch (const Fatal& f) {
    // Printing comes before the cleanup because the cleanup closes the message file; a line
    // written later would no longer be kept in it.
    printFatal(f);
    fatalCleanup();
    // The exit status follows from the fatal number: 20 gives kExitIo, 104 gives kExitInvocation
    // and 161 gives kExitSystem.
    rc = f.number < 100 ? kExitIo : f.number < 150 ? kExitInvocation : kExitSystem;
  } catch (const QuietExit& q) {
    fatalCleanup();
    rc = q.status;
  } catch (const std::bad_alloc&) {
    Fatal f{161, settings.sourceName};
    printFatal(f);
    fatalCleanup();
    rc = kExitSystem;
  } catch (const Interrupted&) {
    fatalCleanup();
    rc = kExitSystem;
  }
  std::fflush(out_);
  std::fflush(err_);
  return rc;
}

}  // namespace qrtrans

int qrtrans_main(int argc, const char* const* argv, const char* const* envp, std::FILE* out, std::FILE* err) {
  qrtrans::Assembler assembler(out, err, envp);
  return assembler.main(argc, argv);
}
