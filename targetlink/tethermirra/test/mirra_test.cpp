// The emulator object against the pod emulator: connection kinds, the
// program service and the services of memory, break map and mapping.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "podemu_client.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "ui/window.h"
#include "tethercatalog.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/TargetConnectInfo.h"
#include "tetherif/CTetherBreakMap.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherSecurity.h"
#include "win/module.h"
#include "forced_download.h"

using tethertest::PodEmu;

namespace mirratest {

std::vector<std::pair<unsigned, std::string>>& Callbacks() {
  static std::vector<std::pair<unsigned, std::string>> calls;
  return calls;
}

long RecordCallback(unsigned code, unsigned, long data) {
  if (code == 0x2304) Callbacks().push_back({code, reinterpret_cast<const char*>(data)});
  if (code == 0x2303) delete[] reinterpret_cast<char*>(data);
  return 0;
}

// A connect reply: start value, a 32-bit value, then the firmware
// information with these items.
struct Fminf {
  int kind = 3, number = 2, product = 0x200;
  unsigned firmware = 0x004C0910;
  int generation = 0x34;
  unsigned bufsiz = 0x2000;
  unsigned pod = 0x4C09;
  int fpga = 0;
  std::string hex() const {
    char text[128];
    std::snprintf(text, sizeof text, "010000000200%02x%02x10%04x%08x000000%04x%08x%04x04%02x00000200", kind, number,
                  product, firmware, generation, bufsiz, pod, fpga);
    return text;
  }
};

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

class MirraTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    Callbacks().clear();
    // The download's progress dialog ends once the clock lets it see the
    // worker done.
    hook_ = std::make_unique<zt::ModalHookScope>([this](HWND dlg) {
      for (int i = 0; i < 1000 && IsWindowVisible(dlg); ++i) {
        sandbox().clock().advance(500);
        zui::PumpUntilIdle();
        usleep(5000);
      }
    });
    module_ = LoadLibraryA(ZELT_MIRRA);
    ASSERT_NE(module_, nullptr);
    create_ = reinterpret_cast<CreateFn>(GetProcAddress(module_, "CreateTetherObject"));
    ASSERT_NE(create_, nullptr);
    sandbox().writeFile("settings/TetherMirra.ini", "");
  }
  void TearDown() override {
    object_.reset();
    hook_.reset();
    if (module_) FreeLibrary(module_);
    zt::SandboxTest::TearDown();
  }
  void startPod(std::vector<std::string> args = {}) {
    pod_ = std::make_unique<PodEmu>(std::move(args));
    ASSERT_TRUE(pod_->ready()) << pod_->diag;
  }
  void tcp(TargetConnectInfo& info, int podIndex = 2) {
    info.channelKind = 0;
    info.connection = "127.0.0.1:" + std::to_string(pod_->port() - podIndex);
    info.podIndex = podIndex;
    info.settingsFolder = "C:\\settings";
    info.callback = &RecordCallback;
  }
  // One object at a time: the protocol manager is one of a kind.
  CTetherObject* create(TargetConnectInfo& info) {
    object_.reset();
    object_.reset(create_(&info));
    return object_.get();
  }
  // Connects over TCP with this firmware information.
  CTetherObject* connect(const Fminf& f = Fminf()) {
    pod_->cmd("reply 8 " + f.hex());
    TargetConnectInfo info;
    tcp(info);
    return create(info);
  }
  // Boots the connected object with 4-byte addresses.
  void boot() {
    pod_->cmd("reply 11 " + std::string(92, '0'));
    ASSERT_EQ(program()->Boot(0), 1);
    pod_->cmd("reply 10 0001020304041000070200090a0202");
    ULONG v = 0;
    ASSERT_EQ(info()->GetCpuInfo(0, &v), 0);
    pod_->cmd("clear");
  }
  // The requests of one id since the last clear.
  std::vector<std::string> sent(const std::string& id) {
    std::vector<std::string> out;
    for (const std::string& line : pod_->log())
      if (line.compare(0, 5, id + " ") == 0) out.push_back(line.substr(5));
    return out;
  }
  template <typename T>
  T* service(int kind) {
    return static_cast<T*>(object_->GetInterface(kind));
  }
  CTetherProgram* program() { return service<CTetherProgram>(kTetherProgram); }
  CTetherInfo* info() { return service<CTetherInfo>(kTetherInfo); }
  CTetherMemory* memory() { return service<CTetherMemory>(kTetherMemory); }

  using CreateFn = CTetherObject* (*)(TargetConnectInfo*);
  HMODULE module_{};
  CreateFn create_ = nullptr;
  std::unique_ptr<PodEmu> pod_;
  std::unique_ptr<CTetherObject> object_;
  std::unique_ptr<zt::ModalHookScope> hook_;
};

TEST_F(MirraTest, TcpPortFromTheTextAndThePodIndex) {
  startPod();
  ASSERT_NE(connect(), nullptr);
  EXPECT_EQ(sent("0008").size(), 1u);
  EXPECT_EQ(object_->ExtendedCommand("MirraWriteLogOff", 0, nullptr, nullptr), 0);
  EXPECT_EQ(object_->ExtendedCommand("NoSuchCommand", 0, nullptr, nullptr), 0);
  // Every kind of the emulator's column; the debug unit's own and unused
  // kinds give nothing.
  const std::set<int> offered = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                 14, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 27, 30};
  for (int kind = -1; kind <= 32; ++kind)
    EXPECT_EQ(object_->GetInterface(kind) != nullptr, offered.count(kind) == 1) << kind;
  object_.reset();

  // The pod refuses the connection: its error in the record, no object.
  pod_->cmd("reply 8 - 1 5");
  TargetConnectInfo info;
  tcp(info);
  EXPECT_EQ(create(info), nullptr);
  EXPECT_EQ(info.errorCode, -5);
  // Nothing listens.
  TargetConnectInfo nowhere;
  tcp(nowhere, 0);
  nowhere.connection = "127.0.0.1:1";
  EXPECT_EQ(create(nowhere), nullptr);
  EXPECT_LT(nowhere.errorCode, 0);
  nowhere.channelKind = 7;
  EXPECT_EQ(create(nowhere), nullptr);
}

TEST_F(MirraTest, AHostWithoutPortMeansPort8000) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(8000);
  int one = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 1) != 0) {
    close(listener);
    GTEST_SKIP() << "port 8000 is taken on this machine";
  }
  timeval wait{10, 0};
  setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  // Whatever the pod index, the port is 8000; the peer here hangs up.
  bool reached = false;
  std::thread peer([listener, &reached] {
    int c = accept(listener, nullptr, nullptr);
    reached = c >= 0;
    if (c >= 0) close(c);
  });
  TargetConnectInfo info;
  info.connection = "127.0.0.1";
  info.podIndex = 3;
  info.settingsFolder = "C:\\settings";
  EXPECT_EQ(create(info), nullptr);
  EXPECT_LT(info.errorCode, 0);
  peer.join();
  EXPECT_TRUE(reached);
  close(listener);
}

class ServerProcess {
 public:
  explicit ServerProcess(const std::string& log) {
    std::string env = "ZELT_FAKE_USBSERVER_LOG=" + log;
    char* argv[] = {const_cast<char*>(ZELT_FAKE_USBSERVER), nullptr};
    char* envp[] = {env.data(), nullptr};
    if (posix_spawn(&pid_, ZELT_FAKE_USBSERVER, nullptr, nullptr, argv, envp) != 0) pid_ = 0;
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = 0;
};

TEST_F(MirraTest, UsbServerProgramGetsThePortAndIsEndedAlone) {
  startPod();
  ServerProcess bystander(sandbox().native("bystander.txt"));
  std::string log = sandbox().native("server.txt");
  sandbox().setEnv("ZELT_FAKE_USBSERVER_LOG", log);
  TargetConnectInfo info;
  tcp(info);
  info.channelKind = 3;
  info.usbServerPath = ZELT_FAKE_USBSERVER;
  info.usbServerArgument = "arg";
  ASSERT_NE(create(info), nullptr) << info.errorCode;
  EXPECT_EQ(sent("0301").size(), 1u);
  EXPECT_EQ(sandbox().readFile("server.txt"), "-P" + std::to_string(pod_->port()) + " -Sarg\n");
  // Our server goes with the object; another one of the same program stays.
  object_.reset();
  EXPECT_TRUE(bystander.running());

  info.usbServerPath = "C:\\no\\server.exe";
  EXPECT_EQ(create(info), nullptr);
  EXPECT_EQ(info.errorCode, -1);
}

TEST_F(MirraTest, DirectUsbSendsTheTopDownBlockAndDownloadsOnMinusFive) {
  std::string socket = sandbox().native("pod.sock");
  startPod({"--unix", socket});
  sandbox().writeFile("podlink.txt", "3 unix:" + socket + "\n");
  sandbox().setEnv("ZELT_PODLINK_TABLE", sandbox().native("podlink.txt"));
  TargetConnectInfo info;
  info.channelKind = 3;
  info.podIndex = 3;
  info.targetVoltage = 5;
  info.settingsFolder = "C:\\settings";
  info.callback = &RecordCallback;
  ASSERT_NE(create(info), nullptr) << info.errorCode;
  EXPECT_EQ(sent("000c"), std::vector<std::string>{"000a00000012000006800501"});
  object_.reset();

  // No firmware on the pod: the settings file names what to download.
  sandbox().writeFile("settings/TetherMirra.ini", "[Firmware]\r\n0x0e01=boot.bin\r\nDownloadAddress0e01=0x1234\r\n");
  sandbox().writeFile("settings/boot.bin", "ABC");
  pod_->cmd("clear");
  pod_->cmd("reply c " + Fminf().hex() + "000207 1 5");
  info.targetVoltage = -1;
  ASSERT_NE(create(info), nullptr) << info.errorCode;
  EXPECT_EQ(sent("000c"), std::vector<std::string>{"00080000000000000680"});
  ASSERT_EQ(Callbacks().size(), 1u);
  EXPECT_EQ(Callbacks()[0].second, "C:\\settings\\boot.bin");
  EXPECT_EQ(sent("000a"), std::vector<std::string>{"00000012340003414243"});
}

TEST_F(MirraTest, ProgramDefinitionAndFirmwareVersions) {
  startPod();
  // The definition: pod 0x4C09 with controller 0x0302 (kind 3, number 2).
  std::string firmware(256, '\0');
  firmware[202] = 0x11;
  sandbox().writeFile("fw/fw.bin", firmware);
  sandbox().writeFile("fw/mirra.def",
                      "fidef,2\ndefmcu,0x2A0,VornE;\ncontroller, Main, MAIN, 0x30200;\n"
                      "pod, Pod, 0x4C09, VornE, 0, 0\nfirmware, 0x30200, 0x4C09, fw.bin, 0x100, 0x8000;\n"
                      "processor, 0x4C09, P, c, 0x10;\n");
  std::unique_ptr<CTargetProgramDefine> def(GetTargetProgramDefine());
  def->OpenFirmwareDefine(0xFFFFFFFF, 0xFFFFFFFF, "C:\\fw\\mirra.def", 1);

  Fminf kind1;
  kind1.kind = 1;
  ASSERT_NE(connect(kind1), nullptr);
  EXPECT_EQ(program()->SetProgramDefine(def.get()), 0);
  EXPECT_EQ(program()->GetProgramDefine(), nullptr);
  EXPECT_EQ(program()->CheckFirmwareVersion(0), 0);

  ASSERT_NE(connect(), nullptr);
  ASSERT_EQ(program()->SetProgramDefine(def.get()), 1);
  EXPECT_EQ(program()->GetProgramDefine(), def.get());
  ULONG code = 0;
  info()->GetCpuInfo(1, &code);
  EXPECT_EQ(code, 0x2A0u);
  // The pod holds version 0x10, the definition names 0x11.
  EXPECT_EQ(program()->CheckFirmwareVersion(0), 1);
  pod_->cmd("clear");
  EXPECT_EQ(program()->DownloadFirmware(0, 9), 0);
  EXPECT_FALSE(sent("000a").empty());
  ASSERT_EQ(Callbacks().size(), 1u);
  EXPECT_EQ(Callbacks()[0].second, "C:\\fw\\fw.bin (Ver.1.1)");
  // After the download the versions agree.
  EXPECT_EQ(program()->CheckFirmwareVersion(0), 0);
  objecttest::SetForcedDownload("forcedownloadFirm", 1);
  EXPECT_EQ(program()->CheckFirmwareVersion(0), 1);
  // The FPGA check does not apply to a pod without FPGA information.
  EXPECT_EQ(program()->CheckFirmwareVersion(1), 0);

  // A firmware word naming another pod: -1.
  Fminf other;
  other.firmware = 0x00123410;
  ASSERT_NE(connect(other), nullptr);
  program()->SetProgramDefine(def.get());
  EXPECT_EQ(program()->CheckFirmwareVersion(0), -1);
}

TEST_F(MirraTest, MemoryTravelsInPieces) {
  startPod();
  ASSERT_NE(connect(), nullptr);
  boot();
  std::vector<unsigned char> buffer(5000);
  ULONG address = 0x1000;
  int length = 5000, received = 0;
  EXPECT_EQ(memory()->ReadMemory(&address, &length, 0, buffer.data(), &received), 0);
  EXPECT_EQ(received, 5000);
  EXPECT_EQ(sent("0041"), (std::vector<std::string>{"00001000080000", "00001800080000", "00002000038800"}));
  EXPECT_EQ(buffer[2048], static_cast<unsigned char>(0x1000 + 2048));

  // An error in the second piece ends the read with what came before.
  pod_->cmd("reply 41 080000" + std::string(4096, 'a'));
  pod_->cmd("reply 41 - 1 5");
  EXPECT_EQ(memory()->ReadMemory(&address, &length, 0, buffer.data(), &received), -5);
  EXPECT_EQ(received, 2048);
  pod_->cmd("clear");

  // The settings file sets the piece size; a fill pattern runs on across
  // pieces.
  sandbox().writeFile("settings/TetherMirra.ini", "[Memory]\r\nMaxsize=5\r\n");
  length = 12;
  const unsigned char pattern[] = {'A', 'B', 'C'};
  EXPECT_EQ(memory()->FillMemory(&address, &length, 3, pattern), 0);
  EXPECT_EQ(sent("0042"),
            (std::vector<std::string>{"00001000000000050003" + Hex("ABC"), "00001005000000050003" + Hex("CAB"),
                                      "0000100a000000020003" + Hex("BCA")}));
  EXPECT_EQ(memory()->FillMemory(&address, &length, 0, pattern), -1);

  // A piece never outgrows the pod's buffer (0x2000 bytes here).
  sandbox().writeFile("settings/TetherMirra.ini", "[Memory]\r\nMaxsize=100000\r\n");
  buffer.resize(10000);
  length = 10000;
  EXPECT_EQ(memory()->ReadMemory(&address, &length, 0, buffer.data(), &received), 0);
  EXPECT_EQ(received, 10000);
  EXPECT_EQ(sent("0041"), (std::vector<std::string>{"00001000"
                                                    "1fec"
                                                    "00",
                                                    "00002fec"
                                                    "0724"
                                                    "00"}));
}

TEST_F(MirraTest, BreakMapAndSubMapByPodAndGeneration) {
  startPod();
  Fminf guarded;
  guarded.pod = 0xB27C;
  guarded.firmware = 0x00B27C10;
  ASSERT_NE(connect(guarded), nullptr);
  pod_->cmd("clear");
  ULONG start = 0x1000;
  LONG size = 0x100;
  auto* breaks = service<CTetherBreakMap>(kTetherBreakMap);
  EXPECT_EQ(breaks->SetBreakMap(0, &start, &size, 1), 0);
  for (const std::string& line : pod_->log()) EXPECT_EQ(line.substr(0, 4), "00f1");

  sandbox().writeFile("fw/map.def",
                      "fidef,2\ndefattribute,5,iram;\ncontroller, Main, MAIN, 0x30200;\n"
                      "pod, Pod, 0x4C09, X, 0, 0\nfirmware, 0x30200, 0x4C09, fw.bin;\n"
                      "processor, 0x4C09, P;\nmapattr, P, iram, 4\n");
  std::unique_ptr<CTargetProgramDefine> def(GetTargetProgramDefine());
  def->OpenFirmwareDefine(0xFFFFFFFF, 0xFFFFFFFF, "C:\\fw\\map.def", 1);
  Fminf recent;
  recent.generation = 0x37;
  ASSERT_NE(connect(recent), nullptr);
  boot();
  ASSERT_EQ(program()->SetProgramDefine(def.get()), 1);
  info()->SetProcessorName("P");
  CMapObject map;
  map.area = 1;
  map.start = 0x1000;
  map.size = 0x100;
  map.attribute.setName("iram");
  map.option = "*D";
  pod_->cmd("clear");
  auto* mapping = service<CTetherMapping>(kTetherMapping);
  EXPECT_EQ(mapping->SetMap(&map), 0);
  EXPECT_EQ(sent("0029"), std::vector<std::string>{"000100001000000010ff05010c"});
  CString name("UROM");
  EXPECT_EQ(mapping->CanUseMapAttribute(&name), 0);
  name = "eram";
  EXPECT_EQ(mapping->CanUseMapAttribute(&name), 1);
  EXPECT_EQ(mapping->GetMapAlignment(), 128);
}

}  // namespace mirratest

namespace mirratest {

TEST_F(MirraTest, OptionsAndTheSecurityExchangeWithThePod) {
  startPod();
  ASSERT_NE(connect(), nullptr);
  auto* option = static_cast<CTetherOption*>(object_->GetInterface(kTetherOption));
  CDWordArray values;
  values.Add(7);
  values.Add(0x12345678);
  EXPECT_EQ(0, option->SetOption(0x401, values));
  CDWordArray read;
  read.Add(1);
  EXPECT_EQ(0, option->GetOption(0x401, read));
  ASSERT_EQ(2, read.GetSize());
  EXPECT_EQ(0x12345678u, read[1]);

  auto* security = static_cast<CTetherSecurity*>(object_->GetInterface(kTetherSecurity));
  EXPECT_EQ(0, security->SetSecurityNumber(CString("AZ")));
  EXPECT_EQ(0, security->RunSecurityTest());
  ASSERT_EQ(sent("000e").size(), 1u);
  EXPECT_EQ(sent("000d").size(), 1u);
}

}  // namespace mirratest
