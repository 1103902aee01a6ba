// OLE data transfer classes: a drag of "Zelt Debugger" data from a
// COleDataSource to a COleDropTarget, and the clipboard through them.
#include <gtest/gtest.h>

#include <memory>

#include "mfc/doc.h"
#include "mfc/ole.h"
#include "mfc/wnd.h"
#include "shell/clipboard.h"
#include "win/clock.h"

namespace {

class CDebuggerTarget : public COleDropTarget {
 public:
  explicit CDebuggerTarget(UINT format) : m_format(static_cast<CLIPFORMAT>(format)) {}
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* data, DWORD keys, CPoint point) override {
    events.push_back("enter");
    return OnDragOver(pWnd, data, keys, point);
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) override {
    lastPoint = point;
    FORMATETC fe{m_format, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    return data->IsDataAvailable(m_format, &fe) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  void OnDragLeave(CWnd*) override { events.push_back("leave"); }
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
    events.push_back("drop");
    dropEffect = effect;
    lastPoint = point;
    FORMATETC fe{m_format, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    std::unique_ptr<CFile> file(data->GetFileData(m_format, &fe));
    if (!file) return FALSE;
    std::string bytes(static_cast<size_t>(file->GetLength()), '\0');
    file->Read(bytes.data(), static_cast<UINT>(bytes.size()));
    received = bytes;
    return TRUE;
  }
  std::vector<std::string> events;
  std::string received;
  DROPEFFECT dropEffect = 0;
  CPoint lastPoint;

 private:
  CLIPFORMAT m_format;
};

TEST(MfcOle, DebuggerFormatReachesTheRegisteredTargetIntact) {
  UINT format = RegisterClipboardFormatA("Zelt Debugger");
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "watch", WS_OVERLAPPED, 100, 200, 300, 100, HWND(), HMENU()));
  CDebuggerTarget target(format);
  ASSERT_TRUE(target.Register(&w));
  EXPECT_FALSE(target.Register(&w));  // once

  // The item as its stream writer would put it: binary, with NULs.
  std::string item("\x02\x00\x00\x00main.c\x00\x2a\x00\xff\xfe", 16);
  auto* source = new COleDataSource;
  COleStreamFile stream;
  ASSERT_TRUE(stream.CreateMemoryStream());
  stream.Write(item.data(), static_cast<UINT>(item.size()));
  STGMEDIUM medium{};
  medium.tymed = TYMED_ISTREAM;
  medium.pstm = stream.Detach();
  source->CacheData(static_cast<CLIPFORMAT>(format), &medium);
  const char text[] = "main\t12\t0x2A\tmain.c";
  source->CacheGlobalData(CF_TEXT, zw::GlobalFromBytes(text, sizeof text));

  zsh::SetDragDropHook([&](IDataObject*, DWORD) {
    zsh::DragPlan plan;
    plan.steps = {{w.m_hWnd, {110, 210}}, {w.m_hWnd, {150, 230}}};
    return plan;
  });
  DROPEFFECT effect = source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  zsh::SetDragDropHook(nullptr);
  delete source;

  EXPECT_EQ(effect, static_cast<DROPEFFECT>(DROPEFFECT_COPY));
  EXPECT_EQ(target.events, (std::vector<std::string>{"enter", "drop"}));
  EXPECT_EQ(target.received, item);
  EXPECT_EQ(target.dropEffect, static_cast<DROPEFFECT>(DROPEFFECT_COPY));
  EXPECT_EQ(target.lastPoint, CPoint(50, 30));  // client coordinates
  target.Revoke();
  EXPECT_EQ(zsh::DropTargetOf(w.m_hWnd), nullptr);
  w.DestroyWindow();
}

TEST(MfcOle, TextIsRefusedAndTheClipboardKeepsFlushedData) {
  UINT format = RegisterClipboardFormatA("Zelt Debugger");
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "watch", WS_OVERLAPPED, 0, 0, 300, 100, HWND(), HMENU()));
  CDebuggerTarget target(format);
  ASSERT_TRUE(target.Register(&w));
  {
    COleDataSource text;
    text.CacheGlobalData(CF_TEXT, zw::GlobalFromBytes("abc", 4));
    zsh::SetDragDropHook([&](IDataObject*, DWORD) {
      zsh::DragPlan plan;
      plan.steps = {{w.m_hWnd, {5, 5}}};
      return plan;
    });
    EXPECT_EQ(text.DoDragDrop(DROPEFFECT_COPY), static_cast<DROPEFFECT>(DROPEFFECT_NONE));
    zsh::SetDragDropHook(nullptr);
    EXPECT_EQ(target.events, (std::vector<std::string>{"enter", "leave"}));

    // On the clipboard, then flushed: the text stays, the source no longer owns it.
    text.SetClipboard();
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), &text);
    COleDataObject clip;
    ASSERT_TRUE(clip.AttachClipboard());
    EXPECT_TRUE(clip.IsDataAvailable(CF_TEXT));
    EXPECT_FALSE(clip.IsDataAvailable(static_cast<CLIPFORMAT>(format)));
    clip.Release();
    COleDataSource::FlushClipboard();
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
  }
  ASSERT_TRUE(OpenClipboard(HWND()));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(h);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "abc");
  GlobalUnlock(h);
  CloseClipboard();
  w.DestroyWindow();
}

// A view that can scroll up and records its drag members.
class ScrollingView : public CView {
 public:
  DWORD OnDragEnter(COleDataObject*, DWORD, CPoint) override {
    ++enters;
    return DROPEFFECT_COPY;
  }
  BOOL OnScroll(UINT code, UINT, BOOL doScroll) override {
    if (code != 0x00FFu) return FALSE;  // vertical line up only (high byte 0)
    if (doScroll) ++scrolls;
    return TRUE;
  }
  int enters = 0;
  int scrolls = 0;
};

TEST(MfcOle, DragScrollOverAViewStepsAfterTheDelayThenEachInterval) {
  zw::ManualClock clock;
  zw::SetClock(&clock);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "frame", WS_OVERLAPPED, 0, 0, 400, 300, HWND(), HMENU()));
  auto* view = new ScrollingView;
  ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 1));
  COleDropTarget target;
  ASSERT_TRUE(target.Register(view));
  const CPoint band(100, 5);
  EXPECT_EQ(target.OnDragScroll(view, 0, band), DROPEFFECT_SCROLL | DROPEFFECT_MOVE);
  EXPECT_EQ(view->scrolls, 0);
  clock.advance(51);
  EXPECT_EQ(target.OnDragScroll(view, MK_CONTROL, band), DROPEFFECT_SCROLL | DROPEFFECT_COPY);
  EXPECT_EQ(view->scrolls, 1);
  clock.advance(30);
  target.OnDragScroll(view, 0, band);
  EXPECT_EQ(view->scrolls, 1);
  clock.advance(21);
  target.OnDragScroll(view, 0, band);
  EXPECT_EQ(view->scrolls, 2);
  // The bottom band cannot scroll; leaving the band enters the drag again.
  EXPECT_EQ(target.OnDragScroll(view, 0, CPoint(100, 95)), DROPEFFECT_NONE);
  EXPECT_EQ(view->enters, 1);
  EXPECT_EQ(target.OnDragScroll(view, 0, CPoint(100, 50)), DROPEFFECT_NONE);
  EXPECT_EQ(view->enters, 1);
  // Over a view the default members are the view's.
  EXPECT_EQ(target.OnDragEnter(view, nullptr, 0, CPoint(1, 1)), DROPEFFECT_COPY);
  EXPECT_EQ(target.OnDragEnter(&parent, nullptr, 0, CPoint(1, 1)), DROPEFFECT_NONE);
  target.Revoke();
  parent.DestroyWindow();
  zw::SetClock(nullptr);
}

}  // namespace
