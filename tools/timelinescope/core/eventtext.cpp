// The one-line summaries and property pages of decoded events.
#include <cstdarg>
#include <cstdio>

#include "timeline/trackdoc.h"

namespace timeline {

namespace {

// Declared apart from its body because GCC does not accept the attribute in this place on a
// definition. It lets the compiler check the arguments against the format.
CString Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString Fmt(const char* format, ...) {
  // vsnprintf cuts the result to 511 characters and ends it with a zero, so a long object name
  // shortens the line but cannot overrun the buffer.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return CString(text);
}

// Event parameters are signed, but %x and %u need unsigned values: -1 becomes 4294967295, or
// 0xffffffff in hex.
unsigned U(std::int32_t v) { return unsigned(std::uint32_t(v)); }

}  // namespace

CString CTrackDoc::KindName(int kind) const { return CString(KindDisplayName(GetRtosKind(), kind).c_str()); }

// Until an RTOS is known no code can be named, so callers get a fixed word and need no check of
// their own.
CString CTrackDoc::Call(int code) const { return GetRtos() ? CString(GetRtos()->GetServiceCallName(code)) : "UNKNOWN"; }

CString CTrackDoc::Error(int code) const { return GetRtos() ? CString(GetRtos()->GetErrorCodeName(code)) : "UNKNOWN"; }

// An empty result means there is nothing to show: no event, a derived one, or a type without a
// summary such as kEvTaskStatus, which has only a property page. GetEventSummaryAt relies on this
// to move on to the next event.
CString CTrackDoc::GetEventSummary(const TrackEvent* e) const {
  if (!e || e->bDerived) return CString();
  const bool i4 = GetRtosKind() == kRtosQuorI4;
  CRTOS* rtos = GetRtos();
  // This reads pOwner without a check, so it may be called only after the event is known to have
  // an owner.
  auto owner = [&] { return CString(e->pOwner->name.c_str()); };
  auto task = [&](std::int32_t id) { return GetObjectName(kKindTask, std::uint32_t(id)); };
  CString s;
  switch (e->nType) {
    case kEvEin:
      s = Fmt("ein: 0x%x,%u", U(e->p1), U(e->p2));
      break;
    case kEvEout:
      s = Fmt("eout: 0x%x,%u", U(e->p1), U(e->p2));
      break;
    case kEvSystemCall:
      // Only the kRtosQuorI4 form prints an error code with the call, taken from p6.
      if (!i4)
        s = Fmt("Systemcall %s", static_cast<LPCSTR>(Call(e->p2)));
      else
        s = Fmt("Servicecall %s (%s)", static_cast<LPCSTR>(Call(e->p2)), static_cast<LPCSTR>(Error(e->p6)));
      // p5 is the kind of the target object and p3 its id; a kind of -1 means the call has no
      // target.
      if (e->p5 != -1) s += " (" + GetObjectName(e->p5, std::uint32_t(e->p3)) + ")";
      if (e->pOwner) s += " by " + owner();
      break;
    case kEvSystemCallEnd:
      s = Fmt("Systemcall %s end", static_cast<LPCSTR>(Call(e->p2)));
      break;
    case kEvObjectStatus:
      s = Fmt("Object Status(%s): %u,%u", e->pOwner ? e->pOwner->name.c_str() : "Unknown", U(e->p2), U(e->p3));
      break;
    case kEvInterrupt:
      s = Fmt("Interrupt: %d", e->p1);
      break;
    case kEvScheduling:
      s = Fmt("Scheduling %s to %s", static_cast<LPCSTR>(task(e->p1)), static_cast<LPCSTR>(task(e->p2)));
      break;
    case kEvTimeTable:
      s = Fmt("TimeTbl: %u,%u,%u", U(e->p1), U(e->p2), U(e->p3));
      break;
    case kEvError:
      s = Fmt("Error: %s %d", static_cast<LPCSTR>(Error(e->p2)), e->p3);
      // A negative p3 is a call code, so its name follows the number; other values stay plain
      // numbers.
      if (e->p3 < 0) s += " (" + Call(e->p3) + ")";
      if (e->pOwner) s += " in " + owner();
      break;
    case kEvOther:
      s = Fmt("Other: %s", rtos ? rtos->GetOtherCodeName(e->p1) : "UNKNOWN");
      break;
    case kEvTaskException:
      if (e->p2 != 0)
        s = Fmt("Track Exception end 0x%08X", U(e->p3));
      else
        s = Fmt("Track Exception start 0x%08X %d", U(e->p3), e->p4);
      break;
    case kEvIsr:
      s = Fmt("Interrupt Service Routine %d 0x%08X", e->p1, U(e->p2));
      break;
    case kEvTimeOut:
      s = Fmt("Time Out: %s %s(%d)", static_cast<LPCSTR>(task(e->p1)), static_cast<LPCSTR>(Error(e->p2)), e->p2);
      break;
    case kEvSystemDown:
      s = Fmt("System Down %s", rtos ? rtos->GetSystemDownName(e->p1) : "UNKNOWN");
      // -1 marks a register value that was not recorded, and its part of the line is left out.
      if (e->p2 != -1) s += Fmt(" EPC 0x%08X", U(e->p2));
      if (e->p3 != -1) s += Fmt(" Cause 0x%08X", U(e->p3));
      break;
    case kEvWarning:
      s = "Warning: " + CString(e->text.c_str());
      if (e->p1 != -1) s += " (" + GetObjectName(e->p2, std::uint32_t(e->p1)) + ")";
      // Returns early because the text is already in the line; the common ending would add it a
      // second time in brackets.
      return s;
    default:
      return CString();
  }
  // Added outside Fmt, so the text is not subject to its length limit.
  if (!e->text.empty()) s += " [" + CString(e->text.c_str()) + "]";
  return s;
}

// Several events can share a number, and the first with a summary wins: if a derived event 7 comes
// before an ordinary event 7, the second one gives the text. The list must be in ascending order
// of number, since the loop stops at the first higher one.
CString CTrackDoc::GetEventSummaryAt(const TrackEvent* first, int number) const {
  for (const TrackEvent* e = first; e && e->nNumber <= number; e = e->pNextInList) {
    if (e->nNumber != number) continue;
    CString s = GetEventSummary(e);
    if (!s.IsEmpty()) return s;
  }
  return CString();
}

// The caller takes ownership of the page. Null comes back for a missing or derived event and for a
// type that has no page, so the result must be checked.
CTrackPropertyPage* CTrackDoc::CreateEventPropertyPage(const TrackEvent* e) const {
  if (!e || e->bDerived) return nullptr;
  const bool i4 = GetRtosKind() == kRtosQuorI4;
  CRTOS* rtos = GetRtos();
  auto page = std::make_unique<CTrackPropertyPage>();
  int row = 0;
  // The counter moves only when a row is added, so optional rows that are skipped leave no gap: a
  // warning without an object fills row 0 alone.
  auto add = [&](LPCSTR label, const CString& value) { page->SetRow(row++, label, value); };
  // Unlike the one in GetEventSummary, this copes with an event that has no owner.
  auto owner = [&] { return e->pOwner ? CString(e->pOwner->name.c_str()) : CString("(Unknown)"); };
  auto object = [&](std::int32_t kind, std::int32_t id) { return GetObjectName(kind, std::uint32_t(id)); };
  auto task = [&](std::int32_t id) { return object(kKindTask, id); };
  // Each case that leaves the switch normally sets a title; the default case returns before it
  // would be used.
  const char* title = nullptr;
  switch (e->nType) {
    case kEvEin:
    case kEvEout:
      title = "Eout/Ein";
      add("Address:", Fmt("0x%x", U(e->p1)));
      add("Data:", Fmt("%u", U(e->p2)));
      break;
    case kEvWarning:
      title = "Warning";
      add("Warning:", CString(e->text.c_str()));
      if (e->p1 != -1) {
        add("Object:", object(e->p2, e->p1));
        add("Object Type:", KindName(e->p2));
      }
      break;
    case kEvSystemCall:
      if (!i4) {
        title = "SystemCall";
        add("System Call:", Call(e->p2));
        add("Task/Handler:", owner());
        // For these codes p3 holds a value and not an object id, so they are tested before the
        // target object. A p3 of 18 shows as 0x0012 in the first pair and as 18 in the second.
        if (e->p2 == -248 || e->p2 == -247)
          add("Flag Pattern:", Fmt("0x%04X", U(e->p3)));
        else if (e->p2 == -246 || e->p2 == -245)
          add("User Log Code:", Fmt("%d", e->p3));
        else if (e->p5 != -1)
          add("Target Object:", object(e->p5, e->p3));
      } else {
        title = "ServiceCall";
        add("Service Call:", Call(e->p2));
        add("Task/Handler:", owner());
        // Here the target row does not depend on the call code: a call with a kind in p5 gets it
        // in addition to a pattern or log code row below.
        if (e->p5 != -1) add("Target Object:", object(e->p5, e->p3));
        add("Error Code:", Fmt("%s(%d)", static_cast<LPCSTR>(Error(e->p6)), e->p6));
        if (e->p2 == 189 || e->p2 == 191)
          add("Flag Pattern:", Fmt("0x%04X", U(e->p3)));
        else if (e->p2 == 193 || e->p2 == 195)
          add("User Log Code:", Fmt("%d", e->p3));
      }
      break;
    case kEvSystemCallEnd:
      title = "SystemCall End";
      add("System Call:", Call(e->p2));
      break;
    case kEvTaskStatus:
      title = "Task Status";
      add("Task:", task(e->p1));
      add("Status:", Fmt("0x%x", U(e->p2)));
      break;
    case kEvObjectStatus:
      title = "Object Status";
      // The kind is in p4 and the id in p1; the arguments are kind first, then id.
      add("Object:", object(e->p4, e->p1));
      add("Object Type:", KindName(e->p4));
      add("Status:", Fmt("%u,%u", U(e->p2), U(e->p3)));
      break;
    case kEvInterrupt:
      title = "Interrupt";
      add("Interrupt No:", Fmt("%d", e->p1));
      break;
    case kEvScheduling:
      title = "Scheduling";
      add("Task (From):", task(e->p1));
      add("Task (To):", task(e->p2));
      break;
    case kEvHandlerBegin:
    case kEvHandlerEnd:
      title = e->nType == kEvHandlerBegin ? "Handler Begin" : "Handler End";
      // Handler events keep the id in p1 and the kind in p2, as warnings do.
      add("Handler:", object(e->p2, e->p1));
      add("Handler Type:", KindName(e->p2));
      break;
    case kEvTimeTable:
      title = "Time Table";
      add("Upp,Mid,Low:", Fmt("%u,%u,%u", U(e->p1), U(e->p2), U(e->p3)));
      break;
    case kEvError: {
      title = "Error";
      add("Task/Handler:", owner());
      add("Error Code:", Fmt("%s (%d)", static_cast<LPCSTR>(Error(e->p2)), e->p2));
      CString code = Fmt("%d", e->p3);
      // The sign that marks a call code depends on the RTOS: positive for kRtosQuorI4, negative
      // for the others. With -5 the others show "-5" and the call's name in brackets, while 0
      // stays a bare number for both.
      if ((!i4 && e->p3 < 0) || (i4 && e->p3 >= 1)) code += " (" + Call(e->p3) + ")";
      add("Object Code:", code);
      break;
    }
    case kEvOther:
      title = "Other";
      add("Parameter[0]", Fmt("%s (%d)", rtos ? rtos->GetOtherCodeName(e->p1) : "UNKNOWN", e->p1));
      add("Parameter[1]", Fmt("%d", e->p2));
      add("Parameter[2]", Fmt("%d", e->p3));
      add("Parameter[3]", Fmt("%d", e->p4));
      break;
    case kEvTaskException:
      title = "Task Exception";
      add("Task:", owner());
      add("Call:", e->p2 != 0 ? "end" : "start");
      // p2 is 0 at the start of the exception, and only then are the address and factor shown.
      if (e->p2 == 0) {
        add("Address:", Fmt("0x%08X", U(e->p3)));
        add("Factor:", Fmt("0x%08X", U(e->p4)));
      }
      break;
    case kEvIsr:
      title = "Interrupt Service Routine";
      add("ISR No:", Fmt("%d", e->p1));
      add("Address:", Fmt("0x%08X", U(e->p2)));
      break;
    case kEvTimeOut:
      title = "Time Out";
      add("Task:", task(e->p1));
      add("Error Code:", Fmt("%s (%d)", static_cast<LPCSTR>(Error(e->p2)), e->p2));
      break;
    case kEvSystemDown:
      // Outside kRtosQuorI4 the parameters are shown as plain numbers, without a name and without
      // leaving out -1.
      if (!i4) {
        title = "Other";
        add("Parameter[0]", Fmt("%d", e->p1));
        add("Parameter[1]", Fmt("%d", e->p2));
        add("Parameter[2]", Fmt("%d", e->p3));
      } else {
        title = "System Down";
        add("System Down Code:", Fmt("%s(%d)", rtos ? rtos->GetSystemDownName(e->p1) : "UNKNOWN", e->p1));
        if (e->p2 != -1) add("EPC register:", Fmt("0x%08X", U(e->p2)));
        if (e->p3 != -1) add("Cause register:", Fmt("0x%08X", U(e->p3)));
      }
      break;
    default:
      return nullptr;
  }
  // A warning already shows its text in its first row, so it is left out here.
  if (e->nType != kEvWarning && !e->text.empty()) add("Option:", CString(e->text.c_str()));
  page->SetTitle(title);
  // Until this point the unique_ptr owns the page, which also frees it when the default case
  // returns null.
  return page.release();
}

}  // namespace timeline
