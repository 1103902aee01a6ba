// Record lists: the base lists of the view kinds, value and pattern
// filters, the wildcard match and the keyword search.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include "dbfields.h"
#include "recordlens/dbserver.h"

namespace recordlens {
namespace {

// Copies a text into a field buffer, cut at its length.
const char* Buffered(const std::string& text, char* buffer) {
  const std::size_t n = std::min(text.size(), kFieldTextLength);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

bool Holds(int relation, DWORD v, DWORD low, DWORD high, bool betweenInclusive) {
  switch (relation) {
    case 1:
      return betweenInclusive ? low <= v && v <= high : low < v && v < high;
    case 2:
      return v <= low;
    case 3:
      return v >= low;
    case 4:
      return v < low;
    case 5:
      return v > low;
    case 6:
      return v == low;
    default:
      return false;
  }
}

}  // namespace

CDBServer::Field CDBServer::execField(int type, int i, char* buffer) {
  (void)buffer;
  switch (type) {
    case 2:
      return Field::Number(getTime(i, LOG_EXEC));
    case 3:
      return Field::Number(getExecAddress(i));
    case 4:
      return Field::Text(getExecName(i));
    case 5:
      return Field::Text(getFromName(i));
    case 6:
    case 17:
      return Field::Text(getToName(i));
    case 7:
      return Field::Number(static_cast<DWORD>(getLineGroupLength(i)));
    case 8:
      return Field::Text(getExecSourceText(i));
    case 16:
      return Field::Number(static_cast<DWORD>(getExecLineNumber(i)));
    default:
      return Field::None();
  }
}

CDBServer::Field CDBServer::dataField(int type, int i, char* buffer) {
  const bool in = i >= 0 && i < dataCount();
  const rllink::DataRecord* r = in ? &data_[static_cast<std::size_t>(i)] : nullptr;
  const LogVariable* v = r ? loggedVariable(r->id) : nullptr;
  switch (type) {
    case 2:
    case 9:
      return Field::Number(r ? r->stamp : 0);
    case 3:
    case 10:
      return Field::Number(r ? r->pc : 0);
    case 11:
      return Field::Text(v ? Buffered(v->function, buffer) : "");
    case 12:
      return Field::Text(v ? Buffered(v->file, buffer) : "");
    case 13:
      return Field::Text(r ? Buffered(formatAccessSymbol(r->id, r->address, r->size).value_or(""), buffer) : "");
    case 19:
      return Field::Number(r ? r->before : 0);
    case 20:
      return Field::Number(r ? r->after : 0);
    default:
      return Field::None();
  }
}

CDBServer::Field CDBServer::messageField(int type, int i, char* buffer) {
  switch (type) {
    case 2:
    case 21:
      return Field::Number(getTime(i, LOG_MESSAGE));
    case 3:
    case 22:
      return Field::Number(getMessageAddress(i));
    case 18:
    case 23:
      return Field::Text(Buffered(getMessageName(i), buffer));
    default:
      return Field::None();
  }
}

std::unique_ptr<ItemList> CDBServer::makeList(int viewType, const char* fileName, const char* functionName) {
  try {
    auto list = std::make_unique<ItemList>();
    switch (viewType) {
      case kViewExecution:
        list->indices.resize(exec_.size());
        for (std::size_t i = 0; i < exec_.size(); ++i) list->indices[i] = static_cast<int>(i);
        break;
      case kViewFunctionChanges:
        for (std::size_t i = 0; i < index_.size(); ++i)
          if (index_[i].functionChange) list->indices.push_back(static_cast<int>(i));
        break;
      case kViewTransitionFunctions: {
        // Each function that takes part in a transition once, in order of
        // first appearance: the one left, then the one entered.
        std::set<const char*> names;
        auto Collect = [&](int o) {
          if (names.insert(index_[static_cast<std::size_t>(o)].name).second) list->indices.push_back(o);
        };
        for (std::size_t o = 1; o < index_.size(); ++o) {
          if (!index_[o].functionChange) continue;
          Collect(static_cast<int>(o) - 1);
          Collect(static_cast<int>(o));
        }
        break;
      }
      case kViewData:
        decodeDataValues();
        list->indices.resize(data_.size());
        for (std::size_t i = 0; i < data_.size(); ++i) list->indices[i] = static_cast<int>(i);
        list->shown = std::min(filteredData_, list->count());
        return list;
      case kViewMessages:
        list->indices.resize(messages_.size());
        for (std::size_t i = 0; i < messages_.size(); ++i) list->indices[i] = static_cast<int>(i);
        break;
      case kViewFunctionCoverage:
        for (int r = 0; r < getCoverageRowCount(); ++r) list->indices.push_back(r);
        break;
      case kViewSourceCoverage: {
        // The lines of the first row of that source and, when one is named,
        // of that function.
        const bool wantsFunction = functionName && *functionName;
        for (std::size_t r = 0; r + 1 < coverageRows_.size(); ++r) {
          const CoverageEntry& row = coverageRows_[r];
          if (!fileName || row.file != fileName) continue;
          if (wantsFunction && (!row.function || *row.function != functionName)) continue;
          for (int k = 0; k < row.lineCount; ++k) list->indices.push_back(row.firstLine + k);
          break;
        }
        break;
      }
      default:
        break;
    }
    list->shown = list->count();
    return list;
  } catch (const std::bad_alloc&) {
    showMemoryFailure();
    return nullptr;
  }
}

namespace {
// Keeps the entries of list whose value holds the relation.
template <class Value>
std::unique_ptr<ItemList> FilterEntries(const ItemList& list, Value value, int relation, DWORD low, DWORD high,
                                        bool inclusive) {
  auto out = std::make_unique<ItemList>();
  for (int i : list.indices)
    if (Holds(relation, value(i), low, high, inclusive)) out->indices.push_back(i);
  out->shown = out->count();
  return out;
}
}  // namespace

std::unique_ptr<ItemList> CDBServer::filterByValue(int field, const ItemList& list, int relation, DWORD low,
                                                   DWORD high) {
  if (field != 2 && field != 3 && field != 7 && field != 16) return nullptr;
  char buffer[kFieldTextLength + 1];
  return FilterEntries(
      list, [&](int i) { return execField(field, i, buffer).number; }, relation, low, high, false);
}

std::unique_ptr<ItemList> CDBServer::filterByDataValue(int field, const ItemList& list, int relation, DWORD low,
                                                       DWORD high) {
  if (field != 2 && field != 3 && field != 19 && field != 20) return nullptr;
  char buffer[kFieldTextLength + 1];
  auto out = FilterEntries(
      list, [&](int i) { return dataField(field, i, buffer).number; }, relation, low, high, false);
  out->shown = std::min(list.shown, out->count());
  return out;
}

std::unique_ptr<ItemList> CDBServer::filterByMessageValue(int field, const ItemList& list, int relation, DWORD low,
                                                          DWORD high) {
  if (field != 2 && field != 3) return nullptr;
  char buffer[kFieldTextLength + 1];
  return FilterEntries(
      list, [&](int i) { return messageField(field, i, buffer).number; }, relation, low, high, true);
}

std::unique_ptr<ItemList> CDBServer::filterByPattern(int field, const ItemList& list, const char* pattern) {
  Field (CDBServer::*read)(int, int, char*) = nullptr;
  if (field == 4 || field == 5 || field == 6 || field == 8)
    read = &CDBServer::execField;
  else if (field == 11 || field == 12 || field == 13)
    read = &CDBServer::dataField;
  else if (field == 18)
    read = &CDBServer::messageField;
  else
    return nullptr;
  auto out = std::make_unique<ItemList>();
  char buffer[kFieldTextLength + 1];
  char cut[kFieldTextLength + 1];
  for (int i : list.indices) {
    const Field f = (this->*read)(field, i, buffer);
    if (matchWildcard(pattern ? pattern : "", Buffered(f.text ? f.text : "", cut))) out->indices.push_back(i);
  }
  out->shown = std::min(list.shown, out->count());
  return out;
}

namespace {
// The wildcard match from pattern position p and text position t, with
// the answers of the inner calls at "*" kept, so that no pattern takes
// more than pattern × text steps.
class Wildcard {
 public:
  Wildcard(const char* pattern, const char* text)
      : pattern_(pattern),
        text_(text),
        np_(std::strlen(pattern)),
        nt_(std::strlen(text)),
        memo_((np_ + 1) * (nt_ + 1), -1) {}

  bool Match(std::size_t p, std::size_t t) {
    if (p == np_) return t == nt_;  // an empty pattern matches only an empty text
    signed char& known = memo_[p * (nt_ + 1) + t];
    if (known >= 0) return known != 0;
    const bool answer = Walk(p, t);
    known = answer ? 1 : 0;
    return answer;
  }

 private:
  bool Walk(std::size_t p, std::size_t t) {
    bool progressed = false;
    while (t < nt_) {
      const char c = text_[t];
      if (pattern_[p] == '*') {
        if (p + 1 == np_ || Match(p + 1, t)) return true;
      } else if (pattern_[p] == '?' || pattern_[p] == c) {
        progressed = true;
        ++p;
      } else if (progressed) {
        break;
      }
      ++t;
      if (p == np_) return t == nt_;
    }
    return p == np_ && t == nt_;
  }

  const char* pattern_;
  const char* text_;
  std::size_t np_, nt_;
  std::vector<signed char> memo_;
};
}  // namespace

bool CDBServer::matchWildcard(const char* pattern, const char* text) {
  if (!pattern || !text) return false;
  if (!*pattern) return !*text;
  return Wildcard(pattern, text).Match(0, 0);
}

bool CDBServer::matchKeyword(int viewType, int record, const char* keyword, bool ignoreCase) {
  std::string key = keyword ? keyword : "";
  auto Lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  if (ignoreCase) key = Lower(key);
  auto Holds = [&](const std::string& text) {
    const std::string t = text.substr(0, kFieldTextLength);
    return (ignoreCase ? Lower(t) : t).find(key) != std::string::npos;
  };
  char number[32];
  auto Decimal = [&](DWORD v) {
    std::snprintf(number, sizeof number, "%d", static_cast<int>(v));
    return std::string(number);
  };
  auto Address = [&](DWORD v) {
    std::snprintf(number, sizeof number, "0x%08x", static_cast<unsigned>(v));
    return std::string(number);
  };
  switch (viewType) {
    case kViewOperationMessages: {
      const char* text = getMessageText(record);
      if (!text) return false;
      std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(record + 1));
      return Holds(number) || Holds(text);
    }
    case kViewExecution:
      if (record < 0 || record >= execCount()) return false;
      return Holds(Decimal(getTime(record, LOG_EXEC))) || Holds(Address(getExecAddress(record))) ||
             Holds(getExecName(record)) || Holds(Decimal(static_cast<DWORD>(getExecLineNumber(record)))) ||
             Holds(getExecSourceText(record));
    case kViewFunctionChanges:
      if (record < 0 || record >= execCount()) return false;
      return Holds(Decimal(getTime(record, LOG_EXEC))) || Holds(Address(getExecAddress(record))) ||
             Holds(getFromName(record)) || Holds(getToName(record));
    case kViewMessages: {
      if (record < 0 || record >= messageRecordCount()) return false;
      const DWORD time = getTime(record, LOG_MESSAGE);
      if (Holds(Decimal(time)) || Holds(Address(getMessageAddress(record)))) return true;
      if (const int e = findExecByTime(time); e >= 0 && Holds(getExecName(e))) return true;
      return Holds(getMessageLine(record));
    }
    default:
      return false;
  }
}

}  // namespace recordlens
