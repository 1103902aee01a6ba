// The simulator log file: names, parts, failures and a golden file of a
// fixed logged run.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine_support.h"
#include "front_support.h"
#include "logfile.h"
#include "rllink/rllink.h"
#include "win/handles.h"
#include "win/error.h"
#include "win/registry.h"

extern "C" {
int SetCurrentPath(const char* folder);
int SetMap(int area, simfront::Word start, simfront::Word size, int attribute, int options, simfront::Status* status);
int StepAddress(int count, simfront::Word address, simfront::Status* status);
int Command(int code, void* request, void** reply, simfront::Status* status);
}

namespace fronttest {
namespace {

std::uint32_t At32(const std::string& b, std::size_t at) {
  return isstest::Word(reinterpret_cast<const std::uint8_t*>(b.data()) + at);
}

TEST(LogFileNames, FolderAndDrive) {
  simfront::RecordLensFile file;
  struct Case {
    const char *folder, *stored;
  } cases[] = {{"C:\\x", "C:\\x\\"}, {"C:\\x\\", "C:\\x\\"}, {"", ""}};
  for (const Case& c : cases) {
    file.setCurrentPath(c.folder);
    EXPECT_EQ(c.stored, file.currentPath());
  }
}

// A session connected with the logger on.
class LoggedRunTest : public FrontTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    HKEY key{};
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, iss::Configuration::kKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    DWORD on = 1;
    RegSetValueExA(key, "Logger", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(key);
    ASSERT_EQ(0, ConnectEx(&block_, "VornD2", 0, &status_));
    session_ = simfront::CurrentSession();
    in_ = session_->instance();
    ASSERT_TRUE(in_->configuration->getLogger());
    SetCurrentPath("C:\\");  // the log file of the session's end stays in the sandbox
  }
  void Send(int code, std::uint32_t argument) {
    std::uint8_t block[8] = {8, 0, static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8)};
    std::memcpy(block + 4, &argument, 4);
    ASSERT_EQ(0, Command(0, block, nullptr, &status_)) << code;
  }
  // The fixed run: a loaded program, a logged variable, a counted area, five steps.
  void Run(bool withVariable) {
    std::string path = "C:\\Work\\demo.abs";
    std::uint32_t token = zw::TokenFromPointer(path.data());
    Send(simfront::command::kProgramLoaded, token);
    zw::ReleasePointerToken(token);
    if (withVariable) {
      auto info = std::make_unique<iss::_VarLogInfo>();
      std::memset(info.get(), 0, sizeof *info);
      info->id = 1, info->variableNameLength = 5, info->functionNameLength = 4, info->fileNameLength = 3;
      info->address = kRam, info->size = 4;
      std::memcpy(info->variableName, "count", 5);
      std::memcpy(info->functionName, "main", 4);
      std::memcpy(info->fileName, "a.c", 3);
      token = zw::TokenFromPointer(info.get());
      Send(simfront::command::kAddLogVariable, token);
      zw::ReleasePointerToken(token);
    }
    ASSERT_EQ(0, SetMap(233, kRam, 0x100, 3, 1, &status_));
    // LD A,0x5A; LD (0x1000),A; LD A,0x33; LD (0x1004),A; NOP
    Bytes(kCode, {0x21, 0x5A, 0xF1, 0x00, 0x10, 0x41, 0x21, 0x33, 0xF1, 0x04, 0x10, 0x41, 0x00});
    ASSERT_EQ(0, StepAddress(5, kCode, &status_));
  }
};

TEST_F(LoggedRunTest, DisconnectWritesTheHeaderAndTheParts) {
  Run(true);
  sandbox().writeFile("Logs/keep.txt", "");
  SetCurrentPath("C:\\Logs");
  ASSERT_EQ("C:\\Logs\\", session_->logFile()->currentPath());
  const std::uint32_t exec = session_->logFile()->getExecLogSize(), data = session_->logFile()->getDataLogSize(),
                      msg = session_->logFile()->getMsgLogSize(), dataMemory = in_->dataLog->getLogSize();
  ASSERT_GT(data, 0u);
  ASSERT_EQ(0, DisConnect(&status_));
  ASSERT_TRUE(sandbox().exists("Logs/quorsim.lvf"));
  const std::string file = sandbox().readFile("Logs/quorsim.lvf");
  const std::uint32_t counters = 4 + 12 + 0x100 * 7;
  ASSERT_EQ(280 + exec + data + msg + counters, file.size());
  EXPECT_EQ(0, std::memcmp(file.data(), "DVorn0", 6));  // the Vorn reader's id
  EXPECT_EQ(6, file[6]);
  EXPECT_STREQ("C:\\Work\\demo.abs", file.c_str() + 8);
  EXPECT_EQ(280u, At32(file, 264));
  EXPECT_EQ(280 + exec, At32(file, 268));
  EXPECT_EQ(280 + exec + data, At32(file, 272));
  EXPECT_EQ(280 + exec + data + msg, At32(file, 276));

  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  std::vector<std::uint32_t> pcs;
  ASSERT_TRUE(rllink::WalkRing(bytes, file.size(), 280, rllink::kExecutionRecordSize, true,
                               [&](const std::uint8_t* r) { pcs.push_back(rllink::ReadExecutionRecord(r).address); }));
  EXPECT_EQ(std::vector<std::uint32_t>({kCode, kCode + 2, kCode + 6, kCode + 8, kCode + 12}), pcs);
  std::vector<rllink::DataRecord> stores;
  ASSERT_TRUE(rllink::WalkRing(bytes, file.size(), At32(file, 268), rllink::kDataRecordSize, false,
                               [&](const std::uint8_t* r) { stores.push_back(rllink::ReadDataRecord(r)); }));
  ASSERT_EQ(1u, stores.size());  // the store into the variable only
  EXPECT_EQ(1, stores[0].id);
  EXPECT_EQ(kRam, stores[0].address);
  EXPECT_EQ(kCode + 2, stores[0].pc);
  EXPECT_EQ(0x5Au, stores[0].after & 0xFF);
  EXPECT_EQ(1, stores[0].size);
  // The symbol log behind the data memory, as the viewer reads it.
  const std::size_t symbols = At32(file, 268) + dataMemory;
  EXPECT_EQ(std::string("\x01\x00\x01\x00\x05\x04\x03\x00"
                        "countmaina.c",
                        20),
            file.substr(symbols, 20));
  EXPECT_EQ(data, dataMemory + 20);
  EXPECT_EQ(1, bytes[symbols] | bytes[symbols + 1] << 8);
  rllink::Variable logged;
  std::size_t used = 0;
  ASSERT_TRUE(
      rllink::ReadSymbolEntry(bytes + symbols + rllink::kSymbolCountSize, file.size() - symbols - 2, logged, used));
  EXPECT_EQ(18u, used);
  EXPECT_EQ("count", logged.name);
  EXPECT_EQ("main", logged.function);
  EXPECT_EQ("a.c", logged.file);
  std::vector<int> kinds;
  ASSERT_TRUE(rllink::WalkRing(bytes, file.size(), At32(file, 272), rllink::kMessageRecordSize, false,
                               [&](const std::uint8_t* r) { kinds.push_back(rllink::ReadMessageRecord(r).kind); }));
  EXPECT_EQ(std::vector<int>({37, 39}), kinds);
  // The counter part: one master area, its record, then its counters.
  const std::size_t part = At32(file, 276);
  EXPECT_EQ(1u, At32(file, part));
  EXPECT_EQ(233, bytes[part + 4]);
  EXPECT_EQ(3, bytes[part + 6]);
  EXPECT_EQ(16, bytes[part + 7]);
  EXPECT_EQ(kRam, At32(file, part + 8));
  EXPECT_EQ(0x100u, At32(file, part + 12));
  const rllink::MapInfo area = rllink::ReadAccessArea(bytes + part + 4);
  EXPECT_EQ(233, area.area);
  EXPECT_EQ(16, area.counterSize);
  EXPECT_EQ(file.size(), part + 4 + rllink::kAccessAreaSize + rllink::CounterBlockSize(area));
}

TEST_F(LoggedRunTest, NoDataRecordsNoDataPart) {
  Run(false);
  SetCurrentPath("C:\\");
  const std::uint32_t exec = session_->logFile()->getExecLogSize();
  EXPECT_EQ(0u, session_->logFile()->getDataLogSize());
  ASSERT_EQ(0, DisConnect(&status_));
  const std::string file = sandbox().readFile("quorsim.lvf");
  EXPECT_EQ(0u, At32(file, 268));
  EXPECT_EQ(280 + exec, At32(file, 272));
}

TEST_F(LoggedRunTest, AFileThatCannotBeWrittenLeavesARecord) {
  Run(false);
  // The file's place is taken by a folder.
  sandbox().writeFile("Logs/quorsim.lvf/inside.txt", "old");
  SetCurrentPath("C:\\Logs");
  EXPECT_FALSE(session_->logFile()->saveFile());
  int failures = 0;
  for (const auto& r : isstest::ReadMessagePart(in_->messageLog->getLog()))
    if (r.kind == simfront::kMessageLogFileFailed) {
      ++failures;
      EXPECT_NE(0u, r.a);
      EXPECT_EQ(0u, r.b);
    }
  EXPECT_EQ(1, failures);
  EXPECT_EQ("old", sandbox().readFile("Logs/quorsim.lvf/inside.txt"));
  // No folder at all.
  SetCurrentPath("C:\\NoSuch\\Folder");
  EXPECT_FALSE(session_->logFile()->saveFile());
  EXPECT_FALSE(sandbox().exists("NoSuch"));
}

// The golden file of the fixed run, which the log viewer's reader tests
// read in place.  ZELT_UPDATE_GOLDEN=1 writes it anew.
TEST_F(LoggedRunTest, GoldenFileOfAFixedRun) {
  Run(true);
  SetCurrentPath("C:\\");
  ASSERT_EQ(0, DisConnect(&status_));
  const std::string produced = sandbox().readFile("quorsim.lvf");
  const std::string golden = std::string(ZELT_SIMFRONT_TESTDATA) + "/vornd2_logged_run.lvf";
  const char* update = std::getenv("ZELT_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary) << produced;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden;
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(expected.size(), produced.size());
  EXPECT_TRUE(expected == produced);
}

}  // namespace
}  // namespace fronttest
