// Instruction and source texts of the records.
#include "fxcommon/recordsource.h"
#include "kcworld.h"

namespace fxhistkc {
namespace {

class Texts : public KavelWorld {
 protected:
  // The 16-bit fetches of an instruction's code, then its executed record
  // at a; the record's index.
  LONG Fetches(std::uint32_t a, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& fetches) {
    std::vector<KcFrame> frames;
    for (auto [address, data] : fetches) {
      KcFrame f;
      f.fetch = true;
      f.dbus0 = true;
      f.address = address;
      f.data = data;
      frames.push_back(f);
    }
    KcFrame executed;
    executed.execute = executed.pcValid = true;
    executed.address = a;
    frames.push_back(executed);
    SetFrames(frames);
    Upload();
    return LONG(frames.size()) - 1;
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
  EXPECT_EQ(BusText(Fetches(0x200, {})), "\t0200  10 11" + std::string(19, ' ') + "JMP");
}

TEST_F(Texts, ARecordThatIsNoInstructionHasNoSource) {
  ASSERT_EQ(fn().Initialize(), 0);
  Fetches(0x300, {{0x300, 0x1234}});  // frame 0 is the fetch
  BSTR path = nullptr;
  LONG line = 0;
  EXPECT_EQ(fn().GetRecordString(0, &path, &line), HRESULT(0x8004FF00u));
  EXPECT_EQ(fn().HasRecordSource(0), 1);
  BSTR text = nullptr;
  EXPECT_EQ(fn().GetRecordSourceText(0, &text), HRESULT(0x8004FF00u));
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

#include <cstring>

#include "lineasm_api.h"

namespace fxhistkc {
namespace {

// The instruction texts over the code bytes the Kavel/C1 line assembler
// makes, disassembled by it as the memory command does.
class AssembledTexts : public Texts {
 protected:
  void SetUp() override {
    Texts::SetUp();
    static const mnemo_testsupport::LineAssemblerApi api = mnemo_testsupport::LoadLineAssembler(MNEMOKAVELC1_MODULE);
    api_ = &api;
    ASSERT_NE(api_->handle, nullptr);
    api_->init(0);
    fxcfake::UseLineDisassembler(manager(), api_->disasm);
  }
  void TearDown() override {
    api_->free();
    Texts::TearDown();
  }
  std::vector<std::uint8_t> Assemble(const char* line, int address) {
    unsigned char code[16] = {};
    int length = 0;
    EXPECT_EQ(api_->assemble(0, line, address, code, &length), 0) << line;
    return std::vector<std::uint8_t>(code, code + length);
  }
  const mnemo_testsupport::LineAssemblerApi* api_ = nullptr;
};

TEST_F(AssembledTexts, TheFetchesOfAnAssembledJumpGiveItsText) {
  ASSERT_EQ(fn().Initialize(), 0);
  target_.cpuInfo[10] = 16;
  const std::vector<std::uint8_t> jump = Assemble("JP 0x11234", 0x10000);
  ASSERT_EQ(jump.size(), 3u);
  auto word = [&](std::size_t i) {
    return std::uint32_t(jump[i]) | (i + 1 < jump.size() ? std::uint32_t(jump[i + 1]) << 8 : 0);
  };
  LONG record = Fetches(0x10000, {{0x10000, word(0)}, {0x10002, word(2)}});
  char cells[16];
  std::snprintf(cells, sizeof cells, "%02x %02x %02x", jump[0], jump[1], jump[2]);
  EXPECT_EQ(BusText(record), std::string("\t10000  ") + cells + std::string(16, ' ') + "JP 0x11234");
  // Without the fetch of its third byte the jump is not known.
  record = Fetches(0x10000, {{0x10000, word(0)}});
  EXPECT_EQ(BusText(record), "\t10000" + std::string(26, ' ') + "???");
}

}  // namespace
}  // namespace fxhistkc

namespace fxhistkc {
namespace {

// Source lines through the object-file manager's source objects and the
// source service's paths.
class SourceTexts : public Texts {
 protected:
  void SetUp() override {
    Texts::SetUp();
    cookie_ = fxcfake::RegisterEmuOmfSource();
    fxcfake::EmuSourceLines() = {{0x500, {"main.c", 7}}, {0x502, {"lost.c", 1}}};
    world_->sandbox->writeFile("src/main.c", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\nint x = 7;\r\n");
    sources_->paths["main.c"] = world_->sandbox->native("src\\main.c");
    sources_->paths["lost.c"] = world_->sandbox->native("src\\lost.c");  // no such file
  }
  void TearDown() override {
    CoRevokeClassObject(cookie_);
    fxcfake::EmuSourceLines().clear();
    Texts::TearDown();
  }
  DWORD cookie_ = 0;
};

TEST_F(SourceTexts, ARecordShowsItsSourceLine) {
  ASSERT_EQ(fn().Initialize(), 0);
  const LONG record = Fetches(0x500, {});
  BSTR path = nullptr, text = nullptr;
  LONG line = 0;
  ASSERT_EQ(fn().GetRecordString(record, &path, &line), 0);
  EXPECT_EQ(fxc::TextOf(path), sources_->paths["main.c"]);
  EXPECT_EQ(line, 7);
  SysFreeString(path);
  EXPECT_EQ(fn().HasRecordSource(record), 0);
  ASSERT_EQ(fn().GetRecordSourceText(record, &text), 0);
  EXPECT_EQ(fxc::TextOf(text), "    7:  int x = 7;");
  SysFreeString(text);
  // A source whose file the service names but that does not exist has none.
  const LONG lost = Fetches(0x502, {});
  EXPECT_EQ(fn().GetRecordString(lost, &path, &line), HRESULT(0x8004FF00u));
  EXPECT_EQ(fn().HasRecordSource(lost), 1);
}

TEST_F(SourceTexts, TheRebuiltPathKeepsTheSourceLineOfEachInstruction) {
  Variant(4, 0x690);
  ASSERT_EQ(fn().Initialize(), 0);
  KcFrame f;
  f.other = 1;
  f.address = 0x500;
  KcFrame g = f;
  g.address = 0x501;
  SetFrames({f, g});
  Upload();
  ASSERT_EQ(fn().pathSource.size(), 3u);  // 0x500, 0x501 and 0x501 again
  EXPECT_EQ(fn().pathSource[0], "    7:  int x = 7;");
  EXPECT_EQ(fn().pathSource[1], "");
  EXPECT_EQ(fn().HasRecordSource(0), 0);
  EXPECT_EQ(fn().HasRecordSource(1), 1);
  BSTR text = nullptr;
  ASSERT_EQ(fn().GetRecordSourceText(0, &text), 0);
  EXPECT_EQ(fxc::TextOf(text), "    7:  int x = 7;");
  SysFreeString(text);
}

}  // namespace
}  // namespace fxhistkc
