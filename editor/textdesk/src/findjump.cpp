// The host's find, replace and jump requests in the source and mixed
// views, and the include-file jump.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "addin/addin.h"
#include "dbgcall.h"
#include "internal.h"
#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "textdesk/bookmarks.h"
#include "textdesk/dbglink.h"
#include "textdesk/doctemplates.h"
#include "textdesk/editjump.h"
#include "textdesk/profile.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceservice.h"
#include "textdesk/sourceview.h"
#include "textdesk/textdoc.h"
#include "oleaut/safearray.h"
#include "win/numtext.h"
#include "win/text.h"

namespace textdesk {

namespace {

using dbgcall::Call;
using dbgcall::Long;
using dbgcall::Ref;

// The three tables are indexed by the value of EditJumpKind, and ChosenJumpKind casts an index
// straight back to that type. A new or reordered kind needs the same position in each table.
constexpr UINT kJumpNameIds[] = {11199, 11200, 11201, 11202};
constexpr UINT kJumpPromptIds[] = {11203, 11204, 11205, 11206};
constexpr const char* kJumpOwners[] = {"", "TextDesk", "TextDesk", ""};
// Counted in bytes, not characters; see FindTextOfSelection.
constexpr int kMaxFindText = 1024;

void PutProperty(IDispatch* editJump, const char* name, const VARIANT& value) {
  zo::Invoke(editJump, name, DISPATCH_PROPERTYPUT, {value});
}

// A number in C notation (0x.., 0.., decimal) with an optional sign; FALSE
// for other text.
bool ParseCNumber(const CString& text, LONG& value) {
  std::string_view t = text.str();
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  const bool negative = !t.empty() && t.front() == '-';
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
  // A digit must follow the sign directly, so "+ 5" and "--5" are refused here.
  if (t.empty() || !std::isdigit(static_cast<unsigned char>(t.front()))) return false;
  const auto v = zw::ReadNumber(t, zw::NumberNotation::kC, UINT64_MAX);
  if (!v) return false;
  // The negation is done unsigned and wraps; the cast then brings it back, so "-5" ends as -5.
  value = static_cast<LONG>(negative ? 0 - *v : *v);
  return true;
}

// Null when the active view is of another class or there is none, so callers must test the result.
CSourceView* ActiveSourceView() { return dynamic_cast<CSourceView*>(CTextDocument::GetActiveView()); }

// The jump of the service's member "Jump" (by name, as other add-ins do).
void ServiceJump(const CString& path, LONG line) {
  CSourceService* service = ServiceState().service;
  if (!service) return;
  // The string belongs to this function and is freed after the call; without a service nothing is
  // allocated.
  BSTR p = zo::BstrFromAnsi(static_cast<const char*>(path));
  service->Jump(p, line);
  SysFreeString(p);
}

// The last logical number of the buffer's lines that are not continuation
// lines (inserted instructions and labels).
LONG LastLogicalLine(CSourceView* view) {
  CSourceDocument* doc = view->GetSourceDocument();
  if (!doc) return 0;
  for (int n = doc->m_edit.m_lineCount; n >= 1; --n) {
    EditLine* line = doc->m_edit.GetLine(n);
    if (line && !(line->m_flags & LINE_CONTINUATION)) return line->m_logicalNumber > 0 ? line->m_logicalNumber : n;
  }
  return 0;
}

// The search settings of a find or replace request.
struct SearchRequest {
  // Reads all settings from the host object once, so one request works with the same values
  // throughout. Any non-zero property counts as set.
  explicit SearchRequest(IDispatch* editJump)
      : up(PropertyLong(editJump, "Prev") != 0),
        word(PropertyLong(editJump, "WordOnly") != 0),
        matchCase(PropertyLong(editJump, "MatchCase") != 0),
        regex(PropertyLong(editJump, "RegularExpr") != 0),
        mark(PropertyLong(editJump, "SetBookmark") != 0),
        everyDocument(PropertyLong(editJump, "DocumentAll") != 0),
        text(PropertyText(editJump, "FindString")) {}
  BOOL up, word, matchCase, regex, mark, everyDocument;
  CString text;
};

// Passes the request on to the document template so that other documents can be searched. A view
// without a document gives a null template.
LONG ContinueInTemplate(CSourceView* view, IDispatch* editJump) {
  CDocument* doc = view->GetDocument();
  return ContinueEditJumpRequest(doc ? doc->GetDocTemplate() : nullptr, doc, editJump);
}

LONG FindInView(CSourceView* view, IDispatch* editJump) {
  const SearchRequest r(editJump);
  SECEdit* edit = view->GetEdit();
  if (!edit) return 0;
  const BOOL wrap = edit->m_wrapSearch;
  // Wrapping is off when all documents are searched: a wrapped search would start over in this
  // buffer instead of reporting its end, and the other documents would not get their turn. The
  // view's own setting is put back after the search.
  edit->m_wrapSearch = !r.everyDocument;
  LONG result = view->FindString(r.text, r.up, r.word, r.matchCase, r.regex, r.mark ? 1 : 0) ? 1 : 0;
  edit->m_wrapSearch = wrap;
  // A search that sets bookmarks goes on even after a hit, so that the other documents are marked
  // too. A zero from them does not erase a hit found here.
  if ((!result || r.mark) && r.everyDocument)
    if (const LONG more = ContinueInTemplate(view, editJump)) result = more;
  return result;
}

LONG ReplaceInView(CSourceView* view, IDispatch* editJump) {
  const SearchRequest r(editJump);
  const BOOL everything = PropertyLong(editJump, "ReplaceAll") != 0;
  const CString replace = PropertyText(editJump, "ReplaceString");
  LONG result = view->ReplaceString(r.text, replace, everything, r.up, r.word, r.matchCase, r.regex, r.mark) ? 1 : 0;
  // Replace All goes on to the other documents even when this view had replacements; a single
  // replace goes on only when it had none. The result from elsewhere counts only if this view gave
  // 0.
  if ((!result || everything) && r.everyDocument) {
    const LONG more = ContinueInTemplate(view, editJump);
    if (!result) result = more;
  }
  return result;
}

// The output window's tagged line: marked, and its file opened.
void JumpToOutputLine(LONG line) {
  IDispatch* log = OutputService();
  if (!log) return;
  BSTR tab = nullptr;
  if (FAILED(Call(log, "GetActiveTabName", {Ref(&tab)})) || !tab) return;
  // The variant takes over the tab name and frees it on every way out, so there is no
  // SysFreeString for tab. The file name is a plain BSTR and is freed by hand at the end.
  CComVariant tabArg;
  tabArg.vt = VT_BSTR;
  tabArg.bstrVal = tab;
  BSTR file = nullptr;
  LONG tagLine = 0;
  // The order of the tests matters: the line is marked only once it is known to have a file name
  // and a positive line number. A line without a tag is neither marked nor opened.
  if (SUCCEEDED(Call(log, "GetLineTagFile", {tabArg, Long(line), Ref(&file)})) && file && *file &&
      SUCCEEDED(Call(log, "GetLineTagLine", {tabArg, Long(line), Ref(&tagLine)})) && tagLine > 0) {
    Call(log, "SetMarkedLine", {tabArg, Long(line)});
    ServiceJump(AnsiText(file), tagLine);
  }
  SysFreeString(file);
}

// Addresses and line numbers need a view and are ignored or refused without one. Bookmarks and
// output lines go through the source service, so they also work when view is null.
void JumpToTarget(CSourceView* view, EditJumpKind kind, const CString& target) {
  switch (kind) {
    case kJumpAddress: {
      if (!view) return;
      const DWORD address = EvaluateAddressText(target, FALSE, 2);
      // 0xFFFFFFFF is taken as "no address" and ends the jump without moving the caret.
      if (address != 0xFFFFFFFFu) view->GoToAddress(address, 2);
      return;
    }
    case kJumpBookmark: {
      CString path;
      int line = 0;
      ReadBookmark(target, path, line);
      // ReadBookmark reports through path and line; both start out empty, and a bookmark that
      // fills only one of them is not followed.
      if (!path.IsEmpty() && line != 0) ServiceJump(path, line);
      return;
    }
    case kJumpOutputLine: {
      LONG line = 0;
      if (ParseCNumber(target, line)) JumpToOutputLine(line);
      return;
    }
    case kJumpLineNumber: {
      if (!view) return;
      LONG line = 0;
      // Unreadable text is turned into 0, so "abc" and "0" get the same message; valid lines start
      // at 1.
      if (!ParseCNumber(target, line)) line = 0;
      if (line == 0) {
        AfxMessageBox(AfxParseIntText(), MB_OK);
        return;
      }
      if (!view->GoToSourceLine(line, 2)) {
        CString last;
        // The upper bound in the message is the last logical number, not the buffer's line count,
        // because inserted lines do not count as source lines.
        last.Format("%ld", static_cast<long>(LastLogicalLine(view)));
        AfxMessageBox(AfxParseIntRangeText("1", last), MB_OK);
      }
      return;
    }
    default:
      return;
  }
}

void JumpNextOrPrevious(CSourceView* view, EditJumpKind kind, bool previous) {
  // Handled before the view is tested, since stepping through output messages needs no view.
  if (kind == kJumpOutputLine) {
    StepOutputMessage(previous);
    return;
  }
  if (!view) return;
  switch (kind) {
    case kJumpAddress:
      previous ? view->GoToPreviousCode(2) : view->GoToNextCode(2);
      break;
    case kJumpBookmark:
      // Sent as a command, so the view's own bookmark handling does the move, and it is finished
      // when SendMessage returns.
      view->SendMessage(WM_COMMAND, previous ? ID_SEC_PREV_BOOKMARK : ID_SEC_NEXT_BOOKMARK);
      break;
    case kJumpLineNumber:
      previous ? view->GoToPreviousLine(2) : view->GoToNextLine(2);
      break;
    default:
      break;
  }
}

// The output window's tagged lines: texts and line numbers.
void TaggedOutputLines(std::vector<CString>& texts, std::vector<DWORD>& lines) {
  IDispatch* log = OutputService();
  BSTR tab = nullptr;
  if (!log || FAILED(Call(log, "GetActiveTabName", {Ref(&tab)})) || !tab) return;
  CComVariant tabArg;
  tabArg.vt = VT_BSTR;
  tabArg.bstrVal = tab;
  LONG count = 0;
  if (FAILED(Call(log, "GetLineCount", {tabArg, Ref(&count)}))) return;
  for (LONG n = 1; n <= count; ++n) {
    LONG type = 0, tagLine = 0;
    if (FAILED(Call(log, "GetLineTagType", {tabArg, Long(n), Ref(&type)})) || (type != 1 && type != 16 && type != 17))
      continue;
    BSTR file = nullptr;
    // The file name is freed on both paths, here before skipping the line and below once it has
    // been copied into name.
    if (FAILED(Call(log, "GetLineTagFile", {tabArg, Long(n), Ref(&file)})) || !file || !*file) {
      SysFreeString(file);
      continue;
    }
    Call(log, "GetLineTagLine", {tabArg, Long(n), Ref(&tagLine)});
    CString name = AnsiText(file);
    SysFreeString(file);
    StripDirectory(name);
    CString text;
    text.Format("%s (%d)", static_cast<const char*>(name), static_cast<int>(tagLine));
    texts.push_back(text);
    lines.push_back(static_cast<DWORD>(n));
  }
}

void SetJumpData(IDispatch* editJump, BOOL enabled, const VARIANT& items, const VARIANT& values) {
  // The flag goes to the host as a 16-bit integer of 1 or 0, not as a VARIANT_BOOL, whose true
  // value is -1.
  CComVariant on(static_cast<SHORT>(enabled ? 1 : 0)), result;
  zo::Invoke(editJump, "SetJumpData", DISPATCH_METHOD, {on, items, values}, &result);
}

// Collects what the host's jump page shows for a kind. SetJumpData is called for an unknown kind
// as well, with FALSE and empty variants, so the data of the kind chosen before does not stay
// behind.
void SupplyJumpData(CSourceView* view, EditJumpKind kind, IDispatch* editJump) {
  CComVariant items, values;
  BOOL enabled = FALSE;
  switch (kind) {
    case kJumpAddress:
      enabled = view && view->CanJumpToAddress();
      break;
    case kJumpBookmark: {
      std::vector<CString> names;
      GetBookmarkNames(names);
      StringArrayToVariant(names, items);
      enabled = !names.empty();
      break;
    }
    case kJumpOutputLine: {
      std::vector<CString> texts;
      std::vector<DWORD> lines;
      TaggedOutputLines(texts, lines);
      StringArrayToVariant(texts, items);
      // The values carry the output line numbers, which the texts do not contain and which
      // JumpToTarget expects as the target of an output jump.
      DWordArrayToVariant(lines, values);
      enabled = !texts.empty();
      break;
    }
    case kJumpLineNumber: {
      enabled = view && view->CanJumpToLine();
      CString path;
      LONG line = 0;
      CString text;
      // The page is offered the current source line as its text, or an empty string when the view
      // has no source position.
      if (view && view->GetSourcePosition(path, line)) text.Format("%d", static_cast<int>(line));
      items = CComVariant(static_cast<const char*>(text));
      break;
    }
    default:
      break;
  }
  SetJumpData(editJump, enabled, items, values);
}

BOOL NextPreviousPossible(CSourceView* view, EditJumpKind kind) {
  switch (kind) {
    case kJumpAddress:
      return view && view->CanJumpToAddress();
    case kJumpBookmark:
      // Falls back on the active source view, as the stepping in HandleEditJumpRequest does.
      return view || ActiveSourceView();
    case kJumpOutputLine: {
      std::vector<CString> texts;
      std::vector<DWORD> lines;
      // Builds the whole list just to see whether it is empty, which costs at least one call to
      // the output service per line of the tab.
      TaggedOutputLines(texts, lines);
      return !texts.empty();
    }
    case kJumpLineNumber:
      return view && view->CanJumpToLine();
    default:
      return FALSE;
  }
}

}  // namespace

// Keeps the first line of the selection, up to 1024 bytes: "abc", a line break and "def" give
// "abc". CharNextA steps over whole characters, so a double-byte character that starts at offset
// 1023 is dropped rather than cut in half.
CString FindTextOfSelection(const CString& selected) {
  const char* start = selected;
  const char* p = start;
  while (*p && *p != '\r' && *p != '\n') {
    const char* next = CharNextA(p);
    if (next - start > kMaxFindText) break;
    p = next;
  }
  return CString(start, static_cast<int>(p - start));
}

BOOL RegisterJumpKinds() {
  zc::ComPtr<IDispatch> editJump = HostObject("Zelt.EditJump");
  if (!editJump) return FALSE;
  // The line number first: the Jump page starts on the first kind, and in a
  // source window Go To is a jump to a line.
  for (int k : {kJumpLineNumber, kJumpAddress, kJumpBookmark, kJumpOutputLine}) {
    const std::string prompt(static_cast<const char*>(TextDeskString(kJumpPromptIds[k])));
    // The prompt is split after its first colon: "Line:1 to 9" gives the label "Line:" and the
    // rest "1 to 9". Without a colon the whole prompt is the label.
    const std::size_t colon = prompt.find(':');
    const std::string label = colon == std::string::npos ? prompt : prompt.substr(0, colon + 1);
    const std::string rest = colon == std::string::npos ? std::string() : prompt.substr(colon + 1);
    CComVariant n(static_cast<const char*>(TextDeskString(kJumpNameIds[k]))), l(label.c_str()), r(rest.c_str()),
        o(kJumpOwners[k]), result;
    zo::Invoke(editJump.Get(), "AddJumpItem", DISPATCH_METHOD, {n, l, r, o}, &result);
  }
  return TRUE;
}

// The host names the chosen kind by its display text, so it is compared with the same string
// resources that RegisterJumpKinds registered. These must differ from each other, or the first
// match wins. No match gives kJumpNone, which the switches here leave to their default branch.
EditJumpKind ChosenJumpKind(IDispatch* editJump) {
  const CString chosen = PropertyText(editJump, "JumpItem");
  for (int k = 0; k < 4; ++k)
    if (chosen == TextDeskString(kJumpNameIds[k])) return static_cast<EditJumpKind>(k);
  return kJumpNone;
}

void StepOutputMessage(bool previous) {
  if (IDispatch* log = OutputService()) Call(log, previous ? "GoToPreviousMessage" : "GoToNextMessage");
}

// Entry point for the host's requests: type 0 offers a find text, 1 carries out a find, replace or
// jump, 2 supplies the jump page's data and 3 says whether next and previous are possible. 0 means
// not handled, or for find and replace also nothing found. view may be null, as in
// HandleEditJumpNotify.
LONG HandleEditJumpRequest(CSourceView* view, int type, IDispatch* editJump) {
  if (!editJump) return 0;
  switch (type) {
    case 0: {
      if (!view || PropertyLong(editJump, "JumpType") == 2) return 0;
      CString text;
      BOOL block = FALSE;
      if (view->m_bSelection)
        view->GetSelectedTextString(text, &block);
      else
        view->GetWordAt(view->m_nCaretCol, view->m_nCaretLine, text);
      text = FindTextOfSelection(text);
      // An empty text is not written, so the host keeps the find string it already has.
      if (!text.IsEmpty()) PutProperty(editJump, "FindString", CComVariant(static_cast<const char*>(text)));
      return 1;
    }
    case 1: {
      const LONG jumpType = PropertyLong(editJump, "JumpType");
      // Find and replace need the view they were sent to; there is no fallback on the active one.
      // Any JumpType other than 0 and 1 is treated as a jump.
      if (jumpType == 0) return view ? FindInView(view, editJump) : 0;
      if (jumpType == 1) return view ? ReplaceInView(view, editJump) : 0;
      const EditJumpKind kind = ChosenJumpKind(editJump);
      const CString target = PropertyText(editJump, "FindString");
      // An empty target means a step to the next or previous place. Only this branch falls back on
      // the active source view; a jump to a given target uses view as passed.
      if (target.IsEmpty()) {
        CSourceView* v = view ? view : ActiveSourceView();
        if (v || kind == kJumpOutputLine) JumpNextOrPrevious(v, kind, PropertyLong(editJump, "Prev") != 0);
      } else {
        JumpToTarget(view, kind, target);
      }
      return 1;
    }
    case 2: {
      SupplyJumpData(view, ChosenJumpKind(editJump), editJump);
      return 1;
    }
    case 3: {
      CComVariant on(static_cast<SHORT>(NextPreviousPossible(view, ChosenJumpKind(editJump)) ? 1 : 0));
      PutProperty(editJump, "EnableJumpNextPrev", on);
      return 1;
    }
    default:
      return 0;
  }
}

// A selection takes precedence over the caret line and is used as the name just as it stands,
// without looking for #include, with kind 0. Both outputs are reset first, so a FALSE result never
// leaves old values behind.
BOOL IncludeFileAtCaret(CSourceView* view, CString& name, LONG& kind) {
  name.Empty();
  kind = 0;
  if (!view) return FALSE;
  if (view->m_bSelection) {
    BOOL block = FALSE;
    view->GetSelectedTextString(name, &block);
    name = FindTextOfSelection(name);
    return !name.IsEmpty();
  }
  CSourceDocument* doc = view->GetSourceDocument();
  EditLine* line = doc ? doc->m_edit.GetLine(view->m_nCaretLine) : nullptr;
  if (!line || !line->m_pText) return FALSE;
  // The text is taken by its stored length, not up to a terminator, so it can contain NUL bytes;
  // ParseIncludeLine tests for them.
  return ParseIncludeLine(std::string(line->m_pText, static_cast<std::size_t>(line->m_length)), name, kind);
}

BOOL ParseIncludeLine(const std::string& text, CString& name, LONG& kind) {
  name.Empty();
  kind = 0;
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos || text[at] != '#') return FALSE;
  at = text.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || text.compare(at, 7, "include") != 0) return FALSE;
  // Blanks before the name are optional, so #include<x.h> passes. A longer word such as
  // include_next matches the seven letters above but fails below, since its next character is
  // neither a quote nor a bracket.
  at = text.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (text[at] != '"' && text[at] != '<')) return FALSE;
  const char close = text[at] == '"' ? '"' : '>';
  const std::size_t end = text.find(close, at + 1);
  // Refuses a missing closing character and an empty name.
  if (end == std::string::npos || end == at + 1) return FALSE;
  // A NUL byte cannot stand in a file name (the text would end there).
  if (text.find('\0', at + 1) < end) return FALSE;
  name = CString(text.substr(at + 1, end - at - 1).c_str());
  kind = close == '>' ? 1 : 0;
  return TRUE;
}

void JumpToIncludeFile(CSourceView* view) {
  CString name;
  LONG kind = 0;
  if (!IncludeFileAtCaret(view, name, kind)) return;
  IDispatch* fileView = Partners().fileView.Get();
  if (!fileView) return;
  CDocument* doc = view->GetDocument();
  // The path of the including document goes along with the name; it is an empty string when the
  // view has no document.
  CComVariant docPath(doc ? static_cast<const char*>(doc->GetPathName()) : ""), nameArg(static_cast<const char*>(name));
  // The file view's FindInclude is a property get of the three inputs.
  CComVariant path;
  // The jump takes place only for a non-empty string result; an include file that is not found is
  // passed over without a message.
  if (SUCCEEDED(zo::Invoke(fileView, "FindInclude", DISPATCH_PROPERTYGET, {Long(kind), docPath, nameArg}, &path)) &&
      path.vt == VT_BSTR && path.bstrVal && *path.bstrVal) {
    if (CSourceService* service = ServiceState().service)
      zo::Invoke(static_cast<ISourceService*>(service), "Jump", DISPATCH_METHOD, {path, Long(0)});
  }
}

}  // namespace textdesk

namespace textdesk {

// Unpacks a host notification, an array whose first element is the request type and whose second
// is the EditJump object, and handles it without a view. Anything of another shape is ignored.
void HandleEditJumpNotify(const VARIANT& value) {
  const VARIANT* v = &value;
  while (v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
  // Only arrays of VARIANT are accepted, because SafeArrayGetElement below writes a whole element
  // into a CComVariant; another element type would put raw data there.
  if (!(v->vt & VT_ARRAY) || (v->vt & VT_TYPEMASK) != VT_VARIANT) return;
  SAFEARRAY* array = (v->vt & VT_BYREF) ? *v->pparray : v->parray;
  // The bounds are read rather than assumed to start at 0. An array from 1 to 2 has a difference
  // of 1 and passes; a single element gives 0 and is refused.
  LONG low = 0, high = -1;
  if (!array || FAILED(SafeArrayGetLBound(array, 1, &low)) || FAILED(SafeArrayGetUBound(array, 1, &high)) ||
      high - low < 1)
    return;
  CComVariant type, object;
  LONG at = low;
  if (FAILED(SafeArrayGetElement(array, &at, &type))) return;
  at = low + 1;
  // The type is converted in place, so the host may send it as a short or as numeric text as well
  // as a long.
  if (FAILED(SafeArrayGetElement(array, &at, &object)) || FAILED(VariantChangeType(&type, &type, 0, VT_I4))) return;
  // Anything but an object becomes null, which HandleEditJumpRequest answers with 0 at once.
  IDispatch* editJump = object.vt == VT_DISPATCH ? object.pdispVal : nullptr;
  HandleEditJumpRequest(nullptr, static_cast<int>(type.lVal), editJump);
}

}  // namespace textdesk
