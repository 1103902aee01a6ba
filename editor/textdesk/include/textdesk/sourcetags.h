// Source tags: the marks of a source window (program counter and call
// frames, events, measurement points, bookmarks, message lines), each a
// record of the document's tag list mirrored by a line mark of the edit
// buffer that draws it.  A tag's number follows from the debugger's state;
// its look comes from the source profile's tag styles.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "mfc/cstring.h"

class SECEdit;

enum SourceTagKind : WORD {
  kTagFrame = 1,
  kTagEvent = 2,
  kTagMeasure = 3,
  kTagBookmark = 4,
  kTagMessage = 5,
  kTagOther = 6,
};

struct SourceTag {
  WORD kind = 0;
  DWORD data = 0;  // frame, event handle, measurement item or message id
  CString name;    // the bookmark's name (kind 4)
  LONG state = 0;
  LONG index = 0;
  LONG number = 0;
  LONG line = 0;
  LONG handle = -1;  // the buffer's line-mark id
  LONG layer = 0;
  LONG column = 0;
  LONG image = 0;
  BOOL colorsLine = FALSE;
  COLORREF fore = 0;
  COLORREF back = 0xFFFFFF;
  BOOL underline = FALSE;
  LONG underlineWidth = 1;
  COLORREF underlineColor = 255;
  CString text;
};

// The number of 16-pixel images of the first gutter strip: number badges
// of events follow them.
int GutterImageBase();

class CSourceTagList {
 public:
  explicit CSourceTagList(SECEdit* edit) : edit_(edit) {}
  ~CSourceTagList() { Clear(); }
  CSourceTagList(const CSourceTagList&) = delete;
  CSourceTagList& operator=(const CSourceTagList&) = delete;

  // While off, adding, clearing and removing do nothing.
  BOOL m_bEnabled = TRUE;
  // Redraws the views of the buffer: a removal asked to redraw calls it
  // (the buffer's marks know no views).
  std::function<void()> m_redraw;

  SourceTag* Add(LONG line, WORD kind, DWORD data, LONG state, const CString& name = CString());
  void Move(SourceTag* tag, LONG line);
  void Refresh(SourceTag* tag);
  void RefreshAll();
  void Remove(SourceTag* tag, BOOL redraw);
  // FALSE when the tag is not in the list.
  BOOL RemoveUnchecked(SourceTag* tag, BOOL deleteMark);
  void RemoveByKind(WORD kind, BOOL redraw);
  void Clear();
  BOOL SelectMessageLine(LONG line);
  void UnselectMessages();

  SourceTag* FindByHandle(LONG handle) const;
  int FindEvent(DWORD event, LONG state) const;  // list position, -1 when none
  BOOL HasMeasure(DWORD item, LONG state) const;
  BOOL HasBookmark(const CString& name) const;
  CString BookmarkNameAtLine(LONG line) const;
  // For the first tag created at the line: where its mark lies now (0 when
  // it lies nowhere); TRUE when that differs from the line or is 0.
  BOOL MapLine(LONG line, LONG& realLine) const;
  CString GetTagTip(LONG column, LONG line) const;
  CString GetTagText(const SourceTag& tag) const;

  std::size_t GetCount() const { return tags_.size(); }
  SourceTag* At(std::size_t i) const { return tags_[i].get(); }

 private:
  void Compute(SourceTag& tag, int pass);
  void ApplyStyle(SourceTag& tag);
  void Badge(SourceTag& tag, int pass);
  LONG MarkLine(LONG handle) const;
  // A new line mark with the tag's look, placed at the line.
  LONG NewMark(const SourceTag& tag, LONG line);
  void SetBookmarkFlag(LONG line, bool on);

  SECEdit* edit_;
  std::vector<std::unique_ptr<SourceTag>> tags_;
};

// The tag number of a tag from the debugger's state (index set for some
// event kinds).
LONG ComputeTagNumber(SourceTag& tag);
