// The debugger on the simulator, end to end: the real host on a private
// installation built from the run tree, a workspace with one Vorn project
// built by the toolchain, and a driver add-in that plays the user's
// debugging session and writes a transcript (simdriver.cpp).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "helpers/programrun.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRunTree = ZELT_RUN_TREE;

constexpr const char* kMain =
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
constexpr int kLineB = 12;
constexpr int kLineAdd = 6;  // add's statement

// Copies a folder of the run tree, by hard links where the file system allows.
void CopyTree(const fs::path& from, const fs::path& to) {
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
bool InOrder(const std::string& notes, const std::vector<std::string>& ids) {
  std::size_t at = 0;
  for (const std::string& id : ids) {
    const std::size_t found = notes.find(id, at);
    if (found == std::string::npos) return false;
    at = found + id.size();
  }
  return true;
}

class DebuggerOnSimulator : public zt::SandboxTest {
 protected:
  static void SetUpTestSuite() {
    // One private installation and one session for all checks.
    box_ = new zt::Sandbox();
    BuildInstallation();
    BuildWorkspace();
    RunSession();
  }
  static void TearDownTestSuite() {
    delete box_;
    box_ = nullptr;
  }

  static fs::path Root() { return fs::path(box_->root()) / "inst"; }

  static std::vector<std::string> Env() {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "ZELT_DRIVES=C=" + box_->root(),
                                    "ZELT_REGISTRY=" + box_->registryFile(), "TMP=" + box_->tempDir(),
                                    "TEMP=" + box_->tempDir(), "HOME=" + box_->root(), "TZ=UTC",
                                    "SOURCE_DATE_EPOCH=1059458845"};
    return env;
  }

  static void BuildInstallation() {
    fs::create_directories(Root());
    for (const auto& entry : fs::directory_iterator(kRunTree)) CopyTree(entry.path(), Root() / entry.path().filename());
    const fs::path user = Root() / "Config" / "Addins" / "User";
    fs::create_directories(user);
    for (const char* file : {"SimDriver.so", "SimDriver.tlb"})
      fs::copy_file(fs::path(ZELT_DRIVER_DIR) / file, user / file, fs::copy_options::overwrite_existing);
    // As an installer does: the debugger side's COM servers registered (in
    // the private registry) by the run tree's own tool.
    registered_ = e2e::RunProgram((Root() / "bin" / "regserver").string(),
                                  {"regserver", (Root() / "System" / "Lib").string()}, Env(), Root(),
                                  fs::path(box_->root()) / "regserver.log")
                      .text;
  }

  static void BuildWorkspace() {
    box_->writeFile("w/ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nP=.\\p\r\n");
    box_->writeFile("w/p/P.zpr",
                    "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n[PROFILE]\r\nTYPE=zdp\r\nzdp=main.zdp\r\n[PROFILE.zdp]\r\nmain.zdp=.\r\n");
    box_->writeFile("w/p/P.zbp",
                    "[PROJECT]\r\nOutput=main.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;\r\nSOURCECOUNT=1\r\n"
                    "SOURCE0=main.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=.\r\n");
    box_->writeFile("w/p/main.zdp",
                    "[Version]\r\nSignature=Orbel:ZDP:3.0\r\n[Connection]\r\nTargetType2=Simulator\r\nConnectType=2\r\n"
                    "[Target]\r\nProcessor=VornD2\r\n[Program]\r\nLoadFile=main.abs\r\nLoadFileSyncBuilder=0\r\n");
    box_->writeFile("w/p/main.c", kMain);
    const fs::path folder = fs::path(box_->root()) / "w" / "p";
    const std::string bin = (Root() / "bin").string() + "/";
    build_ += e2e::RunProgram(bin + "qrdrive", {"qrdrive", "-g", "-c", "main.c"}, Env(), folder,
                              fs::path(box_->root()) / "compile.log")
                  .text;
    build_ += e2e::RunProgram(bin + "qrdrive",
                              {"qrdrive", "-g", "-la", "main.rel", "VornD2.lcf", "cVornstart.rel", "cVornio.lib",
                               "cVornml.lib", "-o", "main.abs"},
                              Env(), folder, fs::path(box_->root()) / "link.log")
                  .text;
  }

  static std::string MapText() {
    return box_->exists("w/p/main.map") ? box_->readFile("w/p/main.map") : std::string();
  }
  // A symbol's address from the linker's map ("  _name   ADDRESS section").
  static unsigned long Symbol(const std::string& name) {
    std::istringstream in(MapText());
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
  static unsigned long CodeLength() {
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
  static std::string Hex(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "%lX", value);
    return text;
  }

  static void RunSession() {
    std::vector<std::string> env = Env();
    env.push_back("ZELT_DEBUG_OUTPUT=stderr");
    env.push_back("ZELT_E2E_DUMP=" + box_->native("transcript.txt"));
    env.push_back("ZELT_E2E_LINE=" + std::to_string(kLineB));
    env.push_back("ZELT_E2E_CODE=0x" + Hex(Symbol("_startup")) + "," + std::to_string(CodeLength()));
    env.push_back("ZELT_E2E_SPIN=0x" + Hex(Symbol("_spin")));
    env.push_back("ZELT_E2E_COUNTER=0x" + Hex(Symbol("_counter")));
    env.push_back("ZELT_E2E_ADDLINE=" + std::to_string(kLineAdd));
    const fs::path bin = Root() / "bin";
    const e2e::Outcome o = e2e::RunProgram((bin / "zelt").string(), {"zelt", "C:\\w\\ws.zws"}, env, bin,
                                           fs::path(box_->root()) / "zelt.log");
    host_ = o.text;
    hostEnded_ = o.started && !o.signalled && !o.timedOut;
    transcript_ = box_->exists("transcript.txt") ? box_->readFile("transcript.txt") : std::string();
  }

  const Transcript& T() {
    static Transcript* t = nullptr;
    if (!t) t = new Transcript(transcript_);
    return *t;
  }
  std::string Context() { return "\n--- transcript\n" + transcript_ + "--- host\n" + host_ + "--- build\n" + build_; }

  static zt::Sandbox* box_;
  static std::string registered_, build_, host_, transcript_;
  static bool hostEnded_;
};

zt::Sandbox* DebuggerOnSimulator::box_ = nullptr;
std::string DebuggerOnSimulator::registered_, DebuggerOnSimulator::build_, DebuggerOnSimulator::host_,
    DebuggerOnSimulator::transcript_;
bool DebuggerOnSimulator::hostEnded_ = false;

TEST_F(DebuggerOnSimulator, TheSessionRunsToItsEnd) {
  EXPECT_NE(registered_.find("PilotHub.so"), std::string::npos) << registered_;
  ASSERT_TRUE(box_->exists("w/p/main.abs")) << build_;
  EXPECT_TRUE(hostEnded_) << Context();
  EXPECT_EQ(T()["end"], "1") << Context();
  // The debugger side asks nothing and reports no failure on this road
  // (the source editor's stop display is another component's).
  const std::string mark = "message box without a queued answer: \"";
  for (std::size_t at = host_.find(mark); at != std::string::npos; at = host_.find(mark, at + 1)) {
    const std::size_t caption = host_.find("\" (", at + mark.size());
    const std::string owner = caption == std::string::npos ? "" : host_.substr(caption + 3, host_.find(')', caption) - caption - 3);
    EXPECT_EQ(owner, "TextDesk") << host_.substr(at, 200);
  }
}

TEST_F(DebuggerOnSimulator, TheKeysAnsweredByTheirDefaultsAreListed) {
  std::istringstream lines(host_);
  std::string line;
  std::set<std::string> keys;
  while (std::getline(lines, line))
    if (line.rfind("PilotHub: definition default ", 0) == 0) keys.insert(line.substr(29));
  std::string listed;
  for (const std::string& key : keys) listed += "  " + key + "\n";
  std::printf("Processor definition keys answered by their defaults on this road:\n%s", listed.c_str());
  EXPECT_FALSE(keys.empty());
  // What the road needs from the definition is there.
  for (const char* needed : {"[Register] RegPC0", "[Assemble] Library", "[Assemble] Devtype", "[BreakPoint] SoftBreakNum",
                             "[Address] MaxAddress", "[Address] AddressMask", "[ConnectTarget] Simulator.Vorn"})
    for (const std::string& key : keys) EXPECT_NE(key.rfind(needed, 0), 0u) << key;
}

TEST_F(DebuggerOnSimulator, ConnectReachesTheSimulatorAsKindTwo) {
  EXPECT_EQ(T()["connect.connected"], "1") << Context();
  EXPECT_TRUE(InOrder(T()["connect.notes"], {"0x2000", "0x2072", "0x2713"})) << T()["connect.notes"];
  EXPECT_EQ(T()["connect.word0"], "2");
  std::printf("Connected key: %s, modules: %s\n", T()["connect.modulekey"].c_str(), T()["connect.modules"].c_str());
  EXPECT_EQ(T()["connect.modulekey"], "Proc2a0Type2Opt0");
  EXPECT_EQ(T()["connect.modules"], "FxRunVorn,FxTrigger,FxLink,FxBase");
  EXPECT_EQ(T()["connect.profile.TargetType2"], "Simulator.Vorn");
  EXPECT_EQ(T()["connect.profile.ConnectType"], "2");
  std::string page;
  for (const std::string& line : T().All("connect.debug")) page += line + "\n";
  const std::size_t connecting = page.find("I-102-0100:");
  ASSERT_NE(connecting, std::string::npos) << page;
  EXPECT_NE(page.find("Simulator", connecting), std::string::npos) << page;
  EXPECT_NE(page.find("I-102-0400:", connecting), std::string::npos) << page;
  // The simulator's own map, named by the attribute table.
  EXPECT_EQ(T().All("connect.map"),
            (std::vector<std::string>{"0x000000 0x001000 uio", "0x001000 0x002000 uram", "0xFE0000 0x020000 urom"}));
}

TEST_F(DebuggerOnSimulator, LoadWritesTheProgramAndPlacesThePcAtTheStartUpLabel) {
  EXPECT_TRUE(InOrder(T()["connect.notes"], {"0x2800", "0x2822", "0x2801"})) << T()["connect.notes"];
  EXPECT_EQ(T()["connect.notes"].find("0x2802"), std::string::npos) << T()["connect.notes"];
  EXPECT_EQ(T()["connect.pc"], "0x" + Hex(Symbol("_startup")));
  // The code in target memory equals the data part of the .abs file as the
  // hex converter reads it.
  const fs::path folder = fs::path(box_->root()) / "w" / "p";
  e2e::RunProgram((Root() / "bin" / "qrhex").string(), {"qrhex", "-Fs32", "main.abs"}, Env(), folder,
                  fs::path(box_->root()) / "qrhex.log");
  ASSERT_TRUE(box_->exists("w/p/main.s32")) << box_->readFile("qrhex.log");
  std::map<unsigned long, std::string> bytes;
  std::istringstream records(box_->readFile("w/p/main.s32"));
  std::string record;
  while (std::getline(records, record)) {
    if (record.rfind("S3", 0) != 0) continue;
    const unsigned long count = std::stoul(record.substr(2, 2), nullptr, 16);
    unsigned long address = std::stoul(record.substr(4, 8), nullptr, 16);
    for (unsigned long i = 0; i + 5 < count; ++i) bytes[address++] = record.substr(12 + 2 * i, 2);
  }
  std::string expected;
  const unsigned long start = Symbol("_startup");
  for (unsigned long a = start; a < start + CodeLength(); ++a) expected += bytes.count(a) ? bytes[a] : "??";
  EXPECT_EQ(T()["load.code"], expected);
}

TEST_F(DebuggerOnSimulator, GoStopsAtLineBAndTheValuesReadAtTheThirdStopInAdd) {
  EXPECT_EQ(T()["break.add"], "0x0");
  EXPECT_EQ(T()["break1.stopped"], "1") << Context();
  const std::string notes = T()["break1.notes"];
  EXPECT_EQ(notes.find("0x2011"), notes.rfind("0x2011")) << "one stop notification: " << notes;
  // Line B's first address: the byte before it belongs to another line.
  EXPECT_EQ(T()["break1.line"], std::to_string(kLineB));
  EXPECT_NE(T()["break1.lineBefore"], std::to_string(kLineB));
  EXPECT_EQ(T()["break1.counter"], "0");
  for (int stop = 1; stop <= 3; ++stop) {
    const std::string k = "break.add" + std::to_string(stop);
    EXPECT_EQ(T()[k + ".stopped"], "1") << k;
    EXPECT_EQ(T()[k + ".line"], std::to_string(kLineAdd)) << k;
    EXPECT_EQ(T()[k + ".pc"], "0x" + Hex(Symbol("_add"))) << k;
  }
  // The third call: add(counter = 1, i = 2).
  EXPECT_EQ(T()["break.add3.b"], "2");
  EXPECT_EQ(T()["break.add3.counter"], "1");
  EXPECT_EQ(T()["break.add3.memory"], "0100");
}

TEST_F(DebuggerOnSimulator, RegistersAreTheStopsAndTheDefinitionsNames) {
  EXPECT_EQ(T()["registers.pc"], T()["break.add3.pc"]);
  const unsigned long sp = std::stoul(T()["registers.XSP"], nullptr, 16);
  EXPECT_GE(sp, 0x1000u);  // VornD2's RAM
  EXPECT_LT(sp, 0x3000u);
  // The register window's names are the definition's display pack.
  std::string pack = T()["registers.pack"], names;
  std::istringstream items(pack);
  std::string item;
  while (std::getline(items, item, '|')) {
    std::istringstream fields(item);
    std::string field;
    while (std::getline(fields, field, '\t')) names += field.substr(0, field.find(':')) + " ";
  }
  EXPECT_EQ(names, "PC XSP SR XWA XBC XDE XHL XIX XIY XIZ XWA' XBC' XDE' XHL' XNSP INTNEST ") << pack;
}

TEST_F(DebuggerOnSimulator, StepiAdvancesByTheInstructionsLength) {
  const unsigned long before = std::stoul(T()["stepi.before"], nullptr, 16);
  const unsigned long after = std::stoul(T()["stepi.after"], nullptr, 16);
  EXPECT_EQ(T()["stepi.stopped"], "1");
  EXPECT_GT(std::stoi(T()["stepi.length"]), 0);
  EXPECT_EQ(after, before + std::stoul(T()["stepi.length"])) << T()["stepi.notes"];
}

// From the third stop in add (counter 1, i 2): Step returns to main, which
// stores 3 and calls add again, and stops at add's line.
TEST_F(DebuggerOnSimulator, StepStopsAtAddsFirstLine) {
  EXPECT_EQ(T()["step.stopped"], "1") << T()["step.debug"];
  EXPECT_EQ(T()["step.line"], std::to_string(kLineAdd));
  EXPECT_EQ(T()["step.counter"], "3");
}

// Next from add's line runs the rest of the loop (the calls stepped over)
// to the next line with code.
TEST_F(DebuggerOnSimulator, NextReachesTheNextLineWithoutStoppingInAdd) {
  EXPECT_EQ(T()["next.stopped"], "1") << T()["next.debug"];
  EXPECT_EQ(T()["next.line"], std::to_string(kLineB + 1));
  EXPECT_EQ(T()["next.counter"], "45");
  EXPECT_EQ(T()["next.notes"].find("0x2011(0) 0x2011"), std::string::npos) << "one stop: " << T()["next.notes"];
}

TEST_F(DebuggerOnSimulator, RunAndStop) {
  EXPECT_EQ(T()["run.removed"], "0x0");
  EXPECT_EQ(T()["run.running"], "1");
  EXPECT_EQ(T()["run.cmdui39000"].substr(0, 3), "0x2") << "Go checked while running";
  EXPECT_EQ(T()["run.stopped"], "1");
  EXPECT_TRUE(InOrder(T()["run.notes"], {"0x2500", "0x2011"})) << T()["run.notes"];
  EXPECT_EQ(T()["run.counter"], "45");
  EXPECT_EQ(T()["run.spinchanged"], "0x0") << "_spin changed since the last stop";
}

TEST_F(DebuggerOnSimulator, LeavingWhileRunningStopsAndDisconnectsAndASecondSessionWorks) {
  EXPECT_EQ(T()["leave.runningbefore"], "1");
  EXPECT_EQ(T()["leave.disconnected"], "1");
  EXPECT_TRUE(InOrder(T()["leave.notes"], {"0x2011", "0x2001"})) << T()["leave.notes"];
  EXPECT_EQ(T()["leave.modules"], "FxRunVorn,FxTrigger,FxLink,FxBase");
  EXPECT_NE(T()["leave.cmdui39013"].find("Debug Mode"), std::string::npos) << "back in build mode";
  EXPECT_EQ(T()["again.connected"], "1");
  EXPECT_TRUE(InOrder(T()["again.notes"], {"0x2000", "0x2800", "0x2801"})) << T()["again.notes"];
  EXPECT_EQ(T()["again.break1.stopped"], "1");
  EXPECT_EQ(T()["again.break1.line"], std::to_string(kLineB));
  EXPECT_EQ(T()["again.leave.disconnected"], "1");
}

}  // namespace
