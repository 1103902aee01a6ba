// testdata/runcheck.c and testdata/packrun.c compiled at each level,
// assembled, linked and run on the Vorn interpreter: the optimised code
// computes what -O0 computes, and that is what the C computes.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "issengine/issengine.h"
#include "qrbind/linker.h"
#include "qrhex/qrhex.h"

namespace qrgen_test {

namespace {

constexpr std::uint32_t kHaltAt = 0xFE0000, kStackTop = 0x2000;

const char kLinkCommands[] =
    "MEMORY {\n    ROM : origin=0xFE0100 length=0x8000\n    RAM : origin=0x1000 length=0x800\n}\n"
    "SECTIONS {\n  f_code : { u.rel(f_code) } > ROM\n  f_const : { u.rel(f_const) } > ROM\n"
    "  f_area : { u.rel(f_area) } > RAM\n}\n";
// Near statics as well.
const char kLinkNearCommands[] =
    "MEMORY {\n    ROM : origin=0xFE0100 length=0x8000\n    RAM : origin=0x1000 length=0x800\n}\n"
    "SECTIONS {\n  f_code : { u.rel(f_code) } > ROM\n  f_const : { u.rel(f_const) } > ROM\n"
    "  f_area : { u.rel(f_area) } > RAM\n  n_area : { u.rel(n_area) } > RAM\n}\n";

std::string ReadFile(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  return text;
}

// The address the map gives a public name ("      _name   ADDR section").
std::uint32_t MapAddress(const std::string& map, const std::string& name) {
  std::istringstream lines(map);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, address;
    if (words >> first >> address && first == name) return static_cast<std::uint32_t>(std::stoul(address, nullptr, 16));
  }
  return 0;
}

}  // namespace

class QrgenRunCheck : public QrgenTest {
 protected:
  void SetUp() override {
    QrgenTest::SetUp();
    if (HasFatalFailure()) return;
    sim_ = connectSimulator("VornD2", 0);
    ASSERT_NE(sim_, nullptr);
  }
  void TearDown() override {
    disconnectSimulator();
    QrgenTest::TearDown();
  }

  iss::Register* reg(const std::string& name) {
    for (int i = 0; i < sim_->registerMap->getCount(); ++i)
      if (sim_->registerMap->get(i)->getName() == name) return sim_->registerMap->get(i);
    ADD_FAILURE() << "no register " << name;
    return nullptr;
  }

  // The words check() leaves in result[], compiled with these options.
  std::vector<int> results(const std::string& level, const char* fixture = "runcheck.ir",
                           const char* commands = kLinkCommands) {
    write("unit.ir", GenData(fixture));
    Result r = run({level, "unit.ir", "u.asm"});
    EXPECT_EQ(r.status, 0) << level << "\n" << r.err;
    Result a = assemble({"-zc", "u.asm"});
    EXPECT_EQ(a.status, 0) << level << "\n" << a.out << a.err;
    write("link.lcf", commands);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const char* argv[] = {"qrbind", "-la", "-o", "u.abs", "u.rel", "link.lcf", nullptr};
    const char* envp[] = {nullptr};
    qrbind::RunLinker(6, argv, envp, qrbind::LinkIo{out, err});
    std::string messages = ReadFile(err);
    std::fclose(out);
    std::fclose(err);
    EXPECT_TRUE(exists("u.abs")) << level << "\n" << messages;
    std::string map = read("u.map");
    std::vector<qrhex::ConvertedFile> files;
    std::string converted;
    EXPECT_EQ(qrhex::ConvertInMemory(read("u.abs"), {"-Fs32"}, files, converted), 0) << converted;
    if (files.empty()) return {};
    // Nothing of the run before: the program area and the RAM are cleared.
    const std::vector<std::uint8_t> zeros(0x8000, 0);
    sim_->memoryMap->writeNoRestriction(kHaltAt, zeros.data(), static_cast<int>(zeros.size()));
    sim_->memoryMap->writeNoRestriction(0x1000, zeros.data(), 0x1000);
    // S3 records: count, 32-bit address, data, checksum.
    std::istringstream lines(files[0].bytes);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("S3", 0) != 0) continue;
      int count = std::stoi(line.substr(2, 2), nullptr, 16);
      std::uint32_t address = static_cast<std::uint32_t>(std::stoul(line.substr(4, 8), nullptr, 16));
      for (int k = 0; k < count - 5; ++k) {
        std::uint8_t b = static_cast<std::uint8_t>(std::stoi(line.substr(12 + 2 * k, 2), nullptr, 16));
        sim_->memoryMap->writeNoRestriction(address + static_cast<std::uint32_t>(k), &b, 1);
      }
    }
    // check() returns to a HALT.
    std::uint8_t halt = 0x05;
    sim_->memoryMap->writeNoRestriction(kHaltAt, &halt, 1);
    std::uint32_t back = kHaltAt;
    sim_->memoryMap->writeNoRestriction(kStackTop - 4, &back, 4);
    if (iss::Register* sp = reg("XSP")) sp->write(kStackTop - 4);
    std::uint32_t entry = MapAddress(map, "_check"), result = MapAddress(map, "_result");
    EXPECT_NE(entry, 0u) << map;
    EXPECT_NE(result, 0u) << map;
    if (!entry || !result) return {};
    EXPECT_EQ(sim_->execution->executeStepAddress(1000000, entry), 0);
    EXPECT_EQ(sim_->programCounter->read(), kHaltAt + 1) << level << ": check() did not return";
    std::vector<int> words;
    for (std::uint32_t k = 0; k < 20; ++k) {
      std::int16_t w = 0;
      sim_->memoryMap->readNoRestriction(result + 2 * k, &w, 2);
      words.push_back(w);
    }
    return words;
  }

  iss::InstanceInfo* sim_ = nullptr;
};

TEST_F(QrgenRunCheck, EveryLevelComputesWhatMinusO0Computes) {
  std::vector<int> plain = results("-O0");
  ASSERT_EQ(plain.size(), 20u);
  // The values the C gives (16-bit int).
  EXPECT_EQ(plain, (std::vector<int>{90, 876,  1608, 1135, 5,    2317, 5,   71,   1055,  1065,
                                     60, 1047, 706,  7,    1505, 1,    868, 4927, 12345, 17924}));
  for (const char* level : {"-O1", "-O2", "-O3"}) EXPECT_EQ(results(level), plain) << level;
}

}  // namespace qrgen_test

namespace qrgen_test {

// Addresses folded into the operands that use them (a static's or a frame
// array's address plus the index's constant, an indexed structure's
// member, a long pointer read and stepped, near statics' addresses as
// operands, pointer sums kept in pointers, a far array indexed unsigned,
// stores through a copied pointer that then steps, a pointer plus a
// negative index) compute what gcc computes for packrun.c.
TEST_F(QrgenRunCheck, FoldedAddressesComputeWhatTheCComputes) {
  const std::vector<int> expected = {329, 306, 696, 519, 26251, 21705, 30635, 1,  10, 10,
                                     73,  41,  47,  -31, 353,   408,   911,   45, 79, 0};
  for (const char* level : {"-O0", "-O1", "-O2", "-O3"})
    EXPECT_EQ(results(level, "packrun.ir", kLinkNearCommands), expected) << level;
}

}  // namespace qrgen_test
