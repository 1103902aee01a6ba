/*
 * Builds the debug tables of an assembled source (files, lines, scopes, items and types) from its
 * debug directives. Type entries are partly encoded at once as IEEE 695 bytes, while scopes, items
 * and lines are kept as records that refer to one another by index. symbolBDirective sets the
 * current scope, and the N and A forms then look up or add items in it or at module level.
 * Addresses come from the assembler's current section at the time of the call, so settle and
 * renewAddresses exist to take them again once an entry has been recorded.
 */
#include "debuginfo.h"

#include <algorithm>
#include <optional>

#include "assembler.h"
#include "toolchain/ieee695.h"

namespace qrtrans {

namespace {

namespace ieee = tc::ieee;

// Type indexes for the type numbers 0 to 44. A -1 stands at 17 to 28 and 33 to 44, which
// typeIndexOf sends to makePointerType instead of reading here; the table and that test must
// change together.
constexpr int kFixedTypes[45] = {0,    1,    0x13, 3,  0x17, 0x16, 0x10, 0x12, 0x14, 7,  0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                 0x0F, 0x10, -1,   -1, -1,   -1,   -1,   -1,   -1,   -1, -1,   -1,   -1,   -1,   29,
                                 30,   31,   32,   -1, -1,   -1,   -1,   -1,   -1,   -1, -1,   -1,   -1,   -1,   -1};

// The number goes out as 32 unsigned bits, so a negative value is written in two's complement: -1
// becomes 0xFFFFFFFF.
void appendSigned(std::string& out, std::int64_t v) { ieee::putNumber(out, static_cast<std::uint32_t>(v)); }

}  // namespace

// Uses up one name index. A caller that has to refer to the name must read nameIndexCounter before
// the call, as makePointerType and the head lambda do; afterwards it is already one higher.
std::string DebugInfo::newName(const std::string& name) {
  std::string out;
  out += static_cast<char>(ieee::kNN);
  appendSigned(out, a_.nameIndexCounter++);
  ieee::putName(out, name);
  return out;
}

// Takes only n from 17 to 28 or from 33 to 44; both ranges fold onto entries 1 to 12 of
// kFixedTypes. So 18 and 34 both point to kFixedTypes[2], 0x13, the first written with 0x50 and
// the second with 0x4F. Each n is made once and then found in pointerTypes_.
int DebugInfo::makePointerType(int n) {
  auto found = pointerTypes_.find(n);
  if (found != pointerTypes_.end()) return found->second;
  bool plain = n <= 28;
  int pointed = kFixedTypes[plain ? n - 16 : n - 32];
  int nameIndex = a_.nameIndexCounter;
  TypeListEntry e;
  e.bytes = newName(std::string());
  int index = nextTypeIndex++;
  e.bytes += static_cast<char>(ieee::kTY);
  appendSigned(e.bytes, index);
  e.bytes += static_cast<char>(0xCE);
  appendSigned(e.bytes, nameIndex);
  e.bytes += static_cast<char>(plain ? 0x50 : 0x4F);
  appendSigned(e.bytes, pointed);
  e.typeNumber = n;
  // Pushed at once, while symbolTDirective pushes its own entry last: a pointer type therefore
  // stands in the list before the entry that refers to it.
  types.push_back(std::move(e));
  typeListPresent = true;
  pointerTypes_[n] = index;
  return index;
}

int DebugInfo::typeIndexOf(int n) {
  if (n >= 0 && n <= 44) {
    if ((n >= 17 && n <= 28) || n >= 33) return makePointerType(n);
    return kFixedTypes[n];
  }
  auto found = typeMap_.find(n);
  if (found != typeMap_.end()) return found->second;
  // The index is fixed at the first mention, whether that is the definition or a reference. A
  // structure with a member that leads back to its own number gets the same index for both.
  int index = nextTypeIndex++;
  typeMap_[n] = index;
  return index;
}

// Makes name the current file and returns 1 when that goes back to the file that entered the
// present one, 0 when it enters a file. Throws Fatal when there are too many different files or
// the nesting is too deep.
int DebugInfo::addDebugFile(const std::string& name) {
  // The compiler's directives keep their own files: what the source's own
  // lines entered before goes.
  if (a_.debugDirectivesSeen && !directiveFiles_) {
    // Set before the tables are emptied so that this happens once only; sequence_ is not reset and
    // runs on.
    directiveFiles_ = true;
    files.clear();
    stack_.clear();
    current_ = -1;
  }
  int found = -1;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (files[i].name == name) found = static_cast<int>(i);
  if (found >= 0) {
    // Going straight back to the file numbered just before takes back the number of the file being
    // left. With a at 0 and b at 1, a return to a sets b to -2 and sequence_ to 1, so a keeps 0
    // and the next new file gets 1.
    if (current_ >= 0 &&
        files[static_cast<std::size_t>(current_)].sequence == files[static_cast<std::size_t>(found)].sequence + 1) {
      files[static_cast<std::size_t>(current_)].sequence = -2;
      --sequence_;
    } else {
      // Any other return renumbers the file as the newest and forgets its last line.
      files[static_cast<std::size_t>(found)].lastLine = 0;
      files[static_cast<std::size_t>(found)].sequence = sequence_++;
    }
    current_ = found;
  } else {
    if (files.size() >= kMaxFiles) throw Fatal{163, std::string(), false};
    files.push_back(DebugFile{name, 0, sequence_++});
    current_ = static_cast<int>(files.size()) - 1;
  }
  // The entry below the top is the file that entered the current one. With a, b on the stack, the
  // name a pops b and returns 1, where a third name would be pushed.
  if (stack_.size() >= 2 && stack_[stack_.size() - 2] == name) {
    stack_.pop_back();
    return 1;
  }
  if (stack_.size() >= kMaxDepth) throw Fatal{161, std::string(), false};
  stack_.push_back(name);
  return 0;
}

// States are 4 for no current section, 3 for an absolute section and 2 for any other. State 4
// leaves section and location as they were.
void DebugInfo::fillLineEntry(LineEntry& e, std::int32_t line, std::int32_t column, std::uint32_t back) {
  const SectionEntry* sec = a_.currentSection;
  if (!sec) {
    e.state = 4;
  } else {
    e.state = sec->absolute() ? 3 : 2;
    e.section = sec->number;
    // In an absolute section the location is counted from its start: start 0x100 and location
    // 0x120 give 0x20.
    e.location = sec->location - back - (sec->absolute() ? sec->start : 0);
  }
  e.line = line;
  e.column = column;
}

// Records a file change as a line entry, with state 1 for a return and 0 for an entry. An empty
// name is ignored.
void DebugInfo::fileDirective(Statement& st) {
  if (st.parts().str.empty()) return;
  LineEntry e;
  e.state = addDebugFile(st.parts().str) == 1 ? 1 : 0;
  e.name = e.state == 1 ? files[static_cast<std::size_t>(current_)].name : stack_.back();
  lines.push_back(e);
  if (firstFileName.empty()) firstFileName = st.parts().str;
  firstFileSeen = true;
}

// Returns the index of the new entry in lines, for settle, or -1 when nothing was recorded. The
// test of firstFileSeen also guards current_, which is -1 until a file has been added.
int DebugInfo::lineDirective(Statement& st, std::int32_t line, std::int32_t column) {
  (void)st;
  if (a_.lineErrorFlag || !firstFileSeen || line < 0) return -1;
  files[static_cast<std::size_t>(current_)].lastLine = line;
  LineEntry e;
  fillLineEntry(e, line, column, 0);
  lines.push_back(e);
  return static_cast<int>(lines.size()) - 1;
}

// Gives a statement its own line entry, after opening the source file if no file has been seen
// yet. Column is 0, as only lineDirective is given one.
int DebugInfo::statementLine(std::int32_t line) {
  if (!firstFileSeen) {
    // The source itself is the file the entries of its statements are in.
    firstFileSeen = true;
    addDebugFile(a_.files[0].name);
    LineEntry open;
    open.state = 0;
    open.name = a_.files[0].name;
    lines.push_back(open);
  }
  LineEntry e;
  fillLineEntry(e, line, 0, 0);
  lines.push_back(e);
  return static_cast<int>(lines.size()) - 1;
}

// Takes section and location again, for an entry recorded before the current section or its
// location changed; line and column stay. A -1 from lineDirective is accepted and ignored, and an
// entry of state 4 stays without a place.
void DebugInfo::settle(int lineEntry, std::uint32_t statementLength) {
  (void)statementLength;
  if (lineEntry < 0) return;
  LineEntry& e = lines[static_cast<std::size_t>(lineEntry)];
  const SectionEntry* sec = a_.currentSection;
  if (e.state == 4 || !sec) return;
  e.state = sec->absolute() ? 3 : 2;
  e.section = sec->number;
  e.location = sec->location - (sec->absolute() ? sec->start : 0);
}

// Reads a type number, a kind and the arguments of that kind into one type entry. The entry is
// pushed only at the end, so a syntax error adds no entry for it, though type indexes given to the
// types it mentions remain taken.
void DebugInfo::symbolTDirective(Statement& st) {
  if (a_.lineErrorFlag) return;
  const std::vector<DebugArg>& args = st.parts().debugArgs;
  // Kind 300 marks a number. Both readers check the bounds, so a missing argument fails like one
  // of the wrong kind.
  auto number = [&](std::size_t i, std::int32_t& out) {
    if (i >= args.size() || args[i].kind != 300) return false;
    out = args[i].number;
    return true;
  };
  auto text = [&](std::size_t i, std::string& out) {
    if (i >= args.size() || args[i].kind == 300) return false;
    out = args[i].text;
    return true;
  };
  auto syntax = [&]() { a_.reportError(200); };
  std::int32_t typeNumber;
  std::string kind;
  if (!number(0, typeNumber) || !text(1, kind)) return syntax();
  // Starts an entry: the name, then the type index and the index of that name. typeIndexOf calls
  // in its arguments run before the name counter is read, so a pointer type made there cannot
  // shift the name index.
  auto head = [&](std::string& out, int typeIndex, const std::string& name) {
    int nameIndex = a_.nameIndexCounter;
    out += newName(name);
    out += static_cast<char>(ieee::kTY);
    appendSigned(out, typeIndex);
    out += static_cast<char>(0xCE);
    appendSigned(out, nameIndex);
  };
  TypeListEntry e;
  e.typeNumber = typeNumber;
  if (kind == "O" || kind == "P" || kind == "Z") {
    bool array = kind == "Z";
    std::int32_t pointed, levels;
    if (!number(array ? 3 : 2, pointed) || !number(array ? 4 : 3, levels) || levels < 1) return syntax();
    std::vector<std::int32_t> sizes;
    // All sizes are read before any index is taken. They lie three arguments apart, from the
    // seventh on.
    for (std::int32_t i = 0; array && i < levels; ++i) {
      std::int32_t size;
      if (!number(static_cast<std::size_t>(6 + 3 * i), size)) return syntax();
      sizes.push_back(size);
    }
    int previous = typeIndexOf(pointed);
    for (std::int32_t i = 0; i < levels; ++i) {
      // Each level refers to the one before, and only the last takes the index of typeNumber. Two
      // levels on type 1 give a new index that refers to 1, then typeNumber's index that refers to
      // the new one; all levels share one entry's bytes.
      int index = i == levels - 1 ? typeIndexOf(typeNumber) : nextTypeIndex++;
      head(e.bytes, index, std::string());
      e.bytes += static_cast<char>(array ? 0x5A : kind == "O" ? 0x4F : 0x50);
      appendSigned(e.bytes, previous);
      // An array level is written with its highest index, not its count: size 10 gives 9. The
      // first size belongs to the innermost level.
      if (array) appendSigned(e.bytes, sizes[static_cast<std::size_t>(i)] - 1);
      previous = index;
    }
  } else if (kind == "gs" || kind == "gu") {
    // The code generator writes the width, then the field's bit offset.
    std::int32_t width, bitOffset;
    // The bit offset has to be present but is not written.
    if (!number(2, width) || !number(3, bitOffset)) return syntax();
    head(e.bytes, typeIndexOf(typeNumber), std::string());
    e.bytes += static_cast<char>(0x67);
    appendSigned(e.bytes, kind == "gs" ? 1 : 0);
    appendSigned(e.bytes, width);
  } else if (kind == "nc" || kind == "nv") {
    std::int32_t qualified;
    if (!number(2, qualified)) return syntax();
    int index = typeIndexOf(typeNumber);
    // Resolved before head runs, so that a pointer type made here takes its name index first, in
    // the order in which the entries are listed.
    int target = typeIndexOf(qualified);
    head(e.bytes, index, std::string());
    e.bytes += static_cast<char>(0x6E);
    appendSigned(e.bytes, kind == "nc" ? 1 : 2);
    appendSigned(e.bytes, target);
  } else if (kind == "T") {
    std::string name;
    std::int32_t named;
    if (!text(2, name) || !number(3, named)) return syntax();
    int index = typeIndexOf(typeNumber);
    int target = typeIndexOf(named);
    head(e.bytes, index, name);
    e.bytes += static_cast<char>(0x54);
    appendSigned(e.bytes, target);
  } else if (kind == "S" || kind == "U") {
    std::string name;
    std::int32_t size, count;
    // The argument count must match exactly: 2 members need 5 + 3 * 2 = 11. The negative test
    // comes first, since the cast would make a huge size of a negative count.
    if (!text(2, name) || !number(3, size) || !number(4, count) || count < 0 ||
        args.size() != static_cast<std::size_t>(5 + 3 * count))
      return syntax();
    e.kind = 2;
    e.size = size;
    for (std::int32_t i = 0; i < count; ++i) {
      TypeMember m;
      std::int32_t type, offset;
      std::size_t at = static_cast<std::size_t>(5 + 3 * i);
      if (!text(at, m.name) || !number(at + 1, type) || !number(at + 2, offset)) return syntax();
      // A member holds a type index here, unlike a function parameter, which holds the type
      // number.
      m.value = typeIndexOf(type);
      m.offset = offset;
      e.members.push_back(m);
    }
    head(e.bytes, typeIndexOf(typeNumber), name);
    // The bytes end with the kind's letter; size and members stay in the entry's fields.
    e.bytes += static_cast<char>(kind == "S" ? 0x53 : 0x55);
  } else if (kind == "N") {
    std::string name;
    std::int32_t base, count;
    // Names must be of argument kind 297 here, which is stricter than text, as that takes whatever
    // is not a number.
    if (!text(2, name) || !number(3, base) || base < 2 || base > 9 || !number(4, count) || count < 0 ||
        args.size() != static_cast<std::size_t>(5 + 3 * count) || args[2].kind != 297)
      return syntax();
    e.kind = 3;
    for (std::int32_t i = 0; i < count; ++i) {
      TypeMember m;
      std::int32_t unused;
      std::size_t at = static_cast<std::size_t>(5 + 3 * i);
      if (at >= args.size() || args[at].kind != 297 || !number(at + 1, m.value) || !number(at + 2, unused))
        return syntax();
      m.name = args[at].text;
      e.members.push_back(m);
    }
    head(e.bytes, typeIndexOf(typeNumber), name);
    e.bytes += static_cast<char>(0x4E);
    // The base gives two codes: odd or even, then its group. Base 2 gives 1 and 1, 5 gives 2 and
    // 2, 9 gives 2 and 3.
    appendSigned(e.bytes, base % 2 ? 2 : 1);
    appendSigned(e.bytes, base <= 3 ? 1 : base >= 8 ? 3 : 2);
  } else if (!kind.empty() && kind[0] == 'x') {
    std::string name;
    std::int32_t returns, count;
    // A negative count is a function whose parameters are not known: no triples follow.
    if (!text(2, name) || !number(3, returns) || !number(4, count)) return syntax();
    if (count < 0) count = 0;
    // The code generator writes the "..." of a variadic function as one
    // more triple, with an empty name, that the count leaves out.
    const std::size_t triples = 5 + 3 * static_cast<std::size_t>(count);
    std::string ellipsis;
    // With a count of 2 the triples end at argument 11, so 14 arguments with an empty text at
    // index 11 and a number after it are a variadic function. The extra triple is accepted but not
    // stored.
    const bool variadic =
        args.size() == triples + 3 && text(triples, ellipsis) && ellipsis.empty() && args[triples + 1].kind == 300;
    if (args.size() > triples && !variadic) return syntax();
    // The letters after x become flags: "xaf" gives 0x104, "xrn" 0x202, and "x12f" 0x84, the
    // digits being skipped without their value being kept. A bare "x" is an error.
    std::size_t at = 1;
    std::uint32_t flags = 0;
    char c = at < kind.size() ? kind[at] : 0;
    if (c == 'a')
      flags = 0x100, ++at;
    else if (c == 'c')
      ++at;
    else if (c == 'r')
      flags = 0x200, ++at;
    else if (c == 'e' || c == 'i' || c == 'n')
      flags = 0x80, ++at;
    else if (c >= '0' && c <= '9') {
      flags = 0x80;
      while (at < kind.size() && kind[at] >= '0' && kind[at] <= '9') ++at;
    } else {
      return syntax();
    }
    if (at < kind.size() && kind[at] == 'f')
      flags += 4, ++at;
    else if (at < kind.size() && kind[at] == 'n')
      flags += 2, ++at;
    // Letters left over make the whole kind invalid.
    if (at != kind.size()) return syntax();
    e.kind = 1;
    e.flags = flags;
    e.size = returns;
    typeIndexOf(returns);  // pointer types are all made before the type block is written
    e.name = name;
    for (std::int32_t i = 0; i < count; ++i) {
      TypeMember m;
      std::int32_t type;
      std::size_t p = static_cast<std::size_t>(5 + 3 * i);
      if (!text(p, m.name) || !number(p + 1, type)) return syntax();
      // Return type and parameters are stored as type numbers; typeIndexOf is called only so that
      // their indexes and pointer types exist.
      m.value = type;
      typeIndexOf(type);
      e.members.push_back(m);
    }
    head(e.bytes, typeIndexOf(typeNumber), name);
    e.bytes += static_cast<char>(0x78);
  } else {
    return syntax();
  }
  // types.size() is the index the entry is about to get, and the name must be read before the
  // entry is moved from. symbolADirective finds functions this way to set their call attribute.
  if (e.kind == 1) proceduresByName_[e.name].push_back(static_cast<int>(types.size()));
  types.push_back(std::move(e));
  typeListPresent = true;
}

}  // namespace qrtrans

namespace qrtrans {

// The current location rounded up to the section's boundary: 13 with boundary 4 gives 16. A
// boundary of 0 or 1 changes nothing, and the test also keeps the division from a zero. Without a
// section the result is 0.
std::uint32_t DebugInfo::roundedLocation() const {
  const SectionEntry* sec = a_.currentSection;
  if (!sec) return 0;
  std::uint32_t loc = sec->location;
  if (sec->boundary > 1 && loc % sec->boundary) loc = (loc / sec->boundary + 1) * sec->boundary;
  return loc;
}

// Adds an item and files it by its class: below 4 or 51 under the current scope, others at module
// level. A child added with no scope open is in items but in no list. Later changes of class do
// not move it. The push may move the items, so callers keep the index and take references only
// afterwards.
int DebugInfo::addItem(const std::string& name, int type, int cls, std::int32_t position) {
  DebugItem item;
  item.name = name;
  item.typeNumber = type;
  item.cls = cls;
  item.position = position;
  items.push_back(item);
  int index = static_cast<int>(items.size()) - 1;
  const bool child = cls < 4 || cls == 51;
  // Kept in step with items, one flag for each, and records how the item was first filed.
  moduleItem_.push_back(!child);
  if (child) {
    if (currentScope_ >= 0) {
      scopes[static_cast<std::size_t>(currentScope_)].children.push_back(index);
      childrenByName_[ScopeName{currentScope_, name}].push_back(index);
    }
  } else {
    moduleItems.push_back(index);
    moduleItemsByName_[name].push_back(index);
  }
  return index;
}

// A module item that has taken class 16 with its value (it keeps both from
// then on): the latest of each value is the one found by it.
void DebugInfo::noteClass16(int item) {
  if (!moduleItem_[static_cast<std::size_t>(item)]) return;
  // A new value starts at -1, below every item index. When items 4 and 9 share a value, 9 stays,
  // whichever is noted last.
  int& latest = lastNoteItem_.try_emplace(items[static_cast<std::size_t>(item)].values[1], -1).first->second;
  latest = std::max(latest, item);
}

// Looks in the current scope only, not in those around it, and returns the first match. An item at
// position -100 matches any position.
int DebugInfo::findChild(const std::string& name, std::int32_t position, bool anyPosition) {
  if (currentScope_ < 0) return -1;
  auto found = childrenByName_.find(ScopeName{currentScope_, name});
  if (found == childrenByName_.end()) return -1;
  for (int i : found->second) {
    const DebugItem& it = items[static_cast<std::size_t>(i)];
    if (anyPosition || it.position == position || it.position == -100) return i;
  }
  return -1;
}

int DebugInfo::numberedVariable(std::int32_t number) {
  // A function's items come before its code: the latest one numbered so.
  for (auto at = moduleItems.rbegin(); at != moduleItems.rend(); ++at) {
    const DebugItem& it = items[static_cast<std::size_t>(*at)];
    // values[0] holds the number of the directive that described the item, so 7 picks the items
    // made by case 7 of symbolADirective; those that found no companion are passed over.
    if (it.values[0] == 7 && it.values[1] == number && it.companion >= 0) return *at;
  }
  return -1;
}

int DebugInfo::findModuleItem(const std::string& name, int maxClass) {
  auto found = moduleItemsByName_.find(name);
  if (found == moduleItemsByName_.end()) return -1;
  for (int i : found->second) {
    const DebugItem& it = items[static_cast<std::size_t>(i)];
    // The name is compared again because an item's name can change after it was filed in the map.
    // Classes 16 and 54 are not found by name; class 16 is looked up by value through
    // lastNoteItem_.
    if (it.name == name && it.cls <= maxClass && it.cls != 16 && it.cls != 54) return i;
  }
  return -1;
}

// Records a scope's begin or end, each as an entry of its own with its address. An odd class
// begins a scope and an even one ends the latest open one, whose name is not compared.
void DebugInfo::symbolBDirective(Statement& st) {
  const auto& args = st.parts().debugArgs;
  if (args.size() < 4) return a_.reportError(200);
  ScopeEntry e;
  e.name = args[0].text;
  e.cls = args[1].number;
  e.value1 = args[2].number;
  e.value2 = args[3].number;
  e.section = a_.currentSection;
  e.address = a_.currentSection ? a_.currentSection->location : 0;
  scopes.push_back(e);
  int index = static_cast<int>(scopes.size()) - 1;
  // The statement keeps the index so that renewAddresses can find the entry again.
  st.setDebugScope(index);
  scopeInfoPresent = true;
  if (e.cls % 2) {
    beginsByName_[e.name].push_back(index);
    openScopes_.push_back(index);
    currentScope_ = index;
    return;
  }
  // An end closes the latest open begin; the open one before it is current.
  if (!openScopes_.empty()) {
    scopes[static_cast<std::size_t>(openScopes_.back())].closed = true;
    openScopes_.pop_back();
  }
  currentScope_ = openScopes_.empty() ? -1 : openScopes_.back();
}

namespace {

// The arguments of a name and three numbers that the N and A forms of a
// symbol directive take.
struct NamedArgs {
  std::string name;
  int number;
  std::int32_t first, second;
};

// Null, syntax error reported, when fewer than four were given.
std::optional<NamedArgs> namedArgs(Assembler& a, const Statement& st) {
  const auto& args = st.parts().debugArgs;
  if (args.size() < 4) {
    a.reportError(200);
    return std::nullopt;
  }
  return NamedArgs{args[0].text, args[1].number, args[2].number, args[3].number};
}

}  // namespace

void DebugInfo::symbolNDirective(Statement& st) {
  std::optional<NamedArgs> args = namedArgs(a_, st);
  if (!args) return;
  const auto& [name, type, v1, v2] = *args;
  // Called for its effect: the item stores the type number, but the index or pointer type must
  // exist.
  typeIndexOf(type);
  int found = -1;
  // Classes 1 to 3 are looked up in the current scope, those above 3 at module level, and 0 or
  // less in both, scope first.
  if (v1 <= 3) found = findChild(name, v2, true);
  if (found < 0 && (v1 > 3 || v1 <= 0)) found = findModuleItem(name, 0x7FFFFFFF);
  // An item of class below 1 or above 6 is completed in place and keeps its values and address.
  // One of class 1 to 6 is left alone and a new item is added.
  if (found >= 0 &&
      (items[static_cast<std::size_t>(found)].cls < 1 || items[static_cast<std::size_t>(found)].cls > 6)) {
    DebugItem& it = items[static_cast<std::size_t>(found)];
    it.typeNumber = type;
    it.cls = v1;
    it.position = v2;
    if (v1 == 16) noteClass16(found);
  } else {
    const int i = addItem(name, type, v1, v2);
    if (v1 == 16) noteClass16(i);
  }
  scopeInfoPresent = true;
}

void DebugInfo::symbolADirective(Statement& st) {
  std::optional<NamedArgs> args = namedArgs(a_, st);
  if (!args) return;
  const auto& [name, kind, va, vb] = *args;
  scopeInfoPresent = true;
  // The lambda reads the struct, not the bindings: capturing a structured
  // binding is not in every compiler this builds with (clang 14).
  const NamedArgs& a = *args;
  // Replaces the class and all three values, so whatever is needed of the old ones must be read
  // before the call.
  auto set = [&](int i, int cls) {
    DebugItem& it = items[static_cast<std::size_t>(i)];
    it.cls = cls;
    it.values[0] = a.number;
    it.values[1] = a.first;
    it.values[2] = a.second;
  };
  switch (kind) {
    case 0:
      if (auto found = beginsByName_.find(name); found != beginsByName_.end())
        for (int i : found->second) scopes[static_cast<std::size_t>(i)].frameSize = va;
      break;
    case 1:
    case 2: {
      int i = findChild(name, vb, false);
      if (i < 0) i = addItem(name, 0, kind, vb);
      // Taken after addItem, which may move the items.
      DebugItem& it = items[static_cast<std::size_t>(i)];
      if ((it.values[0] == 1 && kind == 2) || (it.values[0] == 2 && kind == 1)) {
        // The class-2 description stays as the item's second form.
        it.hasSecondForm = true;
        it.secondClass = 2;
        // When kind 1 follows kind 2, the old values are saved here before set overwrites them.
        it.secondValues[0] = kind == 2 ? va : it.values[1];
        it.secondValues[1] = kind == 2 ? vb : it.values[2];
      }
      set(i, it.cls ? it.cls : kind);
      break;
    }
    case 3: {
      int i = findChild(name, vb, false);
      // Position 0 is a file-scope static: it describes the module-level
      // item its declaration made, which is written with this kind.
      if (i < 0 && vb == 0) i = findModuleItem(name, 7);
      if (i < 0) i = addItem(name, 0, vb == 0 ? 7 : 3, vb);
      set(i, items[static_cast<std::size_t>(i)].cls);
      // The code generator describes every static where its storage begins,
      // a block static (position above 0) too: each takes that address.
      items[static_cast<std::size_t>(i)].address = roundedLocation();
      items[static_cast<std::size_t>(i)].section = a_.currentSection;
      // Lets renewAddresses take the address again for this statement.
      st.setDebugItem(i);
      break;
    }
    case 4:
    case 5:
    case 8:
    case 10: {
      int i = findModuleItem(name, 7);
      // Both classes are ones that symbolNDirective completes in place: 0 files the item under the
      // open scope, 7 at module level.
      if (i < 0) i = addItem(name, 0, kind == 4 && currentScope_ >= 0 ? 0 : 7, 0);
      set(i, items[static_cast<std::size_t>(i)].cls);
      break;
    }
    case 6:
      if (auto found = proceduresByName_.find(name); found != proceduresByName_.end())
        for (int i : found->second) types[static_cast<std::size_t>(i)].callAttribute = va;
      break;
    case 7: {
      int i = addItem(name, 0, 7, vb);
      set(i, 7);
      // The new item is at module level, so this search cannot find it; the companion is the
      // scope's item of that name and position, or -1.
      items[static_cast<std::size_t>(i)].companion = findChild(name, vb, false);
      break;
    }
    case 9:
      if (va >= 0 && currentScope_ >= 0) {
        int i = addItem(name, 0, va == 0 ? 2 : 1, vb);
        set(i, va == 0 ? 2 : 1);
        // Variable a's alias: the name and the register description of the
        // variable that the sub-kind 7 item numbered a links.
        if (const int named = va > 0 ? numberedVariable(va) : -1; named >= 0) {
          // The item is renamed only here: childrenByName_ keeps it under the name the directive
          // gave.
          items[static_cast<std::size_t>(i)].name = items[static_cast<std::size_t>(named)].name;
          items[static_cast<std::size_t>(i)].companion = items[static_cast<std::size_t>(named)].companion;
        }
        items[static_cast<std::size_t>(i)].address = roundedLocation();
        items[static_cast<std::size_t>(i)].section = a_.currentSection;
        st.setDebugItem(i);
      }
      break;
    case 16: {
      auto latest = lastNoteItem_.find(va);
      int found = latest == lastNoteItem_.end() ? -1 : latest->second;
      if (found < 0) {
        found = addItem(std::string(), 0, 16, 0);
        set(found, 16);
        // Must follow set, which stores the value that noteClass16 files the item by. The next
        // directive with the same value then adds its name or text to this item.
        noteClass16(found);
      }
      DebugItem& it = items[static_cast<std::size_t>(found)];
      if (vb == 1)
        it.name = name;
      else if (!name.empty())
        it.text = name;
      break;
    }
    case 51:
      if (a_.currentSection && currentScope_ >= 0) {
        int i = addItem(std::string(), 0, 51, 0);
        set(i, 51);
        // Replaces the 51 that set has just stored.
        items[static_cast<std::size_t>(i)].values[0] = va;
        items[static_cast<std::size_t>(i)].address = a_.currentSection->location;
        items[static_cast<std::size_t>(i)].section = a_.currentSection;
        st.setDebugItem(i);
      }
      break;
    case 54:
      // The first such directive wins; later ones change nothing.
      if (!codeGenerator) {
        codeGenerator = true;
        codeGeneratorName = name;
        codeGeneratorValues[0] = va;
        codeGeneratorValues[1] = vb;
      }
      break;
    default:
      break;
  }
}

void DebugInfo::renewAddresses(Statement& st) { renewAddressesAt(st.debugScope(), st.debugItem()); }

// A negative index means there is nothing to renew. Only the address is taken again; the recorded
// section stays.
void DebugInfo::renewAddressesAt(int scope, int item) {
  if (scope >= 0) {
    ScopeEntry& s = scopes[static_cast<std::size_t>(scope)];
    if (s.section && a_.currentSection) s.address = a_.currentSection->location;
  }
  if (item >= 0) {
    DebugItem& it = items[static_cast<std::size_t>(item)];
    // Follows the rule the address was first taken by: class 51 uses the plain location, the
    // others the rounded one.
    it.address = it.cls == 51 && a_.currentSection ? a_.currentSection->location : roundedLocation();
  }
}

}  // namespace qrtrans
