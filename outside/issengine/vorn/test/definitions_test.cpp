// The shipped Vorn processor definitions state what the stepper does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "issengine/issengine.h"
#include "testkit/sandbox.h"
#include "vornsim.h"

using namespace iss;
using namespace iss::vornsim;

namespace {

using IniSections = std::map<std::string, std::map<std::string, std::string>>;

std::string Trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The processor definition reading: "#" lines skipped, "[name]" sections,
// key=value with an end-of-line comment removed.
IniSections ReadDefinition(const std::string& path) {
  IniSections out;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = Trimmed(line.substr(1, line.find(']') - 1));
      out[section];
      continue;
    }
    std::size_t eq = line.find('=', 1);
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    value = Trimmed(value.substr(0, value.find('#')));
    out[section][Trimmed(line.substr(0, eq))] = value;
  }
  return out;
}

std::uint32_t Int(const std::string& v) { return static_cast<std::uint32_t>(std::strtoul(v.c_str(), nullptr, 0)); }

template <std::size_t N>
std::map<std::string, std::string> ToolTips(const BitField (&fields)[N]) {
  std::map<std::string, std::string> keys = {{"ToolTipCnt", std::to_string(N)}};
  for (std::size_t i = 0; i < N; ++i) {
    const BitField& f = fields[i];
    std::string text = std::string(f.name) + "," + std::to_string(f.high);
    if (f.high != f.low) text += ":" + std::to_string(f.low) + ",\"%d\"";
    keys["ToolTip" + std::to_string(i + 1)] = text;
  }
  return keys;
}

class VornDefinitions : public zt::SandboxTest {};

TEST_F(VornDefinitions, ShippedKeysAreTheStepperChoices) {
  for (const char* part : {"VornD1", "VornD2", "VornD3", "VornD4", "VornD5"}) {
    SCOPED_TRACE(part);
    IniSections ini = ReadDefinition(std::string(ZELT_DEBUGGER_CONFIG) + "/VORN/Processor/" + part + ".ini");
    std::vector<std::string> names;
    for (const auto& s : ini) names.push_back(s.first);
    EXPECT_EQ((std::vector<std::string>{"Interrupt", "RegisterFormat.F", "RegisterFormat.SR", "Simulator"}), names);

    EXPECT_EQ((std::map<std::string, std::string>{{"ResetVectorAddress", "0xFFFF00"},
                                                  {"VectorType", std::to_string(kVectorType)},
                                                  {"ResetVectorSize", std::to_string(kResetVectorSize)}}),
              ini["Interrupt"]);
    EXPECT_EQ(kResetVectorAddress, Int(ini["Interrupt"]["ResetVectorAddress"]));
    EXPECT_EQ(ToolTips(kSRFields), ini["RegisterFormat.SR"]);
    auto f = ini["RegisterFormat.F"];
    EXPECT_EQ(std::to_string(std::size(kFFields)), f["ToolTipLFCount"]);  // one line
    f.erase("ToolTipLFCount");
    EXPECT_EQ(ToolTips(kFFields), f);

    auto& sim = ini["Simulator"];
    std::vector<std::string> keys;
    for (const auto& k : sim) keys.push_back(k.first);
    EXPECT_EQ((std::vector<std::string>{"AddressMask", "Banks", "ConsoleLineLength", "ConsoleMessage", "ConsolePort",
                                        "CyclesPerAccess", "CyclesPerByte", "Processor", "ResetSR", "ResetStack",
                                        "StopMessage", "VectorBase"}),
              keys);
    EXPECT_EQ(part, sim["Processor"]);
    EXPECT_EQ(kResetSR, Int(sim["ResetSR"]));
    EXPECT_EQ(static_cast<std::uint32_t>(kBankCount), Int(sim["Banks"]));
    EXPECT_EQ(kVectorBase, Int(sim["VectorBase"]));
    EXPECT_EQ(kAddressMask, Int(sim["AddressMask"]));
    EXPECT_EQ(kConsolePort, Int(sim["ConsolePort"]));
    EXPECT_EQ(static_cast<std::uint32_t>(kConsoleLineLength), Int(sim["ConsoleLineLength"]));
    EXPECT_EQ(kOutputConsole, Int(sim["ConsoleMessage"]));
    EXPECT_EQ(kOutputStop, Int(sim["StopMessage"]));
    EXPECT_EQ(static_cast<std::uint32_t>(kCyclesPerByte), Int(sim["CyclesPerByte"]));
    EXPECT_EQ(static_cast<std::uint32_t>(kCyclesPerAccess), Int(sim["CyclesPerAccess"]));

    // What the stepper does at reset on that part.
    InstanceInfo* in = connectSimulator(part, 0);
    ASSERT_NE(nullptr, in);
    const std::uint8_t vector[4] = {0x10, 0x20, 0x30, 0x40};
    in->memoryMap->writeNoRestriction(Int(ini["Interrupt"]["ResetVectorAddress"]), vector, 4);
    in->programCounter->reset();
    EXPECT_EQ(0x302010u, in->programCounter->read());
    EXPECT_EQ(Int(sim["ResetSR"]), in->registerMap->read(16, "SR"));
    EXPECT_EQ(Int(sim["ResetStack"]), in->registerMap->read(16, "XSP"));
    MemoryArea* io = in->memoryMap->findArea(Int(sim["ConsolePort"]));
    ASSERT_NE(nullptr, io);
    EXPECT_EQ(2u, io->getAttribute());
    disconnectSimulator();
  }
}

}  // namespace
