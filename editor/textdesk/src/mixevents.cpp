// The mixed document's event marks: a source-placed event marks its source
// line and the instructions at its address; an address event its
// instructions and, while a source is shown, the source line of its address.
#include <vector>

#include "dbgcall.h"
#include "tagcalls.h"
#include "textdesk/dbglink.h"
#include "textdesk/mixdoc.h"

namespace {

using textdesk::Partners;
using textdesk::dbgcall::Call;
using textdesk::dbgcall::Long;
using textdesk::dbgcall::Ref;
using textdesk::tagcalls::Handle;

}  // namespace

BOOL CMixDocument::GetEventLines(DWORD event, SHORT& condition, std::vector<LONG>& startLines,
                                 std::vector<LONG>& endLines) {
  startLines.clear();
  endLines.clear();
  condition = 0;
  IDispatch* ev = Partners().eventCommand.Get();
  LONG kind = 0;
  SHORT type = 0;
  if (!ev || FAILED(Call(ev, "GetItemKind", {Handle(event), Ref(&kind)}))) return FALSE;
  if (FAILED(Call(ev, "GetEventAddressType", {Handle(event), Ref(&type)})) || type == 0 || type == 1) return FALSE;
  if (FAILED(Call(ev, "GetEventAddressCondition", {Handle(event), Ref(&condition)})) ||
      (condition != 1 && condition != 5))
    return FALSE;
  LONG startAddress = -1, endAddress = -1, startLine = -1, endLine = -1;
  const bool addressed =
      SUCCEEDED(Call(ev, "GetEventAddressRange", {Handle(event), Ref(&startAddress), Ref(&endAddress)}));
  if (!addressed) startAddress = endAddress = -1;
  if (IsAddressMode()) {
    if (!addressed) return FALSE;
  } else if (type == 2) {
    if (!MatchesEventFile(event)) return FALSE;
    if (FAILED(Call(ev, "GetEventSourceLines", {Handle(event), Ref(&startLine), Ref(&endLine)}))) return FALSE;
  } else {
    if (!addressed) return FALSE;
    // The source line of an address of this source; none for another file's.
    auto lineOf = [this](LONG address) -> LONG {
      auto source = GetSourceObject();
      if (!source || address == -1) return -1;
      IDispatch* other = nullptr;
      LONG found = 0;
      const HRESULT hr = Call(source.Get(), "GetLineOfAddress", {Long(address), Ref(&found), Ref(&other)});
      if (other) {
        other->Release();
        return -1;
      }
      return hr == S_OK && found > 0 ? found : -1;
    };
    if (ShowsSource()) {
      startLine = lineOf(startAddress);
      endLine = lineOf(endAddress);
    }
  }
  FindLinesOfPosition(startLine, startAddress, startLines);
  if (condition != 1) FindLinesOfPosition(endLine, endAddress, endLines);
  return TRUE;
}

BOOL CMixDocument::RefreshEventTags() {
  IDispatch* ev = Partners().eventCommand.Get();
  if (!ev) return FALSE;
  BOOL changed = FALSE;
  for (std::size_t i = 0; i < m_tags.GetCount(); ++i) changed |= m_tags.At(i)->kind == kTagEvent;
  m_tags.RemoveByKind(kTagEvent, TRUE);
  PlaceEventLines(ev, [&](DWORD event, const std::vector<LONG>& lines, LONG state) {
    for (LONG line : lines)
      if (line > 0 && m_tags.Add(line, kTagEvent, event, state)) changed = TRUE;
  });
  return changed;
}
