// The debugger on the simulator, end to end: the real host on a private
// installation built from the run tree, a workspace with one Vorn project
// built by the toolchain, and a driver add-in that plays the user's
// debugging session and writes a transcript (simdriver.cpp).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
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
    // the private registry).
    for (const auto& entry : fs::directory_iterator(Root() / "System" / "Lib")) {
      if (entry.path().extension() != ".so") continue;
      HMODULE module = LoadLibraryA(entry.path().string().c_str());
      if (!module) continue;
      using RegisterFn = HRESULT (*)();
      if (auto reg = reinterpret_cast<RegisterFn>(GetProcAddress(module, "DllRegisterServer"))) {
        registered_ += entry.path().filename().string() + (reg() >= 0 ? " " : "(failed) ");
      }
      FreeLibrary(module);
    }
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

  static void RunSession() {
    std::vector<std::string> env = Env();
    env.push_back("ZELT_DEBUG_OUTPUT=stderr");
    env.push_back("ZELT_E2E_DUMP=" + box_->native("transcript.txt"));
    env.push_back("ZELT_E2E_LINE=" + std::to_string(kLineB));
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
  EXPECT_EQ(host_.find("message box without a queued answer"), std::string::npos) << Context();
}

}  // namespace
