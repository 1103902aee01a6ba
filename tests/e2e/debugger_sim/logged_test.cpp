// The logger's road: a run with counter logged writes the simulator's log,
// kept with the program and its source as a golden set whose records a
// fresh run must repeat; a second run starts the run tree's viewer on it.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "rllink/rllink.h"
#include "road.h"
#include "win/objnamespace.h"

namespace simroad {
namespace {

const fs::path kGoldenSet = fs::path(ZELT_SOURCE_DIR) / "tests/e2e/debugger_sim/testdata/logged_run";

std::vector<std::uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The records of each part, as their bytes (the header names the program
// where that run found it, so it is left out).
std::vector<std::vector<std::uint8_t>> Records(const std::vector<std::uint8_t>& log) {
  std::vector<std::vector<std::uint8_t>> all;
  if (log.size() < rllink::kLogHeaderSize) return all;
  const struct {
    std::size_t at, size;
    bool fromStart;
  } parts[] = {{rllink::kHeaderExecutionPart, rllink::kExecutionRecordSize, true},
               {rllink::kHeaderDataPart, rllink::kDataRecordSize, false},
               {rllink::kHeaderMessagePart, rllink::kMessageRecordSize, false}};
  for (const auto& p : parts) {
    const std::uint32_t part = rllink::ReadLe32(log.data() + p.at);
    if (!part) continue;
    rllink::WalkRing(log.data(), log.size(), part, p.size, p.fromStart,
                     [&](const std::uint8_t* r) { all.emplace_back(r, r + p.size); });
  }
  return all;
}

fs::path FreshLog(Road& road) {
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(road.box().root()) / "w", ec))
    if (e.path().extension() == ".lvf") return e.path();
  return {};
}

struct LoggedScript {
  static constexpr const char* kName = "logged";
  static std::vector<std::string> Extra() { return {"ZELT_E2E_LOGLINE=13", "ZELT_E2E_MAIN=0x" + main}; }
  static void Prepare(Road& road) { main = Road::Hex(road.Symbol("_main")); }
  inline static std::string main;
};

class LoggedRun : public RoadSuite<LoggedScript> {};

TEST_F(LoggedRun, TheRunBreaksInTheLoopAndItsLogRepeatsTheGoldenSet) {
  ASSERT_EQ(t_["end"], "1") << context_;
  EXPECT_EQ(t_["logged.main"].substr(0, 5), "0x0 1") << context_;
  EXPECT_EQ(t_["logged.add"], "0x0") << context_;
  EXPECT_EQ(t_["break1.stopped"], "1") << context_;
  EXPECT_EQ(t_["break1.line"], "13") << context_;
  const fs::path log = FreshLog(*road_);
  ASSERT_FALSE(log.empty()) << context_;
  const std::vector<std::uint8_t> fresh = Bytes(log);
  const char* update = std::getenv("ZELT_UPDATE_GOLDEN");
  if (update && *update && std::string(update) != "0") {
    fs::create_directories(kGoldenSet);
    fs::copy_file(log, kGoldenSet / "quorsim.lvf", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(road_->box().root()) / "w/p/main.abs", kGoldenSet / "prog.abs",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(road_->box().root()) / "w/p/main.c", kGoldenSet / "main.c",
                  fs::copy_options::overwrite_existing);
    return;
  }
  const std::vector<std::vector<std::uint8_t>> got = Records(fresh), want = Records(Bytes(kGoldenSet / "quorsim.lvf"));
  ASSERT_FALSE(want.empty()) << "ZELT_UPDATE_GOLDEN=1 writes the golden set";
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "the records of " << log << " differ from the golden set's";
}

struct ViewerScript {
  static constexpr const char* kName = "logged";
  // The viewer's mutex lives in the test's own namespace of named objects.
  static std::vector<std::string> Extra() {
    std::vector<std::string> extra = {"ZELT_E2E_LOGLINE=13", "ZELT_E2E_MAIN=0x" + main, "ZELT_DISPLAY=0",
                                      "ZELT_E2E_TOOL=" + (viewerRoot / "bin" / "RecordLens").string(),
                                      "ZELT_E2E_VIEWER_OUTPUT=" + viewerOutput.string()};
    if (!zw::ObjectNamespace().empty()) extra.push_back("ZELT_OBJECT_NAMESPACE=" + zw::ObjectNamespace());
    return extra;
  }
  // The viewer's settings, in the user's settings folder (HOME is the
  // sandbox), name the program's folder as a search folder.
  static void Prepare(Road& road) {
    viewerRoot = road.Root();
    // The host's output, which the viewer writes to as well.
    viewerOutput = fs::path(road.box().root()) / (std::string(kName) + ".zelt.log");
    road.box().writeFile(".config/zelt/RECORDLENS.INI", "[Settings]\r\nAbsFilePath=C:\\w\\p\r\n");
    main = Road::Hex(road.Symbol("_main"));
  }
  inline static fs::path viewerRoot, viewerOutput;
  inline static std::string main;
};

class LoggedRunWithViewer : public RoadSuite<ViewerScript> {};

TEST_F(LoggedRunWithViewer, TheViewerLoadsTheProgramOnline) {
  ASSERT_EQ(t_["end"], "1") << context_;
  EXPECT_EQ(t_["logged.viewer"], "0x0") << context_;
  EXPECT_EQ(t_["logged.viewer.loaded"], "1") << context_;
  const std::string& host = session_->host;
  EXPECT_NE(host.find("MESSAGE, Load Object file ("), std::string::npos) << host;
  EXPECT_EQ(host.find("FATAL"), std::string::npos) << host;
}

}  // namespace
}  // namespace simroad
