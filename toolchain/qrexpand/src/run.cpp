/*
 * Runs one invocation from its arguments to the exit code. The command line and the option lines
 * at the head of the source are read first; then the settings are frozen in eff_, the source is
 * opened again and its statements are run line by line, with an optional listing at the end.
 * phase_ records how far the run has come, and the choice of settings, the form of a fatal message
 * and the fate of the output depend on it. Failures travel as exceptions to Run::main(), which
 * prints the message before it cleans up.
 */
#include "run.h"

#include <unistd.h>

#include <cstring>
#include <ctime>
#include <new>

#include "qrexpand/qrexpand.h"
#include "toolchain/interrupt.h"
#include "toolchain/names.h"
#include "toolchain/passargs.h"
#include "toolchain/programtime.h"
#include "toolchain/samefile.h"
#include "win/atomicfile.h"
#include "win/filesys.h"

namespace qrexpand {

const char kProgramName[] = "Vantori Unified Macro processor (32)";
const char kVersion[] = "V1.0o";

namespace {

// Formats a time without a line end. The day takes three columns, so 5 is written as two blanks
// and the digit, while hour 9 becomes 09. The remainders keep non-negative day and month numbers
// inside the tables.
std::string ctimeText(const std::tm& tm) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[tm.tm_wday % 7], kMonths[tm.tm_mon % 12],
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
  return buf;
}

// Joins the arguments into the one text that parseOptions() reads. An argument with a blank gets
// quotes to stay one piece: -s and a b become -s "a b".
std::string joinArguments(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) {
    if (!text.empty()) text += ' ';
    if (a.find(' ') != std::string::npos)
      text += '"' + a + '"';
    else
      text += a;
  }
  return text;
}

}  // namespace

Run::Run(std::FILE* out, std::FILE* err, std::FILE* in) : out_(out), err_(err), in_(in) {}

// Also covers runs that return early, such as one that prints the usage text. Closed handles are
// set to null elsewhere, so nothing is closed twice.
Run::~Run() {
  closeTemps();
  if (errFile_) std::fclose(errFile_);
  for (auto& in : inputs_)
    if (in.fp) std::fclose(in.fp);
}

int Run::main(int argc, const char* const* argv, const char* const* envp) {
  envp_ = envp;
  tc::PassArgs pass = tc::ReadPassArgs(argc, argv, envp);
  zmode_ = pass.fromEnvironment;
  zFamilyHome_ = pass.familyHome;
  zHome_ = pass.home;
  zTmp_ = pass.tmp;

  // A console read waiting for ?in returns at once on an interrupt.
  tc::InterruptScope interrupt(tc::InterruptAction::kSetFlag);

  int rc;
  try {
    rc = phases(pass.args);
  } catch (const FatalError& f) {
    // The message must come before the cleanup: printFatal() takes the file name and line number
    // from inputs_, which fatalCleanup() empties.
    printFatal(f);
    fatalCleanup(f);
    rc = -1;
  } catch (const std::bad_alloc&) {
    FatalError f{120, ""};
    printFatal(f);
    fatalCleanup(f);
    rc = -1;
  } catch (const Interrupted&) {
    // The console interrupt: work files go; the output only stays with -zr.
    fatalCleanup(FatalError{0, ""});
    rc = -1;
  }
  // The three streams belong to the caller, so they are flushed here and left open.
  std::fflush(out_);
  std::fflush(err_);
  return rc;
}

// Turns the flag set up by the interrupt scope in main() into an exception, which unwinds to the
// handler there.
void Run::checkInterrupt() {
  if (tc::InterruptRaised()) throw Interrupted{};
}

void Run::showBanner() {
  if (bannerShown_) return;
  bannerShown_ = true;
  std::fprintf(out_, "%s %s\n%s\n\n", kProgramName, kVersion, kNoticeLine);
}

// Finds a variable without regard to case. Under zmode_ the values passed at the start come first,
// and an empty one falls through to the process environment.
std::optional<std::string> Run::lookupEnv(const std::string& name) const {
  if (zmode_) {
    const std::string* fixed = nullptr;
    // The exact name is tested before the prefix, so QRHOME takes zHome_ and a longer name such as
    // QRHOMEX takes zFamilyHome_.
    if (tc::equal_nocase(name, "QRHOME"))
      fixed = &zHome_;
    else if (tc::equal_nocase(name, "TMP"))
      fixed = &zTmp_;
    else if (name.size() > 6 && tc::equal_nocase(name.substr(0, 6), "QRHOME"))
      fixed = &zFamilyHome_;
    if (fixed && !fixed->empty()) return *fixed;
  }
  // Started with "-z@" the block is the argument vector; a value it does
  // not give comes from the process environment.
  const char* const* block = zmode_ ? environ : envp_;
  for (const char* const* e = block; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // Skips entries without "=" and those that begin with it, since they have no name to compare.
    if (!eq || eq == *e) continue;
    if (tc::equal_nocase(std::string(*e, eq), name)) {
      // A variable set to nothing counts as not set, and the search ends at this first match.
      if (eq[1] == 0) return std::nullopt;
      return std::string(eq + 1);
    }
  }
  return std::nullopt;
}

void Run::defineGc() {
  // Gives GC0 to GC9 the value 0 where they have none, without a cross reference entry.
  for (int i = 0; i < 10; ++i) {
    std::string name = "GC" + std::to_string(i);
    Symbol* s = findSymbol(name);
    if (!s || s->undefined) defineValue(name, 0, false);  // a value given with -s stays
  }
}

// Carries the run through its phases and answers the exit code. Fatal conditions leave by
// exception, so a plain return means usage, version or a finished run.
int Run::phases(const std::vector<std::string>& args) {
  dateText_ = ctimeText(tc::program_local_time());
  cwd_ = currentDirectory();
  // "C:\work" gives "C:"; a directory without a drive letter gives an empty drive.
  drive_ = cwd_.size() >= 2 && cwd_[1] == ':' ? cwd_.substr(0, 2) : std::string();
  if (auto home = lookupEnv("QRHOME")) toolHome_ = folderName(*home);
  if (auto tmp = lookupEnv("TMP"))
    tmpDir_ = folderName(*tmp);
  else
    tmpDir_ = cwd_;
  opt_ = Options();
  trigger_ = '?';

  if (args.empty()) {
    std::fprintf(out_, "usage: qrexpand [ options ] file.\n");
    return 0;
  }

  // Phase 1: the command line.
  phase_ = 1;
  optionText_ = joinArguments(args);
  OptionScan scan;
  parseOptions(optionText_, scan, nullptr);
  // Keeps the options and the number of include folders as the command line left them. The head of
  // the source is read twice, and phase 3 goes back to this state so that its options are not
  // counted a second time.
  saved1_ = opt_;
  savedIncludeCount_ = includeDirs_.size();
  if (opt_.banner != 0) showBanner();

  if (!opt_.sourceNamed) {
    // Without a source file, a lone family suffix option goes on to the check of its home and then
    // the usage text; a lone -V ends quietly. Anything else is error 100.
    bool onlySuffix = args.size() == 1 && opt_.familySuffix;
    if (!onlySuffix) {
      if (args.size() == 1 && args[0] == "-V") return 0;
      throw FatalError{100, ""};
    }
  } else {
    // Phase 2: the option lines at the head of the source.
    phase_ = 2;
    sourceName_ = opt_.source;
    pushFile(kEntrySource, sourceName_);
    defineGc();
    readHead(false);
    std::fclose(inputs_.back().fp);
    inputs_.clear();
    // A line put back belongs to this first reading and must not run into the second one.
    pushback_.reset();

    const char* slash = nullptr;
    // Finds the last separator of either kind: "a\b/c.x" leaves "c.x". The base taken from it
    // names the default output and listing in the current directory.
    for (const char* p = sourceName_.c_str(); *p; ++p)
      if (*p == '\\' || *p == '/') slash = p;
    std::string last = slash ? std::string(slash + 1) : sourceName_;
    std::string base(last.size() + 1, '\0');
    tc::base_name(last.c_str(), base.data());
    base.resize(std::strlen(base.c_str()));
    outputName_ = opt_.outputNamed ? opt_.output : cwd_ + "\\" + base + ".app";
    listingName_ = opt_.listingNamed ? opt_.listingName : cwd_ + "\\" + base + ".med";
    errorName_ = opt_.errorName;

    std::vector<std::string> names = {sourceName_, outputName_};
    if (opt_.listing) names.push_back(listingName_);
    if (opt_.errorFile) names.push_back(errorName_);
    // Compares every pair of names before the output, error or listing file is opened, so a run
    // whose output would replace its source stops here. The message shows the later name of the
    // pair.
    for (std::size_t i = 0; i < names.size(); ++i) {
      for (std::size_t j = i + 1; j < names.size(); ++j) {
        // One file under two spellings counts too.
        if (names[i] == names[j] || tc::SameFile(names[i], names[j])) throw FatalError{104, names[j]};
      }
    }
  }

  // The homes.
  if (opt_.familySuffix) {
    // Looks up QRHOME with the suffix added, then falls back to the plain home. With neither set,
    // error 112 names the variable.
    std::string variable = "QRHOME" + opt_.suffix;
    if (auto v = lookupEnv(variable))
      familyHome_ = folderName(*v);
    else if (toolHome_.empty())
      throw FatalError{112, variable};
    else
      familyHome_ = toolHome_;
  } else {
    familyHome_ = toolHome_;
  }
  if (!opt_.sourceNamed) {
    std::fprintf(out_, "usage: qrexpand [ options ] file.\n");
    return 0;
  }
  // This fallback has to follow the test above: filled in earlier, toolHome_ would not be empty
  // and error 112 could not arise.
  if (toolHome_.empty()) toolHome_ = cwd_;
  if (familyHome_.empty()) familyHome_ = toolHome_;

  // Phase 3: settings in force, work files, the source head once more.
  eff_ = opt_;
  phase_ = 3;
  opt_ = saved1_;
  includeDirs_.resize(savedIncludeCount_);
  trigger_ = '?';
  frames_.clear();
  maclibs_.clear();
  echo_ = eff_.echo;
  openWorkFiles();
  pushFile(kEntrySource, sourceName_);
  listNo_ = 0;
  std::optional<Line> first = readHead(true);

  // Phase 4: the statement loop.
  phase_ = 4;
  if (first) {
    // The result can be ignored: Closed is answered only when a frame is open, and at this level
    // none is.
    runLine(*first);
    for (;;) {
      Line line;
      if (!readLine(line)) break;
      runLine(line);
    }
  }
  for (auto& in : inputs_)
    if (in.fp) std::fclose(in.fp);
  inputs_.clear();
  if (recFp_) {
    Line end;
    // The last record carries the highest 32-bit list number, which sets it apart as the end of
    // the records.
    end.listNo = 0xFFFFFFFFu;
    writeLineRecord(0, 0, end);
  }

  if (eff_.listing) {
    // Set before listing() because fatalCleanup() treats an I/O failure in phase 5 as one that
    // came after the output was complete.
    phase_ = 5;
    listing();
  }
  return finish();
}

// Creates both temporary files, then drops what the settings do not need: both without a listing,
// the cross reference alone when the symbol table or xref is off.
void Run::openWorkFiles() {
  xrefFp_ = createTemp(tmpDir_, xrefName_, xrefNative_);
  recFp_ = createTemp(tmpDir_, recName_, recNative_);
  if (!eff_.listing) {
    closeTemps();
  } else if (!eff_.symbolTable || !eff_.xref) {
    std::fclose(xrefFp_);
    xrefFp_ = nullptr;
    unlink(xrefNative_.c_str());
    xrefNative_.clear();
  }
  xrefOn_ = xrefFp_ != nullptr;
  if (eff_.errorFile) {
    // Opened for appending, so messages from earlier runs stay. The mode is binary because
    // report() and emit() write CR LF themselves.
    errFile_ = std::fopen(native(errorName_).c_str(), "ab");
    if (!errFile_) throw FatalError{20, errorName_};
  }
  // A listing needs the output open even when it is not to be kept, because writeOutput() fills
  // outputText_ and the records only then; finish() discards it later.
  if (eff_.keepOutput || eff_.listing) {
    if (native(outputName_).empty() || !output_.open(outputName_, "~qrexpand")) throw FatalError{20, outputName_};
    outputText_.clear();
  }
}

// May be called repeatedly: handles and names are cleared once used. The files are closed before
// they are removed.
void Run::closeTemps() {
  if (xrefFp_) std::fclose(xrefFp_);
  if (recFp_) std::fclose(recFp_);
  xrefFp_ = recFp_ = nullptr;
  if (!xrefNative_.empty()) unlink(xrefNative_.c_str());
  if (!recNative_.empty()) unlink(recNative_.c_str());
  xrefNative_.clear();
  recNative_.clear();
}

// Puts the output in place (keep) or drops it; the output of an earlier
// run stays as it was when this one fails.
void Run::finishOutput(bool keep) {
  if (!output_.isOpen()) return;
  // With keep, a return means the output is in place and every other result throws 23. Without
  // keep it is dropped quietly.
  if (keep && !output_.failed()) {
    if (output_.commit()) return;
    if (!output_.failed()) throw FatalError{23, outputName_};  // not renamed
  }
  output_.discard();
  if (keep) throw FatalError{23, outputName_};
}

// Ends a run that reached its last statement. The listing is written last, so a failure there
// finds the output already settled.
int Run::finish() {
  if (eff_.listing) {
    char buf[160];
    const char* head = "Macro processing end, ";
    // The empty string padded to 22 columns is as wide as "Macro processing end, ", which puts the
    // warning count right under the error count.
    if (errors_ == 0 && warnings_ == 0)
      std::snprintf(buf, sizeof buf, "\n%sNo error\n", head);
    else if (errors_ == 0)
      std::snprintf(buf, sizeof buf, "\n%s%d warning(s)\n", head, warnings_);
    else if (warnings_ == 0)
      std::snprintf(buf, sizeof buf, "\n%s%d error(s)\n", head, errors_);
    else
      std::snprintf(buf, sizeof buf, "\n%s%d error(s)\n%22s%d warning(s)\n", head, errors_, "", warnings_);
    listing_ += buf;
  }
  closeTemps();
  if (output_.isOpen()) {
    if (!eff_.keepOutput) {
      output_.discard();
    } else {
      finishOutput(errors_ == 0 || eff_.keepOnError);
    }
  }
  if (errFile_) {
    std::fclose(errFile_);
    errFile_ = nullptr;
  }
  if (eff_.listing) {
    std::string bytes;
    bytes.reserve(listing_.size() + listing_.size() / 16);
    // listing_ holds bare line feeds; the CR is added here for the file.
    for (char c : listing_) {
      if (c == '\n') bytes += '\r';
      bytes += c;
    }
    if (!zw::WriteFileAtomic(native(listingName_), bytes)) throw FatalError{23, listingName_};
  }
  // Warnings do not affect the exit code: three warnings and no error answer 0.
  return errors_ ? -1 : 0;
}

void Run::printFatal(const FatalError& f) {
  // In phase 1 the banner is shown whatever its setting, as the options may not be fully read yet.
  if (!bannerShown_ && (phase_ == 1 || settings().banner != 0)) showBanner();
  std::string text = std::to_string(f.number) + " ";
  if (f.number == 104)
    text += "\"" + f.name + "\" " + messageText(f.number);
  else
    text += messageText(f.number);
  std::string line;
  const Input* file = nullptr;
  // Looks for the innermost real file and passes over replayed bodies, which have no file handle
  // or line of their own to name.
  for (auto it = inputs_.rbegin(); it != inputs_.rend(); ++it)
    if (!it->body) {
      file = &*it;
      break;
    }
  if (phase_ != 1 && file && file->lineNo > 0) {
    std::string name = file->entry == kEntrySource && settings().gnGiven ? settings().gnName : file->name;
    line = name + " " + std::to_string(file->lineNo) + " : QREXPAND-Fatal-" + text;
  } else {
    line = "QREXPAND-Fatal-" + text;
  }
  // Message 104 already has the name in front of its text, so it is not added again. Message 20
  // becomes: 20 Can't open "x".
  if (!f.name.empty() && text.find(f.name) == std::string::npos) line += " \"" + f.name + "\"";
  std::fprintf(err_, "%s\n", line.c_str());
}

void Run::fatalCleanup(const FatalError& f) {
  closeTemps();
  if (output_.isOpen()) {
    bool keep;
    // Numbers 1 to 99 are I/O failures. In phase 5 they concern the listing, so the same rule as
    // in finish() decides. An interrupt arrives with number 0 and takes the other path.
    if (phase_ == 5 && f.number > 0 && f.number < 100)
      keep = errors_ == 0 || eff_.keepOnError;  // the output itself is complete
    else
      keep = eff_.keepOnError;  // a partial output stays only on request
    try {
      // A second failure while the output is put in place is swallowed, since the run has already
      // printed its fatal message or was interrupted.
      if (eff_.keepOutput) {
        finishOutput(keep);
      } else {
        output_.discard();
      }
    } catch (const FatalError&) {
    }
  }
  if (errFile_) {
    std::fclose(errFile_);
    errFile_ = nullptr;
  }
  for (auto& in : inputs_)
    if (in.fp) std::fclose(in.fp);
  inputs_.clear();
}

}  // namespace qrexpand

int qrexpand_main(int argc, const char* const* argv, const char* const* envp, std::FILE* out, std::FILE* err,
                  std::FILE* in) {
  qrexpand::Run run(out, err, in);
  return run.main(argc, argv, envp);
}

// Uses the standard streams of the process.
int qrexpand_main(int argc, const char* const* argv, const char* const* envp) {
  return qrexpand_main(argc, argv, envp, stdout, stderr, stdin);
}
