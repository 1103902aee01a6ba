/*
 * Checks the debug records of an object module as they are read and keeps the little that the link
 * needs of them: a tree of blocks and chains of names with their values. The block in ModuleState
 * ties the routines together: a begin record sets it, an end record closes it, and its type
 * decides what becomes of the names, values and attributes in between. A name must come before its
 * value, because the value is matched against the name last added. Types and most other fields are
 * read just to check their form and get past them. Malformed input ends in a fatal message.
 */
#include "debugread.h"

#include "qrbind/chain.h"
#include "qrbind/modread.h"
#include "qrbind/run.h"

namespace qrbind {

namespace {

constexpr std::uint16_t kDebugPart = 5;

const char* fileName(LinkRun& run) { return run.reading.input ? run.reading.input->name.c_str() : ""; }
const char* nameOf(const InputSection* s) { return s && s->name ? s->name : ""; }
bool blockSymbols(LinkRun& run) { return run.settings.map.blocks; }

// Tokens that refer to a symbol or section give a base of that kind with the token's record; any
// other token gives no base and a null record.
BaseRef baseOf(const ExprToken& t) {
  switch (t.code) {
    case kTokenI:
      return BaseRef{BaseKind::Public, t.record};
    case kTokenX:
      return BaseRef{BaseKind::External, t.record};
    case kTokenN:
      return BaseRef{BaseKind::Local, t.record};
    case kTokenL:
    case kTokenP:
    case kTokenR:
    case kTokenS:
      return BaseRef{BaseKind::Section, t.record};
    default:
      return BaseRef{BaseKind::None, nullptr};
  }
}

// Date numbers: the year is not checked; a value with its top bit set
// fails like any other value above its limit.
constexpr std::uint32_t kDateLimits[6] = {0xFFFFFFFFu, 12, 31, 24, 60, 60};

}  // namespace

// Turns the expression last read into base and offset. A section token followed by 0x20 and a plus
// gives that section and 0x20; a lone symbol gives an offset of 0; a lone number gives no base.
// The optional pending flag is set to 1 in the first case, left alone in the second and cleared in
// the third.
void takeExpressionValue(LinkRun& run, BaseRef& base, std::uint32_t& value, std::uint16_t* pending) {
  const TokenList& t = run.reading.tokens;
  if (t.count == 0) badObjectFormat(run);  // no value at all
  if (t.count > 1) {
    base = baseOf(t.tokens[0]);
    value = t.tokens[1].value;
    if (pending) *pending = 1;
  } else if (t.tokens[0].record) {
    base = baseOf(t.tokens[0]);
    value = 0;
  } else {
    base = BaseRef{BaseKind::None, nullptr};
    value = t.tokens[0].value;
    if (pending) *pending = 0;
  }
}

void readBlockBegin(LinkRun& run) {
  LinkReader& r = run.reader;
  ModuleState& m = run.reading.m;
  if (m.part < kDebugPart) {
    // The first block of the part has to begin exactly where the module's part table says, and
    // inside a module.
    if (m.recordStart != m.partOffset[4] || !m.module) badObjectFormat(run);
    m.part = kDebugPart;
    // The offset is noted once per module. The BB code is put into the carry file by hand, so that
    // the debug copy, which starts reading at this offset, finds a whole record.
    if (m.module->debugCarryOffset == kNoOffset) {
      m.module->debugCarryOffset = r.carry().length();
      if (!r.carry().put(0xF8)) run.reporter.fatal(23, "Temporary");
    }
  } else if (m.part != kDebugPart) {
    badObjectFormat(run);
  }
  const std::uint8_t type = r.readByte();
  r.readNumber();  // the block size
  if (type < 1 || type > 11) badObjectFormat(run);

  DebugBlock* current = m.block;
  DebugBlock* b = run.pools.arenaRecord<DebugBlock>();
  // Hangs the new block after the current one when that is closed, else inside it. After begin 3,
  // begin 4, end, a second 4 becomes the sibling of the first and both have the 3 as parent.
  auto attach = [&] {
    if (!current) {
      m.module->debugRoot = b;
    } else if (current->closed) {
      current->nextSibling = b;
      b->parent = current->parent;
    } else {
      current->firstChild = b;
      b->parent = current;
    }
  };
  auto topLevelAfter = [&] {  // types 1 and 2: a sibling without parent
    if (!current) {
      m.module->debugRoot = b;
      return;
    }
    if (current->type != 0 && !current->closed) badObjectFormat(run);
    current->nextSibling = b;
  };
  // Up to six numbers, each checked against its limit. The optional form stops at the first byte
  // that opens no number; the other stops at 0xE1 or above and reads anything below that as a
  // number.
  auto date = [&](bool optional) {
    for (std::uint32_t limit : kDateLimits) {
      std::uint32_t v;
      if (optional) {
        std::optional<std::uint32_t> o = r.readOptionalNumber();
        if (!o) return;
        v = *o;
      } else {
        const std::uint8_t next = r.readByte();
        r.giveBack(next);
        if (next >= 0xE1) return;
        v = r.readNumber();
      }
      if (v > limit) badObjectFormat(run);
    }
  };

  switch (type) {
    case 1:
      if (current && current->parent) badObjectFormat(run);
      topLevelAfter();
      r.readName();
      break;
    case 2:
      topLevelAfter();
      r.readName();
      break;
    case 3:
      r.readName();
      attach();
      break;
    case 4: {
      if (!current) badObjectFormat(run);
      attach();
      std::string_view name = r.readName();
      // Copied before the next read, since the text belongs to the reader; kept when the map is to
      // list block symbols.
      if (blockSymbols(run)) b->name = run.pools.copyName(name);
      r.readNumber();
      r.readNumber();
      skipExpression(run);
      break;
    }
    case 5:
      // At the top level a type 5 block may come first, follow a closed type 3 block, or nest in
      // an open type 5 block.
      if (current && !current->parent) {
        if (current->closed ? current->type != 3 : current->type != 5) badObjectFormat(run);
      }
      attach();
      r.readName();
      date(false);
      break;
    case 6:
      if (!current) badObjectFormat(run);
      attach();
      r.readName();
      r.readNumber();
      r.readNumber();
      skipExpression(run);
      r.readOptionalCountedString();
      break;
    case 10:
      // Summaries of modules whose debug is not kept use this name; with several such blocks the
      // last one stands.
      m.module->sourceName = run.pools.copyName(r.readName());
      attach();
      // Each field is read if the one before it was there, so a missing one ends the list without
      // an error.
      if (r.readOptionalCountedString() && r.readOptionalNumber() && r.readOptionalCountedString()) date(true);
      break;
    case 11: {
      if (r.readByte() != 0 || !current) badObjectFormat(run);
      r.readNumber();
      const std::uint32_t section = r.readNumber();
      skipExpression(run);
      r.readOptionalNumber();
      attach();
      // The copy later looks the section up by this index, so a section the module does not have
      // is refused here.
      if (!findSectionByIndex(m.module, section)) badObjectFormat(run);
      break;
    }
    default:  // 7, 8, 9
      badObjectFormat(run);
  }
  // Type and current block are set last, as the checks above still need the previous block as the
  // current one.
  b->type = type;
  m.block = b;
}

void readBlockEnd(LinkRun& run) {
  ModuleState& m = run.reading.m;
  DebugBlock* b = m.block;
  if (!b) badObjectFormat(run);
  if (b->type == 4 || b->type == 6 || b->type == 11) skipExpression(run);  // the end address
  // A closed block stays current, so a further end belongs to its parent. After begin 3, begin 4,
  // the first end closes the 4, the second moves to the 3 and closes that, and a third fails
  // because the 3 has no parent.
  if (b->closed) {
    if (!b->parent) badObjectFormat(run);
    b = m.block = b->parent;
  }
  b->closed = 1;
}

// Expects lastNameIndex to hold the index of this record already.
void readDebugName(LinkRun& run) {
  ModuleState& m = run.reading.m;
  std::string_view name = run.reader.readName();
  DebugBlock* b = m.block;
  if (!b || !m.module) badObjectFormat(run);
  const bool lb = blockSymbols(run);
  auto make = [&](std::uint16_t blockType) {
    LocalName* n = run.pools.newLocalName();
    n->index = run.reading.lastNameIndex;
    n->name = run.pools.copyName(name);
    n->module = m.module;
    n->blockType = blockType;
    return n;
  };
  switch (b->type) {
    case 10:
    case 11: {
      // Locals are kept even when the map shows no block symbols, because the debug copy finds
      // them by index and stores their output index; just the block type depends on the setting.
      LocalName* n = make(lb ? b->type : 0);
      AppendToChain(m.module->localNames, m.lastLocal, n);
      enterLocalByIndex(run.reading, n);
      break;
    }
    case 3:
      if (lb) AppendToChain(m.module->moduleScopeNames, m.lastModuleScope, make(3));
      break;
    case 4:
      if (lb) {
        LocalName* n = make(4);
        n->blockName = b->name;
        AppendToChain(m.module->functionNames, m.lastFunction, n);
      }
      break;
    default:
      break;
  }
}

// The value goes to the name last added for the current kind of block. Where names are not kept,
// the value is skipped.
void readNameValue(LinkRun& run) {
  ModuleState& m = run.reading.m;
  const std::uint32_t index = run.reader.readNumber();
  const DebugBlock* b = m.block;
  LocalName* target = nullptr;
  if (m.part == kDebugPart && b && b->type >= 10) {
    target = m.lastLocal;
  } else if (m.part == kDebugPart && b && blockSymbols(run) && (b->type == 3 || b->type == 4)) {
    target = b->type == 4 ? m.lastFunction : m.lastModuleScope;
  } else {
    skipExpression(run);
    return;
  }
  // A value for any other name, or one that comes before its name, is fatal.
  if (!target || target->index != index) run.reporter.fatal(122, nameOf(m.section), fileName(run));
  readExpression(run);
  takeExpressionValue(run, target->base, target->value, nullptr);
}

void markLocalAttribute(LinkRun& run, std::uint32_t nameIndex) {
  ModuleState& m = run.reading.m;
  if (!blockSymbols(run) || m.part != kDebugPart || !m.block) return;
  LocalName* n = nullptr;
  switch (m.block->type) {
    case 3:
      n = m.lastModuleScope;
      break;
    case 4:
      n = m.lastFunction;
      break;
    case 10:
    case 11:
      n = m.lastLocal;
      break;
    default:
      break;
  }
  // An index that does not match the last name is ignored here, unlike in readNameValue().
  if (n && n->index == nameIndex) n->attribute = 3;
}

void readLocalNameAttribute(LinkRun& run, std::uint32_t nameIndex, std::uint32_t typeIndex) {
  LinkReader& r = run.reader;
  ModuleState& m = run.reading.m;
  // In a section or assembler-module block the name is one of the block's
  // locals; elsewhere (the assembler's module block lists its labels) it is
  // the name record just read.
  const bool localBlock = m.block && (m.block->type == 10 || m.block->type == 11);
  bool found = !localBlock && m.block && run.reading.lastNameIndex == nameIndex;
  for (const LocalName* n = m.module ? m.module->localNames : nullptr; n && !found; n = n->next)
    found = n->index == nameIndex;
  if (!found) badObjectFormat(run);
  if (!run.processor.isQuor()) {
    bool accepted = false;
    // The type indexes accepted for processors other than those isQuor() answers for; with those
    // the index is not checked.
    for (std::uint32_t t : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 10u, 11u, 12u, 15u}) accepted = accepted || t == typeIndex;
    if (!accepted) badObjectFormat(run);
  }
  const std::uint8_t next = r.readByte();
  r.giveBack(next);
  // The numbers are optional as a group: a byte from 0xE0 on is already the next record.
  if (next >= 0xE0) return;
  r.readNumber();
  std::optional<std::uint32_t> o = r.readOptionalNumber();
  if (!o) return;
  // The entry stays in the chain and in the index with its value, so code that walks the locals
  // has to expect a null name.
  if (*o == 1 && localBlock && m.lastLocal) m.lastLocal->name = nullptr;
  r.readOptionalNumber();
}

// Nothing is stored. The code byte tells how many numbers and strings follow, and the switch has
// to know each layout exactly, or the next record would be read from the wrong place.
void readTypeRecord(LinkRun& run) {
  LinkReader& r = run.reader;
  auto numbers = [&](std::uint32_t n) {
    for (; n > 0; --n) r.readNumber();
  };
  // Reads strings until a byte that cannot open one, which stays unread.
  auto strings = [&] {
    while (r.readOptionalCountedString()) {
    }
  };
  r.readNumber();
  if (r.readByte() != 0xCE) badObjectFormat(run);
  r.readNumber();
  const std::uint8_t c = r.readByte();
  switch (c) {
    case 0x21:
    case 0x4F:
    case 0x50:
    case 0x54:
    case 0x66:
    case 0xC6:
      numbers(1);
      break;
    case 0x3F:
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x46:
    case 0x48:
    case 0x49:
    case 0x4A:
    case 0x4B:
    case 0x4C:
    case 0x4D:
    case 0x51:
    case 0x56:
    case 0x57:
    case 0x59:
      break;
    // Codes such as 0x61 and 0xC1 lie 0x60 apart and share a layout; the debug copy relies on this
    // when it writes the higher one as the lower.
    case 0x41:
    case 0x52:
    case 0x61:
    case 0x70:
    case 0xC1:
    case 0xD0:
      numbers(3);
      break;
    case 0x5A:
    case 0x6E:
    case 0x73:
    case 0xCE:
    case 0xD3:
      numbers(2);
      break;
    case 0x63:
    case 0x64:
    case 0xC3:
    case 0xC4:
      r.readName();
      break;
    case 0x67:
      numbers(2);
      r.readOptionalNumber();
      break;
    case 0x45:
      strings();
      break;
    case 0x47:
      numbers(1);
      while (r.readOptionalCountedString()) numbers(3);
      break;
    case 0x4E: {
      const int p = run.processor.index;
      // These processors have two more numbers ahead of the list of strings.
      if (p >= kProcessorVorn && p <= 8) numbers(2);
      while (r.readOptionalCountedString()) numbers(1);
      break;
    }
    case 0x53:
    case 0x55:
      numbers(1);
      while (r.readOptionalCountedString()) numbers(2);
      break;
    case 0x58:
      numbers(3);
      strings();
      break;
    case 0x78:
    case 0xD8:
      numbers(4);
      // The fifth number is a count of the numbers after it: with a count of 2 the record holds 4
      // + 1 + 2 + 1 = 8 numbers, then an optional string.
      numbers(r.readNumber());
      numbers(1);
      r.readOptionalCountedString();
      break;
    default:
      badObjectFormat(run);
  }
}

}  // namespace qrbind
