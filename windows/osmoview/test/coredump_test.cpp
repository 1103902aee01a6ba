// The CoreDump object over a scripted reader: one line a task in
// "OsmoDATA.txt" of the current folder, written whole and replaced; nothing
// for a task without a name; a read-only file replaced too; a write that
// fails answered.
#include <gtest/gtest.h>

#include "coredump.h"
#include "kernelcodes.h"
#include "osnames.h"
#include "shell.h"
#include "support.h"
#include "oleaut/invoke.h"
#include "win/filesys.h"

namespace ovtest {
namespace {

class CoreDumpTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    CInfoTask running;
    running.id = 1, running.state = 1, running.currentPriority = 1, running.startAddress = 0x8100;
    running.stackTop = 0x2100, running.stackPointer = 0x20F0, running.wakeupCount = 2;
    CInfoTask waiting = running;
    waiting.id = 2, waiting.state = 0x404, waiting.startAddress = 0x8200, waiting.waitObject = 3;
    waiting.stackTop = 0x2200, waiting.stackPointer = 0x21C0, waiting.suspendCount = 1;
    kernel_.tasks = {{1, running}, {2, waiting}};
    program_->namesAt[0x8100] = {"idle"};
    program_->namesAt[0x8200] = {"worker"};
    osmo::Shell().env.kernelKind = osmo::kKernelVorn;
    osmo::Shell().kernel = &kernel_;
    types_.reset(MakeObjectTypeTable(osmo::kKernelVorn));
    osmo::ObjectTypes() = types_.get();
    osmo::NameManager().Refresh();
    ASSERT_TRUE(SetCurrentDirectoryA(sandbox().native("").c_str()));
    dump_ = zc::MakeObject<osmo::CCoreDump>();
  }
  void TearDown() override {
    osmo::Shell().kernel = nullptr;
    KernelTest::TearDown();
  }
  std::string Dumped() { return sandbox().exists("OsmoDATA.txt") ? sandbox().readFile("OsmoDATA.txt") : "<none>"; }
  TaskKernel kernel_;
  std::unique_ptr<COSObjTyp> types_;
  zc::ComPtr<zc::ComObject<osmo::CCoreDump>> dump_;
};

TEST_F(CoreDumpTest, OneLineATaskAndASecondCallReplacesTheFile) {
  ASSERT_EQ(S_OK, dump_->CoreDump());
  EXPECT_EQ(
      "idle 1 1 TTS_RUN 0x2100 0x10 0x8100 0 2  \r\n"
      "worker 2 1 TTS_WAI 0x2200 0x40 0x8200 1 2 TTW_SEM 3\r\n",
      Dumped());
  kernel_.tasks.erase(2);
  ASSERT_EQ(S_OK, dump_->CoreDump());
  EXPECT_EQ("idle 1 1 TTS_RUN 0x2100 0x10 0x8100 0 2  \r\n", Dumped());
  // Through the dispatch interface by name, as a script calls it.
  EXPECT_EQ(S_OK, zo::Invoke(static_cast<IDispatch*>(static_cast<osmo::ICoreDump*>(dump_.Get())), "CoreDump",
                             DISPATCH_METHOD, {}));
}

TEST_F(CoreDumpTest, ATaskWithoutANameWritesNothing) {
  osmo::NameManager().tables.clear();
  EXPECT_EQ(S_FALSE, dump_->CoreDump());
  EXPECT_EQ("<none>", Dumped());
}

TEST_F(CoreDumpTest, AReadOnlyFileIsReplacedAndAFailedWriteIsAnswered) {
  sandbox().writeFile("OsmoDATA.txt", "kept\r\n");
  ASSERT_TRUE(SetFileAttributesA(sandbox().native("OsmoDATA.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(S_OK, dump_->CoreDump());
  EXPECT_EQ(0, Dumped().rfind("idle 1 1 TTS_RUN", 0)) << Dumped();
  SetFileAttributesA(sandbox().native("OsmoDATA.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  // A folder of that name cannot be replaced by the file.
  ASSERT_TRUE(DeleteFileA(sandbox().native("OsmoDATA.txt").c_str()));
  ASSERT_TRUE(CreateDirectoryA(sandbox().native("OsmoDATA.txt").c_str(), nullptr));
  EXPECT_EQ(E_FAIL, dump_->CoreDump());
  RemoveDirectoryA(sandbox().native("OsmoDATA.txt").c_str());
}

}  // namespace
}  // namespace ovtest
