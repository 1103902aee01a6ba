/*
 * Turns the debugger's event table into two texts: a script that rebuilds the events when it runs,
 * and a plain listing. For the script, a Writer walks the top-level objects twice, disabled ones
 * first, and appends to one string. Groups write their members as events first and then refer to
 * them by variable name, so the running event and list numbers must stay unique across both walks.
 * The listing is a single walk over texts that the event interface supplies. Objects, members and
 * settings that cannot be read are left out rather than failing the export.
 */
#include "script.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "addin.h"
#include "dbgwin/triggerview.h"
#include "eventini.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "texts.h"
#include "oleaut/safearray.h"
#include "win/textfile.h"
#include "win/text.h"

namespace triggerview {

namespace {

using Ids = std::vector<std::uint32_t>;

// A literal between double quotes, every quote in it doubled; a line end
// in the text, which would end the script's line, is joined in as Chr(n).
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      // Closes the literal, concatenates the character and opens a new literal, so the quotes stay
      // balanced wherever the line end stands. The letters a and b with a line feed between them
      // become "a" & Chr(10) & "b".
      out += "\" & Chr(" + std::to_string(static_cast<int>(c)) + ") & \"";
      continue;
    }
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Runs one BSTR getter and hands the string to TakeText. The getter's HRESULT is dropped, so
// callers see a text and not whether the read failed; the null start matters for a getter that
// sets nothing.
template <class F>
std::string TextOf(F get) {
  BSTR text = nullptr;
  get(&text);
  return TakeText(text);
}

// A mask text read as a number in C notation.
bool NonZeroNumber(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 0) != 0; }

// The events using resources of the kinds -1, 0, 1 and 2 together.
int CountUsedEvents(pilothub::IEventCommand* events) {
  // A kind whose query fails adds nothing. A sum that is too low costs Script() another round at
  // most, because it is just the first guess at where the disabled objects' numbers start.
  int count = 0;
  for (LONG kind : {-1, 0, 1, 2}) {
    SHORT used = 0;
    if (SUCCEEDED(events->GetEventSubKindMax(kind, &used))) count += used;
  }
  return count;
}

class Writer {
 public:
  Writer(const ScriptContext& context, bool filter) : c_(context), filter_(filter) {}

  std::string Script() {
    text_ = "Events.DeleteAll\n";
    if (!c_.events) return text_;
    // Enabled objects are numbered from 0, disabled ones from the count of
    // used events; should the enabled pass reach past that start, the
    // disabled pass starts after it, so that no two variables share a name.
    int eventBase = CountUsedEvents(c_.events), listBase = eventBase;
    // Example: with a count of 3 the disabled events start at Event3. If the enabled pass ends
    // with event_ at 5, it has used Event3 and Event4 itself, so the base rises to 5 and the whole
    // script is written again. Sequences take an event number too, which is one way to pass the
    // count. The enabled pass does not depend on the bases, so the second round ends the loop as
    // long as the table stays unchanged.
    for (;;) {
      text_ = "Events.DeleteAll\n";
      written_.clear();
      event_ = eventBase;
      list_ = listBase;
      Pass(0);
      event_ = 0;
      list_ = 0;
      Pass(1);
      if (event_ <= eventBase && list_ <= listBase) return text_;
      eventBase = std::max(eventBase, event_);
      listBase = std::max(listBase, list_);
    }
  }

 private:
  // Pass 0 writes the objects whose IsItemSet is not S_OK, pass 1 the others. Both continue from
  // event_ and list_, which Script() must set beforehand. An object of a kind not handled below,
  // including the -1 that stays when the query sets nothing, is passed over.
  void Pass(int pass) {
    Ids top;
    if (!dbgwin::TakeIdList([&](VARIANT v) { return c_.events->GetTopLevelItems(v); }, top)) return;
    for (std::uint32_t object : top) {
      const bool enabled = c_.events->IsItemSet(object) == S_OK;
      if (enabled != (pass == 1)) continue;
      LONG kind = -1;
      c_.events->GetItemKind(object, &kind);
      SHORT trigger = -1;
      c_.events->GetEventTrigger(object, &trigger);
      // The filter looks at the trigger of the top-level object alone; members and clear events
      // are written along with their group whatever their own triggers are.
      if (filter_ && !IsTriggerShown(c_.events, c_.eventIni, 2, trigger)) continue;
      // Skips a clear event that a sequence earlier in this round, in either pass, has already
      // written; otherwise the script would create it a second time.
      if (written_.count(object)) continue;
      const std::string triggerName = TriggerNameOf(c_.events, trigger);
      if (kind == 2 || kind == 9) {
        WriteEvent(object, event_++);
      } else if (kind == 4 || kind == 5) {
        WriteConnection(object, kind, triggerName);
      } else if (kind == 6) {
        WriteSequence(object, triggerName);
      }
    }
  }

  // Members each under the next event number; the numbers of those that
  // were written (a member whose setting cannot be read has no variable).
  std::vector<int> WriteMembers(const Ids& members) {
    std::vector<int> numbers;
    for (std::uint32_t member : members) {
      // The number is used up even if the member cannot be written, so gaps such as Event0, Event2
      // occur. Returning just the numbers that have a variable keeps the lists from naming an
      // undefined one.
      const int number = event_++;
      if (WriteEvent(member, number)) numbers.push_back(number);
    }
    return numbers;
  }

  void WriteList(const std::string& list, const std::vector<int>& numbers) {
    // The bound in a Dim is the highest index, not the size: numbers 4 and 6 give "Dim
    // EventList0(1)" and the elements Event4 and Event6. The list must not be empty, since size()
    // - 1 would wrap around; the callers pass at least two numbers.
    text_ += "Dim " + list + "(" + std::to_string(numbers.size() - 1) + ")\n";
    for (std::size_t i = 0; i < numbers.size(); ++i)
      text_ += "Set " + list + "(" + std::to_string(i) + ") = Event" + std::to_string(numbers[i]) + "\n";
  }

  void WriteConnection(std::uint32_t object, LONG kind, const std::string& triggerName) {
    Ids members;
    // A connection whose members cannot be read is left out; the others
    // are still written.
    if (!dbgwin::TakeIdList([&](VARIANT v) { return c_.events->GetConnectionMembers(object, v); }, members) ||
        members.empty())
      return;
    // The members go into the script before they are counted, so if just one can be written it
    // remains there as a separate event and only the connecting lines are missing.
    const std::vector<int> numbers = WriteMembers(members);
    // A connection needs two events.
    if (numbers.size() < 2) return;
    const std::string list = "EventList" + std::to_string(list_++);
    WriteList(list, numbers);
    text_ +=
        "Events.ConnectEvent " + list + ", " + Quoted(triggerName) + ", " + Quoted(kind == 4 ? "and" : "or") + "\n";
  }

  void WriteSequence(std::uint32_t object, const std::string& triggerName) {
    Ids members, clears;
    std::string condition;
    const HRESULT hr = ReadSequence(c_.events, object, members, clears, condition);
    if (FAILED(hr) || members.empty()) return;
    const std::vector<int> numbers = WriteMembers(members);
    // A sequence needs two events.
    if (numbers.size() < 2) return;
    const std::string list = "EventList" + std::to_string(list_++);
    // The sequence's variable comes from the same counter as the events, after its members:
    // members Event0 and Event1 make the sequence Event2, and its clear events go on from Event3.
    const std::string sequence = "Event" + std::to_string(event_++);
    WriteList(list, numbers);
    text_ += "Set " + sequence + " = Events.AddSequence(" + list + ", " + Quoted(triggerName) + ", " +
             Quoted(condition) + ")\n";
    // Clear events follow AddSequence because their lines name the sequence variable. A single one
    // is passed directly and several as a list; if only one of several can be written, it is
    // passed directly as well.
    if (clears.size() == 1) {
      const int number = event_++;
      if (WriteEvent(clears[0], number))
        text_ += "Events.SequenceClearEvent Event" + std::to_string(number) + ", " + sequence + "\n";
    } else if (clears.size() > 1) {
      const std::vector<int> clearNumbers = WriteMembers(clears);
      if (clearNumbers.size() == 1) {
        text_ += "Events.SequenceClearEvent Event" + std::to_string(clearNumbers[0]) + ", " + sequence + "\n";
      } else if (!clearNumbers.empty()) {
        const std::string clearList = "EventList" + std::to_string(list_++);
        WriteList(clearList, clearNumbers);
        text_ += "Events.SequenceClearEvent " + clearList + ", " + sequence + "\n";
      }
    }
    // Reached only when the sequence itself was written. After an early return above, a clear
    // event that is also listed at the top level still gets written in its own right.
    for (std::uint32_t clear : clears) written_.insert(clear);
    if (!clears.empty()) text_ += "\n";
  }

  // False (nothing written) when the object's setting cannot be copied.
  bool WriteEvent(std::uint32_t object, int number) {
    zc::ComPtr<IUnknown> copy;
    zc::ComPtr<pilothub::IEventInfo> info;
    // Both steps are checked before anything is appended, so a failure leaves text_ unchanged and
    // the caller only has to drop the number.
    if (FAILED(c_.events->CopyItem(object, copy.GetAddressOf())) || !copy ||
        FAILED(copy->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(info.GetAddressOf()))) || !info)
      return false;
    const std::string name = "Event" + std::to_string(number);
    std::string& t = text_;
    t += "Dim " + name + "\nSet " + name + " = Events.Add\nWith " + name + "\n";
    SHORT condition = 0, type = 0;
    info->get_AddressCondition(&condition);
    info->get_AddressType(&type);
    // The name tables have entries 0 to 10, so this check also keeps the index in range. From 5 on
    // the condition has an end value: 3 writes AddressS and "S<=A", while 7 adds AddressE and
    // writes "S<=A<E".
    if (condition >= 1 && condition <= 10) {
      const std::string start =
          type == 2 ? FormatSourcePosition(info.Get(), false) : TextOf([&](BSTR* b) { return info->get_AddressS(b); });
      t += ".AddressS = " + Quoted(start) + "\n";
      if (condition >= 5) {
        const std::string end =
            type == 2 ? FormatSourcePosition(info.Get(), true) : TextOf([&](BSTR* b) { return info->get_AddressE(b); });
        t += ".AddressE = " + Quoted(end) + "\n";
      }
      t += std::string(".AddressCondition = ") + Quoted(kAddressConditionNames[condition]) + "\n";
    }
    const std::string addressMask = TextOf([&](BSTR* b) { return info->get_AddressMask(b); });
    // A mask such as "0x0", or a text that does not begin with a number, parses as 0 and gets no
    // line. "0x00FF" parses as 255 and is written in its own spelling.
    if (NonZeroNumber(addressMask)) t += ".AddressMask = " + Quoted(addressMask) + "\n";
    SHORT dataCondition = 0;
    info->get_DataCondition(&dataCondition);
    if (dataCondition >= 1 && dataCondition <= 10) {
      t += ".DataS = " + Quoted(TextOf([&](BSTR* b) { return info->get_DataS(b); })) + "\n";
      if (dataCondition >= 5) t += ".DataE = " + Quoted(TextOf([&](BSTR* b) { return info->get_DataE(b); })) + "\n";
      t += std::string(".DataCondition = ") + Quoted(kDataConditionNames[dataCondition]) + "\n";
    }
    const std::string dataMask = TextOf([&](BSTR* b) { return info->get_DataMask(b); });
    if (NonZeroNumber(dataMask)) t += ".DataMask = " + Quoted(dataMask) + "\n";
    if (dataCondition != 0 && c_.dataMaskType != 0) {
      SHORT dataType = 0;
      info->get_DataType(&dataType);
      t += ".DataType = " + std::to_string(dataType) + "\n";
    }
    const std::string external = TextOf([&](BSTR* b) { return info->get_External(b); });
    if (!external.empty()) t += ".External = " + Quoted(external) + "\n";
    const std::string externalMask = TextOf([&](BSTR* b) { return info->get_ExternalMask(b); });
    if (!externalMask.empty()) t += ".ExternalMask = " + Quoted(externalMask) + "\n";
    const std::string status = ScriptWord(c_.eventIni, TextOf([&](BSTR* b) { return info->get_Status(b); }));
    t += ".Status = " + Quoted(status) + "\n";
    if (zw::EqualNoCase(status, "register"))
      t += ".Register = " + Quoted(TextOf([&](BSTR* b) { return info->get_Register(b); })) + "\n";
    SHORT trigger = 0;
    info->get_Trigger(&trigger);
    BSTR triggerName = nullptr;
    // The string is freed on failure too, in case the call set it; SysFreeString accepts null. The
    // event then keeps a valid trigger line instead of losing the property.
    if (FAILED(c_.events->GetTriggerName(trigger, &triggerName))) {
      SysFreeString(triggerName);
      t += ".Trigger = \"Ignore\"\n";
    } else {
      t += ".Trigger = " + Quoted(ScriptWord(c_.eventIni, TakeText(triggerName))) + "\n";
    }
    const std::string eventName = TextOf([&](BSTR* b) { return info->get_Name(b); });
    if (!eventName.empty()) t += ".Name = " + Quoted(eventName) + "\n";
    LONG passCount = 0;
    info->get_PassCount(&passCount);
    t += ".PassCount = " + std::to_string(passCount) + "\n";
    SHORT repeat = 0;
    info->get_Repeat(&repeat);
    // The item takes Repeat only where the processor has it.
    if (repeat == 16 && c_.repeat) t += ".Repeat = False\n";
    t += ".TargetSet\n";
    if (c_.events->IsItemSet(object) != S_OK) t += ".Enable = FALSE\n";
    t += "End With\n\n";
    return true;
  }

  // Held by reference, so the context must outlive the writer; GetEventsScript creates and uses
  // the writer within one expression.
  const ScriptContext& c_;
  bool filter_;
  std::string text_;
  // The next free numbers for Event and EventList variables. Both only grow during a pass.
  int event_ = 0, list_ = 0;
  std::set<std::uint32_t> written_;
};

std::string EventText(pilothub::IEventCommand* events, std::uint32_t object) {
  return TextOf([&](BSTR* b) { return events->GetEventText(object, b); });
}

void AppendDisabledMark(pilothub::IEventCommand* events, std::uint32_t object, std::string& text) {
  if (events->IsItemSet(object) != S_OK) text += " [disable now]";
}

void AppendMemberTexts(pilothub::IEventCommand* events, std::uint32_t object, std::string& text,
                       const std::string& separator) {
  Ids members;
  // Each member line starts with the group's text and carries the member's own disabled mark, not
  // the group's. A group whose members cannot be read adds no line at all.
  if (!dbgwin::TakeIdList([&](VARIANT v) { return events->GetConnectionMembers(object, v); }, members)) return;
  for (std::uint32_t member : members) {
    text += separator + EventText(events, member);
    AppendDisabledMark(events, member, text);
    text += "\n";
  }
}

}  // namespace

ScriptContext AddinScriptContext() {
  ScriptContext context;
  context.events = Events();
  context.eventIni = Addin().eventIni;
  context.dataMaskType = ConfigInt("Event", "DataMaskType");
  context.repeat = IsRepeatSupported();
  return context;
}

std::string GetEventsScript(const ScriptContext& context, bool filter) { return Writer(context, filter).Script(); }

std::string FormatSourcePosition(pilothub::IEventInfo* info, bool end) {
  std::string file = TextOf([&](BSTR* b) { return info->get_SourceFile(b); });
  const std::size_t slash = file.find_last_of('\\');
  if (slash != std::string::npos) file = file.substr(slash + 1);
  LONG line = 0;
  if (end)
    info->get_LineE(&line);
  else
    info->get_LineS(&line);
  return "\"" + file + "\":" + std::to_string(line);
}

std::string GetEventListing(pilothub::IEventCommand* events) {
  std::string text;
  if (!events) return text;
  Ids top;
  if (!dbgwin::TakeIdList([&](VARIANT v) { return events->GetTopLevelItems(v); }, top)) return text;
  for (std::uint32_t object : top) {
    LONG kind = -1;
    events->GetItemKind(object, &kind);
    if (kind == 2 || kind == 9) {
      std::string line = EventText(events, object);
      SHORT trigger = -1;
      events->GetEventTrigger(object, &trigger);
      const std::string name = TriggerNameOf(events, trigger);
      // The trigger name is added only if the event's text does not already show it in braces:
      // "(1) e" with trigger Break becomes "(1) e{Break}".
      if (!name.empty() && line.find("{" + name + "}") == std::string::npos) line += "{" + name + "}";
      AppendDisabledMark(events, object, line);
      text += line + "\n";
    } else if (kind >= 4 && kind <= 7) {
      AppendMemberTexts(events, object, text, EventText(events, object));
    }
  }
  return text;
}

bool SaveEventListing(pilothub::IEventCommand* events, const std::string& path) {
  const std::string listing = GetEventListing(events);
  if (listing.empty()) return true;
  return zw::WriteTextFile(path, listing, true);
}

}  // namespace triggerview
