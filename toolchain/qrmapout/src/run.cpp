// The program's run: arguments, the settings check, the module and the
// listings.
#include <cstdlib>
#include <map>

#include "mapout.h"
#include "qrmapout/qrmapout.h"
#include "toolchain/atomicoutput.h"
#include "toolchain/interrupt.h"
#include "toolchain/pathforms.h"
#include "toolchain/wholefile.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace qrmapout {

namespace {

struct DiskFiles : FileAccess {
  ~DiskFiles() override {
    if (log_) std::fclose(log_);
  }
  std::optional<std::string> read(const std::string& name) override { return tc::read_whole_file(name); }
  bool writeListing(const std::string& name, const std::string& bytes) override {
    tc::AtomicOutput o;
    {
      // An interrupt while the listing is written removes its temporary.
      tc::InterruptHold hold;
      if (!o.open(name, "fal")) fatal(20, name);
      tc::SetInterruptFile(kListingSlot, zw::ToNative(o.name()).c_str());
    }
    o.write(bytes);
    const bool ok = o.commit();
    tc::SetInterruptFile(kListingSlot, nullptr);
    return ok;
  }
  static constexpr int kListingSlot = 1;  // slot 0 holds the temporary file
  bool openLog(const std::string& name) override {
    const std::string native = zw::ToNative(name);
    log_ = native.empty() ? nullptr : std::fopen(native.c_str(), "ab");
    return log_ != nullptr;
  }
  void log(const std::string& line) override {
    if (log_) std::fputs(line.c_str(), log_);
  }
  std::string currentFolder() override {
    char buf[1024];
    const DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    std::string dir = n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
    if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) dir += '\\';
    return dir;
  }
  std::pair<std::string, std::string> pathForms(const std::string& path) override {
    const tc::PathForms f = tc::long_short_path(path);
    return {f.longForm, f.shortForm};
  }
  std::FILE* log_ = nullptr;
};

struct MemoryFiles : FileAccess {
  std::optional<std::string> read(const std::string&) override { return source; }
  bool writeListing(const std::string& name, const std::string& bytes) override {
    written.push_back({name, bytes});
    return true;
  }
  bool openLog(const std::string&) override { return true; }
  void log(const std::string&) override {}
  std::string currentFolder() override { return "C:\\WORK\\"; }
  std::pair<std::string, std::string> pathForms(const std::string& path) override { return {path, path}; }
  std::string source;
  std::vector<ListedFile> written;
};

// The warnings and errors of the settings check, reported and kept for the
// listings' first pages.
std::vector<std::string> checkSettings(Settings& s, Module& m, Messages& msg, FileAccess& files) {
  std::vector<std::string> lines;
  auto issue = [&](int number, const std::string& arg) {
    msg.report(number, arg);
    lines.push_back(Messages::format(number, arg));
  };
  if (!s.pageText.empty()) {
    const unsigned long long v = std::strtoull(s.pageText.substr(0, 12).c_str(), nullptr, 10);
    s.pageLength = v < 33 ? 33 : v > 65535 || s.pageText.size() > 12 ? 65535 : static_cast<long>(v);
    if (v < 33 || v > 65535 || s.pageText.size() > 12) issue(500, "");
  }
  if (!s.widthText.empty()) {
    const unsigned long long v = std::strtoull(s.widthText.substr(0, 12).c_str(), nullptr, 10);
    s.lineWidth = v < 72 ? 72 : v > 256 || s.widthText.size() > 12 ? 256 : static_cast<long>(v);
    if (v < 72 || v > 256 || s.widthText.size() > 12) issue(501, "");
  }
  static const char* const kNames[] = {"-T", "-l", "-lp", "-lw", "-ls", "-ly", "-lz", "-e", "-V", "-$"};
  for (int i = 0; i < 10; ++i)
    if (s.count[i] > 1) issue(502, kNames[i]);
  if (s.plain && (s.count[kCountT] || s.count[kCountLp] || s.count[kCountLw] || s.count[kCountLs] || s.count[kCountLy]))
    issue(503, "");
  for (const std::string& named : s.sources) {
    bool found = false;
    for (const std::vector<std::string>* list : {&m.sourceNames(), &m.toolNames()})
      for (const std::string& n : *list)
        if (!found && sameSource(named, n, files)) found = true;
    if (!found) issue(200, named + std::string(1, '\0') + s.module);
  }
  return lines;
}

// Steps after the arguments, shared by the program and the in-memory form.
void listModule(Settings& s, Messages& msg, FileAccess& files, const std::string& moduleBytes, PageFile& temp) {
  LineIndex index(temp);
  Module m(moduleBytes, s.module, s.asbBases, index);
  m.read();
  const std::vector<std::string> check = checkSettings(s, m, msg, files);
  writeListings(s, m, msg, files, check);
}

std::string tempFolder() {
  const char* tmp = std::getenv("TMP");
  if (!tmp || !*tmp) return std::string();
  std::string dir = tmp;
  if (dir.back() != '\\' && dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

int RunLister(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || (args.size() == 1 && isProcessorOption(args[0], true))) {
    std::fprintf(out, "usage: qrmapout [ options ] files.\n");
    return 0;
  }
  DiskFiles files;
  Messages msg(out, err, files);
  Settings s;
  s.program = argc > 0 ? argv[0] : "qrmapout";
  PageFile temp;
  try {
    parseArguments(args, s, msg, files);
    msg.banner(s);
    if (s.module.empty()) {
      if (s.count[kCountV] > 0) return 0;
      fatal(6);
    }
    if (!temp.create(tempFolder(), s.diskTemps)) fatal(16);
    std::optional<std::string> bytes = tc::read_whole_file(s.module);
    if (!bytes) fatal(20, s.module);
    if (!s.errorFile.empty()) {
      if (!files.openLog(s.errorFile)) fatal(20, s.errorFile);
      msg.setLogOpen(true);
    }
    listModule(s, msg, files, *bytes, temp);
    return 0;
  } catch (const Fatal& f) {
    msg.setListingSink(nullptr);
    msg.fatalLine(f);
    return 255;
  }
}

int ListInMemory(const std::string& module, const std::vector<std::string>& options, const std::string& sourceText,
                 std::vector<ListedFile>& files, std::string& messages) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  int code = 0;
  {
    MemoryFiles mem;
    mem.source = sourceText;
    Messages msg(out, err, mem);
    Settings s;
    s.program = "qrmapout";
    PageFile temp;
    try {
      std::vector<std::string> args = options;
      args.push_back("MODULE.ABF");
      parseArguments(args, s, msg, mem);
      if (!temp.create(std::string(), false)) fatal(16);
      listModule(s, msg, mem, module, temp);
    } catch (const Fatal& f) {
      msg.setListingSink(nullptr);
      msg.fatalLine(f);
      code = 255;
    }
    files = std::move(mem.written);
  }
  messages += tc::take_streams(out, err);
  return code;
}

}  // namespace qrmapout
