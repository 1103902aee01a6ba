// Connection, sessions, information blocks, processor lists and registers.
#include <cstring>

#include "cpulist.h"
#include "front_support.h"

extern "C" {
int GetCpuInfo(void** block, simfront::Status* status);
int GetEmuInfo(void** block, simfront::Status* status);
int GetRegInfo(void** block, simfront::Status* status);
int GetIntrInfo(void** block, simfront::Status* status);
int GetProcessorName(char*** list, simfront::Status* status);
int SetProcessorName(const char* name, simfront::Status* status);
int GetCpuList(int family, char** list);
char* GetSimulatorVersion();
int GetReg(int bank, const int* ids, int* values, int count, simfront::Status* status);
int SetReg(int bank, const int* ids, const int* values, int count, simfront::Status* status);
int Reset(int ignored, simfront::Status* status);
}

namespace fronttest {
namespace {

std::vector<std::string> Names(const char* list) {
  std::vector<std::string> out;
  for (const char* p = list; *p; p += std::strlen(p) + 1) out.emplace_back(p);
  return out;
}

TEST_F(FrontTest, ConnectExFillsTheBlocksOfTheVariant) {
  const auto* b = static_cast<const unsigned char*>(block_);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::vector<int>({0x7F, 0x00, 0x00, 0x01}), std::vector<int>(b + 1, b + 5));
  EXPECT_EQ(0x02, b[9]);
  EXPECT_EQ(0xA0, b[10]);
  EXPECT_EQ(std::vector<int>({0x55, 0x44, 0x45, 0x01, 0x34}), std::vector<int>(b + 15, b + 20));

  void* cpu = nullptr;
  ASSERT_EQ(0, GetCpuInfo(&cpu, &status_));
  EXPECT_EQ(1, static_cast<unsigned char*>(cpu)[0]);  // little-endian
  void* emu = nullptr;
  ASSERT_EQ(0, GetEmuInfo(&emu, &status_));
  std::uint32_t frames = 0;
  std::memcpy(&frames, static_cast<unsigned char*>(emu) + simfront::kEmuTraceFrames, 4);
  EXPECT_EQ(in_->configuration->getTraceBufferSize() * 8192u, frames);
  // Session blocks keep their address.
  void* again = nullptr;
  GetCpuInfo(&again, &status_);
  EXPECT_EQ(cpu, again);
}

TEST_F(FrontTest, ProcessorNameReplyIsStaticAndCut) {
  char** first = nullptr;
  ASSERT_EQ(0, GetProcessorName(&first, &status_));
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ("VornD2", first[0]);
  EXPECT_EQ(nullptr, first[1]);
  ASSERT_EQ(0, SetProcessorName("ABCDEFGHIJKLMNOPQRSTUVWXYZ", &status_));
  char** second = nullptr;
  GetProcessorName(&second, &status_);
  EXPECT_EQ(first, second);
  EXPECT_STREQ("ABCDEFGHIJKLMNOPQRS", second[0]);
}

TEST_F(FrontTest, RefusedConnectionAnswersInvalidUntilDisconnect) {
  void* b = nullptr;
  EXPECT_EQ(-1, ConnectEx(&b, "NoSuch", 0, &status_));
  void* cpu = nullptr;
  EXPECT_EQ(-35, GetCpuInfo(&cpu, &status_));
  unsigned char byte = 0;
  EXPECT_EQ(-35, GetMem(kRam, 1, &byte, 0, &status_));
  char** name = nullptr;
  EXPECT_EQ(-35, GetProcessorName(&name, &status_));
  EXPECT_EQ(0, DisConnect(&status_));
  EXPECT_EQ(nullptr, simfront::CurrentSession());
  EXPECT_EQ(-35, GetCpuInfo(&cpu, &status_));
  // Connect hands the core the new session's empty name.
  EXPECT_EQ(-1, Connect(&b, 0, 0, &status_));
}

TEST_F(FrontTest, SecondConnectEndsTheFirstSession) {
  void* b = nullptr;
  ASSERT_EQ(0, ConnectEx(&b, "VornD3", 0, &status_));
  char** name = nullptr;
  GetProcessorName(&name, &status_);
  EXPECT_STREQ("VornD3", name[0]);
}

TEST(FrontLibrary, CpuListOfTheCore) {
  char* list = nullptr;
  ASSERT_EQ(0, GetCpuList(0, &list));
  EXPECT_EQ(std::vector<std::string>({"VornD1", "VornD2", "VornD3", "VornD4", "VornD5"}), Names(list));
  delete[] list;
  ASSERT_EQ(0, GetCpuList(1, &list));
  EXPECT_TRUE(Names(list).empty());
  delete[] list;
  char* version = GetSimulatorVersion();
  ASSERT_NE(version, nullptr);
  // The library's own line is empty here (the test program has no version
  // record); the core's texts follow it.
  EXPECT_NE(nullptr, std::strstr(version, "\nIssEngine ")) << version;
  delete[] version;
}

TEST(FrontLibrary, LegacyNamesOnlyBesideTheEngineFile) {
  zt::Sandbox box;
  const std::string program = "C:\\root\\bin\\host.exe";
  EXPECT_FALSE(simfront::LegacyEnginePresent(program, "SimulatorVorn.dll"));
  EXPECT_EQ(5u, simfront::ProcessorList(0, program).size());
  box.writeFile("root/System/Lib/SimulatorVorn.dll", "dummy");
  EXPECT_TRUE(simfront::LegacyEnginePresent(program, "SimulatorVorn.dll"));
  EXPECT_EQ(std::vector<std::string>(
                {"VornD1", "VornD2", "VornD3", "VornD4", "VornD5", "VornD6", "VornD7", "VornD8", "VornD9"}),
            simfront::ProcessorList(0, program));
  // Beside the program, under its installed name.
  box.writeFile("root/bin/SimulatorQuor.so", "dummy");
  EXPECT_EQ(std::vector<std::string>({"QuorDG0", "QuorDG1", "QuorDG2", "QuorDH2"}),
            simfront::ProcessorList(1, program));
}

std::uint16_t Be16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

TEST_F(FrontTest, RegisterInfoAndBanks) {
  void* info = nullptr;
  ASSERT_EQ(0, GetRegInfo(&info, &status_));
  const auto* b = static_cast<const unsigned char*>(info);
  ASSERT_EQ(218, Be16(b));
  const unsigned char* pc = b + 4;
  EXPECT_STREQ("PC", reinterpret_cast<const char*>(pc));
  EXPECT_EQ(4, pc[10]);
  EXPECT_EQ(0, Be16(pc + 11));
  const unsigned char* xwa = b + 4 + 13 * 12;
  EXPECT_EQ(0, std::strncmp("XWA", reinterpret_cast<const char*>(xwa), 8));
  EXPECT_EQ(12, Be16(xwa + 8));
  EXPECT_EQ(32, Be16(xwa + 11));

  // The current bank comes from SR bits 8-9: id 12 reads row 90 + 4 x bank.
  for (int bank : {0, 2, 3}) {
    const int sr = 7, row = 90 + 4 * bank;
    int value = 0xF800 | bank << 8;
    ASSERT_EQ(0, SetReg(0, &sr, &value, 1, &status_));
    int marker = 0x11223300 + bank;
    ASSERT_EQ(0, SetReg(0, &row, &marker, 1, &status_));
    const int id = 12;
    int got = 0;
    ASSERT_EQ(0, GetReg(static_cast<int>(0xFFFFFFFF), &id, &got, 1, &status_));
    EXPECT_EQ(marker, got) << bank;
  }
  // Primed ids take the bank before: bank 0's previous is 3.
  const int sr = 7, primed = 29, bank3 = 90 + 12;
  int value = 0xF800, marker = 0x5A5A5A5A, got = 0;
  SetReg(0, &sr, &value, 1, &status_);
  SetReg(0, &bank3, &marker, 1, &status_);
  ASSERT_EQ(0, GetReg(static_cast<int>(0xFFFFFFFE), &primed, &got, 1, &status_));
  EXPECT_EQ(marker, got);
  // Missing rows; the ids before a failing one keep their new values.
  const int bad[] = {1, 218};
  const int values[] = {0x1234, 0};
  EXPECT_EQ(-35, SetReg(0, bad, values, 2, &status_));
  int xix = 0;
  GetReg(0, bad, &xix, 1, &status_);
  EXPECT_EQ(0x1234, xix);
  EXPECT_EQ(-35, GetReg(0, bad + 1, &got, 1, &status_));
}

TEST_F(FrontTest, InterruptInfoBelongsToTheCaller) {
  void* info = nullptr;
  ASSERT_EQ(0, GetIntrInfo(&info, &status_));
  const auto* b = static_cast<const unsigned char*>(info);
  EXPECT_EQ(0xFF, b[0]);
  EXPECT_EQ(0xFF, b[1]);
  EXPECT_GT(b[2] | b[3] << 8, 0);
  delete[] b;
}

}  // namespace
}  // namespace fronttest
