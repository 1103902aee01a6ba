/*
 * Covers the way in to a reader: making and deleting one, binding SymStore's exports, and posting
 * error reports to another thread. A reader made with a null module classifies its reports itself,
 * while one made with a module that has the needed exports binds them and posts. The binding is
 * shared state outside the reader, and DeleteOmf clears it, so the tests call DeleteOmf before
 * they free the stub module. For a posted report the order is fixed: the record is taken, the
 * answer is held back, and the event releases it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "objread/exports.h"
#include "objread/omfcore.h"
#include "symbols/errorevent.h"
#include "ui/queue.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/module.h"

extern "C" Omf* NewOmf(HMODULE module);
extern "C" int DeleteOmf(Omf* omf);

// Supplies the factory for this test program with the bare core, so no family's rules take part.
// The caller owns the new object.
Omf* objread::CreateFamilyReader(int posting) { return new OmfCore(posting); }

namespace entry_test {

// The path comes from a build setting, so the stub has to be built there before the test runs. The
// caller owns the handle and gives it back with FreeLibrary.
HMODULE LoadStub(const char* kind) {
  const std::string path = std::string(OBJREAD_STUB_DIR) + "/SymStoreStub" + kind + ".so";
  return LoadLibraryA(path.c_str());
}

TEST(ObjReadEntry, NullModuleReaderClassifiesWithoutPosting) {
  Omf* omf = NewOmf(nullptr);
  ASSERT_NE(nullptr, omf);
  EXPECT_EQ(0, omf->m_posting);
  // An answer of 1 lets the load go on and 0 stops it. Group 0x2000 goes on for number 46 but
  // stops for 166, whereas the 0x6000 and 0x6C00 reports here all stop.
  EXPECT_EQ(1, omf->ReportError(0x2000, 46, nullptr, "name", 9));
  EXPECT_EQ(0, omf->ReportError(0x2000, 166, nullptr, "Error", 13));
  EXPECT_EQ(0, omf->ReportError(0x6000, 0xA1, nullptr, "a.abs", 13));
  EXPECT_EQ(0, omf->ReportError(0x6000, 0, nullptr, nullptr, 13));
  EXPECT_EQ(1, omf->ReportError(0, 0, nullptr, nullptr, 0));
  EXPECT_EQ(1, omf->ReportError(0, 0x2E, nullptr, nullptr, 0));
  EXPECT_EQ(1, omf->ReportError(0x2000, 0, nullptr, nullptr, 0));
  EXPECT_EQ(0, omf->ReportError(0x6C00, 0, nullptr, nullptr, 9));

  // 55 and 1.5 are markers: with nothing bound, the calls answer 0 and must leave the outputs
  // untouched.
  std::int32_t v = 55;
  double d = 1.5;
  EXPECT_EQ(0, objread::CmGetRegisterNameToIndex("R0"));
  EXPECT_EQ(0, objread::CmLoadInteger(0x100, 4, &v));
  EXPECT_EQ(0, objread::CmLoadFloat(0x100, 8, &d));
  EXPECT_EQ(55, v);
  EXPECT_EQ(1.5, d);
  EXPECT_EQ(0, DeleteOmf(omf));
}

TEST(ObjReadEntry, EmptyReaderAnswersNothing) {
  Omf* omf = NewOmf(nullptr);
  ASSERT_NE(nullptr, omf);
  CStringArray names;
  // The stale entry shows that the array is emptied even when there is nothing to list; the DWORD
  // array below is checked the same way.
  names.Add("stale");
  EXPECT_EQ(0, omf->GetModuleNames(names));
  EXPECT_EQ(0, names.GetSize());
  CDWordArray words;
  words.Add(1);
  EXPECT_EQ(0, omf->GetSectionIndexes(words));
  EXPECT_EQ(0, words.GetSize());
  EXPECT_EQ(nullptr, omf->FindModuleByAddress(0x100));
  EXPECT_EQ(nullptr, omf->FindSymbolInScope("x", 0));
  EXPECT_EQ(nullptr, omf->FindSourceByPath("a.c"));
  EXPECT_EQ(0, omf->IsLoaded());
  EXPECT_EQ(0, omf->Reserved1());
  EXPECT_EQ(0, omf->Reserved2(1, 2));
  SYSTEMTIME st{};
  EXPECT_EQ(0, omf->GetCreationTime(&st));
  omf->m_offset = 0x1A2B;
  EXPECT_STREQ("ofs:0x00001A2B", omf->FormatFileOffset());

  LoadParameters params;
  params.path = "C:\\prog.abs";
  params.mode = 1;
  omf->SetLoadParameters(params);
  EXPECT_STREQ("C:\\prog.abs", omf->m_path);
  // Nothing here sets bigEndian, yet the reader holds 1 for it, so a caller with little-endian
  // modules has to clear it.
  EXPECT_EQ(1, omf->m_params.bigEndian);
  // Even a reload that answers 0 gives a new stamp other than zero, so a changed stamp does not
  // prove that a load succeeded.
  EXPECT_EQ(0, omf->Reload());
  const std::int32_t first = omf->GetLoadStamp();
  EXPECT_NE(0, first);
  EXPECT_EQ(0, omf->Reload());
  EXPECT_NE(0, omf->GetLoadStamp());
  EXPECT_NE(first, omf->GetLoadStamp());  // two loads in one second differ
  DeleteOmf(omf);
}

TEST(ObjReadEntry, BindingNeedsAllSevenExports) {
  HMODULE partial = LoadStub("Partial");
  ASSERT_NE(nullptr, partial);
  // A module that lacks some of the exports is refused as a whole: there is no reader, and no
  // binding is left half made.
  EXPECT_EQ(nullptr, NewOmf(partial));
  EXPECT_FALSE(objread::SymStoreExportsBound());

  HMODULE full = LoadStub("Full");
  ASSERT_NE(nullptr, full);
  Omf* omf = NewOmf(full);
  ASSERT_NE(nullptr, omf);
  EXPECT_EQ(1, omf->m_posting);
  EXPECT_TRUE(objread::SymStoreExportsBound());
  std::int32_t v = 0;
  double d = 0;
  CString text;
  // The stub answers with values that are easy to tell apart, such as 7 for R3 and 0x41 for a load
  // at 0x40, so a call bound to the wrong export would show.
  EXPECT_EQ(7, objread::CmGetRegisterNameToIndex("R3"));
  EXPECT_EQ(1, objread::CmLoadInteger(0x40, 2, &v));
  EXPECT_EQ(0x41, v);
  EXPECT_EQ(1, objread::CmLoadFloat(0x40, 8, &d));
  EXPECT_EQ(2.5, d);
  EXPECT_EQ(1, objread::SIformatInteger(12, nullptr, nullptr, 0, &text));
  EXPECT_STREQ("12", text);
  EXPECT_EQ(1, objread::SIformatFloat(2.5, nullptr, nullptr, 0, &text));
  EXPECT_STREQ("2.5", text);
  EXPECT_EQ(0, DeleteOmf(omf));
  EXPECT_FALSE(objread::SymStoreExportsBound());

  omf = NewOmf(full);
  ASSERT_NE(nullptr, omf);
  EXPECT_EQ(0, DeleteOmf(nullptr));  // still clears the bindings
  EXPECT_FALSE(objread::SymStoreExportsBound());
  // The null call released no reader, so this one is deleted by hand.
  delete omf;
  FreeLibrary(full);
  FreeLibrary(partial);
}

TEST(ObjReadEntry, TheVornModuleExportsItsEntryPoints) {
  HMODULE vorn = LoadLibraryA(OBJREAD_VORN_MODULE);
  ASSERT_NE(nullptr, vorn);
  auto newOmf = reinterpret_cast<NewOmfFunction>(GetProcAddress(vorn, "NewOmf"));
  auto deleteOmf = reinterpret_cast<DeleteOmfFunction>(GetProcAddress(vorn, "DeleteOmf"));
  ASSERT_NE(nullptr, newOmf);
  ASSERT_NE(nullptr, deleteOmf);
  Omf* omf = newOmf(nullptr);
  ASSERT_NE(nullptr, omf);
  EXPECT_EQ(0, omf->IsLoaded());
  EXPECT_EQ(0, deleteOmf(omf));
  HMODULE partial = LoadStub("Partial");
  // The refusal leaves the module usable: the next call, with the full stub, makes a posting
  // reader.
  EXPECT_EQ(nullptr, newOmf(partial));
  HMODULE full = LoadStub("Full");
  omf = newOmf(full);
  ASSERT_NE(nullptr, omf);
  EXPECT_EQ(1, omf->m_posting);
  EXPECT_EQ(0, deleteOmf(omf));
  FreeLibrary(full);
  FreeLibrary(partial);
  // The reader's code lives in this module, so it goes last, after deleteOmf has run.
  FreeLibrary(vorn);
}

// A thread standing in for SymStore's error-report thread: it takes each
// report, records it and leaves the reader waiting until the test lets go.
class ErrorThread {
 public:
  ErrorThread() {
    thread_ = std::thread([this] {
      MSG msg;
      // Peeking makes the thread's message queue exist before the id is published. A message
      // posted to a thread without a queue is lost.
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
      id_ = GetCurrentThreadId();
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message != kOmfErrorMessage) continue;
        // The message hands the record over to this thread, which copies what it needs and then
        // deletes it. The count goes up last, so whoever waits for it sees the copied text
        // complete.
        auto* record = reinterpret_cast<OmfErrorRecord*>(msg.lParam);
        firstWarning_.store(static_cast<int>(msg.wParam));
        group_.store(record->group);
        text1_ = record->text1;
        delete record;
        received_.fetch_add(1);
      }
    });
    while (id_.load() == 0) std::this_thread::yield();
  }
  // WM_QUIT makes GetMessageA return 0 and ends the loop. The join is needed because destroying a
  // running std::thread ends the program.
  ~ErrorThread() {
    PostThreadMessageA(id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  DWORD id() const { return id_; }
  // The count runs from construction and is not reset, so the second report is awaited with 2 and
  // the third with 3.
  void WaitFor(int n) const {
    while (received_.load() < n) std::this_thread::yield();
  }
  std::atomic<int> firstWarning_{-1};
  std::atomic<int> group_{0};
  CString text1_;

 private:
  std::thread thread_;
  std::atomic<DWORD> id_{0};
  std::atomic<int> received_{0};
};

struct PostedResult {
  // Stays -1 until ReportError has returned, which tells a held answer from an answer of 0.
  std::atomic<int> value{-1};
};

TEST(ObjReadEntry, PostedReportsWaitForTheErrorThread) {
  // Manual-reset and not signalled at first. It exists under its name before the reader is made,
  // and the test itself does not reset it between reports.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, SymStoreErrorEventName());
  ASSERT_NE(nullptr, event);
  HMODULE full = LoadStub("Full");
  Omf* omf = NewOmf(full);
  ASSERT_NE(nullptr, omf);
  ASSERT_NE(nullptr, omf->m_errorEvent);
  ErrorThread errors;
  LoadParameters params;
  params.path = "C:\\p.abs";
  params.errorThread = errors.id();
  omf->SetLoadParameters(params);

  // The result is captured by reference, so each block joins its thread before the result goes out
  // of scope.
  auto report = [&](int group, int number, PostedResult& out) {
    return std::thread([=, &out] { out.value = omf->ReportError(group, number, nullptr, "x", 9); });
  };
  {  // first warning: wParam 1; answer only after the event, then 1
    PostedResult r;
    std::thread t = report(0x2000, 46, r);
    errors.WaitFor(1);
    EXPECT_EQ(1, errors.firstWarning_.load());
    EXPECT_STREQ("C:\\p.abs", errors.text1_);
    EXPECT_EQ(-1, r.value.load());
    SetEvent(event);
    t.join();
    EXPECT_EQ(1, r.value.load());
  }
  {  // next warning: wParam 0; the abort flag set before the event gives 0
    PostedResult r;
    std::thread t = report(0x2000, 32, r);
    errors.WaitFor(2);
    EXPECT_EQ(0, errors.firstWarning_.load());
    // The flag is read once the event lets the reader go, so it has to be set first; it turns the
    // 1 of a warning into 0.
    omf->m_abort = 1;
    SetEvent(event);
    t.join();
    EXPECT_EQ(0, r.value.load());
    omf->m_abort = 0;
  }
  {  // an error-class report answers 0 after the event
    PostedResult r;
    std::thread t = report(0x6000, 0xA4, r);
    errors.WaitFor(3);
    EXPECT_EQ(0x6000, errors.group_.load());
    SetEvent(event);
    t.join();
    EXPECT_EQ(0, r.value.load());
  }
  // With no thread to post to, the same warning that a reader without posting lets pass now
  // answers 0.
  params.errorThread = 0;
  omf->SetLoadParameters(params);
  EXPECT_EQ(0, omf->ReportError(0x2000, 46, nullptr, "x", 9));
  DeleteOmf(omf);
  CloseHandle(event);
  FreeLibrary(full);
}

// The process id in the name keeps two running processes from waking each other's readers.
TEST(ObjReadEntry, TheEventNameCarriesTheProcess) {
  CString expected;
  expected.Format("SymStore_ERROR_SYNCEVENT_%lu", GetCurrentProcessId());
  EXPECT_STREQ(expected, SymStoreErrorEventName());
}

}  // namespace entry_test
