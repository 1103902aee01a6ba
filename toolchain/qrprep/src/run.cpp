// The run of qrprep: arguments, files, processing and the exit status.
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "environment.h"
#include "listing.h"
#include "macros.h"
#include "messages.h"
#include "options.h"
#include "outfile.h"
#include "processor.h"
#include "qrprep/qrprep.h"
#include "settings.h"
#include "toolchain/passargs.h"
#include "toolchain/samefile.h"
#include "win/atomicfile.h"
#include "win/clock.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace qrprep {

namespace {

constexpr int kFailure = 2;
const char* const kBanner = "Vantori Unified Assembler PreProcessor (32) Version 2.0j";
const char* const kUsage = "usage: qrprep [ options ] file.";

// Name without folder and without the part from its last dot.
std::string baseName(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The extension (dot included, at most 4 characters) of the last component.
std::string extension(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot, 4);
}

// The run's local date and time in the C library's ctime form.
std::string dateText() {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  tzset();
  FILETIME utc = zw::FileTimeFromUnixMs(zw::ProgramTimeSeconds() * 1000);
  FILETIME local;
  SYSTEMTIME st{};
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%s %s%3u %02u:%02u:%02u %u", kDays[st.wDayOfWeek % 7],
                kMonths[(st.wMonth + 11) % 12], st.wDay, st.wHour, st.wMinute, st.wSecond, st.wYear);
  return text;
}

class Run {
 public:
  Run(std::FILE* out, std::FILE* err) : out_(out), err_(err), reporter_(err) {}
  ~Run() {
    if (errorFile_) std::fclose(errorFile_);
  }

  int main(int argc, const char* const* argv, const char* const* envp) {
    tc::PassArgs args = tc::ReadPassArgs(argc, argv, envp);
    if (args.args.empty()) {
      std::fprintf(out_, "%s\n", kUsage);
      std::fflush(out_);
      return 0;
    }
    Environment env(args, envp);
    try {
      try {
        std::vector<std::string> words = {"-D__VANTORI__"};
        words.insert(words.end(), args.args.begin(), args.args.end());
        ReadOptions(words, settings_, reporter_, macros_, env);
        if (!settings_.errorFile) reporter_.dropPending();
        if (settings_.banner) std::fprintf(err_, "%s\n%s\n", kBanner, kNoticeLine);
        if (settings_.source.empty()) return 0;
        prepare(env);
        process();
        return finish();
      } catch (const std::bad_alloc&) {
        reporter_.fatal(163);
      }
    } catch (const FatalStop&) {
      stop();
      return kFailure;
    }
  }

 private:
  void addHome(const Environment& env) {
    auto home = env.get("QRHOME");
    for (const std::string& dir : {home.value_or(std::string()), std::string(".")}) {
      if (dir.empty()) continue;
      if (settings_.dirCount() >= kMaxIncludeDirs) reporter_.fatal(167);
      settings_.otherDirs.push_back({dir, false});
    }
  }

  // Opens the files (source, error file, output, listing) before any line
  // is read.
  void prepare(const Environment& env) {
    addHome(env);
    std::string base = baseName(settings_.source);
    outputName_ = settings_.output ? *settings_.output : (settings_.gnName ? *settings_.gnName : base) + ".asm";
    if (settings_.listing) listingName_ = settings_.listingFile ? *settings_.listingFile : base + ".aed";

    // Nothing the run writes may be the source itself.
    if (settings_.errorFile && tc::SameFile(*settings_.errorFile, settings_.source)) {
      errorFileRefused_ = true;
      reporter_.fatal(114, *settings_.errorFile);
    }
    if (settings_.errorFile && !openErrorFile()) reporter_.fatal(20, *settings_.errorFile);
    for (const std::string* name : {&outputName_, &listingName_})
      if (!name->empty() && tc::SameFile(*name, settings_.source)) reporter_.fatal(114, *name);
    if (!listingName_.empty() &&
        zw::PathEqualNoCase(zw::FullWindowsPath(listingName_), zw::FullWindowsPath(outputName_)))
      reporter_.fatal(114, listingName_);

    std::string native = zw::ToNative(settings_.source);
    if (native.empty() || !zw::ReadWholeFile(native, sourceData_)) reporter_.fatal(20, settings_.source);
    if (!output_.open(outputName_)) reporter_.fatal(20, outputName_);
    outputOpened_ = true;
    if (settings_.listing) {
      if (!listingFile_.open(listingName_)) reporter_.fatal(20, listingName_);
      listing_ = std::make_unique<Listing>(listingFile_, settings_.layout(), base, dateText());
      reporter_.setListing(listing_.get());
    }
  }

  void process() {
    std::string reportName = settings_.gnName ? *settings_.gnName + extension(settings_.source) : settings_.source;
    Processor processor(settings_, reporter_, macros_, output_, listing_.get());
    processor.run(reportName, std::move(sourceData_));
    if (listing_ && !settings_.listNoMacros) listing_->macroList(macros_, settings_.listIncludes);
    reporter_.clearPosition();
  }

  int finish() {
    bool failed = reporter_.errorCount() > 0;
    if (failed) {
      removeOutput();
    } else if (!output_.commit()) {
      reporter_.fatal(20, outputName_);
    }
    if (!closeListing()) reporter_.fatal(20, listingName_);
    return failed ? kFailure : 0;
  }

  // After a fatal message every file is closed and the output removed.
  void stop() {
    // The error file gets the fatal message too, when it was named.
    if (settings_.errorFile && !errorFile_ && !errorFileRefused_) openErrorFile();
    reporter_.setListing(nullptr);
    if (outputOpened_) removeOutput();
    closeListing();
  }

  bool openErrorFile() {
    std::string native = zw::ToNative(*settings_.errorFile);
    errorFile_ = native.empty() ? nullptr : std::fopen(native.c_str(), "ab");
    if (errorFile_) reporter_.setErrorFile(errorFile_);
    return errorFile_ != nullptr;
  }

  // The new output is dropped; an older file of that name stays as it was.
  void removeOutput() { output_.discard(); }

  // The listing is kept also after a fatal message: it shows how far the
  // run came.
  bool closeListing() {
    if (!listing_) return true;
    listing_->finish();
    reporter_.setListing(nullptr);
    listing_.reset();
    return listingFile_.commit();
  }

  std::FILE* out_;
  std::FILE* err_;
  Reporter reporter_;
  Settings settings_;
  MacroTable macros_;
  std::string sourceData_;
  std::string outputName_;
  std::string listingName_;
  std::FILE* errorFile_ = nullptr;
  bool errorFileRefused_ = false;  // it names the source
  AtomicOutput output_;
  bool outputOpened_ = false;
  AtomicOutput listingFile_;
  std::unique_ptr<Listing> listing_;
};

}  // namespace

}  // namespace qrprep

int qrprep_main(int argc, const char* const* argv, const char* const* envp, std::FILE* out, std::FILE* err) {
  qrprep::Run run(out, err);
  return run.main(argc, argv, envp);
}
