// The source document's debugger line marks: path identity, line mapping,
// frame and event tags, and writing moved event lines back.
#include <algorithm>
#include <string>

#include "dbgcall.h"
#include "tagcalls.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "textdesk/bookmarks.h"
#include "textdesk/dbglink.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourcepath.h"
#include "textdesk/sourceview.h"
#include "win/filesys.h"

using textdesk::Partners;
using textdesk::dbgcall::Call;
using textdesk::dbgcall::Long;
using textdesk::dbgcall::Ref;

namespace {

using textdesk::tagcalls::Handle;
using textdesk::tagcalls::NumbersOf;

// Compares without regard to case, as Windows file names do.
bool InCache(const CStringArray& cache, const CString& path) {
  for (int i = 0; i < cache.GetSize(); ++i)
    if (cache[i].CompareNoCase(path) == 0) return true;
  return false;
}

}  // namespace

// Compares short paths, so a long and an 8.3 spelling of one file count as the same. Both answers
// are cached under the spelling that was asked for, and hold until OnDebuggerNotify empties the
// two lists.
BOOL CSourceDocument::MatchesPath(const CString& path) {
  if (InCache(m_aMatchingPaths, path)) return TRUE;
  if (InCache(m_aNonMatchingPaths, path)) return FALSE;
  const CString own = textdesk::GetShortPath(m_strFilePath);
  const DWORD attributes = GetFileAttributesA(path);
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && !own.IsEmpty() && own.CompareNoCase(textdesk::GetShortPath(path)) == 0) {
    m_aMatchingPaths.Add(path);
    return TRUE;
  }
  // A document without a usable path of its own matches nothing yet. That answer is not cached,
  // since it would still stand once the document has a path.
  if (!own.IsEmpty()) m_aNonMatchingPaths.Add(path);
  return FALSE;
}

// Replaces the path only on success, so after FALSE the caller still has the debugger's spelling.
// When the findSourcePath hook is set its answer is final, and an empty one is not followed by the
// ordinary search.
BOOL CSourceDocument::ResolveDebuggerPath(CString& path) {
  if (SourceQueries().findSourcePath) {
    const CString found = SourceQueries().findSourcePath(path);
    if (found.IsEmpty()) return FALSE;
    path = found;
    return TRUE;
  }
  CString found;
  if (!textdesk::FindSourcePath(path, found)) return FALSE;
  path = found;
  return TRUE;
}

// The path alone decides when no symbol is given. With a symbol, a view must also show that
// function, and the first one that does is activated, so the question can change the active view.
// The line and address are not used here.
BOOL CSourceDocument::ContainsPosition(const CString& path, const CString& symbol, LONG, LONG) {
  if (!MatchesPath(path)) return FALSE;
  if (symbol.IsEmpty()) return TRUE;
  POSITION pos = GetFirstViewPosition();
  while (pos)
    if (auto* view = dynamic_cast<CSourceView*>(GetNextView(pos)); view && view->ShowsFunction(symbol)) {
      ActivateView(view);
      return TRUE;
    }
  return FALSE;
}

BOOL CSourceDocument::MapToEditorLine(LONG sourceLine, LONG& editorLine) {
  if (!m_edit.IsModified()) {
    editorLine = sourceLine;
    return FALSE;
  }
  LONG n = 1;
  for (EditLine* line = m_edit.GetFirstLine(m_edit.m_pFirstLine); line; line = line->m_pNext, ++n)
    if (line->m_loadNumber == sourceLine) {
      editorLine = n;
      return n != sourceLine;
    }
  editorLine = 0;
  return TRUE;
}

// A known line is taken as it stands, and the address counts only when the line is 0. Addresses 0
// and -1 mean there is none. The list ends up with one line, or empty when nothing was found.
void CSourceDocument::FindLinesOfPosition(LONG line, LONG address, std::vector<LONG>& lines) {
  lines.clear();
  if (line == 0 && address != 0 && address != -1) {
    auto source = GetSourceObject();
    if (!source) return;
    IDispatch* other = nullptr;
    LONG found = 0;
    const HRESULT hr = Call(source.Get(), "GetLineOfAddress", {Long(address), Ref(&found), Ref(&other)});
    if (other) {
      other->Release();
      return;  // another source file
    }
    // Only S_OK brings a line. Other success codes are turned away as well, so the test is
    // stricter than FAILED.
    if (hr != S_OK) return;
    line = found;
  }
  if (line > 0) lines.push_back(line);
}

void CSourceDocument::RemoveFrameTags() { m_tags.RemoveByKind(kTagFrame, TRUE); }

// Frame tags are not compared with the old ones: all are removed and set again from the present
// call stack. Without an execution partner or a stack, the document is left with no frame tags.
void CSourceDocument::RefreshFrameTags() {
  RemoveFrameTags();
  IDispatch* e = Partners().executionCommand.Get();
  if (!e) return;
  CComVariant frames;
  if (FAILED(Call(e, "GetCallStackInfoArray", {Ref(static_cast<VARIANT*>(&frames))})) || frames.vt == VT_EMPTY) return;
  // -1 stands for an unknown address, both here and for each frame below, and FindLinesOfPosition
  // treats it as no address.
  LONG pc = -1;
  if (FAILED(Call(e, "GetCurrentAddress", {Ref(&pc)}))) pc = -1;
  for (DWORD frame : NumbersOf(frames)) {
    LONG address = -1;
    if (FAILED(Call(e, "GetCallStackInfoAddress", {Handle(frame), Ref(&address)}))) address = -1;
    BSTR text = nullptr;
    CString file;
    LONG line = 0;
    if (SUCCEEDED(Call(e, "GetCallStackInfoSourceFile", {Handle(frame), Long(1), Ref(&text)}))) {
      file = zo::TakeText(text);
      // A source file without a line number is of no use, so the frame falls back to its address.
      // If that is unknown too, the frame is skipped.
      if (!file.IsEmpty() && FAILED(Call(e, "GetCallStackInfoLineNumber", {Handle(frame), Ref(&line)}))) {
        if (address == -1) continue;
        file.Empty();
        line = 0;
      }
    } else {
      SysFreeString(text);
    }
    // A frame without a source is still shown by address (in a mixed or
    // disassembly window).
    if (!file.IsEmpty()) ResolveDebuggerPath(file);
    if (!ContainsPosition(file, CString(), -1, address)) continue;
    std::vector<LONG> lines;
    FindLinesOfPosition(line, address, lines);
    // Where the address has label lines and its instruction, the frame's
    // mark goes on the instruction (and the source line), one arrow.
    const auto labelLine = [&](LONG l) { return l > 0 && GetFrameTagStyle(l, address, address) == 1; };
    const bool instruction = std::any_of(lines.begin(), lines.end(), [&](LONG l) { return l > 0 && !labelLine(l); });
    for (LONG l : lines) {
      // Label lines give way only when an instruction line was found. If the address has nothing
      // but label lines, they keep the mark.
      if (instruction && labelLine(l)) continue;
      LONG editorLine = 0;
      // Gives 0 when the frame's line has been deleted from the text, and the frame then gets no
      // tag.
      MapToEditorLine(l, editorLine);
      if (editorLine > 0) m_tags.Add(editorLine, kTagFrame, frame, GetFrameTagStyle(editorLine, address, pc));
    }
  }
}

// Caches the name exactly as the debugger gives it, apart from the resolved path that MatchesPath
// caches, so the path search runs once for a name and not for every event.
BOOL CSourceDocument::MatchesEventFile(DWORD event) {
  IDispatch* ev = Partners().eventCommand.Get();
  BSTR text = nullptr;
  if (!ev || FAILED(Call(ev, "GetEventSourceFile", {Handle(event), Ref(&text)}))) {
    SysFreeString(text);
    return FALSE;
  }
  const CString file = zo::TakeText(text);
  if (InCache(m_aNonMatchingPaths, file)) return FALSE;
  if (InCache(m_aMatchingPaths, file)) return TRUE;
  // Resolving overwrites its argument, so it works on a copy and the debugger's own spelling stays
  // available as the cache key.
  CString resolved = file;
  if (!ResolveDebuggerPath(resolved) || !MatchesPath(resolved)) {
    // When resolving left the name unchanged, MatchesPath has already stored it, and this test
    // avoids a second entry.
    if (!InCache(m_aNonMatchingPaths, file)) m_aNonMatchingPaths.Add(file);
    return FALSE;
  }
  m_aMatchingPaths.Add(file);
  return TRUE;
}

// Works out where an event shows in this document. Condition 1 is a single place and fills only
// startLines; condition 5 is a range and fills endLines too. TRUE means the event was readable and
// of a supported form, but either list may still be empty when an address has no line here.
BOOL CSourceDocument::GetEventLines(DWORD event, SHORT& condition, std::vector<LONG>& startLines,
                                    std::vector<LONG>& endLines) {
  startLines.clear();
  endLines.clear();
  IDispatch* ev = Partners().eventCommand.Get();
  LONG kind = 0;
  SHORT type = 0;
  condition = 0;
  // The kind itself is not used; the call only has to succeed for the event to be read further.
  if (!ev || FAILED(Call(ev, "GetItemKind", {Handle(event), Ref(&kind)}))) return FALSE;
  if (FAILED(Call(ev, "GetEventAddressType", {Handle(event), Ref(&type)})) || type == 0 || type == 1) return FALSE;
  if (FAILED(Call(ev, "GetEventAddressCondition", {Handle(event), Ref(&condition)})) ||
      (condition != 1 && condition != 5))
    return FALSE;
  LONG startLine = 0, endLine = 0, startAddress = 0, endAddress = 0;
  // Type 2 events are given by source lines, and their file must be this document's. The other
  // types are given by addresses, and FindLinesOfPosition decides whether those lie in this
  // source.
  if (type == 2) {
    if (!MatchesEventFile(event)) return FALSE;
    if (FAILED(Call(ev, "GetEventSourceLines", {Handle(event), Ref(&startLine), Ref(&endLine)}))) return FALSE;
  } else if (FAILED(Call(ev, "GetEventAddressRange", {Handle(event), Ref(&startAddress), Ref(&endAddress)}))) {
    return FALSE;
  }
  // Only one of line and address was filled above and the other is still 0, so the same call
  // serves both types.
  FindLinesOfPosition(startLine, startAddress, startLines);
  if (condition != 1) FindLinesOfPosition(endLine, endAddress, endLines);
  return TRUE;
}

// Brings the existing tags of one kind in line with their items and removes those that readLines
// turns down. TRUE means a tag was removed; moves are not reported.
BOOL CSourceDocument::RecheckItemTags(WORD kind,
                                      const std::function<bool(const SourceTag&, LONG& start, LONG& end)>& readLines) {
  BOOL changed = FALSE;
  // Runs from the end, so removing a tag does not shift those still to be visited.
  for (std::size_t i = m_tags.GetCount(); i > 0; --i) {
    SourceTag* tag = m_tags.At(i - 1);
    if (tag->kind != kind) continue;
    LONG start = 0, end = 0;
    if (!readLines(*tag, start, end)) {
      m_tags.Remove(tag, TRUE);
      changed = TRUE;
      continue;
    }
    // A tag still on its placed line follows the item; one whose line moved
    // with the text keeps its place until the next commit.
    int markLine = 0;
    const bool stayed = m_edit.FindLineMark(tag->handle, markLine) && markLine == tag->line;
    // State 2 marks the end of a range. States 0 and 1 follow the start line.
    const LONG target = tag->state == 2 ? end : start;
    if (stayed && target > 0 && target != tag->line)
      m_tags.Move(tag, target);
    else
      m_tags.Refresh(tag);
  }
  return changed;
}

// First rechecks the tags already there, then adds tags for events that have none. Returns whether
// a tag was added or removed.
BOOL CSourceDocument::RefreshEventTags() {
  IDispatch* ev = Partners().eventCommand.Get();
  if (!ev) return FALSE;
  // Only events of type 2 can be rechecked by line. Tags of address events are removed here and
  // placed anew below.
  BOOL changed = RecheckItemTags(kTagEvent, [this, ev](const SourceTag& tag, LONG& start, LONG& end) {
    SHORT type = 0, condition = 0;
    std::vector<LONG> starts, ends;
    return SUCCEEDED(Call(ev, "GetEventAddressType", {Handle(tag.data), Ref(&type)})) && type == 2 &&
           GetEventLines(tag.data, condition, starts, ends) &&
           SUCCEEDED(Call(ev, "GetEventSourceLines", {Handle(tag.data), Ref(&start), Ref(&end)}));
  });
  PlaceEventLines(ev, [&](DWORD event, const std::vector<LONG>& lines, LONG state) {
    for (LONG line : lines) {
      // One tag is kept for each event and state, so an event that is already tagged is only
      // refreshed.
      const int at = m_tags.FindEvent(event, state);
      if (at >= 0) {
        m_tags.Refresh(m_tags.At(static_cast<std::size_t>(at)));
        continue;
      }
      LONG editorLine = 0;
      MapToEditorLine(line, editorLine);
      if (editorLine > 0 && m_tags.Add(editorLine, kTagEvent, event, state)) changed = TRUE;
    }
  });
  return changed;
}

void CSourceDocument::PlaceEventLines(
    IDispatch* ev, const std::function<void(DWORD event, const std::vector<LONG>& lines, LONG state)>& place) {
  textdesk::tagcalls::HandleListArg list;
  if (FAILED(Call(ev, "GetEventItems", {list.arg()}))) return;
  for (DWORD event : list.Numbers()) {
    SHORT condition = 0;
    std::vector<LONG> starts, ends;
    if (!GetEventLines(event, condition, starts, ends)) continue;
    // The state tells the tags of an event apart: 0 for a single line, 1 for the start of a range
    // and 2 for its end.
    place(event, starts, condition == 5 ? 1 : 0);
    if (condition == 5) place(event, ends, 2);
  }
}

// Writes the lines of moved or deleted tags back to their items through the callbacks. The tags'
// enabled flag is off throughout and gets its earlier value back at the end.
void CSourceDocument::CommitItemTags(WORD kind, const std::function<bool(const SourceTag&)>& applies,
                                     const std::function<void(DWORD item)>& removeItem,
                                     const std::function<bool(const SourceTag&, LONG present)>& moveItem) {
  const BOOL was = m_tags.m_bEnabled;
  m_tags.m_bEnabled = FALSE;
  std::vector<DWORD> removed;
  for (std::size_t i = m_tags.GetCount(); i > 0; --i) {
    SourceTag* tag = m_tags.At(i - 1);
    if (tag->kind != kind || !applies(*tag)) continue;
    int present = 0;
    if (!m_edit.FindLineMark(tag->handle, present)) {
      // The line was deleted: the item goes (once, for a range's two tags).
      if (std::find(removed.begin(), removed.end(), tag->data) == removed.end()) {
        removeItem(tag->data);
        removed.push_back(tag->data);
      }
      // The mark went with its line, so FALSE is passed here. The other removals pass TRUE, as
      // their marks are still in the text.
      m_tags.RemoveUnchecked(tag, FALSE);
      continue;
    }
    if (present == tag->line) continue;
    // An item that could not be moved loses its tag.
    if (!moveItem(*tag, present)) {
      m_tags.RemoveUnchecked(tag, TRUE);
      continue;
    }
    m_tags.Move(tag, present);
  }
  // Items whose start or end line went lose their other tags as well.
  for (std::size_t i = m_tags.GetCount(); i > 0; --i) {
    // A second pass is needed because a range's end tag may have been visited, and kept, before
    // its start line turned out to be deleted.
    SourceTag* tag = m_tags.At(i - 1);
    if (tag->kind == kind && std::find(removed.begin(), removed.end(), tag->data) != removed.end())
      m_tags.RemoveUnchecked(tag, TRUE);
  }
  m_tags.m_bEnabled = was;
}

void CSourceDocument::CommitEventLines() {
  IDispatch* ev = Partners().eventCommand.Get();
  if (!ev) return;
  CommitItemTags(
      kTagEvent,
      [ev](const SourceTag& tag) {
        // Events given by address have no source line to write back and are passed over.
        SHORT type = 0;
        return SUCCEEDED(Call(ev, "GetEventAddressType", {Handle(tag.data), Ref(&type)})) && type == 2;
      },
      [ev](DWORD event) { textdesk::ReportDebuggerError(Call(ev, "RemoveEventItems", {Handle(event)}), 0, 0); },
      [ev](const SourceTag& tag, LONG present) {
        LONG start = 0, end = 0;
        if (FAILED(Call(ev, "GetEventSourceLines", {Handle(tag.data), Ref(&start), Ref(&end)}))) return false;
        // The lines are read anew for each tag and only the tag's own end is changed, so the two
        // tags of a range add up. If a range 10 to 20 moves down by two, the end tag first makes
        // it 10 to 22 and the start tag then 12 to 22, or the other way round.
        if (tag.state == 0) start = end = present;
        if (tag.state == 1) start = present;
        if (tag.state == 2) end = present;
        textdesk::ReportDebuggerError(Call(ev, "MoveEventToLines", {Handle(tag.data), Long(start), Long(end)}), 0, 0);
        // A refused move is reported to the user, but the tag still follows its line.
        return true;
      });
}

// Updates or removes the tags that exist, then adds one for each stored bookmark of this file that
// has none. An empty path from ReadBookmark means the bookmark is gone.
BOOL CSourceDocument::RefreshBookmarkTags() {
  BOOL changed = FALSE;
  for (std::size_t i = m_tags.GetCount(); i > 0; --i) {
    SourceTag* tag = m_tags.At(i - 1);
    if (tag->kind != kTagBookmark) continue;
    CString path;
    int line = 0;
    textdesk::ReadBookmark(tag->name, path, line);
    if (path.IsEmpty()) {
      m_tags.Remove(tag, TRUE);
      changed = TRUE;
      continue;
    }
    int markLine = 0;
    // As with events, a tag whose line moved with the text stays there until CommitBookmarkLines
    // stores the new line.
    if (m_edit.FindLineMark(tag->handle, markLine) && markLine == tag->line && line != tag->line && line > 0) {
      m_tags.Move(tag, line);
      changed = TRUE;
    }
  }
  std::vector<CString> names;
  textdesk::GetBookmarkNames(names);
  for (const CString& name : names) {
    CString path;
    int line = 0;
    textdesk::ReadBookmark(name, path, line);
    if (path.IsEmpty() || line < 1 || !MatchesPath(path) || m_tags.HasBookmark(name)) continue;
    if (m_tags.Add(line, kTagBookmark, 0, 0, name)) changed = TRUE;
  }
  return changed;
}

// The bookmark counterpart of CommitItemTags. A deleted line deletes its bookmark and a moved one
// stores the new line. A bookmark has no second tag, so one pass is enough.
void CSourceDocument::CommitBookmarkLines() {
  const BOOL was = m_tags.m_bEnabled;
  m_tags.m_bEnabled = FALSE;
  for (std::size_t i = m_tags.GetCount(); i > 0; --i) {
    SourceTag* tag = m_tags.At(i - 1);
    if (tag->kind != kTagBookmark) continue;
    int present = 0;
    if (!m_edit.FindLineMark(tag->handle, present)) {
      textdesk::DeleteBookmark(tag->name);
      m_tags.RemoveUnchecked(tag, FALSE);
      continue;
    }
    if (present == tag->line) continue;
    textdesk::UpdateBookmarkLine(tag->name, present);
    m_tags.Move(tag, present);
  }
  m_tags.m_bEnabled = was;
}

// The new lines must be written back before the rebuild, which throws the tags away and reads the
// items again; in the other order the moved positions would be lost.
void CSourceDocument::CommitTagLines() {
  CommitBookmarkLines();
  CommitEventLines();
  CommitMeasureLines();
  RebuildTags();
  RepaintActiveView();
}

void CSourceDocument::RemoveAllTags() {
  // The tags are enabled for the clearing, whatever the caller had set, and its setting is put
  // back afterwards.
  const BOOL was = m_tags.m_bEnabled;
  m_tags.m_bEnabled = TRUE;
  m_tags.Clear();
  m_edit.DeleteLineMarkType(-1);
  m_tags.m_bEnabled = was;
}

void CSourceDocument::RefreshAllTags() {
  RefreshFrameTags();
  RefreshEventTags();
  RefreshMeasureTags();
  RefreshBookmarkTags();
  RefreshMessageTags();
  RepaintActiveView();
}

// Unlike RefreshAllTags alone, this also gives up lines that tags gained by moving with the text,
// since every tag is placed again from its item.
void CSourceDocument::RebuildTags() {
  RemoveAllTags();
  RefreshAllTags();
}

// Chooses the smallest refresh that fits the notification. Ids without a case are ignored, and the
// result is 0 for all of them.
LONG CSourceDocument::OnDebuggerNotify(LONG id, const VARIANT& value1, const VARIANT&) {
  switch (id) {
    case 0x2008:
    case 0x2009:
    case 0x200B:
      RebuildTags();
      break;
    case 0x2010:
      RemoveFrameTags();
      RepaintActiveView();
      break;
    case 0x2011:
    case 0x2012:
      RefreshFrameTags();
      RepaintActiveView();
      break;
    case 0x2030:
      RefreshEventTags();
      RepaintActiveView();
      break;
    case 0x2050:
      RefreshMeasureTags();
      RepaintActiveView();
      break;
    case 0x2400: {
      CComVariant v;
      // The value may arrive as a reference to another VARIANT. It is converted into a local copy,
      // so the sender's value stays untouched.
      const VARIANT* source = value1.vt == (VT_BYREF | VT_VARIANT) && value1.pvarVal ? value1.pvarVal : &value1;
      if (FAILED(VariantChangeType(&v, const_cast<VARIANT*>(source), 0, VT_I4))) break;
      // 7 refreshes frames and events, 6 only the events. Any other value changes nothing.
      if (v.lVal == 7) RefreshFrameTags();
      if (v.lVal == 7 || v.lVal == 6) {
        RefreshEventTags();
        RepaintActiveView();
      }
      break;
    }
    case 0x2801:
    case 0x2802:
      RemoveAllTags();
      // The path answers must go before the refresh, which asks MatchesPath again and would
      // otherwise get the old ones.
      m_aMatchingPaths.RemoveAll();
      m_aNonMatchingPaths.RemoveAll();
      RefreshAllTags();
      ApplyObjectFileKeywords();
      UpdateAllViews(nullptr);
      break;
    case 0x3003:
      RefreshCurrentMessageTag();
      break;
    case 0x3004:
      RefreshMessageTags();
      break;
    default:
      break;
  }
  return 0;
}
