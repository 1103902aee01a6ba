// The one-line display text and the image index of every item.
#include <cctype>
#include <cstdio>

#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "win/handles.h"

namespace fxtrigger {

namespace {

std::string Printed(const char* format, long value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string HexMask(const std::string& text, LONG value) {
  if (value == 0) return {};
  return "[" + (text.empty() ? Printed("0x%lx", static_cast<long>(static_cast<ULONG>(value))) : text) + "]";
}

// The display name of a source path: the part after its last separator.
std::string DisplayFileName(const std::string& path) {
  const std::string name = FileNameOfPath(path);
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string LowerText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The range conditions 5 to 10 of a value x between S and E: the
// bounds inclusive or not, and negated.
std::string RangeText(int condition, const std::string& S, const std::string& x, const std::string& E) {
  static const struct {
    const char* low;
    const char* high;
  } kRanges[] = {{"<=", "<="}, {"<=", "<"}, {"<", "<="}};
  const auto& r = kRanges[(condition - 5) / 2];
  const std::string range = S + r.low + x + r.high + E;
  return condition % 2 == 0 ? "!(" + range + ")" : range;
}

using Ev = pilothub::IEventInfo;

}  // namespace

std::string CEventFunctionCommon::TriggerText(SHORT trigger) {
  CComBSTR name;
  if (FAILED(GetTriggerName(trigger, &name.m_str)) || !name.m_str) return {};
  return name.ToAnsi();
}

std::string CEventFunctionCommon::DataPart(pilothub::IEventInfo* e, std::string x, bool parenthesise) {
  const SHORT d = Prop(e, &Ev::get_DataCondition, SHORT{0});
  const LONG s = Prop(e, &Ev::get_StatusValue, LONG{0});
  std::string m =
      d == 0 ? std::string() : HexMask(TextOf(e, &Ev::get_DataMask), Prop(e, &Ev::get_DataMaskValue, LONG{0}));
  if (s == 0x200) {
    x = TextOf(e, &Ev::get_Register);
    m.clear();
  }
  if (parenthesise && d != 0 && !x.empty()) x = "(" + x + ")";
  const std::string S = TextOf(e, &Ev::get_DataS) + m, E = TextOf(e, &Ev::get_DataE) + m;
  static const char* const kCompare[] = {"==", "!=", ">=", "<="};
  std::string t = d >= 1 && d <= 4 ? x + kCompare[d - 1] + S : d >= 5 && d <= 10 ? RangeText(d, S, x, E) : x;
  if (d != 0 && s != 0x200 && ConfigInt("Event", "DataMaskType", 0) != 0) {
    const SHORT width = Prop(e, &Ev::get_DataType, SHORT{-1});
    if (width == 0) t += "{All}";
    if (width == 1) t += "{1byte}";
    if (width == 2) t += "{2byte}";
  }
  return t;
}

std::string CEventFunctionCommon::ExternalPart(pilothub::IEventInfo* e) {
  const std::string x = TextOf(e, &Ev::get_External);
  const LONG mode = ConfigInt("Event", "External", 0);
  if (x.empty() && mode != 3) return {};
  for (const std::string& status : m_EventStatusNames) {
    if (LowerText(status).find("external") == std::string::npos) continue;
    const LONG value = Prop(e, &Ev::get_ExternalValue, LONG{0});
    if (Prop(e, &Ev::get_StatusValue, LONG{0}) == 0x800000 && (Prop(e, &Ev::get_ExternalMaskValue, LONG{0}) & 1))
      return "{" + std::to_string(value == 0 ? 1 : 0) + "->" + std::to_string(value) + "}";
    return {};
  }
  const std::string mask = TextOf(e, &Ev::get_ExternalMask);
  if (mode == 3) return mask.empty() ? std::string() : "{Ext.in:" + x + "}";
  return "{Ext.in:" + x + (mask.empty() ? std::string() : "[" + mask + "]") + "}";
}

std::string CEventFunctionCommon::EventPointText(pilothub::IEventInfo* e, int idx) {
  const LONG s = Prop(e, &Ev::get_StatusValue, LONG{0});
  const SHORT at = Prop(e, &Ev::get_AddressType, SHORT{-1});
  const SHORT condition = Prop(e, &Ev::get_AddressCondition, SHORT{0});
  const std::string amask = condition != 0
                                ? HexMask(TextOf(e, &Ev::get_AddressMask), Prop(e, &Ev::get_AddressMaskValue, LONG{0}))
                                : std::string();
  std::string t = Printed("(%ld)", idx);
  if (at == 0 || at == 1 || at == 2) {
    const std::string file = DisplayFileName(TextOf(e, &Ev::get_SourceFile));
    if (!file.empty()) t += "\"" + file + "\":";
    if (at == 2) {
      const LONG lineS = Prop(e, &Ev::get_LineS, LONG{0}), lineE = Prop(e, &Ev::get_LineE, LONG{0});
      t += std::to_string(lineS);
      if (lineE > 0 && lineE != lineS) t += "-" + std::to_string(lineE);
      t += amask;
    } else if (at == 1) {
      t += TextOf(e, &Ev::get_Symbol) + amask;
    } else {
      std::string p = TextOf(e, &Ev::get_Symbol);
      const std::string function = TextOf(e, &Ev::get_FunctionName);
      if (!function.empty()) p = function + ":" + p;
      t += DataPart(e, p + amask, false);
    }
  } else {
    const std::string S = TextOf(e, &Ev::get_AddressS), E = TextOf(e, &Ev::get_AddressE);
    std::string a = condition == 1                      ? S
                    : condition == 2                    ? "!(" + S + ")"
                    : condition == 3                    ? S + "<=A"
                    : condition == 4                    ? S + ">=A"
                    : condition >= 5 && condition <= 10 ? RangeText(condition, S, "A", E)
                                                        : "address don't care";
    a += amask;
    if (s == 0x800000 || s == 0x200) a.clear();
    t += s == 0x40 ? a : DataPart(e, a, true);
  }
  const std::string name = NameOf(e);
  if (!name.empty()) t += "{" + name + "}";
  if (Prop(e, &Ev::get_PassCount, LONG{1}) > 1) t += "{pass:" + TextOf(e, &Ev::get_PassCountText) + "}";
  t += "{" + TextOf(e, &Ev::get_Status) + "}";
  t += ExternalPart(e);
  if (Prop(e, &Ev::get_Repeat, SHORT{0}) == 16) t += "{Repeat:Off}";
  const LONG owner = Prop(e, &Ev::get_Connection, LONG{0});
  if (owner && Prop(e, &Ev::get_ConnectionKind, SHORT{0}) == 2) {
    t += "{S_clear:";
    zc::ComPtr<pilothub::ISeqClearInfo> seqClear;
    auto* object = ObjectOfToken(owner);
    if (object && SUCCEEDED(object->QueryInterface(pilothub::IID_ISeqClearInfo, reinterpret_cast<void**>(&seqClear)))) {
      for (IUnknown* entry : SeqClearEntries(seqClear.Get(), 0)) {
        zc::ComPtr<pilothub::IEventConnectInfo> sequence;
        if (!entry ||
            FAILED(entry->QueryInterface(pilothub::IID_IEventConnectInfo, reinterpret_cast<void**>(&sequence))))
          continue;
        t += " Sequence" + std::to_string(Prop(sequence.Get(), &pilothub::IEventConnectInfo::get_Id, SHORT{0}) - 256);
      }
    }
    t += "}";
  }
  const SHORT trigger = Prop(e, &Ev::get_Trigger, SHORT{-1});
  if (trigger != -1) t += "{" + TriggerText(trigger) + "}";
  return t;
}

HRESULT CEventFunctionCommon::GetEventText(ULONG item, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  LONG kind = -1;
  if (!ClassifyItem(item, &kind)) return kEventNoItem;
  std::string t;
  if (pilothub::IEventInfo* e = FindEvent(item)) {
    const int idx = IndexOfEvent(item);
    const bool isBreak = kind == kItemSoft || kind == kItemHard || kind == kItemRSoft || kind == kItemUngroupedBreak;
    if (isBreak && Prop(e, &Ev::get_AddressType, SHORT{-1}) != 3) {
      t = Printed("(%ld)", idx);
      if (kind == kItemSoft) t += "[S]";
      if (kind == kItemRSoft) t += "[R]";
      if (kind == kItemHard) t += "[H]";
      std::string address = TextOf(e, &Ev::get_AddressS);
      if (address.empty()) address = FormatAddress(Prop(e, &Ev::get_AddressSValue, LONG{0}));
      const std::string file = DisplayFileName(TextOf(e, &Ev::get_SourceFile));
      if (file.empty()) {
        t += address;
      } else {
        t += "\"" + file + "\":";
        const std::string tag = TextOf(e, &Ev::get_Symbol);
        const LONG line = Prop(e, &Ev::get_LineS, LONG{0});
        t += !tag.empty() ? tag : line >= 1 ? std::to_string(line) : address;
      }
    } else if (isBreak || kind == kItemEvent || kind == kItemUngroupedEvent) {
      t = EventPointText(e, idx);
    }
  } else if (pilothub::IEventConnectInfo* c = FindConnection(item)) {
    const SHORT id = Prop(c, &pilothub::IEventConnectInfo::get_Id, SHORT{0});
    const std::string trig = TriggerText(Prop(c, &pilothub::IEventConnectInfo::get_Trigger, SHORT{-1}));
    if (kind == kItemAnd) t = "AND" + std::to_string(id) + "(" + trig + ")";
    if (kind == kItemOr) t = "OR" + std::to_string(id) + "(" + trig + ")";
    if (kind == kItemSequence) {
      t = "Sequence" + std::to_string(id - 256) + "(" + trig + ")";
      const std::string name = NameOf(c);
      if (!name.empty()) t += "{" + name + "}";
    }
  }
  *text = zo::BstrFromAnsi(t);
  return S_OK;
}

HRESULT CEventFunctionCommon::GetEventImageIndex(ULONG item, LONG* index) {
  if (!index) return E_POINTER;
  *index = -1;
  LONG kind = -1;
  if (!ClassifyItem(item, &kind)) return kEventNoItem;
  const bool set = IsItemSet(item) == S_OK;
  if (g_EventsDisabled && set) {
    *index = 75;
    return S_OK;
  }
  // The images, set and not, of the connections by item kind and of the
  // breaks by break kind (-1 for one of no kind yet).
  struct Images {
    LONG kind, on, off;
  };
  static const Images kConnections[] = {{kItemAnd, 23, 27}, {kItemOr, 24, 28}, {kItemSequence, 25, 29}};
  static const Images kBreaks[] = {{-1, 71, 72}, {kSoft, 69, 70}, {kHard, 67, 68}, {kRSoft, 78, 79}};
  auto pick = [&](const auto& table, LONG of) {
    for (const Images& row : table)
      if (row.kind == of) *index = set ? row.on : row.off;
  };
  pilothub::IEventInfo* e = FindEvent(item);
  switch (kind) {
    case kItemSoft:
    case kItemHard:
    case kItemRSoft:
      if (IsOutsideBreakMap(item) != S_OK)
        *index = Prop(e, &Ev::get_ImageIndex, LONG{-1});
      else if (kind != kItemHard)
        pick(kBreaks, kind == kItemSoft ? kSoft : kRSoft);
      break;
    case kItemAnd:
    case kItemOr:
    case kItemSequence:
      pick(kConnections, kind);
      break;
    case kItemUngroupedBreak:
      pick(kBreaks, Prop(e, &Ev::get_Kind, LONG{-1}));
      break;
    case kItemEvent:
    case kItemUngroupedEvent:
      *index = Prop(e, &Ev::get_ImageIndex, LONG{-1});
      break;
    default:
      break;
  }
  return S_OK;
}

}  // namespace fxtrigger
