/*
 * Runs Forge on makefiles in the sandbox's work folder and turns its callbacks into lists that
 * tests can compare. SetUp makes C:\work the thread's current directory and publishes the fixture
 * through a file-level pointer, because the callback receives a record but no context. Run clears
 * the lists, Recorder then appends to them during the build, and accessors such as Echoes and AllC
 * filter or join what was recorded. Results therefore have to be read before the next Run, and one
 * fixture records at a time.
 */
#include "forge_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "win/env.h"
#include "win/error.h"
#include "win/pathmap.h"
#include "win/registry.h"
#include "win/threaddir.h"

namespace forgetest {

namespace {

ForgeTest* g_current = nullptr;

std::string slurp(const char* path) {
  if (!path || !*path) return {};
  std::string native = zw::ToNative(path);
  std::ifstream in(native, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

struct Recorder {
  static int Callback(void* record) {
    ForgeTest& t = *g_current;
    // The leading 32-bit integer is read before the record's type is known: 4096 and above means a
    // dump record, anything lower a status message.
    int code = *static_cast<std::int32_t*>(record);
    if (code >= 4096) {
      auto* d = static_cast<ForgeDumpRecord*>(record);
      t.dumps_.push_back({d->code, d->name ? d->name : "", d->value ? d->value : ""});
      return 0;
    }
    auto* m = static_cast<ForgeMessage*>(record);
    Call c;
    c.status = m->status;
    // The text is copied during the call because the capture files are emptied between calls; the
    // paths stored below do not preserve it.
    c.a = slurp(m->outputFile);
    c.b = slurp(m->messageFile);
    c.c = slurp(m->errorFile);
    c.outputFile = m->outputFile;
    c.messageFile = m->messageFile;
    c.errorFile = m->errorFile;
    c.source = m->sourceText;
    c.target = m->targetName;
    c.program = m->programName;
    if (m->echoText) c.echo = m->echoText;
    t.calls_.push_back(c);
    // Appending after the captures were read keeps the scribble out of this call's record, so
    // finding it in a later one means the files were not emptied.
    if (!t.scribble_.empty())
      for (const char* f : {m->outputFile, m->messageFile, m->errorFile})
        if (f && *f) std::ofstream(zw::ToNative(f), std::ios::binary | std::ios::app) << t.scribble_;
    auto it = t.answers_.find(m->status);
    // Answers are used up in order and the last one stays: {0, -1} gives 0 to the first call with
    // that status and -1 to each later one.
    if (it != t.answers_.end() && !it->second.empty()) {
      int answer = it->second.front();
      if (it->second.size() > 1) it->second.erase(it->second.begin());
      return answer;
    }
    return m->status == FORGE_COMPILE_OK || m->status == FORGE_TOOL_OK ? 1 : 0;
  }
};

void ForgeTest::SetUp() {
  zt::SandboxTest::SetUp();
  sandbox().writeFile("work/.keep", "");
  // Children (the command interpreter, the tools) see drive C: too.
  sandbox().setEnv("ZELT_DRIVES", "C=" + sandbox().root());
  ASSERT_TRUE(zw::BeginThreadCurrentDirectory("C:\\work"));
  g_current = this;
}

void ForgeTest::TearDown() {
  zw::EndThreadCurrentDirectory();
  g_current = nullptr;
  zt::SandboxTest::TearDown();
}

void ForgeTest::Write(const std::string& rel, const std::string& text) { sandbox().writeFile("work/" + rel, text); }
std::string ForgeTest::Read(const std::string& rel) { return sandbox().readFile("work/" + rel); }
bool ForgeTest::Exists(const std::string& rel) { return sandbox().exists("work/" + rel); }

int ForgeTest::Run(const std::string& commandLine) {
  calls_.clear();
  dumps_.clear();
  std::string line = commandLine;
  return Forge(line.data(), &Recorder::Callback);
}

std::vector<int> ForgeTest::Statuses() const {
  std::vector<int> out;
  for (const Call& c : calls_) out.push_back(c.status);
  return out;
}

std::string ForgeTest::AllC() const {
  std::string out;
  for (const Call& c : calls_) out += c.c;
  return out;
}

std::string ForgeTest::AllB() const {
  std::string out;
  for (const Call& c : calls_) out += c.b;
  return out;
}

std::vector<std::string> ForgeTest::Echoes() const {
  std::vector<std::string> out;
  for (const Call& c : calls_)
    if (c.status == FORGE_ECHO) out.push_back(c.echo);
  return out;
}

std::map<std::string, std::string> ForgeTest::DumpMacros(const std::string& makefile, const std::string& extra) {
  Write("dump.mak", makefile);
  Run("-y -f dump.mak " + extra);
  std::map<std::string, std::string> out;
  for (const DumpRecord& d : dumps_)
    if (d.code == FORGE_DUMP_MACRO) out[d.name] = d.value;
  return out;
}

void ForgeTest::InstallTools(const std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  fs::create_directories(sandbox().native("bin"));
  for (const std::string& n : names) fs::create_symlink(zt::TestBinDir() + "/forgetool", sandbox().native("bin/" + n));
  char path[8192];
  DWORD len = GetEnvironmentVariableA("PATH", path, sizeof path);
  // A return value of sizeof path or more is the size needed, not a length, so the old value is
  // then left out. Putting bin first makes the installed names win over programs of the same name
  // elsewhere.
  std::string value = sandbox().native("bin") + ":" + std::string(path, len < sizeof path ? len : 0);
  sandbox().setEnv("PATH", value);
}

void ForgeTest::InstallDriver(const std::string& family, const std::string& variable, const std::string& library) {
  namespace fs = std::filesystem;
  fs::create_directories(sandbox().native("home/bin"));
  fs::copy_file(zt::TestBinDir() + "/forgedrv.so", sandbox().native("home/bin/" + library),
                fs::copy_options::overwrite_existing);
  std::string key = "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder\\" + family + "\\" + variable;
  HKEY h;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  const char value[] = "C:\\home\\";
  // The size counts the terminating null that REG_SZ data includes: 8 characters plus 1.
  RegSetValueExA(h, "file0", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
  RegCloseKey(h);
}

}  // namespace forgetest
