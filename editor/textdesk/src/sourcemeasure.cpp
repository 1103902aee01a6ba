// The source document's measurement-section and output-message tags.
#include "dbgcall.h"
#include "tagcalls.h"
#include "textdesk/dbglink.h"
#include "textdesk/sourcedoc.h"

using textdesk::Partners;
using textdesk::dbgcall::Call;
using textdesk::dbgcall::Long;
using textdesk::dbgcall::Ref;
using textdesk::tagcalls::Handle;
using textdesk::tagcalls::NumbersOf;
using textdesk::tagcalls::Text;

namespace {

// The section's source lines (a section placed by source position).
bool ReadMeasureRange(IDispatch* perf, DWORD item, LONG& start, LONG& end) {
  return SUCCEEDED(Call(perf, "GetItemRange", {Handle(item), Ref(&start), Ref(&end)}));
}

bool IsSourceSection(IDispatch* perf, DWORD item) {
  SHORT type = 0;
  return SUCCEEDED(Call(perf, "GetItemAreaType", {Handle(item), Ref(&type)})) && type == 2;
}

// The output window's active tab ("" when it cannot be read).
bool ActiveTab(IDispatch* pane, CString& tab) {
  BSTR name = nullptr;
  if (FAILED(Call(pane, "GetActiveTabName", {Ref(&name)}))) {
    SysFreeString(name);
    return false;
  }
  tab = zo::TakeText(name);
  return true;
}

LONG MarkedLine(IDispatch* pane, const CString& tab) {
  LONG line = 0;
  if (FAILED(Call(pane, "GetMarkedLine", {Text(tab), Ref(&line)}))) line = 0;
  return line;
}

}  // namespace

BOOL CSourceDocument::GetMeasureLines(DWORD item, std::vector<LONG>& startLines, std::vector<LONG>& endLines) {
  startLines.clear();
  endLines.clear();
  IDispatch* perf = Partners().performanceCommand.Get();
  if (!perf || !IsSourceSection(perf, item)) return FALSE;
  BSTR text = nullptr;
  if (FAILED(Call(perf, "GetItemFileName", {Handle(item), Ref(&text)}))) {
    SysFreeString(text);
    return FALSE;
  }
  CString file = zo::TakeText(text);
  if (!ResolveDebuggerPath(file) || !MatchesPath(file)) return FALSE;
  LONG start = 0, end = 0;
  if (ReadMeasureRange(perf, item, start, end)) {
    FindLinesOfPosition(start, 0, startLines);
    FindLinesOfPosition(end, 0, endLines);
  }
  return TRUE;
}

BOOL CSourceDocument::RefreshMeasureTags() {
  IDispatch* perf = Partners().performanceCommand.Get();
  if (!perf) return FALSE;
  BOOL changed = RecheckItemTags(kTagMeasure, [perf](const SourceTag& tag, LONG& start, LONG& end) {
    return IsSourceSection(perf, tag.data) && ReadMeasureRange(perf, tag.data, start, end);
  });
  CComVariant list;
  if (FAILED(Call(perf, "GetMeasureList", {Ref(static_cast<VARIANT*>(&list))}))) return changed;
  for (DWORD item : NumbersOf(list)) {
    std::vector<LONG> starts, ends;
    if (!GetMeasureLines(item, starts, ends)) continue;
    auto place = [&](const std::vector<LONG>& lines, LONG state) {
      if (m_tags.HasMeasure(item, state)) return;
      for (LONG line : lines) {
        LONG editorLine = 0;
        MapToEditorLine(line, editorLine);
        if (editorLine > 0 && m_tags.Add(editorLine, kTagMeasure, item, state)) changed = TRUE;
      }
    };
    place(starts, 1);
    place(ends, 2);
  }
  return changed;
}

void CSourceDocument::CommitMeasureLines() {
  IDispatch* perf = Partners().performanceCommand.Get();
  if (!perf) return;
  CommitItemTags(
      kTagMeasure, [](const SourceTag&) { return true; },
      [perf](DWORD item) { Call(perf, "RemoveMeasureItems", {Handle(item)}); },
      [perf](const SourceTag& tag, LONG present) {
        LONG start = 0, end = 0;
        if (!ReadMeasureRange(perf, tag.data, start, end)) return false;
        if (tag.state != 2) start = present;
        if (tag.state != 1) end = present;
        Call(perf, "SetMeasureRange", {Handle(tag.data), Long(start), Long(end)});
        return true;
      });
}

void CSourceDocument::RefreshMessageTags() {
  m_tags.RemoveByKind(kTagMessage, TRUE);
  IDispatch* pane = textdesk::OutputService();
  if (!pane) return;
  CString tab;
  LONG count = 0;
  if (!ActiveTab(pane, tab) || FAILED(Call(pane, "GetLineCount", {Text(tab), Ref(&count)}))) return;
  const LONG marked = MarkedLine(pane, tab);
  CComVariant paneLines, sourceLines;
  if (FAILED(Call(pane, "GetJumpLinesOfFile",
                  {Text(CString()), Ref(static_cast<VARIANT*>(&paneLines)), Ref(static_cast<VARIANT*>(&sourceLines)),
                   Text(m_strFilePath)})))
    return;
  const std::vector<DWORD> outputs = NumbersOf(paneLines);
  const std::vector<DWORD> targets = NumbersOf(sourceLines);
  for (std::size_t i = 0; i < outputs.size() && i < targets.size(); ++i) {
    std::vector<LONG> lines;
    FindLinesOfPosition(static_cast<LONG>(targets[i]), -1, lines);
    for (LONG line : lines) m_tags.Add(line, kTagMessage, outputs[i], static_cast<LONG>(outputs[i]) == marked ? 1 : 0);
  }
}

void CSourceDocument::ClearCurrentMessageMarks() { m_tags.UnselectMessages(); }

void CSourceDocument::RefreshCurrentMessageTag() {
  ClearCurrentMessageMarks();
  IDispatch* pane = textdesk::OutputService();
  if (!pane) return;
  CString tab;
  if (!ActiveTab(pane, tab)) return;
  const LONG marked = MarkedLine(pane, tab);
  if (marked <= 0) return;
  BSTR text = nullptr;
  if (Call(pane, "GetLineTagFile", {Text(tab), Long(marked), Ref(&text)}) != S_OK) {
    SysFreeString(text);
    return;
  }
  CString file = zo::TakeText(text);
  if (file.IsEmpty()) return;
  ResolveDebuggerPath(file);
  if (!ContainsPosition(file)) return;
  LONG line = 0;
  if (Call(pane, "GetLineTagLine", {Text(tab), Long(marked), Ref(&line)}) != S_OK || line <= 0) return;
  if (!m_tags.SelectMessageLine(line)) m_tags.Add(line, kTagMessage, static_cast<DWORD>(marked), 1);
}
