#include "timeline/finder.h"

#include <cstdio>

#include "timeline/trackdoc.h"

namespace timeline {

namespace {

bool FdObjectIs(const FindObject& want, const TrackEvent& e) {
  if (want.Any()) return true;
  return e.pOwner && e.pOwner->nKind == want.kind && e.pOwner->nId == want.id;
}

bool FdCode(int want, std::int32_t value) { return want == -1 || want == value; }

bool FdActionFits(int action, bool begin) { return action == 2 || action == (begin ? 0 : 1); }

}  // namespace

const char* FindPageLabel(FindPageKind page) {
  switch (page) {
    case kFindSyscall:
      return "System Call";
    case kFindHandler:
      return "Handler";
    case kFindScheduling:
      return "Scheduling";
    case kFindError:
      return "Error";
    case kFindOther:
      return "Other";
    case kFindSysdwn:
      return "System Down";
    case kFindTimeout:
      return "Time Out";
    case kFindTskExc:
      return "Task Exception";
    case kFindSrvcall:
      return "Service Call";
  }
  return "";
}

std::vector<FindPageKind> FindPagesFor(int rtosKind) {
  switch (rtosKind) {
    case 1:
      return {kFindSyscall, kFindHandler, kFindScheduling, kFindSysdwn, kFindError, kFindOther};
    case 2:
      return {kFindSrvcall, kFindHandler, kFindScheduling, kFindTskExc,
              kFindTimeout, kFindSysdwn,  kFindError,      kFindOther};
    default:
      return {kFindSyscall, kFindHandler, kFindScheduling};
  }
}

bool MatchFindCriteria(const FindCriteria& c, const TrackEvent& e) {
  switch (c.page) {
    case kFindSyscall:
    case kFindSrvcall:
      if (e.nType != kEvSystemCall || !FdCode(c.callCode, e.p2) || !FdObjectIs(c.object, e)) return false;
      if (!c.target.Any() && (e.p5 != c.target.kind || static_cast<std::uint32_t>(e.p3) != c.target.id)) return false;
      return c.page == kFindSyscall || FdCode(c.errorCode, e.p6);
    case kFindHandler:
      if (e.nType == kEvHandlerBegin) return FdActionFits(c.action, true) && FdObjectIs(c.object, e);
      if (e.nType == kEvHandlerEnd) return FdActionFits(c.action, false) && FdObjectIs(c.object, e);
      return false;
    case kFindScheduling:
      return e.nType == kEvScheduling && (c.object.Any() || static_cast<std::uint32_t>(e.p1) == c.object.id) &&
             (c.target.Any() || static_cast<std::uint32_t>(e.p2) == c.target.id);
    case kFindError:
      return e.nType == kEvError && FdObjectIs(c.object, e) && FdCode(c.callCode, e.p3) && FdCode(c.errorCode, e.p2);
    case kFindOther:
      return e.nType == kEvOther && FdCode(c.code, e.p1);
    case kFindSysdwn:
      return e.nType == kEvSystemDown && FdCode(c.code, e.p1);
    case kFindTimeout:
      return e.nType == kEvTimeOut && (c.object.Any() || static_cast<std::uint32_t>(e.p1) == c.object.id) &&
             FdCode(c.errorCode, e.p2);
    case kFindTskExc:
      if (e.nType != kEvTaskException || (e.p2 != 0 && e.p2 != 1)) return false;
      return FdActionFits(c.action, e.p2 == 0) && FdObjectIs(c.object, e);
  }
  return false;
}

std::vector<FindChoice> FindErrorCodeChoices(const CRTOS& rtos) {
  std::vector<FindChoice> out{{"(All)", -1, {}}};
  int codes[512];
  const int n = rtos.GetErrorCodes(codes, 512);
  for (int i = 0; i < n; ++i) {
    CString text;
    const char* name = rtos.GetErrorCodeName(codes[i]);
    text.Format("%s (%d)", name ? name : "", codes[i]);
    out.push_back({text, codes[i], {}});
  }
  return out;
}

const TrackEvent* FindTrackEvent(const CTrackDoc& doc, int cursor, bool forward,
                                 const std::function<bool(const TrackEvent&)>& match, bool* wrapped) {
  if (wrapped) *wrapped = false;
  bool wrap = false;
  const TrackEvent* e = nullptr;
  if (forward) {
    e = doc.GetFirstEventFrom(cursor + 1);
  } else {
    const TrackEvent* at = doc.GetFirstEventFrom(cursor);
    e = at ? at->pPrev : nullptr;
  }
  const TrackEvent* marker = nullptr;
  for (;;) {
    if (!e) {
      if (wrap) return nullptr;
      wrap = true;
      if (forward) {
        e = doc.GetFirstEventFrom(0);
      } else {
        e = doc.GetFirstEventFrom(doc.GetEventCount() - 1);
        while (e && e->pNext) e = e->pNext;
      }
      if (!e) return nullptr;
    }
    if (e == marker) return nullptr;
    if (match(*e)) break;
    if (!marker) marker = e;
    e = forward ? e->pNext : e->pPrev;
  }
  if (e->nNumber >= doc.GetEventCount()) return nullptr;
  if (wrapped) *wrapped = wrap;
  return e;
}

}  // namespace timeline
