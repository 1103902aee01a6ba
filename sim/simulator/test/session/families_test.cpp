// The other families through the exports: Kavel registers and information,
// QuorA tables and the plain adapter.
#include <cstring>

#include "front_support.h"
#include "win/handles.h"

extern "C" {
int GetRegInfo(void** block, simfront::Status* status);
int GetCpuInfo(void** block, simfront::Status* status);
int GetReg(int bank, const int* ids, int* values, int count, simfront::Status* status);
int SetReg(int bank, const int* ids, const int* values, int count, simfront::Status* status);
int Command(int code, void* request, void** reply, simfront::Status* status);
}

namespace fronttest {
namespace {

std::uint16_t Be16At(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

class FamilyTest : public zt::SandboxTest {
 protected:
  void TearDown() override {
    DisConnect(&status_);
    zt::SandboxTest::TearDown();
  }
  void* block_ = nullptr;
  simfront::Status status_ = 0;
};

TEST_F(FamilyTest, KavelFlagRegisterLivesInMemory) {
  ASSERT_EQ(0, ConnectEx(&block_, "KavelD1", 0, &status_));
  const auto* connection = static_cast<const unsigned char*>(block_);
  const int type = ::getCpuType();
  EXPECT_EQ(0x06, connection[9]);
  EXPECT_EQ(type == 6 ? 0x80 : 0x90, connection[10]);
  void* info = nullptr;
  ASSERT_EQ(0, GetRegInfo(&info, &status_));
  const auto* b = static_cast<const unsigned char*>(info);
  ASSERT_EQ(17, Be16At(b));
  EXPECT_EQ(512, Be16At(b + 2));
  const unsigned char* psw = b + 4 + 13 * 16;
  EXPECT_EQ(0, std::strncmp("PSW", reinterpret_cast<const char*>(psw), 8));
  EXPECT_EQ(1, psw[10]);
  EXPECT_EQ(80, Be16At(psw + 11));

  // The flag register is the byte at 0x3F; the other rows take the bank of its bit 1.
  const int pswId = 16, aId = 2;
  const unsigned char flags[] = {0x00, 0xAB};
  ASSERT_EQ(0, SetMem(0x3E, 2, flags, 0, &status_));
  int value = -1;
  ASSERT_EQ(0, GetReg(0, &pswId, &value, 1, &status_));
  EXPECT_EQ(0xAB, value);
  value = 0x1FF;
  ASSERT_EQ(0, SetReg(0, &pswId, &value, 1, &status_));
  unsigned char back[2] = {};
  ASSERT_EQ(0, GetMem(0x3E, 2, back, 0, &status_));
  EXPECT_EQ(0xFF, back[1]);
  EXPECT_EQ(0x00, back[0]);
  const int bank0 = 0x11, bank1 = 0x22;
  ASSERT_EQ(0, SetReg(0, &aId, &bank0, 1, &status_));
  ASSERT_EQ(0, SetReg(1, &aId, &bank1, 1, &status_));
  const unsigned char second[] = {0x02};
  SetMem(0x3F, 1, second, 0, &status_);
  ASSERT_EQ(0, GetReg(static_cast<int>(0xFFFFFFFF), &aId, &value, 1, &status_));
  EXPECT_EQ(bank1, value);
}

TEST_F(FamilyTest, QuorATableAndTheInterruptReply) {
  ASSERT_EQ(0, ConnectEx(&block_, "QuorD1", 0, &status_));
  void* info = nullptr;
  ASSERT_EQ(0, GetRegInfo(&info, &status_));
  const int type = ::getCpuType();
  const int rows = type == 3 ? 277 : type == 4 ? 282 : type == 5 ? 316 : 0;
  EXPECT_EQ(rows, Be16At(static_cast<const unsigned char*>(info)));
  // The interrupt block comes back as a token; the caller frees both.
  std::uint8_t request[8] = {8, 0, 0x00, 0x02};
  void* reply = nullptr;
  ASSERT_EQ(0, Command(0, request, &reply, &status_));
  auto* r = static_cast<simfront::RequestReply*>(reply);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(512, r->code);
  auto* block = static_cast<unsigned char*>(zw::PointerFromToken(r->value));
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(0xFF, block[0]);
  zw::ReleasePointerToken(r->value);
  delete[] block;
  delete r;
}

TEST_F(FamilyTest, UnlistedNameTakesThePlainAdapter) {
  // No family lists "vornd2" (names compare with case); the core still
  // finds the part, and the plain adapter has no tables and no information.
  ASSERT_EQ(0, ConnectEx(&block_, "vornd2", 0, &status_));
  const auto* b = static_cast<const unsigned char*>(block_);
  EXPECT_EQ(std::vector<unsigned char>(simfront::kConnectBlockSize, 0),
            std::vector<unsigned char>(b, b + simfront::kConnectBlockSize));
  void* info = nullptr;
  ASSERT_EQ(0, GetRegInfo(&info, &status_));
  EXPECT_EQ(0, Be16At(static_cast<const unsigned char*>(info)));
  const int pc = 0;
  int value = 0;
  EXPECT_EQ(-35, GetReg(0, &pc, &value, 1, &status_));
}

}  // namespace
}  // namespace fronttest
