/*
 * Runs the modal dialogs that edit one event by variable, function, source line or in full detail.
 * RunEventDialogFor picks the dialog from the address type, gives it the event and its handle, and
 * runs it. OnInitDialog lets the shared base fill the status, trigger and kind lists, then copies
 * the event's properties into the controls. On OK the base calls ApplyFields to write them back,
 * then CommitEvent to register the event. The event object is the shared state, and
 * EventCapability decides which controls are trimmed, replaced or disabled for the target.
 */
#include <cctype>
#include <memory>

#include "eventdlg.h"

#include "addressinput.h"
#include "com/objbase.h"
#include "dbgwin/profile.h"
#include "events.h"
#include "eventfields.h"
#include "oleaut/bstr.h"
#include "options.h"
#include "win/text.h"

namespace stopview {

namespace {

// Reads one text property through a member pointer, so one helper serves the different getters.
// The BSTR the getter hands out is freed here after conversion; with a null event it stays null,
// which SysFreeString accepts.
std::string GetText(pilothub::IEventInfo* e, HRESULT (pilothub::IEventInfo::*get)(BSTR*)) {
  BSTR text = nullptr;
  if (e) (e->*get)(&text);
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

// Writes one text property and does nothing for a null event. The CComBSTR owns the converted text
// and frees it on return, so the setter gets a string that lives just for the call.
void SetText(pilothub::IEventInfo* e, HRESULT (pilothub::IEventInfo::*put)(BSTR), const std::string& value) {
  if (!e) return;
  CComBSTR text(value.c_str());
  (e->*put)(text);
}

std::string WithoutFolder(std::string path) {
  // Both separators count: "src\main.c" and "src/main.c" give "main.c", and a name without a
  // folder comes back whole.
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Formatted(LONG address) {
  BSTR text = nullptr;
  if (Manager()) Manager()->FormatAddress(address, &text);
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

std::string LowerText(std::string t) {
  // The cast through unsigned char matters for characters above 127: tolower is undefined for the
  // negative values a signed char would give.
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// Looks for the words as substrings and lowers just the text, so callers must pass the words in
// lower case. "Execute" is thus found inside a longer status name.
bool HasWord(const std::string& text, std::initializer_list<const char*> words) {
  const std::string l = LowerText(text);
  for (const char* w : words)
    if (l.find(w) != std::string::npos) return true;
  return false;
}

}  // namespace

// Turns a selector's own window text into its entries: "a|b|c" adds a, b and c. A selector that
// already has entries is left alone, so a second call adds nothing, and a text without a bar
// counts as no list.
void FillFromTemplateText(CComboBox* selector) {
  if (!selector || selector->GetCount() > 0) return;
  CString text;
  selector->GetWindowText(text);
  std::string entries = static_cast<const char*>(text);
  if (entries.find('|') == std::string::npos) return;
  std::size_t from = 0;
  for (;;) {
    const std::size_t bar = entries.find('|', from);
    selector->AddString(entries.substr(from, bar - from).c_str());
    // The last piece has no bar after it; it has been added by now, since substr with the
    // oversized count runs to the end of the text.
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
}

namespace {

// Keeps the first n + 1 entries of a condition selector.
void TrimSelector(CComboBox* selector, LONG keep) {
  FillFromTemplateText(selector);
  if (!selector) return;
  // Entries go from the end so that the indexes still to be visited do not shift. With a limit of
  // 2 and seven entries, indexes 6 down to 3 are deleted and 0 to 2 stay, so an entry's index
  // still equals its condition number.
  for (int i = selector->GetCount() - 1; i > keep && i >= 0; --i) selector->DeleteString(static_cast<UINT>(i));
}

// The data condition of the variable dialog: one text alone is condition
// 1 (a lone end moves to the start); start below end 5; otherwise the two
// are swapped with 6; both empty 0.
void VariableData(std::string& start, std::string& end, int& condition) {
  if (start.empty() && end.empty()) {
    condition = 0;
  } else if (start.empty() || end.empty()) {
    // Example: an empty start with end "20" becomes start "20", an empty end and condition 1.
    condition = 1;
    if (start.empty()) std::swap(start, end);
  } else if (std::strtoul(start.c_str(), nullptr, 16) < std::strtoul(end.c_str(), nullptr, 16)) {
    condition = 5;
  } else {
    std::swap(start, end);
    condition = 6;
  }
}

}  // namespace

// --- CEventEntryVariable ---

CEventEntryVariable::CEventEntryVariable(bool breakMode, CWnd* parent) : CEventCommonDlg(9135, breakMode, parent) {
  m_helpTopic = "html\\DBG_DLG_EventVariable.htm";
}

// Shows the variable as function:variable with its source file and data range. The base runs first
// because it fills the lists and sets the enabled states that the last lines here narrow further.
BOOL CEventEntryVariable::OnInitDialog() {
  CEventCommonDlg::OnInitDialog();
  pilothub::IEventInfo* e = m_event.Get();
  std::string function = GetText(e, &pilothub::IEventInfo::get_FunctionName);
  std::string tag = GetText(e, &pilothub::IEventInfo::get_Symbol);
  if (function.empty()) {
    // A symbol such as "main:count" may hold the function as well. It is split at the first colon
    // and both parts are written back to the event, so that function and symbol are stored apart
    // from here on.
    const std::size_t colon = tag.find(':');
    if (colon != std::string::npos) {
      function = tag.substr(0, colon);
      tag = tag.substr(colon + 1);
      SetText(e, &pilothub::IEventInfo::put_FunctionName, function);
      SetText(e, &pilothub::IEventInfo::put_Symbol, tag);
    }
  }
  SetDlgItemText(10122, (function.empty() ? tag : function + ":" + tag).c_str());
  std::string source = WithoutFolder(GetText(e, &pilothub::IEventInfo::get_SourceFile));
  // An event without a stored source file gets the one MainSourceOf finds for the symbol.
  if (source.empty()) source = MainSourceOf(function, tag);
  SetDlgItemText(10123, source.c_str());
  std::string start = GetText(e, &pilothub::IEventInfo::get_DataS), end = GetText(e, &pilothub::IEventInfo::get_DataE);
  SHORT condition = 0;
  if (e) e->get_DataCondition(&condition);
  // Conditions 6 and 8 store the pair in swapped order. Swapping again shows the order the user
  // typed, and VariableData then arrives at 6 again when nothing is changed.
  if (condition == 6 || condition == 8) std::swap(start, end);
  // The data fields offer the texts used before, as the event setting
  // dialog's do.
  for (int f = 1; f <= 2; ++f)
    if (CComboBox* box = Combo(f == 1 ? 10119 : 10120))
      for (const std::string& text : CEventSetDlg::History(f)) box->AddString(text.c_str());
  SetDlgItemText(10119, start.c_str());
  SetDlgItemText(10120, end.c_str());
  // The end field needs a target whose DataCompare reaches at least 3; below that a single data
  // value is all the dialog takes.
  if (EventCapability("DataCompare") < 3) Enable(10120, false);
  return TRUE;
}

// The data texts enter the history after the base has registered the event, so a refused event
// leaves no trace there. Lists 1 and 2 are shared with CEventSetDlg.
bool CEventEntryVariable::CommitEvent() {
  if (!CEventCommonDlg::CommitEvent()) return false;
  CEventSetDlg::Remember(1, ItemText(10119));
  CEventSetDlg::Remember(2, ItemText(10120));
  return true;
}

void CEventEntryVariable::ApplyFields(bool) {
  pilothub::IEventInfo* e = m_event.Get();
  if (!e) return;
  // Type 0 marks a variable event, the same number for which RunEventDialogFor opens this dialog.
  // Function events use 1, line events 2 and detail events 3.
  e->put_AddressType(0);
  std::string start = ItemText(10119), end = ItemText(10120);
  int condition = 0;
  VariableData(start, end, condition);
  SetText(e, &pilothub::IEventInfo::put_DataS, start);
  SetText(e, &pilothub::IEventInfo::put_DataE, end);
  e->put_DataCondition(static_cast<SHORT>(condition));
}

// --- the mask selector ---

void CMaskedEntryDlg::SelectorInPlaceOf(CWnd& edit, CComboBox& selector, UINT id,
                                        std::initializer_list<const char*> entries) {
  // A drop-down list three times the edit's height, with its font and
  // enabled state, takes its rectangle.
  CRect rect;
  edit.GetWindowRect(&rect);
  ScreenToClient(&rect);
  // For a combo box the height given at creation includes the opened list, hence more than the
  // edit's own height.
  rect.bottom = rect.top + rect.Height() * 3;
  edit.ShowWindow(SW_HIDE);
  selector.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, rect, this, id);
  selector.SetFont(edit.GetFont());
  selector.EnableWindow(edit.IsWindowEnabled());
  for (const char* entry : entries) selector.AddString(entry);
}

// Prepares the address mask for what the target offers: capability 0 disables the edit, 2 leaves
// it for free input, and other values replace it with a selector. The edit gets the text first in
// each of these cases.
void CMaskedEntryDlg::SetupMask(const std::string& mask) {
  const LONG kind = EventCapability("AddressMask");
  CWnd* edit = GetDlgItem(m_maskEdit);
  if (!edit) return;
  SetDlgItemText(m_maskEdit, mask.c_str());
  if (kind == 0) {
    EnableWithLabel(m_maskEdit, false);
    return;
  }
  if (kind == 2) return;
  SelectorInPlaceOf(*edit, m_maskSelector, 10395, {"--", "1bit", "2bit"});
  const unsigned long value = std::strtoul(mask.c_str(), nullptr, 16);
  // The mask is a hexadecimal text: 1 selects "1bit", 3 selects "2bit", and other values select
  // "--". MaskText turns the choice back into 1, 3 or 0.
  m_maskSelector.SetCurSel(value == 1 ? 1 : value == 3 ? 2 : 0);
}

std::string CMaskedEntryDlg::MaskText() {
  // The selector has a window only if SetupMask created it; otherwise the edit holds the mask.
  if (!m_maskSelector.m_hWnd) return ItemText(m_maskEdit);
  const int at = m_maskSelector.GetCurSel();
  return Formatted(at == 1 ? 1 : at == 2 ? 3 : 0);
}

// --- CEventEntryLine ---

CEventEntryLine::CEventEntryLine(bool breakMode, CWnd* parent) : CMaskedEntryDlg(9137, breakMode, parent) {
  m_helpTopic = "html\\DBG_DLG_EventLine.htm";
}

// Shows the line and address range and also writes the start, and where needed the end, to the
// event as a source text. That happens on opening, before OK is pressed.
BOOL CEventEntryLine::OnInitDialog() {
  CEventCommonDlg::OnInitDialog();
  pilothub::IEventInfo* e = m_event.Get();
  if (!e) return TRUE;
  const std::string file = WithoutFolder(GetText(e, &pilothub::IEventInfo::get_SourceFile));
  SetDlgItemText(10123, file.c_str());
  LONG first = 0, last = 0, start = 0, end = 0;
  SHORT condition = 0;
  e->get_LineS(&first);
  e->get_LineE(&last);
  e->get_AddressSValue(&start);
  e->get_AddressEValue(&end);
  e->get_AddressCondition(&condition);
  // The address text has the form "main.c":12, with the quotes around the file name.
  SetText(e, &pilothub::IEventInfo::put_AddressS, "\"" + file + "\":" + std::to_string(first));
  // Condition 1 stands for a single place, so one line and one address are shown. Other conditions
  // show ranges such as 12-15, and the end text is written only for a last line of at least 1 that
  // differs from the first.
  if (condition == 1) {
    SetDlgItemText(10127, std::to_string(first).c_str());
    SetDlgItemText(10125, Formatted(start).c_str());
  } else {
    SetDlgItemText(10127, (std::to_string(first) + "-" + std::to_string(last)).c_str());
    SetDlgItemText(10125, (Formatted(start) + "-" + Formatted(end)).c_str());
    if (last >= 1 && last != first)
      SetText(e, &pilothub::IEventInfo::put_AddressE, "\"" + file + "\":" + std::to_string(last));
  }
  SetupMask(GetText(e, &pilothub::IEventInfo::get_AddressMask));
  return TRUE;
}

void CEventEntryLine::ApplyFields(bool) {
  if (!m_event) return;
  m_event->put_AddressType(2);
  SetText(m_event.Get(), &pilothub::IEventInfo::put_AddressMask, MaskText());
}

// --- CEventEntryFunction ---

CEventEntryFunction::CEventEntryFunction(bool breakMode, CWnd* parent) : CMaskedEntryDlg(9136, breakMode, parent) {
  m_helpTopic = "html\\DBG_DLG_EventFunction.htm";
}

// Fills in the function's name, source and addresses. The event's start and end texts are
// rewritten from the numeric values, whichever of them the dialog displays.
BOOL CEventEntryFunction::OnInitDialog() {
  CEventCommonDlg::OnInitDialog();
  pilothub::IEventInfo* e = m_event.Get();
  if (!e) return TRUE;
  SetDlgItemText(10123, WithoutFolder(GetText(e, &pilothub::IEventInfo::get_SourceFile)).c_str());
  SetDlgItemText(10124, GetText(e, &pilothub::IEventInfo::get_Symbol).c_str());
  LONG start = 0, end = 0;
  e->get_AddressSValue(&start);
  e->get_AddressEValue(&end);
  SetText(e, &pilothub::IEventInfo::put_AddressS, Formatted(start));
  SetText(e, &pilothub::IEventInfo::put_AddressE, Formatted(end));
  SetDlgItemText(
      10125,
      (EventCapability("AddressCompare") > 2 ? Formatted(start) + "-" + Formatted(end) : Formatted(start)).c_str());
  SetupMask(GetText(e, &pilothub::IEventInfo::get_AddressMask));
  return TRUE;
}

void CEventEntryFunction::ApplyFields(bool) {
  if (!m_event) return;
  m_event->put_AddressType(1);
  SetText(m_event.Get(), &pilothub::IEventInfo::put_AddressMask, MaskText());
}

// --- CEventDetailSetDlg ---

CEventDetailSetDlg::CEventDetailSetDlg(bool breakMode, CWnd* parent) : CMaskedEntryDlg(9139, breakMode, parent) {
  m_helpTopic = "html\\DBG_DLG_EventHigh.htm";
  // The mask edit has another control number in this dialog; SetupMask and MaskText work through
  // this field.
  m_maskEdit = 10113;
}

// Fills the detail dialog in a fixed order: lists are trimmed before a selection is set, and
// UpdateParts comes last because it enables the mask and external selectors and uses the register
// names that the setup steps before it create.
BOOL CEventDetailSetDlg::OnInitDialog() {
  CEventCommonDlg::OnInitDialog();
  TrimSelector(Combo(10110), EventCapability("AddressCompare"));
  TrimSelector(Combo(10114), EventCapability("DataCompare"));
  if (CComboBox* size = Combo(10449)) {
    const LONG entries = EventCapability("DataMaskType");
    size->ResetContent();
    // The second number is the data type kept as item data, which differs from the list index:
    // "4byte" is type 3 and "All" type 0. DataMaskType tells how many entries to offer, so 3
    // leaves out "All" and 0 hides the list.
    const std::pair<const char*, int> sizes[] = {{"1byte", 1}, {"2byte", 2}, {"4byte", 3}, {"All", 0}};
    for (LONG i = 0; i < entries && i < 4; ++i)
      size->SetItemData(size->AddString(sizes[i].first), static_cast<DWORD_PTR>(sizes[i].second));
    if (entries == 0) size->ShowWindow(SW_HIDE);
  }
  pilothub::IEventInfo* e = m_event.Get();
  if (!e) return TRUE;
  SHORT addressCondition = 0, dataCondition = 0, dataType = 0;
  e->get_AddressCondition(&addressCondition);
  e->get_DataCondition(&dataCondition);
  e->get_DataType(&dataType);
  // A stored condition beyond the trimmed list shows no selection instead of a wrong one;
  // ApplyFields then treats the -1 as condition 0.
  if (CComboBox* c = Combo(10110)) c->SetCurSel(addressCondition < c->GetCount() ? addressCondition : -1);
  if (CComboBox* c = Combo(10114)) c->SetCurSel(dataCondition < c->GetCount() ? dataCondition : -1);
  if (CComboBox* size = Combo(10449))
    for (int i = 0; i < size->GetCount(); ++i)
      if (static_cast<SHORT>(size->GetItemData(i)) == dataType) size->SetCurSel(i);
  SetDlgItemText(10111, GetText(e, &pilothub::IEventInfo::get_AddressS).c_str());
  SetDlgItemText(10112, GetText(e, &pilothub::IEventInfo::get_AddressE).c_str());
  SetDlgItemText(10115, GetText(e, &pilothub::IEventInfo::get_DataS).c_str());
  SetDlgItemText(10116, GetText(e, &pilothub::IEventInfo::get_DataE).c_str());
  SetDlgItemText(10117, GetText(e, &pilothub::IEventInfo::get_DataMask).c_str());
  SetDlgItemText(10108, GetText(e, &pilothub::IEventInfo::get_External).c_str());
  SetDlgItemText(10109, GetText(e, &pilothub::IEventInfo::get_ExternalMask).c_str());
  SetDlgItemText(10328, GetText(e, &pilothub::IEventInfo::get_Name).c_str());
  SetupMask(GetText(e, &pilothub::IEventInfo::get_AddressMask));
  SetupRegisterOrRepeat();
  SetupExternal();
  ShowResolved(10111);
  ShowResolved(10112);
  UpdateParts();
  return TRUE;
}

// One selector serves two purposes. With Repeat at -1 it lists register names from the
// configuration; otherwise it offers two repeat choices. A filled m_registers is what UpdateParts
// and ApplyFields later take as the sign of register use.
void CEventDetailSetDlg::SetupRegisterOrRepeat() {
  CComboBox* selector = Combo(10448);
  if (!selector) return;
  const LONG repeat = EventCapability("Repeat");
  selector->ResetContent();
  m_registers.clear();
  if (repeat == -1) {
    SetDlgItemText(10670, Text(17761).c_str());
    std::string names = dbgwin::ConfigString(Manager(), "Event", "Register", "");
    std::size_t from = 0;
    // Splits a comma-separated list, trimming blanks and skipping empty names: "R0, R1,,R2" gives
    // three entries. The position may equal the length after a trailing comma, which substr
    // allows.
    while (from <= names.size() && !names.empty()) {
      const std::size_t comma = names.find(',', from);
      std::string name = names.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      while (!name.empty() && name.front() == ' ') name.erase(name.begin());
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (!name.empty()) m_registers.push_back(name);
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    for (const std::string& name : m_registers) selector->AddString(name.c_str());
    const int at = selector->FindStringExact(-1, GetText(m_event.Get(), &pilothub::IEventInfo::get_Register).c_str());
    selector->SetCurSel(at);
    if (m_registers.empty()) {
      Enable(10448, false);
      Enable(10670, false);
    }
    return;
  }
  SetDlgItemText(10670, Text(17762).c_str());
  selector->AddString(Text(10636).c_str());
  selector->AddString(Text(10635).c_str());
  SHORT value = 16;
  if (m_event) m_event->get_Repeat(&value);
  // A stored value of 16 selects the first entry and other values the second; ApplyFields writes
  // 16 or 17 back.
  selector->SetCurSel(value != 16 ? 1 : 0);
  if (repeat != 1) {
    // A target that leaves no choice shows a fixed entry, the first for -2 and the second
    // otherwise, and the selector is disabled.
    selector->SetCurSel(repeat == -2 ? 0 : 1);
    Enable(10448, false);
    Enable(10670, false);
  }
}

// Arranges the external pattern controls: capability -1 hides them, 0 and 2 keep the plain edits,
// and 1 and 3 put a selector in place of the pattern.
void CEventDetailSetDlg::SetupExternal() {
  const LONG external = EventCapability("External");
  if (external == -1) {
    for (int id : {10108, 10109, 10671, 10473})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    return;
  }
  CWnd* pattern = GetDlgItem(10108);
  if (external <= 0 || external == 2 || !pattern) return;
  // A selector of "0", "1" (and "-" for 3) in place of the pattern edit.
  for (int id : {10109, 10473})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  SetDlgItemText(10671, Text(17764).c_str());
  if (external == 3)
    SelectorInPlaceOf(*pattern, m_externalSelector, 10396, {"0", "1", "-"});
  else
    SelectorInPlaceOf(*pattern, m_externalSelector, 10396, {"0", "1"});
  const std::string value = GetText(m_event.Get(), &pilothub::IEventInfo::get_External);
  const std::string mask = GetText(m_event.Get(), &pilothub::IEventInfo::get_ExternalMask);
  int select = std::strtoul(value.c_str(), nullptr, 16) != 0 ? 1 : 0;
  // With three entries an empty mask means "-". ApplyFields writes mask "0" for the entries "0"
  // and "1", so those are told apart from "-" when the event is opened again.
  if (external == 3 && mask.empty()) select = 2;
  m_externalSelector.SetCurSel(select);
}

// Shows in brackets the address that the start or end text resolves to. The work is done on a copy
// of the event, so text that is still being typed does not reach the event being edited.
void CEventDetailSetDlg::ShowResolved(int field) {
  const int label = field == 10111 ? 10446 : 10447;
  const std::string text = ItemText(field);
  if (text.empty() || !m_event) {
    SetDlgItemText(label, "");
    return;
  }
  zc::ComPtr<pilothub::IEventInfo> probe;
  if (FAILED(CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_IEventInfo,
                              reinterpret_cast<void**>(probe.GetAddressOf()))) ||
      !probe)
    return;
  probe->CopyFrom(m_event.Get());
  SetText(probe.Get(), field == 10111 ? &pilothub::IEventInfo::put_AddressS : &pilothub::IEventInfo::put_AddressE,
          text);
  probe->put_AddressType(-1);
  probe->ResolveAddress(0);
  LONG value = 0;
  if (field == 10111)
    probe->get_AddressSValue(&value);
  else
    probe->get_AddressEValue(&value);
  SetDlgItemText(label, ("(" + Formatted(value) + ")").c_str());
}

// Flags for EvaluationCheck: 1 limits the value to the address range, 2 to the data width, and 4
// asks for a whole number. The address mask thus gets 5 and the data mask 6; -1 means the field is
// not checked.
int CEventDetailSetDlg::CheckFlags(int id) const {
  switch (id) {
    case 10111:
    case 10112:
      return 1;
    case 10113:
      return 5;
    case 10115:
    case 10116:
      return 2;
    case 10117:
      return 6;
    case 10108:
    case 10109:
      return 4;
    default:
      return -1;
  }
}

bool CEventDetailSetDlg::UpdateControlStates() {
  const bool isEvent = CEventCommonDlg::UpdateControlStates();
  for (int id : {10112, 10113, 10395, 10114, 10115, 10116, 10117, 10448, 10108, 10109, 10396, 10328})
    Enable(id, isEvent);
  // UpdateParts narrows what was just enabled. It is skipped when the kind is no event, since it
  // would enable fields again.
  if (isEvent && m_hWnd) UpdateParts();
  return isEvent;
}

// Sets the enabled states from the status and the chosen conditions. Condition 0 uses no value, 1
// to 4 use the start, and 5 and above use start and end; a status that rules out a part counts as
// condition 0 for it.
void CEventDetailSetDlg::UpdateParts() {
  const std::string status = StatusText();
  CComboBox* address = Combo(10110);
  CComboBox* data = Combo(10114);
  int ac = address ? address->GetCurSel() : 0;
  int dc = data ? data->GetCurSel() : 0;
  const bool noAddress = HasWord(status, {"register", "external"});
  Enable(10110, !noAddress);
  if (noAddress) ac = 0;
  Enable(10111, ac >= 1);
  Enable(10112, ac >= 5);
  Enable(10113, ac >= 1 && EventCapability("AddressMask") != 0);
  if (m_maskSelector.m_hWnd) m_maskSelector.EnableWindow(ac >= 1 && EventCapability("AddressMask") != 0);
  const bool noData = HasWord(status, {"execute", "external", "fetch", "interrupt"});
  Enable(10114, !noData);
  if (noData) dc = 0;
  Enable(10115, dc >= 1);
  Enable(10116, dc >= 5);
  Enable(10117, dc >= 1 && !HasWord(status, {"register"}));
  const bool sized = dc >= 1 ? EventCapability("DataMaskType") != 0 : EventCapability("DataMaskChange") != 0;
  Enable(10449, sized && !HasWord(status, {"register"}));
  bool external = EventCapability("External") > 0;
  if (external)
    if (CComboBox* statuses = Combo(10107)) {
      // If the status list offers an external status, the pattern fields work with that status
      // alone; if it offers none, they stay available for the other statuses.
      bool listed = false;
      for (int i = 0; i < statuses->GetCount(); ++i) {
        CString entry;
        statuses->GetLBText(i, entry);
        listed = listed || zw::StartsWithNoCase(static_cast<const char*>(entry), "external");
      }
      if (listed) external = HasWord(status, {"external"});
    }
  Enable(10108, external);
  Enable(10109, external);
  if (m_externalSelector.m_hWnd) m_externalSelector.EnableWindow(external ? TRUE : FALSE);
  const bool registerOrRepeat = !m_registers.empty() ? HasWord(status, {"register"}) : EventCapability("Repeat") == 1;
  Enable(10448, registerOrRepeat);
}

BOOL CEventDetailSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The base goes first so that a status change has refilled the dependent lists before
  // UpdateParts reads them.
  const BOOL handled = CEventCommonDlg::OnCommand(wParam, lParam);
  if (HIWORD(wParam) == CBN_SELCHANGE) {
    const UINT id = LOWORD(wParam);
    // Address conditions above 1 switch the data size to "All", recognised by item data 0. The
    // test for 4 makes sure the list was filled with that entry.
    if (id == 10110 && EventCapability("DataMaskType") == 4 && Combo(10110) && Combo(10110)->GetCurSel() > 1)
      if (CComboBox* size = Combo(10449))
        for (int i = 0; i < size->GetCount(); ++i)
          if (size->GetItemData(i) == 0) size->SetCurSel(i);
    if (id == 10110 || id == 10114 || id == 10107) UpdateParts();
  }
  if (HIWORD(wParam) == EN_CHANGE && (LOWORD(wParam) == 10111 || LOWORD(wParam) == 10112)) ShowResolved(LOWORD(wParam));
  return handled;
}

// Writes the fields to the event and drops values the chosen conditions do not use, so that
// condition and texts agree.
void CEventDetailSetDlg::ApplyFields(bool) {
  pilothub::IEventInfo* e = m_event.Get();
  if (!e) return;
  std::string start = ItemText(10111), end = ItemText(10112), mask = MaskText();
  int ac = Combo(10110) ? std::max(0, Combo(10110)->GetCurSel()) : 0;
  bool changed = true;
  // The comparison has to come before the setters below overwrite the old values. An existing
  // event whose address part is unchanged keeps its address type; a new or changed one becomes
  // type 3.
  if (m_handle) {
    SHORT oldCondition = 0;
    e->get_AddressCondition(&oldCondition);
    changed = !(zw::EqualNoCase(GetText(e, &pilothub::IEventInfo::get_AddressS), start) &&
                zw::EqualNoCase(GetText(e, &pilothub::IEventInfo::get_AddressE), end) && oldCondition == ac &&
                zw::EqualNoCase(GetText(e, &pilothub::IEventInfo::get_AddressMask), mask));
  }
  // Condition 5 with start "100" and an empty end falls back to 0 with both texts empty, while
  // condition 2 with the same input keeps the start. The data condition below follows the same
  // rules.
  if (ac == 0) {
    start.clear();
    end.clear();
  } else if (ac <= 4) {
    end.clear();
    if (start.empty()) ac = 0;
  } else if (start.empty() || end.empty()) {
    ac = 0;
    start.clear();
    end.clear();
  }
  SetText(e, &pilothub::IEventInfo::put_AddressS, start);
  SetText(e, &pilothub::IEventInfo::put_AddressE, end);
  e->put_AddressCondition(static_cast<SHORT>(ac));
  SetText(e, &pilothub::IEventInfo::put_AddressMask, mask);
  std::string dataStart = ItemText(10115), dataEnd = ItemText(10116);
  int dc = Combo(10114) ? std::max(0, Combo(10114)->GetCurSel()) : 0;
  if (dc == 0) {
    dataStart.clear();
    dataEnd.clear();
  } else if (dc <= 4) {
    dataEnd.clear();
    if (dataStart.empty()) dc = 0;
  } else if (dataStart.empty() || dataEnd.empty()) {
    dc = 0;
    dataStart.clear();
    dataEnd.clear();
  }
  SetText(e, &pilothub::IEventInfo::put_DataS, dataStart);
  SetText(e, &pilothub::IEventInfo::put_DataE, dataEnd);
  e->put_DataCondition(static_cast<SHORT>(dc));
  SetText(e, &pilothub::IEventInfo::put_DataMask, ItemText(10117));
  if (EventCapability("DataMaskType") != 0)
    if (CComboBox* size = Combo(10449))
      if (size->GetCurSel() >= 0) e->put_DataType(static_cast<SHORT>(size->GetItemData(size->GetCurSel())));
  const LONG external = EventCapability("External");
  if (m_externalSelector.m_hWnd) {
    const int at = m_externalSelector.GetCurSel();
    const int value = at == 1 ? 1 : 0, mask = at == 2 ? 0 : 1;
    if (external == 3 && at == 2) {
      SetText(e, &pilothub::IEventInfo::put_External, "");
      SetText(e, &pilothub::IEventInfo::put_ExternalMask, "");
    } else {
      SetText(e, &pilothub::IEventInfo::put_External, std::to_string(value));
      SetText(e, &pilothub::IEventInfo::put_ExternalMask, external == 3 ? "0" : std::to_string(mask));
    }
  } else {
    SetText(e, &pilothub::IEventInfo::put_External, ItemText(10108));
    SetText(e, &pilothub::IEventInfo::put_ExternalMask, ItemText(10109));
  }
  if (!m_registers.empty()) {
    SetText(e, &pilothub::IEventInfo::put_Register, ItemText(10448));
  } else if (EventCapability("Repeat") == 1 && Combo(10448)) {
    e->put_Repeat(Combo(10448)->GetCurSel() > 0 ? 17 : 16);
  }
  SetText(e, &pilothub::IEventInfo::put_Name, ItemText(10328));
  if (changed) e->put_AddressType(3);
}

// Opens the dialog for an address type; types outside 0 to 3 get the general CEventSetDlg. A
// handle of 0 stands for a new event.
INT_PTR RunEventDialogFor(SHORT addressType, DWORD handle, pilothub::IEventInfo* info, bool breakMode, CWnd* parent) {
  std::unique_ptr<CEventCommonDlg> dialog;
  switch (addressType) {
    case 0:
      dialog = std::make_unique<CEventEntryVariable>(breakMode, parent);
      break;
    case 1:
      dialog = std::make_unique<CEventEntryFunction>(breakMode, parent);
      break;
    case 2:
      dialog = std::make_unique<CEventEntryLine>(breakMode, parent);
      break;
    case 3:
      dialog = std::make_unique<CEventDetailSetDlg>(breakMode, parent);
      break;
    default:
      dialog = std::make_unique<CEventSetDlg>(breakMode, parent);
      break;
  }
  // The event and handle must be set before the dialog runs, because OnInitDialog reads them.
  dialog->m_event = info;
  dialog->m_handle = handle;
  return RunModal(*dialog);
}

}  // namespace stopview
