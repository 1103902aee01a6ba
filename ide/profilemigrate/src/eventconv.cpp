#include <map>
#include <vector>

#include "com/comptr.h"
#include "converter.h"
#include "dbgfunc/eventinfo.h"
#include "oleaut/bstr.h"

namespace profilemigrate {

namespace {

// A text property set from a non-empty value; false when refused.
template <class Setter>
bool SetText(pilothub::IEventInfo* event, Setter setter, const std::string& value) {
  if (value.empty()) return true;
  BSTR text = zo::BstrFromAnsi(value.c_str());
  const HRESULT hr = (event->*setter)(text);
  SysFreeString(text);
  return SUCCEEDED(hr);
}

// The event's serialized text written as key `number` of [Event].
bool WriteSerialized(pilothub::IEventInfo* event, const Profile& to, LONG number) {
  BSTR text = nullptr;
  if (FAILED(event->Serialize(&text))) return false;
  const std::string serialized = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return to.Put("Event", std::to_string(number).c_str(), serialized);
}

struct OldEvent {
  std::string name, atrstring, filename, adrdsp1, adrdsp2, datdsp1, datdsp2;
  LONG no = 0, attr = 0, acomp1 = 0, acomp2 = 0, dcomp1 = 0, dcomp2 = 0, status = 0, count = 0, trg = 0, sno = 0,
       flg = 0, repeat = 0;
  LONG address1 = 0, address2 = 0, amask = 0, data1 = 0, data2 = 0, dmask = 0, external = 0, emask = 0;
  std::vector<LONG> connect;
  LONG eventNumber = -1;  // its key in [Event], -1 when not written
};

std::vector<LONG> ReadList(const std::string& text) {
  std::vector<LONG> numbers;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    if (j >= text.size() || !std::isdigit(static_cast<unsigned char>(text[j]))) break;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    const LONG n = ReadDecimal(text.substr(i, j - i));
    if (n == -1) break;
    numbers.push_back(n);
    i = j + 1;  // one separator character
  }
  return numbers;
}

std::string Joined(const std::vector<LONG>& numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size(); ++i) text += (i ? ":" : "") + std::to_string(numbers[i]);
  return text;
}

// The status text of a status value, through a second scratch object.
std::string StatusText(EventFactory factory, LONG status) {
  zc::ComPtr<pilothub::IEventInfo> scratch;
  scratch.Attach(factory ? factory() : nullptr);
  if (!scratch) return std::string();
  scratch->put_StatusValue(status);
  scratch->ResolveAddress(0);
  BSTR text = nullptr;
  scratch->get_Status(&text);
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

bool WriteEvent(const OldEvent& e, LONG number, bool eightBit, EventFactory factory, const Profile& to) {
  zc::ComPtr<pilothub::IEventInfo> event;
  event.Attach(factory ? factory() : nullptr);
  if (!event) return false;
  pilothub::IEventInfo* p = event.Get();
  using I = pilothub::IEventInfo;
  const bool trigger = (e.flg & 0x70) != 0;
  const bool ok = SetText(p, &I::put_Name, e.name) && SetText(p, &I::put_Symbol, e.atrstring) &&
                  (e.attr != 2 || SetText(p, &I::put_FunctionName, e.atrstring)) &&
                  SUCCEEDED(p->put_AddressType(static_cast<SHORT>(e.attr - 1))) && SUCCEEDED(p->put_Kind(2)) &&
                  SetText(p, &I::put_SourceFile, e.filename) &&
                  (e.attr == 3 ? SUCCEEDED(p->put_LineS(ReadPrefixed(e.atrstring)))
                               : SUCCEEDED(p->put_AddressSValue(e.address1))) &&
                  SetText(p, &I::put_AddressS, e.adrdsp1) && SUCCEEDED(p->put_AddressEValue(e.address2)) &&
                  SetText(p, &I::put_AddressE, e.adrdsp2) && SUCCEEDED(p->put_AddressMaskValue(e.amask)) &&
                  SUCCEEDED(p->put_AddressCondition(static_cast<SHORT>(Condition(e.acomp1, e.acomp2)))) &&
                  SUCCEEDED(p->put_DataSValue(e.data1)) && SetText(p, &I::put_DataS, e.datdsp1) &&
                  SUCCEEDED(p->put_DataEValue(e.data2)) && SetText(p, &I::put_DataE, e.datdsp2) &&
                  SUCCEEDED(p->put_DataMaskValue(e.dmask)) &&
                  SUCCEEDED(p->put_DataCondition(static_cast<SHORT>(Condition(e.dcomp1, e.dcomp2)))) &&
                  (e.external == 0 || SUCCEEDED(p->put_ExternalValue(e.external))) &&
                  (e.emask == 0xFFFF || SUCCEEDED(p->put_ExternalMaskValue(e.emask))) &&
                  SetText(p, &I::put_Status, StatusText(factory, e.status)) &&
                  SetText(p, &I::put_PassCountText, std::to_string(e.count)) &&
                  SUCCEEDED(p->put_Trigger(static_cast<SHORT>(trigger ? -1 : e.trg))) &&
                  SUCCEEDED(p->put_DataType(static_cast<SHORT>((e.status & 0x200) ? 0
                                                               : e.amask == 4     ? 3
                                                                                  : e.amask))) &&
                  (!eightBit || SUCCEEDED(p->put_Repeat(static_cast<SHORT>(e.repeat ? 17 : 16))));
  return ok && WriteSerialized(p, to, number);
}

OldEvent ReadEvent(const Profile& from, const std::string& section, bool eightBit) {
  OldEvent e;
  e.name = from.Text(section, "name");
  e.no = from.Decimal(section, "no", 0);
  e.atrstring = from.Text(section, "atrstring");
  e.attr = from.Decimal(section, "attr", 0);
  e.filename = from.Text(section, "filename");
  e.address1 = from.Prefixed(section, "address1", 0);
  e.address2 = from.Prefixed(section, "address2", 0);
  e.acomp1 = from.Decimal(section, "acomp1", 0);
  e.acomp2 = from.Decimal(section, "acomp2", 0);
  e.amask = from.Prefixed(section, "amask", 0);
  e.data1 = from.Prefixed(section, "data1", 0);
  e.data2 = from.Prefixed(section, "data2", 0);
  e.dcomp1 = from.Decimal(section, "dcomp1", 0);
  e.dcomp2 = from.Decimal(section, "dcomp2", 0);
  e.dmask = from.Prefixed(section, "dmask", 0);
  e.external = from.Prefixed(section, "external", 0);
  e.emask = from.Prefixed(section, "emask", 0);
  e.status = from.Decimal(section, "status", 0);
  e.count = from.Decimal(section, "count", 0);
  e.trg = from.Decimal(section, "trg", 0);
  e.sno = from.Decimal(section, "sno", 0);
  e.flg = from.Decimal(section, "flg", 0);
  e.connect = ReadList(from.Text(section, "connect"));
  if (eightBit) e.repeat = from.Decimal(section, "repeat", 0);
  // The shown forms count only with a comparison that uses them.
  if (e.acomp1 == 0 && !(e.status & 0x200))
    e.adrdsp1.clear();
  else
    e.adrdsp1 = from.Text(section, "adrdsp1");
  if (e.acomp2 != 0) e.adrdsp2 = from.Text(section, "adrdsp2");
  if (e.dcomp1 != 0) e.datdsp1 = from.Text(section, "datdsp1");
  if (e.dcomp2 != 0) e.datdsp2 = from.Text(section, "datdsp2");
  return e;
}

LONG Count(const Profile& from, const char* section) {
  const LONG n = from.Decimal(section, "MaxNum", 0);
  return n < 0 ? 0 : n;
}

}  // namespace

bool ConvertBreakpoints(const Profile& from, const Profile& to, bool eightBit, EventFactory factory, LONG& written) {
  written = 0;
  const LONG count = Count(from, "Break");
  for (LONG i = 0; i < count; ++i) {
    const std::string section = "Breakpoint" + std::to_string(i);
    std::string value;
    if (!from.Get(section, "brk", value)) continue;
    LONG kind = ReadDecimal(value);
    if (kind == 0 || kind == 8 || (eightBit && kind >= 9 && kind <= 12)) {
      to.DeleteSection(section);
      continue;
    }
    if (eightBit && kind >= 1 && kind <= 3) kind += 3;
    const LONG enabled = from.Decimal(section, "ena", 1);
    const std::string address = from.Text(section, "adr"), source = from.Text(section, "src"),
                      function = from.Text(section, "fun");
    const LONG line = from.Decimal(section, "stm", -1);
    zc::ComPtr<pilothub::IEventInfo> event;
    event.Attach(factory ? factory() : nullptr);
    if (!event) continue;
    pilothub::IEventInfo* p = event.Get();
    using I = pilothub::IEventInfo;
    const SHORT addressType = kind == 1 || kind == 4 ? 2 : kind == 2 || kind == 5 ? 1 : -1;
    const bool ok = SUCCEEDED(p->put_AddressType(addressType)) &&
                    SUCCEEDED(p->put_Kind(kind >= 1 && kind <= 3 ? 0 : 1)) && SUCCEEDED(p->put_Enabled(enabled)) &&
                    SetText(p, &I::put_AddressS, address) && SetText(p, &I::put_SourceFile, source) &&
                    SUCCEEDED(p->put_LineS(line)) && SetText(p, &I::put_FunctionName, function);
    if (!ok) continue;
    p->put_AddressCondition(1);
    p->put_Trigger(0);
    if (WriteSerialized(p, to, written)) {
      to.DeleteSection(section);
      ++written;
    }
  }
  return to.DeleteSection("Break");
}

bool ConvertEvents(const Profile& from, const Profile& to, bool eightBit, EventFactory factory, LONG first) {
  const LONG count = Count(from, "Event");
  if (count == 0) {
    to.Put("Event", "MaxNum", first);
    return true;
  }
  std::vector<OldEvent> entries;
  for (LONG i = 0; i < count; ++i) {
    const std::string section = "EventEntry" + std::to_string(i);
    entries.push_back(ReadEvent(from, section, eightBit));
    to.DeleteSection(section);
  }
  // Events proper: their numbers follow the breakpoints'.
  std::map<LONG, LONG> eventOf;  // old "no" -> event number
  LONG written = 0;
  for (OldEvent& e : entries) {
    if (!(e.flg & 0x72)) continue;
    if (!WriteEvent(e, first + written, eightBit, factory, to)) continue;
    e.eventNumber = first + written;
    eventOf[e.no] = e.eventNumber;
    ++written;
  }
  to.Put("Event", "MaxNum", first + written);

  // Combined events.
  std::map<LONG, LONG> connectOf;  // old "no" -> connect index
  LONG m = 0;
  const auto members = [&](const OldEvent& e, std::vector<LONG>& numbers, bool clearRoles) {
    numbers.clear();
    bool all = true;
    for (LONG member : e.connect) {
      auto it = eventOf.find(member);
      if (clearRoles)
        for (OldEvent& other : entries)
          if (other.no == member) other.flg &= ~0x30;
      if (it == eventOf.end()) {
        all = false;
        continue;
      }
      numbers.push_back(it->second);
    }
    return all;
  };
  const auto connectValue = [](const std::string& name, int form, LONG trigger, const std::vector<LONG>& numbers) {
    return name + "," + std::to_string(form) + ",1," + std::to_string(trigger & 0xFFFF) + "," + Joined(numbers);
  };
  std::vector<LONG> numbers;
  for (const OldEvent& e : entries) {
    if (!(e.flg & 0x04) || !members(e, numbers, false)) continue;
    to.Put("ConnectEvent", std::to_string(m).c_str(), connectValue(e.name, 6, e.trg, numbers));
    connectOf[e.no] = m++;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const LONG flg = entries[i].flg;
    if (!(flg & 0x30)) continue;
    const int form = (flg & 0x10) ? 4 : 5;
    const OldEvent e = entries[i];
    if (!members(e, numbers, true)) continue;
    to.Put("ConnectEvent", std::to_string(m).c_str(), connectValue("", form, e.trg, numbers));
    ++m;
  }
  to.Put("ConnectEvent", "MaxNum", m);

  // Sequence-clear groups.
  LONG g = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!(entries[i].flg & 0x08)) continue;
    const LONG group = entries[i].sno;
    std::vector<LONG> sequence, clear;
    bool all = true;
    for (OldEvent& member : entries) {
      if (member.sno != group) continue;
      if (member.flg & 0x02) {
        if (member.eventNumber < 0)
          all = false;
        else
          sequence.push_back(member.eventNumber);
      } else {
        auto it = connectOf.find(member.no);
        if (it == connectOf.end())
          all = false;
        else
          clear.push_back(it->second);
      }
      member.sno = -1;
      member.flg &= ~0x08;
    }
    if (!all) continue;
    to.Put("SeqClearEvent", std::to_string(g).c_str(), "1," + Joined(sequence) + "," + Joined(clear));
    ++g;
  }
  to.Put("SeqClearEvent", "MaxNum", g);
  return true;
}

bool ConvertWatchItems(const Profile& from, const Profile& to) {
  bool ok = true;
  LONG n = 0;
  for (const char* source : {"Variable", "RamTrace"}) {
    const bool ramTrace = std::string(source) == "RamTrace";
    const LONG count = Count(from, source);
    LONG done = 0;
    for (LONG i = 0; i < count; ++i) {
      const std::string section = source + std::to_string(i);
      const std::string expression = from.Text(section, "expression");
      if (expression.empty()) {
        ok = false;
        break;
      }
      const std::string item = "WatchItem" + std::to_string(n + i);
      const LONG radix = from.Decimal(section, "radix", -1);
      const bool written =
          to.Put(item, "group", ramTrace ? 1 : 0) &&
          to.Put(item, "expression", from.Decimal(section, "direct", 0) == 0 ? "@" + expression : expression) &&
          to.Put(item, "radix", radix == -1 ? 0 : radix) && to.Put(item, "level", from.Decimal(section, "level", 0)) &&
          to.Put(item, "periodical", ramTrace ? 1 : 0);
      if (!written) {
        ok = false;
        break;
      }
      to.DeleteSection(section);
      ++done;
    }
    n += done;
    ok = to.Put("Watch", "MaxNum", n) && ok;
    ok = to.DeleteSection(source) && ok;
  }
  return ok;
}

}  // namespace profilemigrate
