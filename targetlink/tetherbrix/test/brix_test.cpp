// The debug-unit object over the protocol library's stand-in: connection,
// options, the secured open and its recovery, status reports and services.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "brixunit.h"
#include "testkit/sandbox.h"
#include "tethercatalog.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherFlashROM.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRamTrace.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/CTetherTrace.h"
#include "tetherif/CTetherTuning.h"
#include "tetherif/CTetherUsbCommand.h"
#include "tetherif/TargetConnectInfo.h"
#include "win/module.h"
#include "forced_download.h"

namespace brixtest {

struct Notices {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::pair<unsigned, unsigned>> posts;
  int logLines = 0;
  std::string lastLine;
  std::vector<std::string> downloads;
  void clear() {
    std::lock_guard<std::mutex> g(m);
    posts.clear();
    logLines = 0;
    downloads.clear();
  }
  int count(unsigned code, unsigned value) {
    std::lock_guard<std::mutex> g(m);
    int n = 0;
    for (auto& p : posts) n += p.first == code && p.second == value;
    return n;
  }
};

Notices& N() {
  static Notices n;
  return n;
}

long PostNotice(unsigned code, unsigned value, long) {
  std::lock_guard<std::mutex> g(N().m);
  N().posts.push_back({code, value});
  N().cv.notify_all();
  return 0;
}

long CallbackNotice(unsigned code, unsigned, long data) {
  std::lock_guard<std::mutex> g(N().m);
  if (code == 0x2303) {
    ++N().logLines;
    N().lastLine = reinterpret_cast<const char*>(data);
    N().cv.notify_all();
    delete[] reinterpret_cast<char*>(data);
  } else if (code == 0x2304) {
    N().downloads.push_back(reinterpret_cast<const char*>(data));
  }
  return 0;
}

class BrixTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    N().clear();
    module_ = LoadLibraryA(ZELT_BRIX);
    ASSERT_NE(module_, nullptr);
    create_ = reinterpret_cast<CreateFn>(GetProcAddress(module_, "CreateTetherObject"));
    link_ = LoadLibraryA(ZELT_BRIXLINK);
    ASSERT_TRUE(create_ && link_);
    unit_ = reinterpret_cast<BrixUnitModel* (*)()>(GetProcAddress(link_, "BrixLinkUnit"))();
    unit_->Reset();
    sandbox().writeFile("settings/TetherBrix.ini", "");
  }
  void TearDown() override {
    object_.reset();
    if (link_) FreeLibrary(link_);
    if (module_) FreeLibrary(module_);
    zt::SandboxTest::TearDown();
  }
  void fill(TargetConnectInfo& info) {
    info.targetKind = 1;
    info.channelKind = 0;
    info.connection = "127.0.0.1";
    info.settingsFolder = "C:\\settings";
    info.messagePost = &PostNotice;
    info.callback = &CallbackNotice;
  }
  CTetherObject* create(TargetConnectInfo& info) {
    object_.reset();
    object_.reset(create_(&info));
    return object_.get();
  }
  template <typename T>
  T* service(int kind) {
    return static_cast<T*>(object_->GetInterface(kind));
  }
  bool waitFor(unsigned code, unsigned value) {
    std::unique_lock<std::mutex> g(N().m);
    return N().cv.wait_for(g, std::chrono::seconds(10), [&] {
      for (auto& p : N().posts)
        if (p.first == code && p.second == value) return true;
      return false;
    });
  }

  using CreateFn = CTetherObject* (*)(TargetConnectInfo*);
  HMODULE module_{};
  HMODULE link_{};
  CreateFn create_ = nullptr;
  BrixUnitModel* unit_ = nullptr;
  std::unique_ptr<CTetherObject> object_;
};

TEST_F(BrixTest, ConnectionRecordOptionsAndInterfaces) {
  TargetConnectInfo info;
  fill(info);
  info.connection = "host:0x1F40";
  info.optionText = "MASK=1; prid=0x12;other=5";
  unit_->target.w[4] = 0x1234;
  ASSERT_NE(create(info), nullptr);
  EXPECT_EQ(unit_->Calls("Connect"), std::vector<std::string>{"Connect 0 1f40 0"});
  EXPECT_EQ(unit_->Calls("OpenTarget"), std::vector<std::string>{"OpenTargetById 12 0 0"});
  // With the mask option the pod word is word 4 of the target record.
  int podWord = 0;
  service<CTetherInfo>(kTetherInfo)->GetInfoValue(2, &podWord);
  EXPECT_EQ(podWord, 0x1234);
  const std::set<int> offered = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 27, 28};
  for (int kind = -1; kind <= 32; ++kind)
    EXPECT_EQ(object_->GetInterface(kind) != nullptr, offered.count(kind) == 1) << kind;
  EXPECT_EQ(service<CTetherInfo>(kTetherInfo)->GetTargetType(), 2);

  // Other channel kinds; a refused connection.
  TargetConnectInfo serial;
  fill(serial);
  serial.channelKind = 5;
  EXPECT_EQ(create(serial), nullptr);
  EXPECT_EQ(serial.errorCode, -1);
  unit_->results["OpenTarget"] = {-7};
  sandbox().writeFile("settings/TetherBrix.ini", "[ErrorCode]\r\n0x07=-70\r\n");
  TargetConnectInfo refused;
  fill(refused);
  EXPECT_EQ(create(refused), nullptr);
  EXPECT_EQ(refused.errorCode, -70);
}

TEST_F(BrixTest, SecuredOpenRecoversOnceAndChecksTheLockByte) {
  sandbox().writeFile("settings/TetherBrix.ini",
                      "[Firmware]\r\n0x654d=unit.bin\r\nDownloadAddress654d=0x2000\r\n[ErrorCode]\r\n0x0c=-99\r\n");
  unit_->results["OpenSecuredTarget"] = {-12, -12};
  TargetConnectInfo info;
  fill(info);
  info.processorCode = 0x654D;
  for (int i = 0; i < 12; ++i) info.securityRelease.Add(static_cast<BYTE>(i));
  EXPECT_EQ(create(info), nullptr);
  EXPECT_EQ(info.errorCode, -99);
  std::vector<std::string> order;
  for (const std::string& c : unit_->Calls(""))
    if (c.rfind("OpenSecured", 0) == 0 || c.rfind("DownloadFile", 0) == 0 || c.rfind("ResetLink", 0) == 0 ||
        c.rfind("ResumeLink", 0) == 0)
      order.push_back(c.substr(0, c.find(' ')));
  EXPECT_EQ(order, (std::vector<std::string>{"OpenSecuredTarget", "DownloadFile", "ResetLink", "ResumeLink",
                                             "OpenSecuredTarget"}));
  EXPECT_EQ(unit_->Calls("DownloadFile"), std::vector<std::string>{"DownloadFile 2000 1 C:\\settings\\unit.bin"});
  ASSERT_EQ(N().downloads.size(), 1u);

  // Success: the reply bytes reach the record; byte 9 says the lock.
  unit_->Reset();
  TargetConnectInfo ok;
  fill(ok);
  ok.processorCode = 0x654D;
  for (int i = 0; i < 10; ++i) ok.securityRelease.Add(1);  // byte 9 bit 0 set: writable
  ASSERT_NE(create(ok), nullptr) << ok.errorCode;
  EXPECT_EQ(ok.replyBytes.GetSize(), 2);
  EXPECT_EQ(service<CTetherStatus>(kTetherStatus)->GetStatus(2) & 8, 8);
  // An array too short to hold the lock byte.
  TargetConnectInfo shortArray;
  fill(shortArray);
  for (int i = 0; i < 9; ++i) shortArray.securityRelease.Add(1);
  EXPECT_EQ(create(shortArray), nullptr);
  EXPECT_EQ(shortArray.errorCode, -1);
}

TEST_F(BrixTest, StatusReportsRaiseTheStopNotice) {
  TargetConnectInfo info;
  fill(info);
  ASSERT_NE(create(info), nullptr);
  ASSERT_EQ(service<CTetherProgram>(kTetherProgram)->Boot(0), 1);
  ASSERT_EQ(unit_->identity[3], 1);  // the default status request switched reports on
  unit_->status[0] = 1;
  unit_->Report();
  EXPECT_EQ(service<CTetherStatus>(kTetherStatus)->GetRunFlag(), 1);
  // The unit stops: its report comes from its own thread.
  EXPECT_EQ(service<CTetherExecution>(kTetherExecution)->Stop(), 0);
  EXPECT_TRUE(waitFor(0x2200, 0));
  {
    std::unique_lock<std::mutex> g(N().m);
    N().cv.wait_for(g, std::chrono::seconds(10), [] { return N().logLines >= 2; });
  }
  // An error report is only logged; with reports off nothing is applied.
  N().clear();
  unit_->Send(0x30, 5, {0, 1, 0, 0, 0, 0});
  EXPECT_EQ(service<CTetherStatus>(kTetherStatus)->GetRunFlag(), 0);
  unit_->identity[3] = 0;
  unit_->Send(0x30, 0, {0, 1, 0, 0, 0, 0});
  EXPECT_EQ(service<CTetherStatus>(kTetherStatus)->GetRunFlag(), 0);
  EXPECT_EQ(N().logLines, 1);
  const std::string& line = N().lastLine;
  ASSERT_NE(line.find(":(Recv)"), std::string::npos);
  EXPECT_EQ(line.substr(line.find("(Recv)")), "(Recv) COMMAND_ID:0030 ,ERROR_ID:0005");
}

TEST_F(BrixTest, TheReceiveLogCarriesDataAndStatus) {
  TargetConnectInfo info;
  fill(info);
  info.flags = 8;
  ASSERT_NE(create(info), nullptr);
  ASSERT_EQ(service<CTetherProgram>(kTetherProgram)->Boot(0), 1);
  unit_->status[1] = 0x22;
  unit_->status[2] = 4;
  unit_->Report();
  const std::string& line = N().lastLine;
  EXPECT_EQ(line.substr(line.find("(Recv)")),
            "(Recv) COMMAND_ID:0030 ,DATA: 00 00 00 22 00 04 ,ERROR_ID:0000, CPU_STATUS:0022, STANDBY:08, "
            "EMU_STATUS:04");
  // Switched off for good.
  EXPECT_EQ(object_->ExtendedCommand("MirraWriteLogOff", 0, nullptr, nullptr), 0);
  int before = N().logLines;
  unit_->Report();
  EXPECT_EQ(N().logLines, before);
}

TEST_F(BrixTest, AccessBitGatesTheStopNotice) {
  TargetConnectInfo info;
  fill(info);
  info.processorCode = 0x654D;
  for (int i = 0; i < 10; ++i) info.securityRelease.Add(1);  // byte 9 bit 0 set: no lock
  ASSERT_NE(create(info), nullptr) << info.errorCode;
  ASSERT_EQ(service<CTetherProgram>(kTetherProgram)->Boot(0), 1);
  unit_->status[0] = 1;
  unit_->Report();
  unit_->status[0] = 0;
  unit_->Report();
  EXPECT_EQ(N().count(0x2200, 0), 0);
  // With the access bit set, a stop is told; its change is told as well.
  unit_->status[0] = 1;
  unit_->status[1] = 8;
  unit_->Report();
  EXPECT_EQ(N().count(0x2400, 8), 1);
  unit_->status[0] = 0;
  unit_->Report();
  EXPECT_EQ(N().count(0x2200, 0), 1);
}

TEST_F(BrixTest, ServicesSendWhatTheUnitExpects) {
  TargetConnectInfo info;
  fill(info);
  unit_->info[0] = 0x1000;  // an MCU id of 0x1000 or more
  ASSERT_NE(create(info), nullptr);
  ASSERT_EQ(service<CTetherProgram>(kTetherProgram)->Boot(0), 1);
  auto* memory = service<CTetherMemory>(kTetherMemory);
  const unsigned char data[4] = {1, 2, 3, 4};
  ULONG address = 0x1002;
  int length = 4;
  EXPECT_EQ(memory->WriteMemory(&address, &length, 2, data), 0);
  EXPECT_EQ(unit_->Calls("WriteMemory"),
            (std::vector<std::string>{"WriteMemory 1002 4 1 0"}));  // unit by unit: one 4-byte unit
  unit_->Reset();
  address = 0x1004;
  EXPECT_EQ(memory->WriteMemory(&address, &length, 2, data), 0);
  EXPECT_EQ(unit_->Calls("WriteMemory"), std::vector<std::string>{"WriteMemory 1004 1 1 2"});

  // A fill writes the whole pattern twice, then the two bytes left.
  unit_->Reset();
  length = 10;
  EXPECT_EQ(memory->FillMemory(&address, &length, 4, data), 0);
  EXPECT_EQ(unit_->Calls("WriteMemory"),
            (std::vector<std::string>{"WriteMemory 1004 4 2 0", "WriteMemory 100c 2 1 0"}));
  EXPECT_EQ(unit_->memory[0x100d], 2);
  EXPECT_EQ(memory->FillMemory(&address, &length, 0, data), -1);

  // Counts stay within what the caller's buffers hold: whole units only.
  unit_->Reset();
  unsigned char six[6] = {};
  int received = 0;
  length = 6;
  EXPECT_EQ(memory->ReadMemory(&address, &length, 2, six, &received), 0);
  EXPECT_EQ(unit_->Calls("ReadMemory"), std::vector<std::string>{"ReadMemory 1004 1 2"});
  EXPECT_EQ(received, 4);
  CTetherRamMonitorMap monitor;
  monitor.area = 1;
  monitor.count = 5;
  monitor.starts.Add(0x100);
  monitor.starts.Add(0x200);
  monitor.lengths.Add(4);
  monitor.lengths.Add(4);
  EXPECT_EQ(service<CTetherRamTrace>(kTetherRamTrace)->SetRamMonitorMap(&monitor), 0);
  EXPECT_EQ(unit_->Calls("SetRamMonitorMap"), std::vector<std::string>{"SetRamMonitorMap 1 2"});

  auto* flash = service<CTetherFlashROM>(kTetherFlashROM);
  EXPECT_EQ(flash->ControlFlash(1, 0x030005, "External", nullptr, nullptr), 0);
  EXPECT_EQ(unit_->Calls("ControlFlash"), std::vector<std::string>{"ControlFlash 82 5 3"});

  auto* trace = service<CTetherTrace>(kTetherTrace);
  CPtrArray addresses;
  std::vector<std::unique_ptr<CTetherAddress>> owned;
  for (int i = 0; i < 20; ++i) {
    owned.push_back(std::make_unique<CTetherAddress>(CTetherAddress{static_cast<ULONG>(0x100 + i)}));
    if (i < 15) addresses.Add(owned.back().get());
  }
  EXPECT_EQ(trace->SetTraceAddressTable(1, addresses), -1);
  EXPECT_TRUE(unit_->Calls("SetAddressTable").empty());
  for (int i = 15; i < 20; ++i) addresses.Add(owned[static_cast<std::size_t>(i)].get());
  EXPECT_EQ(trace->SetTraceAddressTable(0, addresses), 0);
  EXPECT_EQ(unit_->Calls("SetAddressTable"), std::vector<std::string>{"SetAddressTable 9 10 100 10f"});
  EXPECT_EQ(trace->SetTraceCondition(5, 6), 0);
  EXPECT_EQ(unit_->Calls("SetTraceSetting").back(), "SetTraceSetting 9 0 0 23 0 0 0");
}

TEST_F(BrixTest, HardwareEventRecordInvertsTheAddressMask) {
  // One unit of MCU id mcu, one hardware event: the record the unit got.
  struct Case {
    int mcu;
    ULONG address, mask;
    LONG status;
    const char* call;
  } cases[] = {
      {0x1000, 0x1000, 0x00F0, 1, "SetEvent 3 1 1 1000 ffffff0f 0 0 0"},
      {0x1000, 0x1000, 0, 1, "SetEvent 3 1 1 1000 ffffffff 0 0 0"},
      // An odd address on a 0x2xx unit clears bit 0 of the inverted mask
      // unless the status selects an access (1 to 3).
      {0x200, 0x1001, 0, 0, "SetEvent 3 ff 1 1001 fffffffe 0 0 0"},
      {0x200, 0x1001, 0, 1, "SetEvent 3 1 1 1001 ffffffff 0 0 0"},
  };
  for (const Case& c : cases) {
    TargetConnectInfo info;
    fill(info);
    unit_->info[0] = c.mcu;
    ASSERT_NE(create(info), nullptr);
    ASSERT_EQ(service<CTetherProgram>(kTetherProgram)->Boot(0), 1);
    unit_->Reset();
    CTetherEventObject e;
    e.number = 3;
    e.kind = 2;
    e.addressCondition = 1;
    e.address = c.address;
    e.addressMask = c.mask;
    e.status = CTetherEventStatus(c.status, "");
    e.extension = 1;
    EXPECT_EQ(service<CTetherEvent>(kTetherEvent)->SetEvent(&e), 0);
    EXPECT_EQ(unit_->Calls("SetEvent"), std::vector<std::string>{c.call}) << c.call;
  }
}

TEST_F(BrixTest, CoverageTuningCacheAndSuspension) {
  TargetConnectInfo info;
  fill(info);
  ASSERT_NE(create(info), nullptr);
  ASSERT_EQ(service<CTetherProgram>(kTetherProgram)->Boot(0), 1);
  auto* coverage = service<CTetherCoverage>(kTetherCoverage);
  coverage->SetCoverage(7);
  coverage->SetCoverage(5);
  EXPECT_EQ(unit_->Calls("SetCoverage"), (std::vector<std::string>{"SetCoverage ff", "SetCoverage 6"}));

  // A tuned byte stands in for a RAM trace byte the unit did not capture,
  // once.
  auto* ram = service<CTetherRamTrace>(kTetherRamTrace);
  CWordArray entries;
  entries.Add(7);
  CTetherAddress target{0x2000};
  CPtrArray targets;
  targets.Add(&target);
  EXPECT_EQ(ram->SetRamTrace(entries, targets, 0), 0);
  ULONG address = 0x2000;
  const unsigned char tuned = 0x5A;
  EXPECT_EQ(service<CTetherTuning>(kTetherTuning)->WriteTuneMemory(&address, 1, &tuned), 0);
  CByteArray first[4], second[4];
  EXPECT_EQ(ram->ReadRamTrace(entries, first), 0);
  ASSERT_EQ(first[0].GetSize(), 1);
  EXPECT_EQ(first[0][0], 0x5A);
  EXPECT_EQ(first[1][0] & 1, 1);
  EXPECT_EQ(first[3][0] & 1, 1);
  EXPECT_EQ(ram->ReadRamTrace(entries, second), 0);
  EXPECT_EQ(second[0][0], 0);

  // A suspension the link refuses with -13 still counts; Stop then asks
  // nothing of the unit.
  unit_->results["SuspendLink"] = {-13};
  EXPECT_EQ(service<CTetherUsbCommand>(kTetherUsbCommand)->SuspendControl(1), -13);
  EXPECT_EQ(service<CTetherExecution>(kTetherExecution)->Stop(), 0);
  EXPECT_TRUE(unit_->Calls("Stop").empty());
}

TEST_F(BrixTest, FirmwareVersionAgainstTheDefinition) {
  std::string image(256, '\0');
  image[64] = 0x21;
  sandbox().writeFile("fw/unit.bin", image);
  sandbox().writeFile("fw/unit.def",
                      "fidef,2\ncontroller, C, K, 0x20500;\npod, P, 0x205, M, 0, 0\n"
                      "firmware, 0x20500, 0x205, unit.bin, 0x14100, 0x40;\n"
                      "fpga, 0x20500, 0x205, unit.fpg, 0x14100, 0x80\n");
  std::unique_ptr<CTargetProgramDefine> def(GetTargetProgramDefine());
  def->OpenFirmwareDefine(0xFFFFFFFF, 0xFFFFFFFF, "C:\\fw\\unit.def", 1);
  unit_->target.w[1] = 0x0205;  // mode 2, pod id 5
  unit_->target.w[7] = 0x0141;
  unit_->target.w[8] = 0x21;
  unit_->info[0] = 0x0141;
  TargetConnectInfo info;
  fill(info);
  ASSERT_NE(create(info), nullptr);
  auto* program = service<CTetherProgram>(kTetherProgram);
  EXPECT_EQ(program->CheckFirmwareVersion(0), 0);  // no definition yet
  ASSERT_EQ(program->SetProgramDefine(def.get()), 1);
  EXPECT_EQ(program->CheckFirmwareVersion(0), 0);
  objecttest::SetForcedDownload("forcedownloadFirm", 1);
  EXPECT_EQ(program->CheckFirmwareVersion(0), 1);
  // The download goes to the firmware image's own address.
  EXPECT_EQ(program->DownloadFirmware(0, 3), 0);
  EXPECT_EQ(unit_->Calls("DownloadFile"), std::vector<std::string>{"DownloadFile 40 1 C:\\fw\\unit.bin"});
}

TEST_F(BrixTest, ALibraryWithoutTetherDeleteStaysLoaded) {
  namespace fs = std::filesystem;
  // The library of that name must not be loaded already.
  FreeLibrary(link_);
  link_ = nullptr;
  std::string dir = sandbox().native("lib");
  fs::create_directories(dir);
  fs::copy_file(ZELT_BRIX, dir + "/TetherBrix.so");
  fs::copy_file(ZELT_BRIXLINK_NODELETE, dir + "/TetherBrixLink.so");
  // In a process of its own: the library stays for the rest of the process,
  // where the other cases would find it in place of their own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HMODULE copy = LoadLibraryA((dir + "/TetherBrix.so").c_str());
        auto create = copy ? reinterpret_cast<CreateFn>(GetProcAddress(copy, "CreateTetherObject")) : nullptr;
        TargetConnectInfo info;
        fill(info);
        CTetherObject* object = create ? create(&info) : nullptr;
        if (!object) {
          std::fprintf(stderr, "no object\n");
          std::exit(2);
        }
        delete object;
        const bool still = GetModuleHandleA((dir + "/TetherBrixLink.so").c_str()) != nullptr;
        std::fprintf(stderr, still ? "stays loaded\n" : "unloaded\n");
        std::fflush(stderr);
        // The link's object has no deleter and stays with the process: the
        // child ends without the exit-time leak check.
        _exit(still ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "stays loaded");
}

}  // namespace brixtest
