// Source tags: numbers from the debugger's state, looks from the tag
// styles, event badges, texts and the list operations.
#include "textdesk/sourcetags.h"

#include <string>

#include "addin/addin.h"
#include "dbgcall.h"
#include "engine/decor.h"
#include "engine/secedit.h"
#include "oleaut/bstr.h"
#include "res/res.h"
#include "textdesk/debugoption.h"
#include "textdesk/dbglink.h"
#include "textdesk/sourceprofile.h"
#include "tagcalls.h"

using textdesk::Partners;
using textdesk::dbgcall::Call;
using textdesk::dbgcall::Long;
using textdesk::dbgcall::Ref;
using textdesk::dbgcall::Short;
using textdesk::tagcalls::Handle;

namespace {

// Offsets into the event picture strip, added to GutterImageBase() just as an event's own picture
// index is.
constexpr int kBadgeCombined = 31;
constexpr int kBadgeCombinedDisabled = 32;
constexpr int kBadgeAltCombined = 65;
constexpr int kBadgeAltCombinedDisabled = 66;
constexpr int kBadgeLayer = 7;
constexpr int kRegisteredColourEntry = 20;

IDispatch* EventCommand() { return Partners().eventCommand.Get(); }

// Event and frame handles go as VT_UI4: the debugger refuses a negative
// VT_I4 for them, so a handle with its top bit set would not be found.
bool EventAnswers(const char* member, DWORD event) { return Call(EventCommand(), member, {Handle(event)}) == S_OK; }

// An event that is switched off.
bool EventDisabled(DWORD event) { return !EventAnswers("IsItemSet", event); }

// A break outside every break-map area: it is kept but cannot stop the target.
bool EventOutsideBreakMap(DWORD event) { return EventAnswers("IsOutsideBreakMap", event); }

// An event whose address could not be resolved: recorded, not set on the target.
bool EventUnresolved(DWORD event) { return EventAnswers("IsUngroupedEvent", event); }

// The index of the event's picture in the event module's picture strip.
bool EventImage(DWORD event, LONG& index) {
  // Set before the call, so that a call that leaves the value alone still gives -1, which Badge
  // treats as no picture.
  index = -1;
  return SUCCEEDED(Call(EventCommand(), "GetEventImageIndex", {Handle(event), Ref(&index)}));
}

// The trigger of an event point (GetEventTrigger, 16 bits); false for other events.
bool EventTrigger(DWORD event, LONG& level) {
  // The member writes 16 bits, so it needs a SHORT to write into; the widening afterwards keeps
  // the sign.
  SHORT trigger = 0;
  level = 0;
  if (FAILED(Call(EventCommand(), "GetEventTrigger", {Handle(event), Ref(&trigger)}))) return false;
  level = trigger;
  return true;
}

// Turns a trigger value into the tag number that ApplyStyle looks up. The index is what GetTagText
// puts in place of "%d"; 0 means the text has no number. Some values have a number of their own
// for state 2, the end of a range, and unknown values give 219.
LONG SequenceNumber(LONG v, LONG state, LONG& index) {
  index = 0;
  switch (v) {
    case 1:
      return 211;
    case 2:
      return 212;
    case 3:
      return state == 2 ? 215 : 214;
    case 4:
      return 207;
    case 5:
      return 208;
    case 6:
      return state == 2 ? 210 : 209;
    case 7:
      return 203;
    case 8:
      return 204;
    case 9:
      return state == 2 ? 206 : 205;
    case 10:
      return 213;
    case 11:
      return 227;
    case 12:
      return 228;
    case 13:
      return 229;
    case 14:
      return 226;
    case 55:
      return 233;
    default:
      break;
  }
  // A run of trigger values that shares one tag number; the index is the value less the offset.
  // Value 45 lies in 43 to 50 and gives index 45 - 42 = 3, with number 205, or 206 in state 2.
  struct Band {
    LONG low, high, number, endNumber, offset;
    bool oddEven;  // 15..22: alternate numbers, index steps every two
  };
  // Some runs continue another: 23 to 26 give number 203 with indexes 1 to 4, and 35 to 38 give
  // 203 again with 5 to 8.
  static const Band bands[] = {
      {23, 26, 203, 203, 22, false}, {27, 30, 204, 204, 26, false}, {31, 34, 232, 232, 30, false},
      {35, 38, 203, 203, 30, false}, {39, 42, 204, 204, 34, false}, {43, 50, 205, 206, 42, false},
      {51, 54, 209, 210, 50, false},
  };
  if (v >= 15 && v <= 22) {
    const bool odd = (v % 2) != 0;
    // Odd and even values form pairs: 17 gives (17 - 15) / 2 + 1 = 2 with 207, and 18 gives (18 -
    // 16) / 2 + 1 = 2 with 208.
    index = (v - (odd ? 15 : 16)) / 2 + 1;
    return odd ? 207 : 208;
  }
  for (const Band& b : bands)
    if (v >= b.low && v <= b.high) {
      index = v - b.offset;
      return state == 2 ? b.endNumber : b.number;
    }
  return 219;
}

// The order of the tests is the order of precedence: an event outside the break map gets 225
// whether or not it is switched off, and the kinds of break come before the trigger.
LONG EventNumber(SourceTag& tag) {
  const DWORD e = tag.data;
  if (EventOutsideBreakMap(e)) return 225;
  // Anything but S_OK from IsItemSet counts as switched off, a failed call included.
  const bool disabled = EventDisabled(e);
  if (EventAnswers("IsSoftBreak", e)) return disabled ? 224 : 222;
  if (EventAnswers("IsRSoftBreak", e)) return disabled ? 235 : 234;
  if (EventAnswers("IsHardBreak", e)) return disabled ? 223 : 221;
  if (textdesk::IsUnassignedEvent(static_cast<LONG>(e))) return 230;
  LONG level = 0;
  if (!EventTrigger(e, level)) return 219;
  const LONG v = static_cast<SHORT>(level);
  // Trigger 0 has no sequence entry. The start and the end of a range get 217 and 218 whether
  // enabled or not; only a single point has a separate number for the disabled case.
  if (v == 0) {
    if (tag.state == 1) return 217;
    if (tag.state == 2) return 218;
    return disabled ? 231 : 216;
  }
  return SequenceNumber(v, tag.state, tag.index);
}

LONG FrameAddress(DWORD frame) {
  LONG address = -1;
  // A failed call may have touched the address, so -1 is returned explicitly. Callers take -1 as
  // no address.
  if (FAILED(Call(Partners().executionCommand.Get(), "GetCallStackInfoAddress", {Handle(frame), Ref(&address)})))
    return -1;
  return address;
}

// A colour of the editor profile's line-colour tables; false past their end.
bool LineColours(int entry, COLORREF& fore, COLORREF& back) {
  const DozeRuraProFile& p = TheProFile();
  // The two tables can differ in length, so the entry is checked against both. On false the
  // caller's colours are left unchanged.
  if (entry < 0 || entry >= p.m_aForeColor.GetSize() || entry >= p.m_aBackColor.GetSize()) return false;
  fore = p.m_aForeColor[entry];
  back = p.m_aBackColor[entry];
  return true;
}

}  // namespace

// The event pictures follow the gutter's own in one numbering, so this count is where they begin.
// Pictures are 16 pixels wide: a bitmap 320 pixels wide gives 20. Without the bitmap the base is
// 0.
int GutterImageBase() {
  SIZE size{};
  if (!zres::BitmapSize(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(0x2015), size)) return 0;
  return size.cx / 16;
}

// The hundreds of the number tell the kind: 1 for frames, 2 for events, 3 for measures, 4 for
// bookmarks, 5 for messages and 6 for the rest. The index is reset first because only some event
// numbers set it again.
LONG ComputeTagNumber(SourceTag& tag) {
  tag.index = 0;
  switch (tag.kind) {
    case kTagFrame: {
      if (tag.state == 2) return 103;
      LONG selected = -1;
      IDispatch* e = Partners().executionCommand.Get();
      // The selected frame's program address (its stack address is another value).
      if (e && SUCCEEDED(Call(e, "GetCurrentAddress", {Ref(&selected)}))) {
        const LONG own = FrameAddress(tag.data);
        // Both addresses can be -1 when the debugger has no answer; without the first test two
        // missing addresses would pass for the selected frame.
        if (own != -1 && own == selected) return tag.state == 1 ? 102 : 101;
      }
      return 104;
    }
    case kTagEvent:
      return EventNumber(tag);
    case kTagMeasure:
      return tag.state == 1 ? 301 : 302;
    case kTagBookmark:
      return 401;
    case kTagMessage:
      return tag.state == 1 ? 502 : 501;
    default:
      return 601;
  }
}

// The profile keeps the styles as parallel arrays, in which one row i describes one tag number.
// The first row with the tag's number is used. If none matches, the tag keeps the looks it had.
void CSourceTagList::ApplyStyle(SourceTag& tag) {
  SourceProFile& p = TheSourceProFile();
  // The stored count may exceed the entries actually present, so the smaller of the two limits the
  // search.
  const int rows = std::min<int>(p.m_nTagCount, p.m_aTagNumber.GetSize());
  for (int i = 0; i < rows; ++i) {
    if (static_cast<LONG>(p.m_aTagNumber[i]) != tag.number) continue;
    tag.layer = static_cast<LONG>(p.m_aTagBitmapLayer[i]);
    tag.column = static_cast<LONG>(p.m_aTagBitmapColumn[i]);
    tag.image = static_cast<LONG>(p.m_aTagBitmapIndex[i]);
    const int entry = static_cast<int>(static_cast<LONG>(p.m_aTagInvertLine[i]));
    COLORREF fore = 0, back = 0;
    // An entry past the colour tables gives no line colour.
    tag.colorsLine = entry != -1 && LineColours(entry, fore, back);
    if (tag.colorsLine) {
      tag.fore = fore;
      tag.back = back;
    }
    // With underlining switched off the row's own flag is not consulted and the tag's underline is
    // cleared.
    if (textdesk::GetDisplayUnderLine() != 0) {
      tag.underline = p.m_aTagUnderline[i] != 0;
      if (tag.underline) {
        tag.underlineWidth = static_cast<LONG>(textdesk::GetUnderLineWidth());
        tag.underlineColor = textdesk::GetUnderLineColor();
      }
    } else {
      tag.underline = FALSE;
    }
    tag.text = p.m_aTagToolHint[i];
    return;
  }
}

// Gives the line the mark is on now, after any edits, whereas tag.line is the line it was set on.
// Lines count from 1, so 0 means there is no mark.
LONG CSourceTagList::MarkLine(LONG handle) const {
  int line = 0;
  if (handle < 0 || !edit_->FindLineMark(handle, line)) return 0;
  return line;
}

// Replaces the picture from the tag style with the event's own, or with a combined one when the
// same line and column hold another event picture. It needs the tag's column, so it has to run
// after ApplyStyle. With a pass below 2 it may also change the other tags on the line.
void CSourceTagList::Badge(SourceTag& tag, int pass) {
  if (tag.kind != kTagEvent || !EventCommand()) return;
  bool alternative = false;
  if (EventUnresolved(tag.data)) {
    COLORREF fore = 0, back = 0;
    if (LineColours(kRegisteredColourEntry, fore, back)) {
      tag.colorsLine = TRUE;
      tag.fore = fore;
      tag.back = back;
    }
    alternative = true;
  }
  LONG n = -1;
  // The event's picture in the event module's strip (GetEventImageIndex).
  if (!EventImage(tag.data, n) || n < 0) {
    tag.image = -1;
    return;
  }
  if (tag.state == 1 || tag.state == 2) {
    // The picture of a range's start (style 0) or end (style 1) point; the event's own without one.
    LONG converted = n;
    if (SUCCEEDED(Call(EventCommand(), "GetMarkerImage", {Long(n), Short(tag.state == 1 ? 0 : 1), Ref(&converted)})))
      n = converted;
  }
  const int base = GutterImageBase();
  tag.image = base + n;

  // Add computes a tag before it has a mark, so the line it was given is used then. Later the mark
  // tells where edits have moved it.
  const LONG line = tag.handle >= 0 ? MarkLine(tag.handle) : tag.line;
  int count = 0;
  LONG* marks = nullptr;
  if (line < 1 || !edit_->GetLineMarks(line, count, marks) || !marks) return;
  std::vector<SourceTag*> others;
  bool anyDisabled = EventDisabled(tag.data);
  for (int i = 0; i < count; ++i) {
    if (marks[i] < 0 || marks[i] == tag.handle) continue;
    const LineMarkType* type = edit_->GetLineMarkType(marks[i]);
    // Only marks in the same column with an event picture count; those below base are the gutter's
    // own pictures. An equal picture needs no combining.
    if (!type || type->m_column != tag.column || type->m_image < base || type->m_image == tag.image) continue;
    SourceTag* other = FindByHandle(marks[i]);
    if (other && other->kind == kTagEvent && EventDisabled(other->data)) anyDisabled = true;
    // A mark without a tag in this list goes in as null: it still makes the picture a combined
    // one, but there is no tag to update for it.
    others.push_back(other);
  }
  if (others.empty()) return;
  // One switched-off event is enough for the disabled form. With a base of 20, two different
  // events of which one is off show picture 20 + 32 = 52.
  const int combined = alternative ? (anyDisabled ? kBadgeAltCombinedDisabled : kBadgeAltCombined)
                                   : (anyDisabled ? kBadgeCombinedDisabled : kBadgeCombined);
  tag.image = base + combined;
  tag.layer = kBadgeLayer;
  if (pass < 2 && anyDisabled) {
    const int disabledImage = base + (alternative ? kBadgeAltCombinedDisabled : kBadgeCombinedDisabled);
    // The neighbours' pictures were chosen before this tag's state was known, so the tag and its
    // mark are both changed to the same disabled picture.
    for (SourceTag* other : others) {
      if (!other || other->handle < 0) continue;
      other->layer = kBadgeLayer;
      other->image = disabledImage;
      edit_->SetLineMarkLayer(other->handle, kBadgeLayer);
      edit_->SetLineMarkImage(other->handle, disabledImage);
    }
  }
}

// The order matters: the style is found by the number, and the badge then overwrites the picture
// and perhaps the layer and colours that the style has set.
void CSourceTagList::Compute(SourceTag& tag, int pass) {
  tag.number = ComputeTagNumber(tag);
  ApplyStyle(tag);
  Badge(tag, pass);
}

// Each tag has a mark type of its own rather than sharing one by style, so its looks can change
// without touching other tags. The handle is the link between tag and mark.
LONG CSourceTagList::NewMark(const SourceTag& tag, LONG line) {
  const LONG handle = edit_->AddLineMarkType(tag.layer, tag.column, tag.image, tag.colorsLine, tag.fore, tag.back,
                                             tag.underline, tag.underlineWidth, tag.underlineColor);
  edit_->SetLineMark(handle, line);
  return handle;
}

// The list owns the tag. The returned pointer stays valid while other tags are added, because only
// the owning pointers move, and it ends with the tag's removal. A disabled list returns null.
SourceTag* CSourceTagList::Add(LONG line, WORD kind, DWORD data, LONG state, const CString& name) {
  if (!m_bEnabled) return nullptr;
  auto tag = std::make_unique<SourceTag>();
  tag->kind = kind;
  tag->data = data;
  tag->name = name;
  tag->state = state;
  tag->line = line;
  // The looks must be complete before NewMark, which copies them into the mark type.
  Compute(*tag, 0);
  tag->handle = NewMark(*tag, line);
  if (kind == kTagBookmark) SetBookmarkFlag(line, true);
  tags_.push_back(std::move(tag));
  return tags_.back().get();
}

// Bookmarks are also flagged in the line's own record. A line of 0, which MarkLine gives for a
// missing mark, or a line without a record is ignored.
void CSourceTagList::SetBookmarkFlag(LONG line, bool on) {
  EditLine* record = line >= 1 ? edit_->GetLine(line) : nullptr;
  if (!record) return;
  const bool was = (record->m_flags & LINE_BOOKMARK) != 0;
  if (was == on) return;
  if (on)
    record->m_flags |= LINE_BOOKMARK;
  else
    record->m_flags &= ~static_cast<DWORD>(LINE_BOOKMARK);
}

void CSourceTagList::Move(SourceTag* tag, LONG line) {
  if (!tag) return;
  const LONG oldLine = MarkLine(tag->handle);
  if (oldLine != line) {
    // The buffer keeps a mark on every line it was set on: a moved tag gets
    // a fresh mark so that it shows on its new line only.
    edit_->DeleteLineMarkType(tag->handle);
    tag->handle = NewMark(*tag, line);
  }
  if (tag->kind == kTagBookmark) {
    // If the mark is gone the old line is unknown, so the line remembered in the tag is used to
    // clear the flag.
    SetBookmarkFlag(oldLine > 0 ? oldLine : tag->line, false);
    SetBookmarkFlag(line, true);
  }
  tag->line = line;
}

void CSourceTagList::Refresh(SourceTag* tag) {
  if (!tag) return;
  const LONG oldColumn = tag->column;
  Compute(*tag, 1);
  // An unchanged column allows the existing mark to be updated in place. After a change of column
  // the mark is replaced instead, by the steps below.
  if (tag->column == oldColumn && tag->handle >= 0) {
    edit_->SetLineMarkLayer(tag->handle, tag->layer);
    edit_->SetLineMarkImage(tag->handle, tag->image);
    edit_->SetLineMarkColorsLine(tag->handle, tag->colorsLine);
    edit_->SetLineMarkTextColor(tag->handle, tag->fore);
    edit_->SetLineMarkBackColor(tag->handle, tag->back);
    edit_->SetLineMarkUnderlineOn(tag->handle, tag->underline);
    edit_->SetLineMarkUnderlineWidth(tag->handle, tag->underlineWidth);
    edit_->SetLineMarkUnderlineColor(tag->handle, tag->underlineColor);
    return;
  }
  // The line has to be read before the mark is deleted, as it can be found only through the mark.
  const LONG line = MarkLine(tag->handle);
  edit_->DeleteLineMarkType(tag->handle);
  tag->handle = NewMark(*tag, line > 0 ? line : tag->line);
}

void CSourceTagList::RefreshAll() {
  for (auto& tag : tags_) Refresh(tag.get());
}

// Works without looking at m_bEnabled, which the callers check. The tag is found by its pointer
// and not read until it is found, so an unknown one just gives FALSE. On TRUE the tag has been
// destroyed.
BOOL CSourceTagList::RemoveUnchecked(SourceTag* tag, BOOL deleteMark) {
  for (auto it = tags_.begin(); it != tags_.end(); ++it) {
    if (it->get() != tag) continue;
    // Comes before the deletion, because the bookmark's current line is known only through its
    // mark.
    if (tag->kind == kTagBookmark) SetBookmarkFlag(MarkLine(tag->handle), false);
    // Clear passes -1 to drop all marks at once, so a negative handle must not reach this call.
    if (deleteMark && tag->handle >= 0) edit_->DeleteLineMarkType(tag->handle);
    tags_.erase(it);
    return TRUE;
  }
  return FALSE;
}

void CSourceTagList::Remove(SourceTag* tag, BOOL redraw) {
  if (m_bEnabled && RemoveUnchecked(tag, TRUE) && redraw && m_redraw) m_redraw();
}

void CSourceTagList::RemoveByKind(WORD kind, BOOL redraw) {
  if (!m_bEnabled) return;
  // Kind 0 stands for all kinds; this way leaves without a redraw, whatever the caller asked.
  if (kind == 0) {
    Clear();
    return;
  }
  BOOL removed = FALSE;
  // Goes backwards, because erasing an entry shifts those after it, and counts from size down to 1
  // so that the unsigned index does not run below 0.
  for (std::size_t i = tags_.size(); i > 0; --i)
    if (tags_[i - 1]->kind == kind) removed |= RemoveUnchecked(tags_[i - 1].get(), TRUE);
  if (removed && redraw && m_redraw) m_redraw();
}

void CSourceTagList::Clear() {
  if (!m_bEnabled) return;
  // The flags are cleared while the marks still exist, since MarkLine needs them to find the
  // lines.
  for (auto& tag : tags_)
    if (tag->kind == kTagBookmark) SetBookmarkFlag(MarkLine(tag->handle), false);
  if (!tags_.empty()) edit_->DeleteLineMarkType(-1);
  tags_.clear();
}

// Compares the line the message was added with, not where its mark stands now. Every message on
// that line is selected, and others already selected stay so until UnselectMessages is called.
BOOL CSourceTagList::SelectMessageLine(LONG line) {
  BOOL found = FALSE;
  for (auto& tag : tags_)
    if (tag->kind == kTagMessage && tag->line == line) {
      tag->state = 1;
      Refresh(tag.get());
      found = TRUE;
    }
  return found;
}

void CSourceTagList::UnselectMessages() {
  for (auto& tag : tags_)
    if (tag->kind == kTagMessage && tag->state == 1) {
      tag->state = 0;
      Refresh(tag.get());
    }
}

SourceTag* CSourceTagList::FindByHandle(LONG handle) const {
  for (const auto& tag : tags_)
    if (tag->handle == handle) return tag.get();
  return nullptr;
}

// The start and end of one event share the same data and differ only in state, so both are
// compared. The index holds only until the list changes.
int CSourceTagList::FindEvent(DWORD event, LONG state) const {
  for (std::size_t i = 0; i < tags_.size(); ++i)
    if (tags_[i]->kind == kTagEvent && tags_[i]->data == event && tags_[i]->state == state) return static_cast<int>(i);
  return -1;
}

BOOL CSourceTagList::HasMeasure(DWORD item, LONG state) const {
  for (const auto& tag : tags_)
    if (tag->kind == kTagMeasure && tag->data == item && tag->state == state) return TRUE;
  return FALSE;
}

BOOL CSourceTagList::HasBookmark(const CString& name) const {
  for (const auto& tag : tags_)
    if (tag->kind == kTagBookmark && tag->name == name) return TRUE;
  return FALSE;
}

CString CSourceTagList::BookmarkNameAtLine(LONG line) const {
  // Goes by where the mark is now, so a bookmark is found on its line after text has been inserted
  // above it.
  for (const auto& tag : tags_)
    if (tag->kind == kTagBookmark && MarkLine(tag->handle) == line) return tag->name;
  return CString();
}

// Looks for a tag by the line it was set on and reports where its mark is now. TRUE means that the
// line has moved or that the mark is gone, in which case realLine is 0. Only the first tag with
// that line is asked.
BOOL CSourceTagList::MapLine(LONG line, LONG& realLine) const {
  for (const auto& tag : tags_) {
    if (tag->line != line) continue;
    realLine = MarkLine(tag->handle);
    return realLine != line || realLine == 0;
  }
  realLine = line;
  return FALSE;
}

CString CSourceTagList::GetTagTip(LONG column, LONG line) const {
  int count = 0;
  LONG* marks = nullptr;
  CString tip;
  if (!edit_->GetLineMarks(line, count, marks) || !marks) return tip;
  for (int i = 0; i < count; ++i) {
    // Marks that have no tag in this list, or whose tag sits in another column, add nothing to the
    // tip.
    SourceTag* tag = marks[i] >= 0 ? FindByHandle(marks[i]) : nullptr;
    if (!tag || tag->column != column) continue;
    const CString text = GetTagText(*tag);
    if (text.IsEmpty()) continue;
    if (!tip.IsEmpty()) tip += " , ";
    tip += text;
  }
  return tip;
}

// A frame shows its address, a bookmark its name, and the rest the hint from the tag style. An
// event without a hint falls back to the debugger's name for its trigger.
CString CSourceTagList::GetTagText(const SourceTag& tag) const {
  std::string text;
  if (tag.kind == kTagFrame) {
    const LONG address = FrameAddress(tag.data);
    if (address != -1) text = static_cast<const char*>(textdesk::FormatTargetAddress(static_cast<DWORD>(address)));
  } else if (tag.kind == kTagBookmark) {
    text = static_cast<const char*>(tag.name);
  } else {
    text = static_cast<const char*>(tag.text);
    if (tag.kind == kTagEvent && text.empty()) {
      LONG level = 0;
      BSTR name = nullptr;
      if (EventTrigger(tag.data, level) &&
          SUCCEEDED(Call(EventCommand(), "GetTriggerName", {Long(static_cast<SHORT>(level)), Ref(&name)})))
        text = zo::AnsiFromBstr(name);
      SysFreeString(name);
    }
  }
  // The hint is text, not a format: only "%d" takes the index.
  const auto at = text.find("%d");
  if (at != std::string::npos) {
    if (tag.index != 0) {
      const auto ext = text.find("Ext.");
      std::string digits = std::to_string(tag.index);
      std::size_t where = at;
      if (ext != std::string::npos && ext < at) {
        // Removes the full stop of "Ext." when the number comes after it. "Ext.%d" with index 3
        // first becomes "Ext%d", which moves "%d" from position 4 to 3, and ends as "Ext3".
        text.erase(ext + 3, 1);
        --where;
      }
      text.replace(where, 2, digits);
    } else {
      // Index 0 means there is no number, so the placeholder is taken out and is not shown to the
      // user.
      text.erase(at, 2);
    }
  }
  // Without the event command the query would fail, and a failed query reads as switched off, so
  // no state is added then. An empty text stays empty, which lets GetTagTip skip the tag.
  if (!text.empty() && EventCommand()) {
    const bool registered = tag.kind == kTagEvent && EventUnresolved(tag.data);
    const bool disabled = tag.kind == kTagEvent && EventDisabled(tag.data);
    CString suffix;
    TheSourceProFile().GetEventStateText(disabled, registered, suffix);
    text += static_cast<const char*>(suffix);
  }
  return CString(text.c_str());
}
