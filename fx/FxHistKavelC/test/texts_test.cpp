// Instruction and source texts of the records.
#include "fxcommon/recordsource.h"
#include "kcworld.h"

namespace fxhistkc {
namespace {

class Texts : public KavelWorld {
 protected:
  // An executed record at a, the 16-bit fetches of its code after it.
  void Fetches(std::uint32_t a, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& fetches) {
    std::vector<KcFrame> frames;
    KcFrame executed;
    executed.execute = executed.pcValid = true;
    executed.address = a;
    frames.push_back(executed);
    for (auto [address, data] : fetches) {
      KcFrame f;
      f.fetch = true;
      f.dbus0 = true;
      f.address = address;
      f.data = data;
      frames.push_back(f);
    }
    SetFrames(frames);
    Upload();
  }
};

TEST_F(Texts, InstructionsFromTheirFetchCycles) {
  ASSERT_EQ(fn().Initialize(), 0);
  target_.cpuInfo[10] = 16;
  manager().instructions[0x101] = {3, "MOV\tA,B"};
  // The record's own fetch comes first in the window; the odd address
  // takes the high byte of the fetch at 0x100.
  std::vector<KcFrame> frames(3);
  frames[0].fetch = frames[0].dbus0 = true;
  frames[0].address = 0x100;
  frames[0].data = 0xBBAA;
  frames[1].execute = frames[1].pcValid = true;
  frames[1].address = 0x101;
  frames[2].fetch = frames[2].dbus0 = true;
  frames[2].address = 0x102;
  frames[2].data = 0xDDCC;
  SetFrames(frames);
  Upload();
  EXPECT_EQ(BusText(1), "\t0101  bb cc dd" + std::string(16, ' ') + "MOV A,B");
  fn().showCode = 0;
  EXPECT_EQ(BusText(1), "\t0101    MOV A,B");
  // A length past the bytes found is no instruction.
  fn().showCode = 1;
  manager().instructions[0x101] = {4, "MOVW"};
  EXPECT_EQ(BusText(1), "\t0101" + std::string(26, ' ') + "???");
  // Other buses: 8 bits give no text, unknown widths fail.
  target_.cpuInfo[10] = 8;
  EXPECT_EQ(BusText(1), "");
  target_.cpuInfo[10] = 12;
  HRESULT hr = 0;
  BusText(1, &hr);
  EXPECT_EQ(hr, HRESULT(0x8004FF00u));
  BusText(9, &hr);
  EXPECT_EQ(hr, E_INVALIDARG);
}

TEST_F(Texts, CodeFromMemoryWhenTheDefinitionSaysSo) {
  manager().SetConfig("Trace", "GetFetch", "1");
  ASSERT_EQ(fn().Initialize(), 0);
  for (ULONG i = 0; i < 8; ++i) manager().memory[0x200 + i] = std::uint8_t(0x10 + i);
  manager().instructions[0x200] = {2, "JMP"};
  Fetches(0x200, {});
  EXPECT_EQ(BusText(0), "\t0200  10 11" + std::string(19, ' ') + "JMP");
}

TEST_F(Texts, ARecordThatIsNoInstructionHasNoSource) {
  ASSERT_EQ(fn().Initialize(), 0);
  Fetches(0x300, {{0x300, 0x1234}});
  BSTR path = nullptr;
  LONG line = 0;
  EXPECT_EQ(fn().GetRecordString(1, &path, &line), HRESULT(0x8004FF00u));
  EXPECT_EQ(fn().HasRecordSource(1), 1);
  BSTR text = nullptr;
  EXPECT_EQ(fn().GetRecordSourceText(1, &text), HRESULT(0x8004FF00u));
  EXPECT_EQ(text, nullptr);
}

TEST_F(Texts, SourceLinesByNumber) {
  world_->sandbox->writeFile("src/main.c", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\nint x = 7;\r\n");
  const std::string file = world_->sandbox->native("src\\main.c");
  std::string text;
  ASSERT_TRUE(fxc::SourceLineText(file, 7, text));
  EXPECT_EQ(text, "    7:  int x = 7;");
  ASSERT_TRUE(fxc::SourceLineText(file, 8, text));
  EXPECT_EQ(text, "(not find)");
  EXPECT_FALSE(fxc::SourceLineText(file + ".none", 1, text));
}

}  // namespace
}  // namespace fxhistkc
