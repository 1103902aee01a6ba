// Windows: creation and destruction order, classes, the tree, window data,
// text, geometry, state, focus, properties and painting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testkit/sandbox.h"
#include "testkit/ui.h"

namespace {

class UiWindow : public zt::SandboxTest {};

// A log shared by several windows, as (window, message) pairs.
struct Log {
  // Kept in order of arrival over all the windows, which lets a test compare the order between
  // parent and child.
  std::vector<std::pair<HWND, UINT>> entries;
  std::vector<UINT> of(HWND h) const {
    std::vector<UINT> out;
    for (auto& e : entries)
      if (e.first == h) out.push_back(e.second);
    return out;
  }
};
// Points to a log that is local to a test. It has to be null again before that test returns,
// because the procedure writes to it whenever it is set.
Log* g_log = nullptr;
// An empty list means that each message is logged, not that none is.
std::vector<UINT> g_watch;

// Records the message and then takes the default path, so watching a window does not change how it
// behaves.
LRESULT LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_log) {
    bool watched = g_watch.empty();
    for (UINT w : g_watch) watched = watched || w == msg;
    if (watched) g_log->entries.push_back({hwnd, msg});
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// May be called at the start of each test: a class that is already there is kept, since
// registering the same name again fails. It returns nothing because ASSERT_TRUE can only be used
// in a void function.
void RegisterLogging(const char* name = "UiTestLogging") {
  WNDCLASSA wc{};
  if (GetClassInfoA(HINSTANCE(), name, &wc)) return;
  wc.lpfnWndProc = &LoggingProc;
  wc.lpszClassName = name;
  // Room for two pointer-sized values, at offsets 0 and 8. The window data test relies on this
  // size for its bounds.
  wc.cbWndExtra = 16;
  ASSERT_TRUE(RegisterClassA(&wc));
}

// Needs RegisterLogging() first. For a child, the menu argument carries the control id, which is
// what GetDlgItem looks for.
HWND Make(HWND parent, int id = 0, DWORD style = WS_CHILD | WS_VISIBLE, const char* text = "") {
  return CreateWindowExA(0, "UiTestLogging", text, style, 0, 0, 50, 50, parent, HMENU(static_cast<std::uint32_t>(id)),
                         HINSTANCE(), nullptr);
}

TEST_F(UiWindow, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  RegisterLogging();
  Log log;
  g_log = &log;
  g_watch = {WM_DESTROY, WM_NCDESTROY};
  HWND top = Make(HWND(), 0, WS_OVERLAPPEDWINDOW);
  HWND c1 = Make(top, 1);
  HWND g1 = Make(c1, 11);
  HWND c2 = Make(top, 2);
  ASSERT_TRUE(top && c1 && g1 && c2);
  ASSERT_TRUE(DestroyWindow(top));
  // WM_DESTROY goes down the tree while the children still exist, and WM_NCDESTROY comes back up.
  // A parent thus gets its last message after its children have had theirs: g1, c1, c2, then top.
  std::vector<std::pair<HWND, UINT>> expected = {{top, WM_DESTROY},  {c1, WM_DESTROY},   {g1, WM_DESTROY},
                                                 {c2, WM_DESTROY},   {g1, WM_NCDESTROY}, {c1, WM_NCDESTROY},
                                                 {c2, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(log.entries, expected);
  for (HWND h : {top, c1, g1, c2}) EXPECT_FALSE(IsWindow(h));
  // A stale handle is refused everywhere.
  SetLastError(0);
  // Zero could also be a real answer, so the last error is cleared before the call and tells the
  // two apart.
  EXPECT_EQ(GetWindowLongA(c1, GWL_STYLE), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(DestroyWindow(c1));
  g_log = nullptr;
  g_watch.clear();
}

TEST_F(UiWindow, CreationSendsItsMessagesInOrderAndKeepsTheName) {
  RegisterLogging();
  Log log;
  g_log = &log;
  g_watch = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW};
  HWND top = Make(HWND(), 0, WS_OVERLAPPEDWINDOW, "Main");
  ASSERT_TRUE(top);
  // WM_SHOWWINDOW is watched but missing here, because this window is created without WS_VISIBLE.
  std::vector<UINT> expected = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
  EXPECT_EQ(log.of(top), expected);
  char text[32];
  EXPECT_EQ(GetWindowTextA(top, text, sizeof text), 4);
  EXPECT_STREQ(text, "Main");
  log.entries.clear();
  HWND child = Make(top, 5);  // WS_VISIBLE: shown at the end
  // The plain child is not asked for its size limits, so the list starts at WM_NCCREATE. Its
  // WS_VISIBLE adds WM_SHOWWINDOW at the end.
  EXPECT_EQ(log.of(child), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  DestroyWindow(top);
  g_log = nullptr;
  g_watch.clear();
}

// Refuses a window at one of two stages. A window named "nc" is turned down by FALSE from
// WM_NCCREATE, and others get as far as WM_CREATE, where -1 stops them.
LRESULT FailingCreate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) return -1;
  // The message is tested first because lParam is a CREATESTRUCTA only for the creation messages.
  // The name may be null, which strcmp cannot take.
  if (msg == WM_NCCREATE && reinterpret_cast<CREATESTRUCTA*>(lParam)->lpszName &&
      std::strcmp(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpszName, "nc") == 0)
    return FALSE;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(UiWindow, FailedCreationLeavesNoWindow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &FailingCreate;
  wc.lpszClassName = "UiFailing";
  ASSERT_TRUE(RegisterClassA(&wc));
  // Asked for before the handles are counted. If the desktop window were first made during the
  // creations below, its handle would look like a leak.
  GetDesktopWindow();
  std::size_t before = zw::HandleTable::instance().size();
  EXPECT_FALSE(
      CreateWindowExA(0, "UiFailing", "x", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr));
  EXPECT_FALSE(
      CreateWindowExA(0, "UiFailing", "nc", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr));
  // Both failed creations had a handle for a while, since their procedure was called with one. The
  // count shows that it was given back.
  EXPECT_EQ(zw::HandleTable::instance().size(), before);
  EXPECT_FALSE(FindWindowA("UiFailing", nullptr));
  // The class has no windows left, so it can go.
  EXPECT_TRUE(UnregisterClassA("UiFailing", HINSTANCE()));
}

TEST_F(UiWindow, ClassesAreFoundWithoutCaseAndProtectedWhileInUse) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "Vantori IDE CLASS";
  ATOM atom = RegisterClassA(&wc);
  ASSERT_TRUE(atom);
  EXPECT_FALSE(RegisterClassA(&wc));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  // Created under a lower-case spelling. GetClassNameA still answers with the spelling used at
  // registration, 17 characters long.
  HWND h = CreateWindowExA(0, "vantori ide class", "Zelt", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, HWND(), HMENU(),
                           HINSTANCE(), nullptr);
  ASSERT_TRUE(h);
  char name[64];
  EXPECT_EQ(GetClassNameA(h, name, sizeof name), 17);
  EXPECT_STREQ(name, "Vantori IDE CLASS");
  EXPECT_EQ(FindWindowA("Vantori IDE CLASS", nullptr), h);
  EXPECT_EQ(FindWindowA(nullptr, "Zelt"), h);
  // The atom from RegisterClassA can stand in for the class name.
  EXPECT_EQ(FindWindowA(MAKEINTRESOURCEA(atom), nullptr), h);
  // Class names are compared without case, but window titles are not: "zelt" does not find "Zelt".
  EXPECT_FALSE(FindWindowA("Vantori IDE CLASS", "zelt"));
  WNDCLASSA info{};
  EXPECT_TRUE(GetClassInfoA(HINSTANCE(), "VANTORI IDE CLASS", &info));
  EXPECT_EQ(info.lpfnWndProc, &DefWindowProcA);
  EXPECT_FALSE(UnregisterClassA("Vantori IDE CLASS", HINSTANCE()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassA("Vantori IDE CLASS", HINSTANCE()));
  EXPECT_FALSE(CreateWindowExA(0, "Vantori IDE CLASS", "", 0, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(UiWindow, ClassValuesAreReadAndSetInBothWidths) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "UiTestClassValues";
  wc.style = CS_HREDRAW;
  // Twelve bytes hold one 8-byte value at offset 0 and one 4-byte value at offset 8, the layout
  // used below.
  wc.cbClsExtra = 12;
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND h = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
  ASSERT_TRUE(h);

  // Extra bytes: four at a time in the 32-bit form, eight in the other.
  EXPECT_EQ(SetClassLongPtrA(h, 0, 0x0102030405060708), 0u);
  EXPECT_EQ(GetClassLongPtrA(h, 0), static_cast<ULONG_PTR>(0x0102030405060708));
  // The upper half of the 8-byte value lies at offset 4 because the low bytes are stored first.
  EXPECT_EQ(GetClassLongA(h, 4), 0x01020304u);
  EXPECT_EQ(SetClassLongA(h, 8, 0x11223344), 0u);
  EXPECT_EQ(SetClassLongA(h, 8, 0x55667788), 0x11223344u);
  EXPECT_EQ(GetClassLongA(h, 8), 0x55667788u);
  // The two writes at offset 8 must leave the first eight bytes alone.
  EXPECT_EQ(GetClassLongPtrA(h, 0), static_cast<ULONG_PTR>(0x0102030405060708));

  // The style, through both forms; the old value comes back.
  EXPECT_EQ(SetClassLongA(h, GCL_STYLE, CS_VREDRAW), static_cast<DWORD>(CS_HREDRAW));
  EXPECT_EQ(GetClassLongPtrA(h, GCL_STYLE), static_cast<ULONG_PTR>(CS_VREDRAW));
  EXPECT_EQ(SetClassLongPtrA(h, GCL_STYLE, CS_DBLCLKS), static_cast<ULONG_PTR>(CS_VREDRAW));
  EXPECT_EQ(GetClassLongA(h, GCL_STYLE), static_cast<DWORD>(CS_DBLCLKS));
  EXPECT_EQ(GetClassLongPtrA(h, GCLP_WNDPROC), reinterpret_cast<ULONG_PTR>(&DefWindowProcA));

  // Refused: past the extra bytes, read-only values, and what 32 bits cannot hold.
  struct Refused {
    const char* what;
    ULONG_PTR answer;
  };
  // The calls run while the array is filled. The offsets miss the 12 bytes by their width: 10 + 4
  // is 14, 9 + 4 is 13, and 5 + 8 is 13.
  const Refused refused[] = {
      {"32-bit read past the extra bytes", GetClassLongA(h, 10)},
      {"32-bit write past the extra bytes", SetClassLongA(h, 9, 1)},
      {"read past the extra bytes", GetClassLongPtrA(h, 5)},
      {"write of a read-only value", SetClassLongPtrA(h, GCL_CBWNDEXTRA, 4)},
      {"32-bit read of the window procedure", GetClassLongA(h, GCLP_WNDPROC)},
      {"32-bit write of the menu name", SetClassLongA(h, GCLP_MENUNAME, 0)},
  };
  for (const Refused& r : refused) EXPECT_EQ(r.answer, 0u) << r.what;
  SetLastError(0);
  EXPECT_EQ(SetClassLongA(h, 9, 1), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  SetLastError(0);
  EXPECT_EQ(GetClassLongA(h, GCLP_WNDPROC), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(GetClassLongA(h, 8), 0x55667788u);  // nothing written by the refusals
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassA(wc.lpszClassName, HINSTANCE()));
}

// The caller passes the address of its vector through lParam. TRUE asks for the next window, and
// FALSE would end the enumeration early.
BOOL CollectProc(HWND h, LPARAM p) {
  reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
  return TRUE;
}

TEST_F(UiWindow, TreeNavigation) {
  RegisterLogging();
  HWND top = Make(HWND(), 0, WS_OVERLAPPEDWINDOW);
  HWND a = Make(top, 10);
  HWND a1 = Make(a, 11);
  HWND b = Make(top, 20);
  HWND popup = Make(a, 0, WS_POPUP);  // owned by the top-level window of a
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(GetParent(a1), a);
  EXPECT_FALSE(GetParent(top));
  EXPECT_EQ(GetParent(popup), top);  // a popup answers its owner
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
  EXPECT_EQ(GetAncestor(a1, GA_ROOT), top);
  // The desktop is the parent of a top-level window in this call, while GetParent above answers
  // null for the same window.
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_FALSE(GetWindow(b, GW_HWNDNEXT));
  EXPECT_TRUE(IsChild(top, a1));
  EXPECT_FALSE(IsChild(a, b));
  std::vector<HWND> all;
  EnumChildWindows(top, &CollectProc, reinterpret_cast<LPARAM>(&all));
  // Depth first: a1 comes right after its parent and before b. The popup is missing because it is
  // owned and not a child.
  EXPECT_EQ(all, (std::vector<HWND>{a, a1, b}));
  EXPECT_EQ(GetDlgItem(top, 20), b);
  EXPECT_FALSE(GetDlgItem(top, 11));  // only direct children
  EXPECT_EQ(GetDlgCtrlID(a1), 11);
  // The search starts after a, so it finds b although a has the same class. The class name is
  // matched without case.
  EXPECT_EQ(FindWindowExA(top, a, "uitestlogging", nullptr), b);
  std::vector<HWND> tops;
  EnumWindows(&CollectProc, reinterpret_cast<LPARAM>(&tops));
  // Other top-level windows may be listed too, so the test asks only whether top is in the list
  // and a is not.
  EXPECT_NE(std::find(tops.begin(), tops.end(), top), tops.end());
  EXPECT_EQ(std::find(tops.begin(), tops.end(), a), tops.end());
  // Moving a child under another parent.
  EXPECT_EQ(SetParent(a1, b), a);
  EXPECT_EQ(GetParent(a1), b);
  EXPECT_FALSE(SetParent(top, a1));  // no cycles
  // Destroying the owner takes the owned popup along.
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(popup));
}

TEST_F(UiWindow, WindowDataKeepsWidthsAndBounds) {
  RegisterLogging();
  HWND top = Make(HWND(), 0, WS_OVERLAPPEDWINDOW);
  HWND child = Make(top, 42);
  int local = 0;
  // An address makes a good test value on a 64-bit system: if a slot kept only 32 bits, the value
  // read back would normally differ.
  LONG_PTR ptr = reinterpret_cast<LONG_PTR>(&local);
  EXPECT_EQ(SetWindowLongPtrA(child, GWLP_USERDATA, ptr), 0);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), ptr);  // all 64 bits
  EXPECT_EQ(GetWindowLongA(child, GWL_ID), 42);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&LoggingProc));
  SetLastError(0);
  EXPECT_EQ(GetWindowLongA(child, GWLP_WNDPROC), 0);  // a pointer does not fit
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_CHILD);
  // Extra bytes: 16 of them.
  EXPECT_EQ(SetWindowLongPtrA(child, 8, ptr), 0);
  EXPECT_EQ(GetWindowLongPtrA(child, 8), ptr);
  // Offset 12 is the upper half of the pointer just stored at 8, so the old value returned is ptr
  // shifted right by 32.
  EXPECT_EQ(SetWindowLongA(child, 12, 7), static_cast<LONG>(ptr >> 32));
  SetLastError(0);
  // Eight bytes from offset 9 would end at 17, one past the 16 extra bytes.
  EXPECT_EQ(GetWindowLongPtrA(child, 9), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  // Style changes are announced.
  zt::MessageRecorder rec;
  rec.attach(child);
  // The call replaces the whole style, so the current bits are read and WS_BORDER is added to
  // them.
  SetWindowLongA(child, GWL_STYLE, GetWindowLongA(child, GWL_STYLE) | WS_BORDER);
  EXPECT_EQ(rec.sequence({WM_STYLECHANGING, WM_STYLECHANGED}), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_BORDER);
  DestroyWindow(top);
}

TEST_F(UiWindow, TextGoesThroughMessagesAndNeverSplitsACharacter) {
  RegisterLogging();
  HWND h = Make(HWND(), 0, WS_OVERLAPPEDWINDOW);
  zt::MessageRecorder rec;
  rec.attach(h);
  const char* text = "Zelt \xE2\x82\xAC";  // "Zelt " + a 3-byte euro sign
  EXPECT_TRUE(SetWindowTextA(h, text));
  // Lengths count bytes: five for "Zelt " and three for the euro sign.
  EXPECT_EQ(GetWindowTextLengthA(h), 8);
  char buf[16];
  EXPECT_EQ(GetWindowTextA(h, buf, sizeof buf), 8);
  EXPECT_STREQ(buf, text);
  // A buffer of 7 holds 6 bytes and the terminator. After "Zelt " one byte is left, so the sign is
  // dropped whole and the result is 5.
  EXPECT_EQ(GetWindowTextA(h, buf, 7), 5);  // the euro sign does not fit whole
  EXPECT_STREQ(buf, "Zelt ");
  EXPECT_EQ(rec.sequence({WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH}),
            (std::vector<UINT>{WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT, WM_GETTEXT}));
  DestroyWindow(h);
}

TEST_F(UiWindow, GeometryMovesAndSizesWithMessages) {
  RegisterLogging();
  HWND top = CreateWindowExA(0, "UiTestLogging", "", WS_OVERLAPPEDWINDOW, 100, 50, 400, 300, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
  HWND child = CreateWindowExA(0, "UiTestLogging", "", WS_CHILD, 10, 20, 100, 80, top, HMENU(), HINSTANCE(), nullptr);
  HWND inner = CreateWindowExA(0, "UiTestLogging", "", WS_CHILD, 5, 5, 10, 10, child, HMENU(), HINSTANCE(), nullptr);
  RECT r;
  // Child positions add up: 100 + 10 + 5 gives 115 across and 50 + 20 + 5 gives 75 down. The
  // caption and frame of the top-level window add nothing.
  GetWindowRect(inner, &r);
  EXPECT_EQ(r.left, 115);
  EXPECT_EQ(r.top, 75);
  EXPECT_EQ(r.right, 125);
  POINT p{1, 2};
  ClientToScreen(inner, &p);
  EXPECT_EQ(p.x, 116);
  EXPECT_EQ(p.y, 77);
  // Takes off the origin of top, 100 and 50, so the point (116, 77) becomes (16, 27).
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 16);
  EXPECT_EQ(p.y, 27);
  zt::MessageRecorder rec;
  rec.attach(child);
  EXPECT_TRUE(MoveWindow(child, 30, 40, 200, 100, TRUE));
  EXPECT_EQ(rec.sequence({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
  auto size = rec.of(WM_SIZE);
  ASSERT_EQ(size.size(), 1u);
  EXPECT_EQ(LOWORD(size[0].lParam), 200);
  EXPECT_EQ(HIWORD(size[0].lParam), 100);
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 100);
  // Same size again: a move only.
  rec.clear();
  MoveWindow(child, 31, 40, 200, 100, TRUE);
  EXPECT_EQ(rec.count(WM_SIZE), 0u);
  EXPECT_EQ(rec.count(WM_MOVE), 1u);
  DestroyWindow(top);
}

TEST_F(UiWindow, MaximiseAndRestoreKeepTheNormalPlacement) {
  RegisterLogging();
  HWND top = CreateWindowExA(0, "UiTestLogging", "", WS_OVERLAPPEDWINDOW, 100, 50, 400, 300, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
  zt::MessageRecorder rec;
  rec.attach(top);
  // ShowWindow returns whether the window was visible before, not whether the call worked. This
  // one was hidden.
  EXPECT_FALSE(ShowWindow(top, SW_SHOWMAXIMIZED));
  EXPECT_TRUE(IsZoomed(top));
  EXPECT_TRUE(IsWindowVisible(top));
  auto size = rec.of(WM_SIZE);
  ASSERT_FALSE(size.empty());
  EXPECT_EQ(size.back().wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
  EXPECT_EQ(LOWORD(size.back().lParam), GetSystemMetrics(SM_CXSCREEN));
  WINDOWPLACEMENT wp{};
  // The structure must carry its own size. The last check of this test shows that a length of 0 is
  // refused.
  wp.length = sizeof wp;
  ASSERT_TRUE(GetWindowPlacement(top, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  // While maximised, the placement still reports the rectangle to go back to: left 100, and right
  // 100 + 400.
  EXPECT_EQ(wp.rcNormalPosition.left, 100);
  EXPECT_EQ(wp.rcNormalPosition.right, 500);
  ShowWindow(top, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(top));
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 350);
  EXPECT_EQ(rec.of(WM_SIZE).back().wParam, static_cast<WPARAM>(SIZE_RESTORED));
  // A placement restored from settings.
  wp.showCmd = SW_SHOWNORMAL;
  wp.rcNormalPosition = RECT{10, 20, 210, 120};
  ASSERT_TRUE(SetWindowPlacement(top, &wp));
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 210);
  wp.length = 0;
  EXPECT_FALSE(SetWindowPlacement(top, &wp));
  DestroyWindow(top);
}

TEST_F(UiWindow, FocusMovesWithKillAndSetFocus) {
  RegisterLogging();
  HWND top = Make(HWND(), 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND a = Make(top, 1);
  HWND b = Make(top, 2);
  zt::MessageRecorder ra, rb;
  ra.attach(a);
  rb.attach(b);
  EXPECT_EQ(GetActiveWindow(), top);
  SetFocus(a);
  EXPECT_EQ(GetFocus(), a);
  auto set = ra.of(WM_SETFOCUS);
  ASSERT_EQ(set.size(), 1u);
  // WM_SETFOCUS names the window that loses the focus, and WM_KILLFOCUS the one that gains it.
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(set[0].wParam)), top);  // from the activated frame
  EXPECT_EQ(SetFocus(b), a);
  auto kill = ra.of(WM_KILLFOCUS);
  ASSERT_EQ(kill.size(), 1u);
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(kill[0].wParam)), b);
  ASSERT_EQ(rb.of(WM_SETFOCUS).size(), 1u);
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(rb.of(WM_SETFOCUS)[0].wParam)), a);
  // A window of another top-level window is activated first.
  HWND other = Make(HWND(), 0, WS_OVERLAPPEDWINDOW);
  HWND c = Make(other, 3);
  zt::MessageRecorder rtop;
  // Attached only now, so the earlier activation of top is not counted and the single WM_ACTIVATE
  // is the one that turns it off.
  rtop.attach(top);
  SetFocus(c);
  EXPECT_EQ(GetActiveWindow(), other);
  auto act = rtop.of(WM_ACTIVATE);
  ASSERT_EQ(act.size(), 1u);
  EXPECT_EQ(LOWORD(act[0].wParam), WA_INACTIVE);
  // Activating the other frame and moving the focus to c are two steps, but b must be told of its
  // loss only once.
  EXPECT_EQ(rb.count(WM_KILLFOCUS), 1u);
  // The focus leaves with a destroyed window.
  DestroyWindow(c);
  EXPECT_FALSE(GetFocus());
  DestroyWindow(top);
  DestroyWindow(other);
}

TEST_F(UiWindow, EnableAndPropertiesAndVisibility) {
  RegisterLogging();
  HWND top = Make(HWND(), 0, WS_OVERLAPPEDWINDOW);
  HWND child = Make(top, 1);
  EXPECT_FALSE(IsWindowVisible(child));  // the parent is hidden
  ShowWindow(top, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  zt::MessageRecorder rec;
  rec.attach(child);
  // The result tells whether the window was disabled before the call: FALSE here, and TRUE when it
  // is enabled again below.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  // A control is drawn again in its new state: a button painted grey while
  // disabled must not keep looking disabled.
  ValidateRect(child, nullptr);
  RECT update{};
  // The child has just been validated, so the update rectangle found below can only come from this
  // call.
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_EQ(rec.count(WM_ENABLE), 2u);
  EXPECT_TRUE(GetUpdateRect(child, &update, FALSE));
  EXPECT_TRUE(SetPropA(child, "Owner", HANDLE(77u)));
  // Property names are matched without case, in reading as in removing. RemovePropA hands back the
  // value it takes out.
  EXPECT_EQ(GetPropA(child, "OWNER"), HANDLE(77u));
  EXPECT_EQ(RemovePropA(child, "owner"), HANDLE(77u));
  EXPECT_FALSE(GetPropA(child, "Owner"));
  DestroyWindow(top);
}

int g_paints = 0;
// Returns without BeginPaint or ValidateRect, so the window's update region is left as it was. The
// count shows how often it was asked.
LRESULT LazyPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    ++g_paints;  // never validates
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(UiWindow, PaintIsAFlagThatAPaintClears) {
  g_paints = 0;
  RegisterLogging();
  HWND top = Make(HWND(), 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Lets the first paint of the new window pass before the recorder is attached, so the count
  // below belongs to the two invalidations. They fold into one WM_PAINT.
  zt::PumpUntilIdle();
  zt::MessageRecorder rec;
  rec.attach(top);
  InvalidateRect(top, nullptr, TRUE);
  InvalidateRect(top, nullptr, TRUE);
  EXPECT_TRUE(zui::NeedsPaint(top));
  zt::PumpUntilIdle();
  EXPECT_EQ(rec.count(WM_PAINT), 1u);
  EXPECT_FALSE(zui::NeedsPaint(top));
  // A procedure that does not validate is not asked again and again.
  SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LazyPaint));
  InvalidateRect(top, nullptr, FALSE);
  // If the unvalidated window were offered WM_PAINT again each time, this pump would never become
  // idle.
  zt::PumpUntilIdle();
  EXPECT_EQ(g_paints, 1);
  // Hidden windows are not painted.
  ShowWindow(top, SW_HIDE);
  InvalidateRect(top, nullptr, FALSE);
  EXPECT_FALSE(zui::NeedsPaint(top));
  DestroyWindow(top);
}

HHOOK g_hook;
std::vector<UINT> g_early;
LRESULT EarlyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_early.push_back(msg);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
// Runs when a window has its handle but has not yet had a message. A nonzero answer stops the
// creation. Otherwise the procedure is swapped for EarlyProc and the call goes on down the hook
// chain.
LRESULT CbtProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    HWND h(static_cast<std::uint32_t>(wParam));
    auto* cbt = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
    if (cbt->lpcs->lpszName && std::strcmp(cbt->lpcs->lpszName, "veto") == 0) return 1;
    SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EarlyProc));
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

TEST_F(UiWindow, CbtHookSubclassesBeforeTheFirstMessage) {
  RegisterLogging();
  g_hook = SetWindowsHookExA(WH_CBT, &CbtProc, HINSTANCE(), GetCurrentThreadId());
  ASSERT_TRUE(g_hook);
  HWND h = Make(HWND(), 0, WS_OVERLAPPEDWINDOW);
  ASSERT_TRUE(h);
  ASSERT_FALSE(g_early.empty());
  // This is also the first message in the creation order tested above, so none went to the class
  // procedure before the swap.
  EXPECT_EQ(g_early.front(), static_cast<UINT>(WM_GETMINMAXINFO));
  EXPECT_FALSE(Make(HWND(), 0, WS_OVERLAPPEDWINDOW, "veto"));
  EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
  // The handle is used up by the first call, so a second removal has to fail.
  EXPECT_FALSE(UnhookWindowsHookEx(g_hook));
  DestroyWindow(h);
}

}  // namespace
