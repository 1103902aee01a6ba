// The reader library chosen by a module's processor tag, its version test,
// loading and replacing, and the reader object made from it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <thread>

#include "dbglock/debuggerlock.h"
#include "symbols/memimage.h"
#include "symstore/evalview.h"
#include "symstore/messages.h"
#include "symstore/module.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/version.h"
#include "world.h"

extern "C" int __CmLoadInteger(DWORD address, int size, std::int32_t* value);

namespace symstoretest {
namespace {

std::string Header(const std::string& lengthAndTag) { return std::string("\xE0", 1) + lengthAndTag + "rest"; }

std::string Tag(const std::string& tag) { return Header(std::string(1, static_cast<char>(tag.size())) + tag); }

class ReaderBinding : public World {
 protected:
  std::string WriteAbs(const std::string& name, const std::string& bytes) {
    sandbox().writeFile(name, bytes);
    return "C:\\" + name;
  }
  std::string LibraryFor(const std::string& bytes) {
    CString library;
    const std::string path = WriteAbs("m.abs", bytes);
    return symstore::ReaderLibraryForFile(path.c_str(), library) ? std::string(library) : std::string("-");
  }
  void WriteVersioned(const std::string& rel, DWORD ms, DWORD ls) {
    zw::VersionRecord r;
    r.hasFixed = true;
    r.productVersionMS = ms;
    r.productVersionLS = ls;
    r.fileVersionMS = 0x10001;
    r.fileVersionLS = 1;
    sandbox().writeFile(rel, "binary\n" + zw::FormatVersionRecord(r));
  }
};

TEST_F(ReaderBinding, ProcessorTagsChooseTheirReader) {
  const struct {
    std::string tag;
    std::string library;
  } rows[] = {
      {"DVorn", "ObjReadVorn.dll"},
      {"DKavelC", "ObjReadKavelC.dll"},
      {"DQuorI", "ObjReadQuor.dll"},
      {"DQuorIP", "ObjReadQuor.dll"},
      {"QuorA", "ObjReadQuor.dll"},
      {"Quor1", "ObjReadQuor.dll"},
      {"Quor2", "ObjReadQuor.dll"},
      {"DKavel", "ObjReadKavelC.dll"},
      {"DKavelEX", "ObjReadKavelC.dll"},
      {"dvorn", "-"},
      {"DSkarn", "-"},
      {"DVORN", "-"},
      {"DVor", "-"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.library, LibraryFor(Tag(row.tag))) << row.tag;
}

TEST_F(ReaderBinding, TagLengthForms) {
  const struct {
    std::string bytes;
    std::string library;
  } rows[] = {
      {Header(std::string("\xDF\x00\x05", 3) + "DVorn"), "ObjReadVorn.dll"},  // high byte first
      {Header(std::string("\xDF\x05\x00", 3) + "DVorn"), "-"},
      {Header(std::string("\xDE\x05", 2) + "DVorn"), "ObjReadVorn.dll"},
      {Header(std::string("\x82\x00\x05", 3) + "DVorn"), "ObjReadVorn.dll"},
      {Header(std::string("\xD5\x00\x05", 3) + "DVorn"), "-"},  // no such length form
      {Header(std::string("\x00", 1)), "-"},
      {std::string("\xE1\x05", 2) + "DVorn", "-"},
      {"", "-"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.library, LibraryFor(row.bytes));
}

TEST_F(ReaderBinding, ExtensionsDecideTheKind) {
  CString library = "x";
  sandbox().writeFile("a.h20", "");
  EXPECT_EQ(1, symstore::ReaderLibraryForFile("C:\\a.h20", library));
  EXPECT_TRUE(library.IsEmpty());
  EXPECT_EQ(1, symstore::ReaderLibraryForFile("C:\\a.S32", library));
  EXPECT_EQ(0, symstore::ReaderLibraryForFile("C:\\a.txt", library));
  EXPECT_EQ(0, symstore::ReaderLibraryForFile("C:\\missing.abs", library));
}

TEST_F(ReaderBinding, UnknownTagReportsAndTouchesNoLibrary) {
  const std::string path = WriteAbs("lower.abs", Tag("dvorn"));
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(0, symstore::LoadReaderLibrary(path.c_str()));
  EXPECT_TRUE(symstore::LoadedReaderLibrary().IsEmpty());
  ASSERT_EQ(1u, logpane->lines.size());
  EXPECT_EQ(0x410166A5u, logpane->lines[0].code);
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
}

TEST_F(ReaderBinding, VersionTest) {
  const struct {
    DWORD ms, ls;
    int pass;
  } rows[] = {
      {0x00010001, 0x00000000, 0},  // 1.1.0.0
      {0x00010000, 0x00000005, 0},  // 1.0.0.5: the low word alone does not pass
      {0x00010001, 0x00000001, 1},  // 1.1.0.1
      {0x00010002, 0x00000000, 1},  // 1.2.0.0
      {0x00020000, 0x00000000, 1},
  };
  for (const auto& row : rows) {
    WriteVersioned("Lib/ObjReadVorn.dll", row.ms, row.ls);
    EXPECT_EQ(row.pass, symstore::CheckReaderVersion("C:\\Lib\\ObjReadVorn.dll", 0x10001, 1))
        << std::hex << row.ms << "." << row.ls;
  }
  sandbox().writeFile("Lib/plain.dll", "no record");
  EXPECT_EQ(0, symstore::CheckReaderVersion("C:\\Lib\\plain.dll", 0x10001, 1));
  EXPECT_EQ(0, symstore::CheckReaderVersion("C:\\Lib\\none.dll", 0x10001, 1));
}

TEST_F(ReaderBinding, OldOrMissingLibraryGivesTheVersionBox) {
  const std::string path = WriteAbs("v.abs", Tag("DVorn"));
  symstore::SetReaderFolder("C:\\Lib");
  for (int old : {1, 0}) {
    if (old) WriteVersioned("Lib/ObjReadVorn.dll", 0x00010000, 5);
    zt::AnswerMessageBoxes({IDOK});
    EXPECT_EQ(0, symstore::LoadReaderLibrary(path.c_str()));
    ASSERT_EQ(1u, zui::MessageBoxLog().size());
    EXPECT_EQ("Non-supported version. file is \"ObjReadVorn.dll\".", zui::MessageBoxLog()[0].text);
    EXPECT_TRUE(logpane->lines.empty()) << "no library message";
    sandbox().writeFile("Lib/ObjReadVorn.dll", "");
    std::remove(sandbox().native("Lib/ObjReadVorn.dll").c_str());
  }
}

TEST_F(ReaderBinding, LoadsKeepsAndReplacesLibraries) {
  const std::string vorn = WriteAbs("v.abs", Tag("DVorn"));
  const std::string vorn2 = WriteAbs("v2.abs", Tag("DVorn"));
  const std::string quor = WriteAbs("q.abs", Tag("QuorA"));
  ASSERT_EQ(1, symstore::LoadReaderLibrary(vorn.c_str()));
  EXPECT_EQ(CString("ObjReadVorn.dll"), symstore::LoadedReaderLibrary());
  ASSERT_EQ(1, symstore::CreateReader());
  Omf* first = symstore::CurrentReader();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(0, symstore::IsReaderLoaded());

  ASSERT_EQ(1, symstore::LoadReaderLibrary(vorn2.c_str()));
  EXPECT_EQ(first, symstore::CurrentReader()) << "the same library keeps the reader object";
  ASSERT_EQ(1, symstore::CreateReader());
  EXPECT_NE(nullptr, symstore::CurrentReader());

  ASSERT_EQ(1, symstore::LoadReaderLibrary(quor.c_str()));
  EXPECT_EQ(CString("ObjReadQuor.dll"), symstore::LoadedReaderLibrary());
  EXPECT_EQ(nullptr, symstore::CurrentReader()) << "another library releases the reader object first";
  ASSERT_EQ(1, symstore::CreateReader());
  symstore::ReleaseReader();
  EXPECT_EQ(nullptr, symstore::CurrentReader());
  symstore::FreeReaderLibrary();
  EXPECT_EQ(0, symstore::CreateReader()) << "no entry points after the library is gone";
}

TEST_F(ReaderBinding, FloatDisplaySetting) {
  EXPECT_EQ(1, symstore::GetFloatDisplaySetting());
  symstore::SetFloatDisplaySetting(3);
  EXPECT_EQ(3, symstore::GetFloatDisplaySetting());
  symstore::SetFloatDisplaySetting(4);
  EXPECT_EQ(-1, symstore::GetFloatDisplaySetting());
}

TEST_F(ReaderBinding, LoadIntegerWithoutTargetLeavesTheResult) {
  debugger->connected = false;
  std::int32_t value = 1234;
  EXPECT_EQ(0, __CmLoadInteger(0x1000, 4, &value));
  EXPECT_EQ(1234, value);
  debugger->connected = true;
  debugger->Poke(0x1000, {0x78, 0x56, 0x34, 0x12});
  EXPECT_EQ(1, __CmLoadInteger(0x1000, 4, &value));
  EXPECT_EQ(0x12345678, value);
}

TEST_F(ReaderBinding, PathHelpers) {
  EXPECT_EQ(1, symstore::IsAbsolutePath("C:\\x"));
  EXPECT_EQ(1, symstore::IsAbsolutePath("\\\\server\\x"));
  EXPECT_EQ(0, symstore::IsAbsolutePath("\\x"));
  EXPECT_EQ(0, symstore::IsAbsolutePath("x.abs"));
  CString ext;
  EXPECT_EQ(1, symstore::GetFileExtension("a\\b.c\\d.Abs", ext));
  EXPECT_EQ(CString(".Abs"), ext);
  EXPECT_EQ(0, symstore::GetFileExtension("a.b\\d", ext));

  sandbox().writeFile("Proj/p.abs", "x");
  sandbox().writeFile("Work/w.abs", "x");
  host->SetProjectPath("C:\\Proj");
  host->SetWorkfolderPath("C:\\Work");
  CString full;
  EXPECT_EQ(1, symstore::ResolveFilePath("p.abs", full));
  EXPECT_EQ(CString("C:\\Proj\\p.abs"), full);
  EXPECT_EQ(1, symstore::ResolveFilePath("w.abs", full));
  EXPECT_EQ(CString("C:\\Work\\w.abs"), full);
  EXPECT_EQ(0, symstore::ResolveFilePath("none.abs", full));
  EXPECT_EQ(1, symstore::ResolveFilePath("C:\\Proj\\p.abs", full));
}

}  // namespace
}  // namespace symstoretest

namespace symstoretest {
namespace {

// A thread that holds the reader asks for the debugger's state while a
// step worker, holding the debugger, reaches the reader: both go on.
TEST_F(ReaderBinding, TheReaderAndTheDebuggerLocksAreTakenInOneOrder) {
  symstore::LockReader();
  std::promise<void> workerHolds;
  std::atomic<bool> workerDone{false};
  std::thread worker([&] {
    zdbg::DebuggerLockHeld debugger;
    workerHolds.set_value();
    symstore::LockReader();
    symstore::UnlockReader();
    workerDone = true;
  });
  // The worker waits for the debugger lock the reader brought along, or
  // it holds the debugger and waits for the reader.
  const bool started = workerHolds.get_future().wait_for(std::chrono::milliseconds(200)) == std::future_status::ready;
  {
    zdbg::DebuggerLockHeld asked;  // the state of the target, asked under the reader
    EXPECT_EQ(zdbg::DebuggerLockLevels(), 2);
  }
  symstore::UnlockReader();
  worker.join();
  EXPECT_FALSE(started) << "the worker took the debugger while the reader was held";
  EXPECT_TRUE(workerDone);
}

// A thread that holds the reader lets the debugger go around a message it
// sends to this thread (a memory write's notice to the UI thread); this
// thread, wanting the reader meanwhile, answers it and then gets the reader.
TEST_F(ReaderBinding, AReaderHolderWaitingForTheThreadThatWantsTheReaderIsAnswered) {
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  std::promise<void> holds;
  std::atomic<bool> answered{false};
  std::thread holder([&] {
    symstore::LockReader();
    holds.set_value();
    {
      zdbg::DebuggerLockReleased released;
      SendMessageA(window, WM_NULL, 0, 0);
      answered = true;
    }
    symstore::UnlockReader();
  });
  holds.get_future().wait();
  symstore::LockReader();
  EXPECT_TRUE(answered) << "the reader came before its holder was answered";
  EXPECT_EQ(zdbg::DebuggerLockLevels(), 1);
  symstore::UnlockReader();
  holder.join();
  DestroyWindow(window);
}

TEST_F(ReaderBinding, ModuleLifecycle) {
  ASSERT_NE(nullptr, symstore::SharedOmf());
  EXPECT_NE(0u, symstore::GetErrorThreadId());
  EXPECT_EQ(30, symstore::BuiltinTypeCount());
  // The reader lock is recursive.
  symstore::LockReader();
  symstore::LockReader();
  symstore::UnlockReader();
  symstore::UnlockReader();
  GetImage(0)->AddData(0x10, 1, reinterpret_cast<const BYTE*>("x"));

  symstore::TermModule();
  EXPECT_EQ(nullptr, symstore::SharedOmf());
  EXPECT_EQ(nullptr, symstore::HostApplication());
  EXPECT_EQ(0u, symstore::GetErrorThreadId());
  EXPECT_EQ(0, symstore::BuiltinTypeCount());
  symstore::LockReader();  // no lock: nothing happens
  symstore::UnlockReader();
  EXPECT_EQ(0, symstore::ReportMessage(0x6100, 0x99, "a", "b", 9)) << "no thread, no reports";

  ASSERT_EQ(1, symstore::InitModule());
  EXPECT_EQ(0, GetImage(0)->TotalSize()) << "the image table starts empty";
  symstore::SetHostApplication(host.Get());
}

}  // namespace
}  // namespace symstoretest
