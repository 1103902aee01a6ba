// The simulator road's shared pieces: a private installation built from the
// run tree, workspaces built by the toolchain, host sessions with the
// driver add-in playing a script, and the transcripts they write.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "helpers/configurations.h"
#include "helpers/programrun.h"
#include "testkit/sandbox.h"

namespace simroad {

namespace fs = std::filesystem;

inline const fs::path kRunTree = ZELT_RUN_TREE;

inline constexpr const char* kMain =
    "int counter;\n"
    "int spin;\n"
    "\n"
    "int add(int a, int b)\n"
    "{\n"
    "    return a + b;\n"
    "}\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    int i;\n"
    "    for (i = 0; i < 10; i++) counter = add(counter, i);\n"
    "    for (;;) spin++;\n"
    "}\n";
inline constexpr int kLineB = 12;
inline constexpr int kLineAdd = 6;  // add's statement

// Copies a folder of the run tree, by hard links where the file system allows.
inline void CopyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
  if (ec) {
    fs::remove_all(to, ec);
    fs::copy(from, to, fs::copy_options::recursive);
  }
}

// The transcript: "key: value" lines, a key may repeat.
class Transcript {
 public:
  explicit Transcript(const std::string& text) : text_(text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t colon = line.find(": ");
      if (colon == std::string::npos) continue;
      values_[line.substr(0, colon)].push_back(line.substr(colon + 2));
    }
  }
  std::string operator[](const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() || it->second.empty() ? std::string("<none>") : it->second.front();
  }
  std::vector<std::string> All(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::vector<std::string>() : it->second;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::map<std::string, std::vector<std::string>> values_;
};

// Whether the notifications in `notes` hold `ids` in this order.
inline bool InOrder(const std::string& notes, const std::vector<std::string>& ids) {
  std::size_t at = 0;
  for (const std::string& id : ids) {
    const std::size_t found = notes.find(id, at);
    if (found == std::string::npos) return false;
    at = found + id.size();
  }
  return true;
}

// A private installation built from the run tree and workspaces built by
// the toolchain; each host session of a case runs on them.
class Road {
 public:
  // configuration: the shipped configuration the road's programs are built
  // in, "Debug" or "Release".
  explicit Road(const std::string& configuration = "Debug") : configuration_(configuration) {
    BuildInstallation();
    BuildWorkspace("w", kMain);
  }

  zt::Sandbox& box() { return box_; }
  fs::path Root() const { return fs::path(box_.root()) / "inst"; }

  std::vector<std::string> Env() const {
    return {"PATH=/usr/bin:/bin",
            "ZELT_DRIVES=C=" + box_.root(),
            "ZELT_REGISTRY=" + box_.registryFile(),
            "TMP=" + box_.tempDir(),
            "TEMP=" + box_.tempDir(),
            "HOME=" + box_.root(),
            "TZ=UTC",
            "SOURCE_DATE_EPOCH=1059458845"};
  }

  // A workspace folder with one Vorn project built from one main.c; what an
  // earlier case left in a folder of that name (profiles, workspace options)
  // goes first.
  void BuildWorkspace(const std::string& folder, const char* source, const std::string& configuration = "") {
    BuildWorkspace(folder, {{"main.c", source}}, configuration);
  }
  // The same built from several sources (name, text), main.c first; each
  // compiled and the program linked with the options of the shipped
  // configuration (the road's own unless one is named): Debug keeps the
  // debug information, Release optimises and has none.
  void BuildWorkspace(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& sources,
                      std::string configuration = "") {
    if (configuration.empty()) configuration = configuration_;
    fs::remove_all(fs::path(box_.root()) / folder);
    box_.writeFile(folder + "/ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nP=.\\p\r\n");
    box_.writeFile(
        folder + "/p/P.zpr",
        "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n[PROFILE]\r\nTYPE=zdp\r\nzdp=main.zdp\r\n[PROFILE.zdp]\r\nmain.zdp=.\r\n");
    std::string project =
        "[PROJECT]\r\nOutput=main.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;\r\nSOURCECOUNT=" +
        std::to_string(sources.size()) + "\r\n";
    for (std::size_t i = 0; i < sources.size(); ++i)
      project += "SOURCE" + std::to_string(i) + "=" + sources[i].first + "\r\n";
    box_.writeFile(folder + "/p/P.zbp", project + "[PROJECT!MACRO!Debug]\r\nOUTPUT=.\r\n");
    box_.writeFile(folder + "/p/main.zdp",
                   "[Version]\r\nSignature=Orbel:ZDP:3.0\r\n[Connection]\r\nTargetType2=Simulator\r\nConnectType=2\r\n"
                   "[Target]\r\nType2=Simulator\r\nProcessor=VornD2\r\n[Program]\r\nLoadFile=main."
                   "abs\r\nLoadFileSyncBuilder=0\r\n");
    const std::vector<std::string> options = e2e::ConfigurationOptions(configuration);
    std::vector<std::string> compile = {"qrdrive"}, link = {"qrdrive"};
    compile.insert(compile.end(), options.begin(), options.end());
    link.insert(link.end(), options.begin(), options.end());
    compile.push_back("-c");
    link.push_back("-la");
    for (const auto& [name, text] : sources) {
      box_.writeFile(folder + "/p/" + name, text);
      compile.push_back(name);
      link.push_back(fs::path(name).replace_extension(".rel").string());
    }
    link.insert(link.end(), {"VornD2.lcf", "cVornstart.rel", "cVornio.lib", "cVornml.lib", "-o", "main.abs"});
    const fs::path dir = fs::path(box_.root()) / folder / "p";
    const std::string bin = (Root() / "bin").string() + "/";
    build_ +=
        e2e::RunProgram(bin + "qrdrive", compile, Env(), dir, fs::path(box_.root()) / (folder + "-compile.log")).text;
    build_ += e2e::RunProgram(bin + "qrdrive", link, Env(), dir, fs::path(box_.root()) / (folder + "-link.log")).text;
  }

  std::string MapText(const std::string& folder = "w") const {
    const std::string map = folder + "/p/main.map";
    return box_.exists(map) ? box_.readFile(map) : std::string();
  }
  // A symbol's address from the linker's map ("  _name   ADDRESS section").
  unsigned long Symbol(const std::string& name, const std::string& folder = "w") const {
    std::istringstream in(MapText(folder));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string first, address;
      if (words >> first >> address && first == name) return std::stoul(address, nullptr, 16);
    }
    return 0;
  }
  // The code sections' length: from the first code section's base to the
  // end of the last one in ROM.
  unsigned long CodeLength() const {
    std::istringstream in(MapText());
    std::string line;
    unsigned long first = 0, end = 0;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string memory, section, attribute, base, length;
      if (!(words >> memory >> section >> attribute >> base >> length) || memory != "ROM" || attribute != "CODE")
        continue;
      const unsigned long b = std::stoul(base, nullptr, 16), l = std::stoul(length, nullptr, 16);
      if (!first) first = b;
      end = b + l;
    }
    return end - first;
  }
  // The program's bytes as the hex converter reads main.abs, by address.
  std::map<unsigned long, std::string> ProgramBytes() {
    const fs::path folder = fs::path(box_.root()) / "w" / "p";
    if (!box_.exists("w/p/main.s32"))
      e2e::RunProgram((Root() / "bin" / "qrhex").string(), {"qrhex", "-Fs32", "main.abs"}, Env(), folder,
                      fs::path(box_.root()) / "qrhex.log");
    std::map<unsigned long, std::string> bytes;
    if (!box_.exists("w/p/main.s32")) return bytes;
    std::istringstream records(box_.readFile("w/p/main.s32"));
    std::string record;
    while (std::getline(records, record)) {
      if (record.rfind("S3", 0) != 0) continue;
      const unsigned long count = std::stoul(record.substr(2, 2), nullptr, 16);
      unsigned long address = std::stoul(record.substr(4, 8), nullptr, 16);
      for (unsigned long i = 0; i + 5 < count; ++i) bytes[address++] = record.substr(12 + 2 * i, 2);
    }
    return bytes;
  }

  struct Session {
    std::string host, transcript;
    bool ended = false;
  };
  // One host session on a workspace, the driver playing script; extra
  // holds more of the driver's environment.
  Session Run(const std::string& script, const std::string& folder, const std::vector<std::string>& extra) {
    std::vector<std::string> env = Env();
    const std::string dump = script + ".transcript.txt";
    env.push_back("ZELT_DEBUG_OUTPUT=stderr");
    env.push_back("ZELT_E2E_SCRIPT=" + script);
    env.push_back("ZELT_E2E_DUMP=" + box_.native(dump));
    env.push_back("ZELT_E2E_LINE=" + std::to_string(kLineB));
    env.push_back("ZELT_E2E_CODE=0x" + Hex(Symbol("_startup")) + "," + std::to_string(CodeLength()));
    env.push_back("ZELT_E2E_SPIN=0x" + Hex(Symbol("_spin")));
    env.push_back("ZELT_E2E_COUNTER=0x" + Hex(Symbol("_counter")));
    env.push_back("ZELT_E2E_ADDLINE=" + std::to_string(kLineAdd));
    env.insert(env.end(), extra.begin(), extra.end());
    const fs::path bin = Root() / "bin";
    const std::string workspace = "C:\\" + folder + "\\ws.zws";
    const e2e::Outcome o = e2e::RunProgram((bin / "zelt").string(), {"zelt", workspace}, env, bin,
                                           fs::path(box_.root()) / (script + ".zelt.log"));
    Session s;
    s.host = o.text;
    s.ended = o.started && !o.signalled && !o.timedOut;
    s.transcript = box_.exists(dump) ? box_.readFile(dump) : std::string();
    return s;
  }

  static std::string Hex(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "%lX", value);
    return text;
  }

  std::string registered, build_;

 private:
  void BuildInstallation() {
    fs::create_directories(Root());
    for (const auto& entry : fs::directory_iterator(kRunTree)) CopyTree(entry.path(), Root() / entry.path().filename());
    const fs::path user = Root() / "Config" / "Addins" / "User";
    fs::create_directories(user);
    for (const char* file : {"SimDriver.so", "SimDriver.tlb"})
      fs::copy_file(fs::path(ZELT_DRIVER_DIR) / file, user / file, fs::copy_options::overwrite_existing);
    // As an installer does: the debugger side's COM servers and the New
    // dialog's wizard libraries registered (in the private registry) by the
    // run tree's own tool.
    registered = e2e::RunProgram((Root() / "bin" / "regserver").string(),
                                 {"regserver", (Root() / "System" / "Lib").string(),
                                  (Root() / "Config" / "Addins" / "Template").string()},
                                 Env(), Root(), fs::path(box_.root()) / "regserver.log")
                     .text;
  }

  std::string configuration_;
  zt::Sandbox box_;
};

// The shipped configurations a road's programs are built in: Debug keeps
// the debug information, Release optimises and has none.  A case
// instantiated with them runs once for each (its name ends in the
// configuration's name); only cases that need no source lines or local
// symbols are, as a Release program has neither.
inline const auto kConfigurations = ::testing::Values(std::string("Debug"), std::string("Release"));
inline std::string ConfigurationName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

// One host session per suite on the road's installation, the driver playing
// Script: Script::kName, Script::Extra() (more of the driver's environment)
// and Script::Prepare(road) (files the session needs, written first).
template <class Script>
class RoadSuite : public zt::SandboxTest {
 protected:
  static void SetUpTestSuite() {
    road_ = new Road();
    Script::Prepare(*road_);
    session_ = new Road::Session(road_->Run(Script::kName, "w", Script::Extra()));
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
    delete road_;
    road_ = nullptr;
  }
  void SetUp() override {
    t_ = Transcript(session_->transcript);
    context_ = "\n--- transcript\n" + session_->transcript + "--- host (end)\n" +
               session_->host.substr(session_->host.size() > 3000 ? session_->host.size() - 3000 : 0);
  }

  inline static Road* road_ = nullptr;
  inline static Road::Session* session_ = nullptr;
  Transcript t_{""};
  std::string context_;
};

}  // namespace simroad
