// Shell services: global memory, the clipboard (plain and OLE), dropped
// files, drag and drop, ShellExecute over associations, HTML Help, common
// dialogs, the wait cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "com/objbase.h"
#include "child_dialog.h"
#include "com/server.h"
#include "shell/clipboard.h"
#include "shell/commdlg.h"
#include "shell/htmlhelp.h"
#include "shell/oledd.h"
#include "shell/shellapi.h"
#include "shell/waitcursor.h"
#include "shell/winhelp.h"
#include "testkit/sandbox.h"
#include "testkit/shell.h"
#include "ui/dialog.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/pathmap.h"
#include "win/registry.h"

namespace {

// Reads up to the first zero byte, so the block must hold a terminated string. A handle that
// cannot be locked gives "", which a failed comparison then shows.
std::string Text(HGLOBAL h) {
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string s = p ? p : "";
  GlobalUnlock(h);
  return s;
}

// With a parent the window is a WS_CHILD and is destroyed along with that parent; without one it
// is a top-level window the caller must destroy.
HWND MakeWindow(HWND parent = HWND()) {
  return CreateWindowExA(0, "Static", "", parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 10, 10, parent, HMENU(), HINSTANCE(),
                         nullptr);
}

// Failures reported through the test-failure callback.
struct FailureCapture {
  std::vector<std::string> texts;
  FailureCapture() {
    // The callback holds this object's address, so the capture must stay in place while it is
    // installed.
    zui::SetMessageBoxFailure([this](const std::string& t) { texts.push_back(t); });
  }
  // Sets the callback to null and does not bring back an earlier one, so two captures should not
  // overlap.
  ~FailureCapture() { zui::SetMessageBoxFailure(nullptr); }
};

TEST(ShellGlobalMemory, BlocksKeepTheirBytesAndLocks) {
  // A moveable block is known by its handle; its bytes are reachable only through the pointer
  // GlobalLock returns.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalSize(h), 4u);
  auto* p = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(std::string(p, 4), std::string(4, '\0'));  // always zeroed
  std::memcpy(p, "abcd", 4);
  // The low byte of the flags is the lock count, here 1 after the one GlobalLock.
  EXPECT_EQ(GlobalFlags(h) & 0xFF, 1u);
  // GlobalUnlock returns FALSE when the count reaches zero as well as on failure; NO_ERROR as the
  // last error tells the two apart.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  // The block is unlocked before it grows. The handle stays the same, but the old pointer is not
  // reused: the block is locked again to see the four old bytes followed by four zeros.
  ASSERT_EQ(GlobalReAlloc(h, 8, GMEM_MOVEABLE), h);
  p = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(std::string(p, 8), std::string("abcd\0\0\0\0", 8));
  GlobalUnlock(h);
  // GlobalFree returns null on success and the handle itself on failure, so the second call on the
  // same handle must give h back.
  EXPECT_EQ(GlobalFree(h), HGLOBAL());
  EXPECT_EQ(GlobalFree(h), h);  // stale
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
}

TEST(ShellClipboard, TextRoundTripAndSynthesizedFormats) {
  HWND a = MakeWindow(), b = MakeWindow();
  // Nothing works on a closed clipboard.
  EXPECT_FALSE(SetClipboardData(CF_TEXT, zw::GlobalFromBytes("x", 2)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_FALSE(EmptyClipboard());

  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b));  // held by a
  EXPECT_EQ(GetOpenClipboardWindow(), a);
  ASSERT_TRUE(EmptyClipboard());
  // Nine bytes: five for "Zelt " with its space, three for the UTF-8 character and one for the
  // final zero.
  HGLOBAL block = zw::GlobalFromBytes("Zelt \xE3\x81\x82", 9);
  // On success the clipboard owns the block, so the test does not free it; the zero size after
  // EmptyClipboard further down proves that the clipboard did.
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  ASSERT_TRUE(CloseClipboard());
  // The owner is the window that had the clipboard open when it was emptied, and it remains the
  // owner after closing.
  EXPECT_EQ(GetClipboardOwner(), a);

  // Only CF_TEXT was set; the other two text formats are offered by conversion from it.
  for (UINT f : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT}) EXPECT_TRUE(IsClipboardFormatAvailable(f)) << f;
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
  EXPECT_FALSE(GetClipboardData(CF_TEXT));  // closed

  ASSERT_TRUE(OpenClipboard(b));
  EXPECT_EQ(Text(GetClipboardData(CF_TEXT)), "Zelt \xE3\x81\x82");
  HGLOBAL wide = GetClipboardData(CF_UNICODETEXT);
  ASSERT_TRUE(wide);
  // The bytes E3 81 82 come back as the single character U+3042, so the conversion reads CF_TEXT
  // as UTF-8.
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(wide))), u"Zelt \u3042");
  GlobalUnlock(wide);
  std::vector<UINT> formats;
  // Enumeration starts from 0 and passes each format back to get the next; 0 also marks the end.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  EXPECT_EQ(formats, (std::vector<UINT>{CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT}));
  // Emptying frees what the clipboard owned.
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(ShellClipboard, RegisteredFormatsAndDroppedFiles) {
  UINT f = RegisterClipboardFormatA("Zelt Debugger");
  // Registered formats are numbered from 0xC000 up, apart from the predefined ones such as
  // CF_TEXT.
  EXPECT_GE(f, 0xC000u);
  // Names are compared without regard to case, so this spelling yields the same number, while the
  // longer name below gets its own.
  EXPECT_EQ(RegisterClipboardFormatA("zelt debugger"), f);
  EXPECT_NE(RegisterClipboardFormatA("Zelt Debugger - Watch"), f);
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
  char name[64];
  EXPECT_EQ(GetClipboardFormatNameA(f, name, sizeof name), 13);
  EXPECT_STREQ(name, "Zelt Debugger");
  // A size of 5 leaves room for four characters and the final zero, and the count returned leaves
  // the zero out.
  EXPECT_EQ(GetClipboardFormatNameA(f, name, 5), 4);
  EXPECT_STREQ(name, "Zelt");

  HGLOBAL drop = zsh::MakeDropFiles({"C:\\Work\\a.c", "C:\\Work\\long name.prj"}, POINT{5, 7});
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
  // Without a buffer the call returns the length the name needs, not counting the final zero: 8
  // for "C:\Work\" plus 13 for "long name.prj" is 21.
  EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 21u);
  char buf[MAX_PATH];
  EXPECT_EQ(DragQueryFileA(drop, 1, buf, sizeof buf), 21u);
  EXPECT_STREQ(buf, "C:\\Work\\long name.prj");
  // Six bytes hold five characters and the zero, so the path is cut to "C:\Wo".
  EXPECT_EQ(DragQueryFileA(drop, 0, buf, 6), 5u);
  EXPECT_STREQ(buf, "C:\\Wo");
  EXPECT_EQ(DragQueryFileA(drop, 2, buf, sizeof buf), 0u);
  POINT pt{};
  EXPECT_TRUE(DragQueryPoint(drop, &pt));
  EXPECT_EQ(pt.x, 5);
  EXPECT_EQ(pt.y, 7);
  // On the clipboard as CF_HDROP.
  ASSERT_TRUE(OpenClipboard(HWND()));
  EmptyClipboard();
  // The clipboard takes over the block here, which is why the test never frees it.
  SetClipboardData(CF_HDROP, drop);
  EXPECT_EQ(DragQueryFileA(HDROP(GetClipboardData(CF_HDROP)), 0xFFFFFFFFu, nullptr, 0), 2u);
  CloseClipboard();
}

// Builds a data object with one format on one medium: a global block for TYMED_HGLOBAL, otherwise
// a memory stream. The checks are EXPECT because ASSERT can only be used in functions returning
// void.
zc::ComPtr<IDataObject> DataWith(UINT format, const std::string& bytes, DWORD tymed) {
  zc::ComPtr<IDataObject> data;
  EXPECT_EQ(zsh::CreateDataObject(&data), S_OK);
  FORMATETC fe{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, tymed};
  STGMEDIUM m{};
  m.tymed = tymed;
  if (tymed == TYMED_HGLOBAL) {
    m.hGlobal = zw::GlobalFromBytes(bytes.data(), bytes.size());
  } else {
    EXPECT_EQ(zc::CreateMemoryStream(bytes.data(), static_cast<ULONG>(bytes.size()), &m.pstm), S_OK);
  }
  // TRUE hands the medium to the data object, which then releases it; releasing it here as well
  // would free it twice.
  EXPECT_EQ(data->SetData(&fe, &m, TRUE), S_OK);
  return data;
}

// Reads from the stream's current position in pieces of up to 64 bytes, until a read brings
// nothing or returns something other than S_OK. Bytes are appended by count, so zeros inside the
// data survive.
std::string ReadStream(IStream* s) {
  std::string out;
  char buf[64];
  ULONG n = 0;
  while (s->Read(buf, sizeof buf, &n) == S_OK && n) out.append(buf, n);
  return out;
}

TEST(ShellOleClipboard, DataObjectFormatsReachTheClipboard) {
  // The length 9 takes in the final zero after the eight characters, which Text needs to find the
  // end.
  auto data = DataWith(CF_TEXT, std::string("from ole", 9), TYMED_HGLOBAL);
  ASSERT_EQ(OleSetClipboard(data.Get()), S_OK);
  EXPECT_EQ(OleIsCurrentClipboard(data.Get()), S_OK);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(HWND()));
  EXPECT_EQ(Text(GetClipboardData(CF_TEXT)), "from ole");
  // Flushing has to open the clipboard itself, and so fails while this test still has it open.
  EXPECT_EQ(OleFlushClipboard(), CLIPBRD_E_CANT_OPEN);  // we hold it open
  CloseClipboard();

  // The flush leaves the data on the clipboard but lets go of the data object: it is no longer
  // current, yet the text can still be read through the object OleGetClipboard returns.
  ASSERT_EQ(OleFlushClipboard(), S_OK);
  EXPECT_EQ(OleIsCurrentClipboard(data.Get()), S_FALSE);
  zc::ComPtr<IDataObject> now;
  ASSERT_EQ(OleGetClipboard(&now), S_OK);
  FORMATETC fe{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m{};
  ASSERT_EQ(now->GetData(&fe, &m), S_OK);
  EXPECT_EQ(Text(m.hGlobal), "from ole");
  ReleaseStgMedium(&m);
  FORMATETC other{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  // The two refusals differ: a format that is not there gives DV_E_FORMATETC, while a format that
  // is there but not on the medium asked for gives DV_E_TYMED.
  EXPECT_EQ(now->QueryGetData(&other), DV_E_FORMATETC);
  FORMATETC stream{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  EXPECT_EQ(now->QueryGetData(&stream), DV_E_TYMED);
}

TEST(ShellOleClipboard, AFormatOfferedOnlyAsAStreamIsAvailable) {
  const UINT format = RegisterClipboardFormatA("Zelt Debugger");
  // The format exists only on a stream, with no global block behind it, and must still count as
  // available.
  auto data = DataWith(format, "records", TYMED_ISTREAM);
  ASSERT_EQ(OleSetClipboard(data.Get()), S_OK);
  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatA("Zelt Debugger - Watch")));
  // A null data object empties the clipboard, so the format is gone afterwards.
  ASSERT_EQ(OleSetClipboard(nullptr), S_OK);
  EXPECT_FALSE(IsClipboardFormatAvailable(format));
}

// A drop target accepting one format on a stream medium.
class Target : public zc::ComClass<Target, IDropTarget> {
 public:
  explicit Target(UINT format) : format_(format) {}
  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override {
    calls.push_back("enter " + std::to_string(pt.x));
    // The pointer is kept without a reference of its own. It is meant for the time between
    // entering and leaving or dropping, and both of those clear it.
    data_ = data;
    return Evaluate(keyState, effect);
  }
  HRESULT DragOver(DWORD keyState, POINTL, DWORD* effect) override {
    calls.push_back("over");
    return Evaluate(keyState, effect);
  }
  // Shared by DragEnter and DragOver, so both answer alike: no effect unless the data offers the
  // format on a stream, otherwise copy with Ctrl held and move without it. DragOver gets no data
  // object, hence the one kept from DragEnter.
  HRESULT Evaluate(DWORD keyState, DWORD* effect) {
    FORMATETC fe{static_cast<CLIPFORMAT>(format_), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    bool ok = data_ && data_->QueryGetData(&fe) == S_OK;
    *effect = !ok ? DROPEFFECT_NONE : (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return S_OK;
  }
  HRESULT DragLeave() override {
    calls.push_back("leave");
    data_ = nullptr;
    return S_OK;
  }
  // Reads the stream from the object passed in and settles the final effect from the keys held at
  // the drop, which can differ from what the last DragOver answered.
  HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override {
    calls.push_back("drop " + std::to_string(pt.x));
    FORMATETC fe{static_cast<CLIPFORMAT>(format_), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    STGMEDIUM m{};
    if (data->GetData(&fe, &m) != S_OK) return E_FAIL;
    dropped = ReadStream(m.pstm);
    // The stream belongs to the medium, so it is read to the end before the medium is released.
    ReleaseStgMedium(&m);
    *effect = (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    data_ = nullptr;
    return S_OK;
  }
  std::vector<std::string> calls;
  std::string dropped;

 private:
  UINT format_;
  IDataObject* data_ = nullptr;
};

class Source : public zc::ComClass<Source, IDropSource> {
 public:
  // Escape is tested first and wins over the button state. Otherwise the drag goes on while the
  // left button is held, and letting it go means a drop.
  HRESULT QueryContinueDrag(BOOL escape, DWORD keyState) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD effect) override {
    // Records the effect of every feedback call, so a test can compare the whole sequence with the
    // steps of its plan.
    feedback.push_back(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  std::vector<DWORD> feedback;
};

class ShellDragDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    format = RegisterClipboardFormatA("Zelt Debugger");
    view = MakeWindow();
    child = MakeWindow(view);
    other = MakeWindow();
    // The pointers are to the concrete classes, so the tests can read calls, dropped and feedback
    // directly; only the interfaces are passed to the drag functions.
    target = zc::MakeObject<Target>(format);
    source = zc::MakeObject<Source>();
    // Only view is registered. A drag over child has to find the target through its parent, and
    // other has no target at all.
    ASSERT_EQ(RegisterDragDrop(view, target.Get()), S_OK);
  }
  void TearDown() override {
    // The hooks capture locals of the test by reference, so the hook is removed before the next
    // test can start a drag.
    zsh::SetDragDropHook(nullptr);
    // The registration is withdrawn while the window still exists; child needs no call of its own,
    // as it goes with view.
    RevokeDragDrop(view);
    DestroyWindow(view);
    DestroyWindow(other);
  }
  UINT format = 0;
  HWND view, child, other;
  zc::ComPtr<zc::ComObject<Target>> target;
  zc::ComPtr<zc::ComObject<Source>> source;
};

TEST_F(ShellDragDrop, RegisteredFormatReachesTheTargetIntact) {
  // The explicit length keeps the zero bytes inside the data, which a plain string literal would
  // end at.
  std::string bytes("\x01\x00\xFFitem\x00tail", 11);
  auto data = DataWith(format, bytes, TYMED_ISTREAM);
  // The hook takes the place of the mouse: DoDragDrop hands it the data object and the allowed
  // effects, and carries out the plan it returns.
  zsh::SetDragDropHook([&](IDataObject* d, DWORD ok) {
    EXPECT_EQ(d, data.Get());
    EXPECT_EQ(ok, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    zsh::DragPlan plan;
    plan.steps = {{other, {1, 1}}, {child, {20, 30}}, {child, {21, 30}}};  // a child of the registered view
    // Ctrl counts only at the drop, so the two steps over child report a move and the final effect
    // is a copy.
    plan.dropKeyState = MK_CONTROL;
    return plan;
  });
  // 99 is a starting value no step produces, so an effect that was never written would show.
  DWORD effect = 99;
  EXPECT_EQ(DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  // The step over other reaches no target. The first step over child enters at 20, the second
  // moves over, and the drop lands at the last point, 21.
  EXPECT_EQ(target->calls, (std::vector<std::string>{"enter 20", "over", "drop 21"}));
  EXPECT_EQ(target->dropped, bytes);
  // One entry for each step: nothing over other, then a move twice over child.
  EXPECT_EQ(source->feedback, (std::vector<DWORD>{DROPEFFECT_NONE, DROPEFFECT_MOVE, DROPEFFECT_MOVE}));
  // The stream of the data object was not moved by the target's reading.
  FORMATETC fe{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  STGMEDIUM m{};
  ASSERT_EQ(data->GetData(&fe, &m), S_OK);
  EXPECT_EQ(ReadStream(m.pstm), bytes);
  ReleaseStgMedium(&m);
}

TEST_F(ShellDragDrop, RefusedDataCancelAndNoPlan) {
  // Text is refused: the target is left, never dropped on.
  auto text = DataWith(CF_TEXT, "text", TYMED_HGLOBAL);
  zsh::SetDragDropHook([&](IDataObject*, DWORD) {
    zsh::DragPlan plan;
    plan.steps = {{view, {3, 3}}};
    return plan;
  });
  DWORD effect = 99;
  // The result says that the button was released, not that anything was taken; the refusal shows
  // only in the effect.
  EXPECT_EQ(DoDragDrop(text.Get(), source.Get(), DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(target->calls, (std::vector<std::string>{"enter 3", "leave"}));

  // Escape after the moves.
  target->calls.clear();
  auto data = DataWith(format, "x", TYMED_ISTREAM);
  zsh::SetDragDropHook([&](IDataObject*, DWORD) {
    zsh::DragPlan plan;
    plan.steps = {{view, {3, 3}}};
    // With drop set to false the drag ends as if Escape had been pressed, so the target is left
    // even though it accepts this data.
    plan.drop = false;
    return plan;
  });
  EXPECT_EQ(DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(target->calls, (std::vector<std::string>{"enter 3", "leave"}));

  // Registration rules.
  EXPECT_EQ(RegisterDragDrop(view, target.Get()), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RevokeDragDrop(other), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(RegisterDragDrop(HWND(0x1234u), target.Get()), DRAGDROP_E_INVALIDHWND);

  // No plan: cancelled and reported.
  zsh::SetDragDropHook(nullptr);
  // Takes the report that would otherwise fail this test, so that its text can be checked.
  FailureCapture failures;
  EXPECT_EQ(DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
  ASSERT_EQ(failures.texts.size(), 1u);
  EXPECT_NE(failures.texts[0].find("drag and drop"), std::string::npos);
}

class ShellExecuteTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // The list of launched programs may already hold entries, so the tests count from this
    // position on.
    before = zt::LaunchedPrograms().size();
    // An extension leads to a class name, and the class holds one command for each verb. Only open
    // and print exist for txtfile, so any other verb has no association.
    RegSetValueA(HKEY_CLASSES_ROOT, ".txt", REG_SZ, "txtfile", 0);
    // %1 stands for the file and %* for the caller's parameters. The print command below has
    // neither, which covers the case where the file must be appended.
    const char* cmd = "\"C:\\Tools\\view.exe\" /r \"%1\" %*";
    RegSetValueA(HKEY_CLASSES_ROOT, "txtfile\\shell\\open\\command", REG_SZ, cmd, 0);
    RegSetValueA(HKEY_CLASSES_ROOT, "txtfile\\shell\\print\\command", REG_SZ, "C:\\Tools\\print.exe", 0);
    RegSetValueA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", REG_SZ, "C:\\Tools\\browse.exe \"%1\"", 0);
    // The space, semicolon and ampersand would break the name apart if a command line were passed
    // to a shell.
    sandbox().writeFile("Work/a b;c&d.txt", "x");
    sandbox().writeFile("Work/tool.exe", "x");
    sandbox().writeFile("Work/data.xyz", "x");
  }
  // Returns ShellExecuteA's result as a number: above 32 means started, 32 or below is an error
  // code such as SE_ERR_FNF.
  int Run(const char* verb, const char* file, const char* params = nullptr, const char* dir = nullptr) {
    return static_cast<int>(ShellExecuteA(HWND(), verb, file, params, dir, SW_SHOWNORMAL));
  }
  // What was started since the test began (the testkit records instead).
  std::vector<std::vector<std::string>> Started() const {
    std::vector<std::vector<std::string>> out;
    auto all = zt::LaunchedPrograms();
    for (size_t i = before; i < all.size(); ++i) out.push_back(all[i].argv);
    return out;
  }
  // The index counts from before, like those of Started, and must be below its size.
  std::string Dir(size_t i) const { return zt::LaunchedPrograms()[before + i].directory; }
  size_t before = 0;
};

TEST_F(ShellExecuteTest, StartProgramTakesArgumentsAsTheyAre) {
  using V = std::vector<std::string>;
  std::filesystem::permissions(sandbox().native("Work\\tool.exe"), std::filesystem::perms::owner_all);
  // The arguments come as a vector and are not parsed again: the quotes, the dollar sign and the
  // spaces must arrive unchanged.
  EXPECT_TRUE(zsh::StartProgram({"C:\\Work\\tool.exe", "a b;c&d", "$(x) \"q\""}, "C:\\Work"));
  // VISUAL is removed so that EDITOR decides which program opens for Notepad.
  sandbox().setEnv("VISUAL", std::nullopt);
  sandbox().setEnv("EDITOR", std::string("C:\\Work\\tool.exe -w"));
  // Notepad, matched whatever its case, is replaced by the user's editor. The value of EDITOR is
  // split into words and the file follows: tool.exe, -w, f.txt.
  EXPECT_TRUE(zsh::StartProgram({"Notepad.EXE", "f.txt"}, ""));
  // Cleared first, so that the code read afterwards can only come from the failing call.
  SetLastError(0);
  EXPECT_FALSE(zsh::StartProgram({"C:\\Work\\none.exe", "x"}, ""));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  EXPECT_FALSE(zsh::StartProgram({}, ""));
  const auto started = Started();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0], (V{"C:\\Work\\tool.exe", "a b;c&d", "$(x) \"q\""}));
  EXPECT_EQ(Dir(0), "C:\\Work");
  EXPECT_EQ(started[1], (V{"C:\\Work\\tool.exe", "-w", "f.txt"}));
}

TEST_F(ShellExecuteTest, AssociationsGiveArgumentVectors) {
  using V = std::vector<std::string>;
  EXPECT_GT(Run("open", "C:\\Work\\a b;c&d.txt", "-x \"two words\""), 32);
  // A null verb means the default, here open, and the relative name is looked up in the given
  // folder; the program receives the full path.
  EXPECT_GT(Run(nullptr, "a b;c&d.txt", nullptr, "C:\\Work"), 32);
  EXPECT_GT(Run("print", "C:\\Work\\a b;c&d.txt"), 32);
  // A program is started directly, without an association, and its parameters are split with
  // quotes respected: 1 and "2 3" become two arguments.
  EXPECT_GT(Run("open", "C:\\Work\\tool.exe", "1 \"2 3\"", "C:\\Work"), 32);
  // For a URL the scheme takes the place of the extension: http names the class whose open command
  // is used.
  EXPECT_GT(Run("open", "http://example.invalid/a?b&c"), 32);
  auto started = Started();
  ASSERT_EQ(started.size(), 5u);
  // The file name is one argument whatever it holds; no shell is involved.
  EXPECT_EQ(started[0], (V{"C:\\Tools\\view.exe", "/r", "C:\\Work\\a b;c&d.txt", "-x", "two words"}));
  EXPECT_EQ(started[1], (V{"C:\\Tools\\view.exe", "/r", "C:\\Work\\a b;c&d.txt"}));
  EXPECT_EQ(Dir(1), "C:\\Work");
  EXPECT_EQ(started[2], (V{"C:\\Tools\\print.exe", "C:\\Work\\a b;c&d.txt"}));  // no %1: appended
  EXPECT_EQ(started[3], (V{"C:\\Work\\tool.exe", "1", "2 3"}));
  EXPECT_EQ(started[4], (V{"C:\\Tools\\browse.exe", "http://example.invalid/a?b&c"}));

  // Three different failures: the file is missing although .txt has a command, the file exists but
  // .xyz has no class, and the class exists but has no edit verb.
  EXPECT_EQ(Run("open", "C:\\Work\\missing.txt"), SE_ERR_FNF);
  EXPECT_EQ(Run("open", "C:\\Work\\data.xyz"), SE_ERR_NOASSOC);
  EXPECT_EQ(Run("edit", "C:\\Work\\a b;c&d.txt"), SE_ERR_NOASSOC);
  EXPECT_EQ(Started().size(), 5u);
  auto log = zsh::ShellExecuteLog();
  // The log also keeps calls that failed, five started and three refused, so entry 5 is the
  // missing file.
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[5].result, SE_ERR_FNF);
  EXPECT_EQ(log[0].parameters, "-x \"two words\"");

  char exe[MAX_PATH];
  // Returns only the program of the open command, without its arguments; on failure the buffer is
  // emptied, as the last check shows.
  EXPECT_GT(static_cast<int>(FindExecutableA("a b;c&d.txt", "C:\\Work", exe)), 32);
  EXPECT_STREQ(exe, "C:\\Tools\\view.exe");
  EXPECT_EQ(static_cast<int>(FindExecutableA("C:\\Work\\data.xyz", nullptr, exe)), SE_ERR_NOASSOC);
  EXPECT_STREQ(exe, "");
}

// Without an association of their own, a web URL and an HTML file open in
// the desktop's browser when $BROWSER names one: its first entry, with the
// page for "%s" or after its words, a file as a file URL.  HTML Help shows
// the pages of a help file's unpacked folder there.
TEST_F(ShellExecuteTest, PagesWithoutAnAssociationOpenInTheDesktopsBrowser) {
  using V = std::vector<std::string>;
  sandbox().writeFile("Work/page.htm", "<p>x</p>");
  // The pages of C:\Help\Zelt.chm are looked for in the folder of the same name beside it,
  // C:\Help\Zelt.
  sandbox().writeFile("Help/Zelt/index.htm", "<p>contents</p>");
  sandbox().writeFile("Help/Zelt/html/topic.htm", "<p>topic</p>");
  const std::string tool = sandbox().native("Work\\tool.exe");
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  const auto url = [&](const char* file) { return "file://" + sandbox().native(file); };
  // Neither $BROWSER nor the desktop's opener: nothing starts, and help
  // says which page it cannot show and what to set.
  sandbox().setEnv("BROWSER", std::nullopt);
  // PATH is narrowed to a folder without xdg-open, so that an opener installed on the machine
  // running the test cannot be found.
  sandbox().setEnv("PATH", sandbox().native("Work"));
  EXPECT_EQ(Run("open", "https://example.invalid/zelt"), SE_ERR_NOASSOC);
  EXPECT_EQ(Run("open", "C:\\Work\\page.htm"), SE_ERR_NOASSOC);
  zui::ClearMessageBoxes();
  // The message box is answered from a queue, as nobody is there to press a button. One answer is
  // enough because only the first of the two help calls shows a box.
  zui::QueueMessageBoxAnswer(IDOK);
  HtmlHelpA(HWND(), "C:\\Help\\Zelt.chm", HH_DISPLAY_TOPIC, 0);
  HtmlHelpA(HWND(), "C:\\Help\\Zelt.chm", HH_DISPLAY_TOC, 0);
  EXPECT_TRUE(Started().empty());
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u) << "the contents after the topic say nothing again";
  EXPECT_NE(boxes[0].text.find("C:\\Help\\Zelt\\index.htm"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("Set BROWSER"), std::string::npos) << boxes[0].text;
  // The advice must be the end of the message: the position where it is found equals the length of
  // the text minus its own length.
  EXPECT_EQ(boxes[0].text.find(zsh::BrowserAdvice()), boxes[0].text.size() - zsh::BrowserAdvice().size());
  EXPECT_FALSE(boxes[0].caption.empty());
  zui::ClearMessageBoxes();

  // The desktop's opener on PATH takes pages when $BROWSER is not set.
  sandbox().writeFile("Desk/xdg-open", "#!/bin/sh\n");
  // The opener is looked for as a program on PATH, so the file needs its execute permission.
  std::filesystem::permissions(sandbox().native("Desk\\xdg-open"), std::filesystem::perms::owner_all);
  sandbox().setEnv("PATH", sandbox().native("Desk"));
  EXPECT_TRUE(zsh::BrowserAdvice().empty());
  EXPECT_GT(Run("open", "C:\\Work\\page.htm"), 32);
  // ZeltVorn.chm has no folder and Zelt's own help has no html\x.htm either, so the contents page
  // of Zelt opens instead.
  HtmlHelpA(HWND(), "C:\\Help\\Zelt.chm", HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>("ZeltVorn.chm::\\html\\x.htm"));
  {
    const auto opened = Started();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], (V{"xdg-open", url("Work/page.htm")}));
    EXPECT_EQ(opened[1], (V{"xdg-open", url("Help/Zelt/index.htm")})) << "a family's help not installed: the host's";
    // Moves the starting point past the two openings already checked, so the indexes below begin
    // at 0 again.
    before = zt::LaunchedPrograms().size();
  }
  EXPECT_TRUE(zui::MessageBoxLog().empty());

  // A colon separates the entries of BROWSER and only the first is used. It is split into words,
  // and the page is appended after --new-window because there is no %s.
  sandbox().setEnv("BROWSER", tool + " --new-window:/usr/bin/other");
  EXPECT_GT(Run("open", "https://example.invalid/zelt"), 32);
  EXPECT_GT(Run(nullptr, "page.htm", nullptr, "C:\\Work"), 32);
  EXPECT_EQ(Run("edit", "C:\\Work\\page.htm"), SE_ERR_NOASSOC) << "only opening";
  EXPECT_GT(Run("open", "C:\\Work\\a b;c&d.txt"), 32) << "an association first";
  // With %s in the entry the page is put in its place, inside the same argument, and nothing is
  // appended.
  sandbox().setEnv("BROWSER", tool + " --url=%s");
  EXPECT_GT(Run("open", "http://example.invalid/a b"), 32) << "http has its association";
  // Contents: the topic call and the contents call right after show it once.
  HtmlHelpA(HWND(), "C:\\Help\\Zelt.chm", HH_DISPLAY_TOPIC, 0);
  HtmlHelpA(HWND(), "C:\\Help\\Zelt.chm", HH_DISPLAY_TOC, 0);
  HtmlHelpA(HWND(), "C:\\Help\\Zelt.chm", HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>("html\\topic.htm"));
  // The topic names its help file by full path, and that file is used instead of C:\Zelt.chm from
  // the first parameter.
  HtmlHelpA(HWND(), "C:\\Zelt.chm", HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>("C:\\Help\\Zelt.chm::/html/x.htm"));
  // There is no unpacked folder for this help file, so the call adds nothing to the started
  // programs.
  HtmlHelpA(HWND(), "C:\\Nowhere\\Zelt.chm", HH_DISPLAY_TOPIC, 0);
  const auto started = Started();
  // Four files or URLs that opened, one contents page for the topic and contents pair,
  // html\topic.htm, and the contents for the topic that is lacking. The refused edit and the
  // unknown help file add none.
  ASSERT_EQ(started.size(), 7u);
  EXPECT_EQ(started[0], (V{tool, "--new-window", "https://example.invalid/zelt"}));
  EXPECT_EQ(started[1], (V{tool, "--new-window", url("Work/page.htm")}));
  EXPECT_EQ(started[2], (V{"C:\\Tools\\view.exe", "/r", "C:\\Work\\a b;c&d.txt"}));
  EXPECT_EQ(started[3], (V{"C:\\Tools\\browse.exe", "http://example.invalid/a b"}));
  EXPECT_EQ(started[4], (V{tool, "--url=" + url("Help/Zelt/index.htm")}));
  EXPECT_EQ(started[5], (V{tool, "--url=" + url("Help/Zelt/html/topic.htm")}));
  EXPECT_EQ(started[6], (V{tool, "--url=" + url("Help/Zelt/index.htm")})) << "a topic it lacks: the contents";
  // The contents right after a topic of the same help file leave the topic
  // the page shown; a family's help that is not installed gives its topic
  // from the host's help when that has it.
  HtmlHelpA(HWND(), "C:\\Help\\Zelt.chm", HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>("html\\topic.htm"));
  HtmlHelpA(HWND(), "C:\\Help\\Zelt.chm", HH_DISPLAY_TOC, 0);
  HtmlHelpA(HWND(), "C:\\Help\\Zelt.chm", HH_DISPLAY_TOPIC,
            reinterpret_cast<DWORD_PTR>("ZeltQuor.chm::\\html\\topic.htm"));
  HtmlHelpA(HWND(), "C:\\Help\\Zelt.chm", HH_DISPLAY_TOC, 0);
  const auto more = Started();
  // Seven from before plus one for each of the two topic calls; the contents calls that follow
  // them start nothing.
  ASSERT_EQ(more.size(), 9u);
  EXPECT_EQ(more[7], (V{tool, "--url=" + url("Help/Zelt/html/topic.htm")}));
  EXPECT_EQ(more[8], (V{tool, "--url=" + url("Help/Zelt/html/topic.htm")})) << "the family's topic from the host's";
  // The help log outlives the test, and the next test counts its entries without clearing it
  // first.
  zsh::ClearHtmlHelpLog();
}

TEST(ShellHtmlHelp, CallsAreRecorded) {
  EXPECT_TRUE(HtmlHelpA(HWND(), "C:\\Zelt\\Help\\Zelt.chm", HH_DISPLAY_TOPIC,
                        reinterpret_cast<DWORD_PTR>("html\\FRM_DLG_ToolBar.htm")));
  HtmlHelpA(HWND(), "C:\\Zelt\\Help\\Zelt.chm", HH_DISPLAY_TOC, 0);
  HtmlHelpA(HWND(), "C:\\Zelt\\Help\\Zelt.chm", HH_DISPLAY_INDEX, 0);
  // A null file name is recorded as an empty string, and closing all help windows has no window to
  // return.
  EXPECT_FALSE(HtmlHelpA(HWND(), nullptr, HH_CLOSE_ALL, 0));
  auto log = zsh::HtmlHelpLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].topic, "html\\FRM_DLG_ToolBar.htm");
  EXPECT_EQ(log[1].command, static_cast<UINT>(HH_DISPLAY_TOC));
  EXPECT_EQ(log[2].command, static_cast<UINT>(HH_DISPLAY_INDEX));
  EXPECT_EQ(log[3].file, "");
  zsh::ClearHtmlHelpLog();
  EXPECT_TRUE(zsh::HtmlHelpLog().empty());
}

TEST(ShellWinHelp, CallsAreRecordedWithTheirKeyword) {
  // Starts from an empty log, because the entry count and indexes below rely on it.
  zsh::ClearWinHelpLog();
  // The part after > names a help window; it stays in the recorded file name and is not split off.
  EXPECT_TRUE(WinHelpA(HWND(), "C:\\Zelt\\Help\\TIMELINESCOPE.HLP>gui", HELP_KEY, reinterpret_cast<ULONG_PTR>("FAQ")));
  // For HELP_CONTEXT the last argument is a number and not a pointer to text, so it is recorded in
  // data and the keyword stays empty.
  EXPECT_TRUE(WinHelpA(HWND(), "C:\\Zelt\\Help\\TIMELINESCOPE.HLP", HELP_CONTEXT, 0x5801F));
  auto log = zsh::WinHelpLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].file, "C:\\Zelt\\Help\\TIMELINESCOPE.HLP>gui");
  EXPECT_EQ(log[0].command, static_cast<UINT>(HELP_KEY));
  EXPECT_EQ(log[0].keyword, "FAQ");
  EXPECT_EQ(log[1].keyword, "");
  EXPECT_EQ(log[1].data, 0x5801Fu);
  zsh::ClearWinHelpLog();
  EXPECT_TRUE(zsh::WinHelpLog().empty());
}

// The filter is a list of pairs, label and pattern, each ended by a zero, with one more zero
// closing the list. nFilterIndex counts from 1. buf is both the name proposed and the place of the
// result, so it must outlive the returned structure.
OPENFILENAMEA Ofn(char* buf, DWORD size, DWORD flags = 0) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = "Sources (*.c)\0*.c;*.h\0All Files (*.*)\0*.*\0\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buf;
  ofn.nMaxFile = size;
  ofn.Flags = flags;
  ofn.lpstrDefExt = "c";
  return ofn;
}

TEST(ShellCommonDialogs, FileDialogsTakeTheQueuedAnswers) {
  // The queued answers and the log are shared between tests, so what earlier dialogs left is
  // dropped first.
  zsh::ClearCommonDialogs();
  char buf[MAX_PATH] = "start.c";
  OPENFILENAMEA ofn = Ofn(buf, sizeof buf);
  ofn.lpstrTitle = "Open Source";
  zsh::QueueFileDialogAnswer({true, {"C:\\Work\\main"}, 2, true});
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_STREQ(buf, "C:\\Work\\main.c");  // default extension added
  // Offsets into the path: "C:\Work\" takes 8 characters, so the name starts at 8; "main." takes 5
  // more, so the extension starts at 13.
  EXPECT_EQ(ofn.nFileOffset, 8);
  EXPECT_EQ(ofn.nFileExtension, 13);
  EXPECT_EQ(ofn.nFilterIndex, 2u);
  EXPECT_TRUE(ofn.Flags & OFN_READONLY);
  auto log = zsh::CommonDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].title, "Open Source");
  // The log holds the name as it was when the dialog opened, before the answer replaced it in buf.
  EXPECT_EQ(log[0].fileName, "start.c");
  ASSERT_EQ(log[0].filters.size(), 2u);
  EXPECT_EQ(log[0].filters[0], (std::pair<std::string, std::string>{"Sources (*.c)", "*.c;*.h"}));
  EXPECT_EQ(log[0].filterIndex, 1u);

  // Several files: folder, then names.
  char multi[MAX_PATH] = "";
  ofn = Ofn(multi, sizeof multi, OFN_ALLOWMULTISELECT | OFN_EXPLORER);
  zsh::QueueFileDialogAnswer({true, {"C:\\Work\\a.c", "C:\\Work\\b.h"}, 0, false});
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  // Nine characters plus separators are easy to miscount: "C:\Work" and its zero take 8 bytes,
  // each name with its zero 4, and the closing zero 1, so 17 in all. The three bytes after that
  // are untouched zeros.
  EXPECT_EQ(std::string(multi, 20), std::string("C:\\Work\0a.c\0b.h\0\0", 17) + std::string(3, '\0'));
  EXPECT_EQ(ofn.nFileOffset, 8);

  // Too small a buffer: FNERR_BUFFERTOOSMALL and the size needed.
  char tiny[8] = "";
  ofn = Ofn(tiny, sizeof tiny);
  zsh::QueueFileDialogAnswer({true, {"C:\\Work\\long.c"}, 0, false});
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  WORD need;
  // The size needed is stored in the first two bytes of the buffer; copying them avoids reading a
  // char array as a WORD. "C:\Work\long.c" has 14 characters, so with the final zero it is 15.
  std::memcpy(&need, tiny, 2);
  EXPECT_EQ(need, 15);

  // Cancel, and no answer at all: the test fails with the title.
  zsh::QueueFileDialogAnswer({false, {}, 0, false});
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  // A cancelled dialog also returns FALSE; the error code 0 tells it from a failure.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  FailureCapture failures;
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  ASSERT_EQ(failures.texts.size(), 1u);
  EXPECT_EQ(failures.texts[0], "common dialog with no queued answer: Save As");
}

// A child template of a file dialog: its hook sees WM_INITDIALOG with the
// structure, the modal hook sees the child, and CDN_FILEOK may refuse a name.
using shelltest::ChildHook;
using shelltest::ChildHookLog;
using shelltest::ChildTemplate;
using shelltest::g_childLog;

TEST(ShellCommonDialogs, AChildTemplateSeesAndMayRefuseTheChosenName) {
  zsh::ClearCommonDialogs();
  // The template loader is global, so the current one is kept here and put back at the end.
  const zui::DialogTemplateLoader before = zui::GetDialogTemplateLoader();
  zui::SetDialogTemplateLoader(&ChildTemplate);
  ChildHookLog log;
  // The hook writes to this local log through a global pointer, which is reset before the log goes
  // out of scope.
  g_childLog = &log;
  // One name is to be refused. The dialog then stays open and takes the second queued answer, so
  // both names are offered but only the second ends up in buf.
  log.refuse = 1;
  HWND shown = HWND();
  // Stores the handle of the child window while it is open, so that its destruction can be checked
  // after the dialog has returned.
  zui::SetModalHook([&](HWND child) { shown = child; });
  char buf[MAX_PATH] = "";
  OPENFILENAMEA ofn = Ofn(buf, sizeof buf, OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
  ofn.lpfnHook = &ChildHook;
  ofn.lpTemplateName = MAKEINTRESOURCEA(42);
  ofn.lCustData = 77;
  zsh::QueueFileDialogAnswer({true, {"C:\\Work\\refused.c"}, 0, false});
  zsh::QueueFileDialogAnswer({true, {"C:\\Work\\taken.c"}, 0, false});
  EXPECT_TRUE(GetOpenFileNameA(&ofn));
  // The hook refers to the local variable shown, so it is removed as soon as the dialog is done.
  zui::SetModalHook(nullptr);
  EXPECT_STREQ(buf, "C:\\Work\\taken.c");
  EXPECT_TRUE(log.sawStructure);
  EXPECT_EQ(log.notices, (std::vector<UINT>{CDN_INITDONE, CDN_FILEOK, CDN_FILEOK}));
  EXPECT_EQ(log.offered, (std::vector<std::string>{"C:\\Work\\refused.c", "C:\\Work\\taken.c"}));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(IsWindow(shown)) << "the child ends with the dialog";

  // Refused with nothing more queued: cancelled, and the test is told.
  log.refuse = 1;
  zsh::QueueFileDialogAnswer({true, {"C:\\Work\\refused.c"}, 0, false});
  {
    FailureCapture failures;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    ASSERT_EQ(failures.texts.size(), 1u);
    EXPECT_EQ(failures.texts[0], "file dialog left open: Open");
  }
  g_childLog = nullptr;
  zui::SetDialogTemplateLoader(before);
}

TEST(ShellCommonDialogs, ColourFontFolderAndPrint) {
  zsh::ClearCommonDialogs();
  COLORREF custom[16] = {};
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  cc.rgbResult = RGB(1, 1, 1);
  zsh::QueueColorAnswer(RGB(10, 20, 30));
  // Answers are used in the order they were queued; an empty one means cancel, and the second call
  // leaves rgbResult as the first had set it.
  zsh::QueueColorAnswer(std::nullopt);
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));

  LOGFONTA lf{};
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  // CF_LIMITSIZE makes the range of 6 to 20 points count, so the 30 points queued below are
  // brought down to 20.
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_LIMITSIZE;
  cf.nSizeMin = 6;
  cf.nSizeMax = 20;
  zsh::FontAnswer fa;
  fa.face = "Courier New";
  fa.pointSize = 30;
  fa.weight = FW_BOLD;
  fa.color = RGB(0, 0, 255);
  zsh::QueueFontAnswer(fa);
  ASSERT_TRUE(ChooseFontA(&cf));
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  // iPointSize is in tenths of a point, so 20 points read 200.
  EXPECT_EQ(cf.iPointSize, 200);  // limited to 20 points
  // 20 points at 96 dots per inch are 20 * 96 / 72 = 26.67 pixels, rounded to 27. The negative
  // sign means the height of the characters and not of the whole cell.
  EXPECT_EQ(lf.lfHeight, -27);
  EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);
  EXPECT_EQ(cf.rgbColors, RGB(0, 0, 255));
  EXPECT_TRUE(cf.nFontType & BOLD_FONTTYPE);

  BROWSEINFOA bi{};
  char display[MAX_PATH];
  // The dialog fills in only the last part of the path, "Out"; the full path has to be fetched
  // from the returned item list.
  bi.pszDisplayName = display;
  bi.lpszTitle = "Choose the output folder";
  zsh::QueueFolderAnswer(std::string("C:\\Work\\Out"));
  LPITEMIDLIST pidl = SHBrowseForFolderA(&bi);
  ASSERT_NE(pidl, nullptr);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListA(pidl, path));
  EXPECT_STREQ(path, "C:\\Work\\Out");
  EXPECT_STREQ(display, "Out");
  // The item list belongs to the caller and must be freed with the task allocator.
  CoTaskMemFree(pidl);
  zsh::QueueFolderAnswer(std::nullopt);
  EXPECT_EQ(SHBrowseForFolderA(&bi), nullptr);

  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDC | PD_NOSELECTION;
  pd.nMinPage = 1;
  pd.nMaxPage = 9;
  zsh::PrintAnswer pa;
  pa.flags = PD_PAGENUMS;
  pa.fromPage = 2;
  pa.toPage = 4;
  pa.copies = 3;
  zsh::QueuePrintAnswer(pa);
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nCopies, 3);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSY), 600);
  // DEVNAMES holds offsets from the start of its own block, so the printer name is found by adding
  // wDeviceOffset to the locked address.
  auto* names = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
  EXPECT_STREQ(reinterpret_cast<char*>(names) + names->wDeviceOffset, zsh::kPrinterName);
  GlobalUnlock(pd.hDevNames);
  // PD_RETURNDC makes the caller the owner of the device context, and the two memory blocks are
  // the caller's to free too.
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);

  auto log = zsh::CommonDialogLog();
  // Cancelled dialogs are logged as well: two colours, one font, two folders and one print dialog
  // make six, so entry 3 is the first folder and entry 5 the print dialog.
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[3].title, "Choose the output folder");
  EXPECT_EQ(log[5].kind, "print");
}

TEST(ShellWaitCursor, NestsAndRestores) {
  HCURSOR arrow = LoadCursorA(HINSTANCE(), IDC_ARROW);
  HCURSOR wait = LoadCursorA(HINSTANCE(), IDC_WAIT);
  SetCursor(arrow);
  zsh::BeginWaitCursor();
  zsh::BeginWaitCursor();
  EXPECT_EQ(GetCursor(), wait);
  // Something else changes the cursor during the wait; RestoreWaitCursor shows the wait cursor
  // again without adding a level, as the two ends below prove.
  SetCursor(arrow);
  zsh::RestoreWaitCursor();
  EXPECT_EQ(GetCursor(), wait);
  zsh::EndWaitCursor();
  // The first end only lowers the level from 2 to 1, so the wait cursor stays until the second.
  EXPECT_EQ(zsh::WaitCursorLevel(), 1);
  EXPECT_EQ(GetCursor(), wait);
  zsh::EndWaitCursor();
  EXPECT_EQ(GetCursor(), arrow);
  zsh::EndWaitCursor();  // unbalanced: ignored
  EXPECT_EQ(zsh::WaitCursorLevel(), 0);
}

}  // namespace

TEST(ShellFormatEnumerator, SkipAndNextAtTheEnd) {
  std::vector<FORMATETC> formats(3, FORMATETC{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
  // The middle entry differs from its neighbours, so the results show where the enumeration
  // stands.
  formats[1].cfFormat = CF_HDROP;
  IEnumFORMATETC* raw = nullptr;
  ASSERT_EQ(S_OK, zsh::CreateEnumFormats(formats, &raw));
  zc::ComPtr<IEnumFORMATETC> e;
  // CreateEnumFormats returns a reference the caller owns; Attach takes it over without adding
  // another, so it is released once.
  e.Attach(raw);
  // A skip that lands exactly on the end skipped all it was asked to.
  EXPECT_EQ(S_OK, e->Skip(3));
  EXPECT_EQ(S_FALSE, e->Skip(1));
  ASSERT_EQ(S_OK, e->Reset());
  FORMATETC got[4];
  ULONG fetched = 0;
  EXPECT_EQ(S_OK, e->Skip(1));
  // After skipping one, two of the three entries are left. Asking for four returns S_FALSE, with
  // the two copied and counted in fetched.
  EXPECT_EQ(S_FALSE, e->Next(4, got, &fetched));
  ASSERT_EQ(2u, fetched);
  EXPECT_EQ(CF_HDROP, got[0].cfFormat);
  EXPECT_EQ(CF_TEXT, got[1].cfFormat);
}

// The user's settings folder: $XDG_CONFIG_HOME when absolute, else
// ~/.config; made on request; no other folder is offered.
TEST(ShellSpecialFolders, TheSettingsFolderIsTheUsersConfigFolder) {
  zt::Sandbox box;
  const std::string home = box.native("home");
  const struct {
    std::optional<std::string> xdg;
    std::string folder;  // native
  } cases[] = {
      {box.native("xdg"), box.native("xdg")},
      {std::string("relative"), home + "/.config"},
      {std::nullopt, home + "/.config"},
  };
  // HOME points into the sandbox, so the fallback folder is made there and not in the real home of
  // the user running the test.
  box.setEnv("HOME", home);
  for (const auto& c : cases) {
    // An empty optional removes the variable, which covers the case where it is not set at all.
    box.setEnv("XDG_CONFIG_HOME", c.xdg);
    char path[MAX_PATH] = {};
    EXPECT_EQ(SHGetFolderPathA(HWND(), CSIDL_APPDATA, HANDLE(), SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), zw::ToWindows(c.folder)) << c.folder;
    EXPECT_FALSE(std::filesystem::exists(c.folder)) << "made without CSIDL_FLAG_CREATE";
    EXPECT_EQ(SHGetFolderPathA(HWND(), CSIDL_APPDATA | CSIDL_FLAG_CREATE, HANDLE(), SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(c.folder)) << c.folder;
    // The last two cases share one folder; without this removal the check that nothing was made
    // would fail in the third.
    std::filesystem::remove_all(c.folder);
  }
  char path[MAX_PATH] = {};
  // A folder number that is not offered is refused with E_INVALIDARG instead of being mapped to
  // some other folder.
  EXPECT_EQ(SHGetFolderPathA(HWND(), 0x0005 /* My Documents */, HANDLE(), SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
}
