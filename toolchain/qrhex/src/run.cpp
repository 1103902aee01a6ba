// The program's run: arguments, input checks, conversion, files.
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "convert.h"
#include "hexrun.h"
#include "qrhex/qrhex.h"
#include "toolchain/atomicoutput.h"
#include "toolchain/names.h"
#include "toolchain/wholefile.h"
#include "win/pathmap.h"

namespace qrhex {

namespace {
std::optional<std::string> readWhole(const std::string& name) { return tc::read_whole_file(name); }

struct DiskProbe : FileProbe {
  bool exists(const std::string& name) override { return readWhole(name).has_value(); }
  bool isModule(const std::string& name) override {
    std::optional<std::string> b = readWhole(name);
    return b && !b->empty() && static_cast<unsigned char>((*b)[0]) == 0xE0;
  }
  std::optional<std::string> read(const std::string& name) override { return readWhole(name); }
};

int exitCode(int number) { return number < 100 ? 176 : number < 150 ? 128 : 192; }

// The part of a run after the arguments: shared by the program and the
// in-memory form.
void convert(Settings& s, Messages& msg, const std::string& moduleBytes, std::string* report,
             const std::function<std::optional<std::string>(const std::string&)>& readFile, std::vector<HexFile>& out,
             std::function<void(HexFile&)> spill = {}) {
  std::string base = s.output.substr(0, s.output.find('.'));
  s.overlayBase = base + ".";
  completeOutputTable(s);
  Module m(moduleBytes);
  try {
    m.readHeader();
  } catch (Fatal& f) {
    // A part pointer beyond the end: the input is cut short.
    if (f.number == 24 && !f.hasArg) {
      f.arg = s.input;
      f.hasArg = true;
    }
    throw;
  }
  m.readSections();
  Converter c(s, m, msg, report, readFile, std::move(spill));
  c.run();
  out = std::move(c.files());
}

// An output file's text so far goes to its temporary file, opened at the
// first spill; a file that cannot be opened keeps nothing and fails where
// the files are written, as one opened there would.
void spillToOutput(HexFile& f) {
  if (!f.output && !f.outputRefused) {
    f.output = std::make_unique<tc::AtomicOutput>();
    if (!f.output->open(f.name, "qrh")) {
      f.output.reset();
      f.outputRefused = true;
    }
  }
  if (f.output) f.output->write(f.bytes);
  f.bytes.clear();
}

void prepareOutputName(Settings& s) {
  if (s.output.empty()) s.output = defaultOutputName(s.input, s.form);
}
}  // namespace

int RunConverter(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  if (argc <= 1) {
    std::fprintf(out, "%s\n", "usage: qrhex [ options ] file.");
    return 0;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 &&
      (args[0].rfind("-D", 0) == 0 || args[0].rfind("-T", 0) == 0 || args[0].rfind("-Quor", 0) == 0)) {
    std::fprintf(out, "%s\n", "usage: qrhex [ options ] file.");
    return 0;
  }
  Messages msg(out, err);
  Settings s;
  DiskProbe probe;
  try {
    parseArguments(args, s, msg, probe);
    msg.setBannerRule(!s.quiet || s.showVersion);
    if (s.input.empty()) {
      msg.banner();
      if (s.showVersion) return 0;
      fatal(100);
    }
    if (s.input.size() >= 260 || tc::has_illegal_file_chars(s.input.c_str())) fatal(101);
    if (isDeviceName(s.input)) fatal(102);
    if (false) fatal(101);
    if (s.input.find('*') != std::string::npos) fatal(100, s.input);
    std::optional<std::string> bytes = readWhole(s.input);
    // The input named with what went wrong: not there, not to be opened, or not to be read.
    if (!bytes) fatal(errno == ENOENT || errno == ENOTDIR ? 100 : errno == EISDIR || errno == EIO ? 22 : 20, s.input);
    if (s.surplus) fatal(101);
    msg.banner();
    prepareOutputName(s);
    std::string report;
    tc::AtomicOutput reportFile;
    if (!s.reportName.empty() && !reportFile.open(s.reportName, "qrh")) fatal(20, s.reportName);
    std::vector<HexFile> files;
    try {
      convert(s, msg, *bytes, s.report ? &report : nullptr, readWhole, files, &spillToOutput);
    } catch (const Fatal& f) {
      // A module that is no module is named.
      if (f.number == 151 && !f.hasArg) fatal(151, s.input);
      throw;
    }
    bytes.reset();
    for (HexFile& f : files) {
      spillToOutput(f);
      if (!f.output) fatal(20, f.name);
      if (!f.output->commit()) fatal(23, f.name);
    }
    if (msg.warned()) std::fputs("\r\n", err);
    if (s.report) {
      if (s.reportName.empty()) {
        std::fputs(report.c_str(), err);
      } else {
        reportFile.write(report);
        if (!reportFile.commit()) fatal(23, s.reportName);
      }
    }
    return 0;
  } catch (const Fatal& f) {
    msg.fatalLine(f);
    return exitCode(f.number);
  }
}

int ConvertInMemory(const std::string& module, const std::vector<std::string>& options,
                    std::vector<ConvertedFile>& files, std::string& messages) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  int code = 0;
  {
    Messages msg(out, err);
    Settings s;
    struct NoFiles : FileProbe {
      bool exists(const std::string&) override { return false; }
      bool isModule(const std::string&) override { return false; }
      std::optional<std::string> read(const std::string&) override { return std::nullopt; }
    } probe;
    try {
      parseArguments(options, s, msg, probe);
      s.input = "module.abs";
      prepareOutputName(s);
      std::string report;
      std::vector<HexFile> written;
      convert(
          s, msg, module, s.report ? &report : nullptr, [](const std::string&) { return std::optional<std::string>(); },
          written);
      for (HexFile& f : written) files.push_back(ConvertedFile{f.name, std::move(f.bytes)});
      if (s.report) files.push_back(ConvertedFile{"(report)", report});
    } catch (const Fatal& f) {
      msg.fatalLine(f);
      code = exitCode(f.number);
    }
  }
  messages += tc::take_streams(out, err);
  return code;
}

}  // namespace qrhex
