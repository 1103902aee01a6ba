// The viewer's tests: a sandbox whose readers are the run tree's, logs
// written into it, and stand-ins for the progress window and for the
// symbol access over a program held in memory.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fakeprogram.h"
#include "logbuilder.h"
#include "recordlens/dbserver.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "testkit/shell.h"

namespace rltest {

// A linked program with debug information: main (0x1000) calling f
// (0x1016) of the other module, the globals scale (0x8000) and result
// (0x8002).
inline std::string GoldenProgram() { return std::string(RECORDLENS_QRBIND_GOLDEN) + "/dvorn_calls/prog.abs"; }

class RlTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    recordlens::OmfWrapper::SetProgramFolder(std::string(ZELT_RUN_TREE) + "/bin");
    zui::ClearMessageBoxes();
  }
  // Writes a log below C: and answers its Windows path.
  std::string WriteLog(const std::string& name, const Bytes& bytes) {
    sandbox().writeFile(name, std::string(bytes.begin(), bytes.end()));
    return "C:\\" + name;
  }
  // The golden program copied to C:\prog\prog.abs.
  std::string CopyProgram() {
    sandbox().writeFile("prog/prog.abs", "");
    std::filesystem::copy_file(GoldenProgram(), sandbox().native("prog\\prog.abs"),
                               std::filesystem::copy_options::overwrite_existing);
    return "C:\\prog\\prog.abs";
  }
  static std::vector<std::string> Messages(const recordlens::CDBServer& db) {
    std::vector<std::string> all;
    for (int i = 0; i < db.getMessageCount(); ++i) all.push_back(db.getMessageText(i));
    return all;
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> all;
    for (const zui::MessageBoxRecord& r : zui::MessageBoxLog()) all.push_back(r.text);
    return all;
  }
};

// The progress window of the execution index: records what the worker
// reports and on which thread, and cancels at a record when asked.
class RecordingProgress : public recordlens::ModalProgress, public recordlens::Progress {
 public:
  int cancelAfterTests = -1;  // IsCancelled answers true from this call on
  std::vector<int> positions;
  int offsets = 0;
  std::string caption;
  std::thread::id workerThread;
  bool Run(const char* text, const std::function<void(Progress&)>& worker) override {
    caption = text;
    std::thread t([&] {
      workerThread = std::this_thread::get_id();
      worker(*this);
    });
    t.join();
    return !cancelled_;
  }
  bool IsCancelled() override {
    if (cancelAfterTests >= 0 && tests_++ >= cancelAfterTests) cancelled_ = true;
    return cancelled_;
  }
  void StepIt() override {}
  void SetPos(int p) override { positions.push_back(p); }
  void OffsetPos(int d) override { offsets += d; }

 private:
  int tests_ = 0;
  bool cancelled_ = false;
};

// A symbol access whose loads take a program held in memory.
class FakeAccess : public recordlens::OmfWrapper {
 public:
  explicit FakeAccess(std::function<void(evaltest::FakeProgram&)> build) : build_(std::move(build)) {}
  int LoadObjectFile(const char*) override {
    auto* program = new evaltest::FakeProgram;
    build_(*program);
    AdoptReader(program);
    BuildSourceTable();
    return 0;
  }

 private:
  std::function<void(evaltest::FakeProgram&)> build_;
};

inline rllink::ExecutionRecord X(std::uint32_t time, std::uint32_t address) { return {time, address}; }
inline rllink::DataRecord D(std::uint32_t time, std::uint16_t id, std::uint32_t address, int size, std::uint32_t before,
                            std::uint32_t after) {
  return {time, 0x1000, id, 0, static_cast<std::uint8_t>(size), address, before, after};
}
inline rllink::MessageRecord M(std::uint32_t pc, std::uint32_t time, std::uint8_t kind, std::uint32_t a = 0,
                               std::uint32_t b = 0) {
  return {pc, time, a, b, kind};
}

}  // namespace rltest
