// Evaluation of command-language expressions and assignments.
#include "qrbind/cmdeval.h"

#include <gtest/gtest.h>

#include "linktest.h"
#include "qrbind/run.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

// Holds what one evaluation left behind. The two numbers keep their zeros when evaluation ends in
// RunEnd, so a failing case has to look at ended or err, not at value.
struct Outcome {
  std::uint32_t value = 0;
  std::uint16_t relocKind = 0;
  std::string err;
  bool ended = false;
};

// Runs the evaluator alone: the command text goes through the real parser, the test may then
// adjust the run through prepare, and only the right side of the last assignment is evaluated.
class LinkEvaluation : public LinkerTest {
 protected:
  // Parses "x = <expr>;" (after the text of `before`) and evaluates the
  // expression with the location counter at dot.
  Outcome evaluate(const std::string& expr, std::uint32_t dot, std::vector<std::string> args = {},
                   const std::string& before = "") {
    // The assignment to x has to come last, because the loop below picks the last statement; text
    // in before may add sections but shifts nothing.
    write("work/e.lcf", before + "x = " + expr + ";\n");
    args.push_back("e.lcf");
    // Each call replaces the ParsedRun, so pointers that a prepare hook took from an earlier run
    // must be taken again; the hook runs on every call and does that.
    parsed_ = std::make_unique<ParsedRun>(parse(args));
    // With no message from the parse, all text found in err later comes from the evaluation.
    EXPECT_EQ(parsed_->err(), "") << expr;
    LinkRun& r = *parsed_->run;
    // The hook needs the parsed sections to exist and must run before the evaluation reads them.
    // The location counter is set after it, so a hook can't change dot.
    prepare(r);
    // The counter has no base section, so "." counts as a plain number: with dot at 0x100, ". + 4"
    // gives 0x104 and relocKind 0.
    r.layout.dot = CommandValue{0, 0, BaseRef{BaseKind::None, nullptr}, dot};
    const SectionStatement* s = r.layout.sections.first;
    while (s && s->next) s = s->next;  // the assignment to x is the last statement
    Outcome o;
    try {
      CommandValue v = evaluateNode(r, s->assignment->b);
      o.value = v.value;
      o.relocKind = v.relocKind;
    } catch (const RunEnd&) {
      o.ended = true;
    }
    // Read after the catch, so the text of a fatal message is returned as well as that of a
    // warning.
    o.err = parsed_->err();
    return o;
  }
  // Stays in force for later evaluate calls of the same test until it is assigned again; each test
  // starts with the empty hook, since the framework builds a new fixture object for it.
  std::function<void(LinkRun&)> prepare = [](LinkRun&) {};
  std::unique_ptr<ParsedRun> parsed_;
};

// Values are unsigned 32-bit and wrap: 3 * 0x80000001 is 0x180000003, which leaves 0x80000003, and
// ~0 > 1 holds. A shift count of 33 acts as 1. Comparisons and logical operators give 0 or 1. "2
// == 2 < 3" is (2 == 2) < 3, that is 1 < 3; grouped as in C it would be 2 == 1 and give 0.
TEST_F(LinkEvaluation, Arithmetic) {
  struct {
    const char* expr;
    std::uint32_t dot;
    std::uint32_t value;
  } cases[] = {
      {"ALIGN(8)", 0x1001, 0x1008},
      {"ALIGN(8)", 0x1008, 0x1008},
      {"ALIGN(0x100) + 4", 0x1234, 0x1304},
      {"~0 > 1", 0, 1},
      {"1 - 2", 0, 0xFFFFFFFFu},
      {"1 << 33", 0, 2},
      {"0x80000000 >> 31", 0, 1},
      {"7 / 2 + 7 % 2", 0, 4},
      {"3 * 0x80000001", 0, 0x80000003u},
      {"2 == 2 < 3", 0, 1},
      {"!0 + !5", 0, 1},
      {"-1", 0, 0xFFFFFFFFu},
      {"6 & 3 | 8", 0, 10},
      {"0 || 2 && 3", 0, 1},
      {"1 != 1 || 0 >= 1 || 1 <= 0", 0, 0},
      {". + 4", 0x100, 0x104},
      {"NEXT(0)", 0x42, 0x42},
      {"NEXT(0x100)", 0, 0x100},  // no memory areas
  };
  for (const auto& c : cases) {
    Outcome o = evaluate(c.expr, c.dot);
    EXPECT_EQ(o.err, "") << c.expr;
    EXPECT_FALSE(o.ended) << c.expr;
    EXPECT_EQ(o.value, c.value) << c.expr;
    EXPECT_EQ(o.relocKind, 0) << c.expr;
  }
}

// An alignment that is no power of two, zero included, draws a warning and leaves the location
// counter as it was. The value 0x1001 also proves that evaluation went on, since a run that ended
// would leave 0. 0x1000A shows that the message prints more than 16 bits.
TEST_F(LinkEvaluation, AlignmentsThatAreNoPowerOfTwo) {
  struct {
    const char* expr;
    bool suffix;
    const char* shown;
  } cases[] = {
      {"ALIGN(6)", false, "0x6"}, {"ALIGN(0)", false, "0x0"}, {"ALIGN(0x1000A)", false, "0x1000a"},
      {"ALIGN(6)", true, "6h"},   {"ALIGN(0)", true, "0h"},   {"ALIGN(0ABCH)", true, "abch"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    // The option changes both reading and printing: 0ABCH is read as 0xABC and shown as abch,
    // without a 0x prefix.
    if (c.suffix) args.push_back("-H");
    Outcome o = evaluate(c.expr, 0x1001, args);
    EXPECT_EQ(o.err, std::string("qrbind-Warning-505: \"") + c.shown + "\" is not a power of 2\n") << c.expr;
    EXPECT_EQ(o.value, 0x1001u) << c.expr;
  }
}

// These messages end the run by RunEnd and carry no file name or line, as they arise after the
// parse. The divisor is judged by its value, so 1 - 1 counts as zero. The section .t exists but
// has no placement yet, and SIZEOF ends the run for it just as ADDR does for an unknown name.
TEST_F(LinkEvaluation, FatalMessages) {
  struct {
    const char* expr;
    const char* err;
  } cases[] = {
      {"7 / 0", "qrbind-Fatal-111: Illegal numeric constant\n"},
      {"7 % (1 - 1)", "qrbind-Fatal-111: Illegal numeric constant\n"},
      {"nowhere + 1", "qrbind-Fatal-155: Illegal assignment\n"},
      {"ADDR(.none)", "qrbind-Fatal-167: Missing Relocatable expression\n"},
      {"SIZEOF(.t)", "qrbind-Fatal-167: Missing Relocatable expression\n"},
  };
  for (const auto& c : cases) {
    Outcome o = evaluate(c.expr, 0, {}, "SECTIONS { .t : { * } }\n");
    EXPECT_TRUE(o.ended) << c.expr;
    EXPECT_EQ(o.err, c.err) << c.expr;
  }
}

TEST_F(LinkEvaluation, SectionFunctions) {
  const std::string sections = "SECTIONS { .org : { * } .both : { * } }\n";
  OutputSection* org = nullptr;
  OutputSection* both = nullptr;
  prepare = [&](LinkRun& r) {
    org = findOutputSection(r, ".org");
    both = findOutputSection(r, ".both");
    // A failed assertion leaves only this lambda, not the test; evaluate would still go on with
    // the expression.
    ASSERT_NE(org, nullptr);
    ASSERT_NE(both, nullptr);
    org->placeFlags = kPlaceOrgAssigned;
    org->orgAddress = 0x100;
    org->size = 0x30;
    both->placeFlags = kPlaceOrgAssigned | kPlaceAddrAssigned;
    both->orgAddress = 0x200;
    both->addrAddress = 0x8200;
    both->size = 0x10;
  };
  EXPECT_EQ(evaluate("SIZEOF(.org)", 0, {}, sections).value, 0x30u);
  // ORIGIN is a second spelling of ORG: 0x100 + 0x200 is 0x300. Reading the ADDR value of .both
  // would give 0x8300 instead.
  EXPECT_EQ(evaluate("ORG(.org) + ORIGIN(.both)", 0, {}, sections).value, 0x300u);
  EXPECT_EQ(evaluate("ADDR(.both) - SIZEOF(.both)", 0, {}, sections).value, 0x81F0u);
  // .org lacks kPlaceAddrAssigned, so its address is missing even though its size and ORG address
  // are known.
  Outcome o = evaluate("ADDR(.org)", 0, {}, sections);
  EXPECT_TRUE(o.ended);
  EXPECT_EQ(o.err, "qrbind-Fatal-167: Missing Relocatable expression\n");
  // Sections placed at fixed addresses are found after the SECTIONS list.
  prepare = [&](LinkRun& r) {
    OutputSection* fixed = r.pools.arenaRecord<OutputSection>();
    fixed->name = "abs";
    fixed->placeFlags = kPlaceAddrAssigned;
    fixed->addrAddress = 0x4000;
    SectionStatement* st = r.pools.arenaRecord<SectionStatement>();
    st->section = fixed;
    // The section is reachable only through this list, as no statement in SECTIONS names it.
    r.layout.absoluteSections.append(st);
  };
  EXPECT_EQ(evaluate("ADDR(abs)", 0, {}, sections).value, 0x4000u);
}

// NEXT(n) looks through the areas in list order for the first multiple of n that no used range
// covers. Address 0 is not offered: an empty area from 0 gives 0x100, and the area 0 to 0xFF is
// passed over for the second one, where 0x1001 rounds up to 0x1100. The result is 0 when nothing
// fits, also when the used range reaches 0xFFFFFFFF and the address after it would wrap.
TEST_F(LinkEvaluation, NextSkipsUsedSpace) {
  struct Used {
    std::uint32_t start, end;
  };
  struct {
    // Origin and last address of each area, both inclusive.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> areas;
    std::vector<Used> used;  // in the first area
    const char* expr;
    std::uint32_t value;
  } cases[] = {
      {{{0, 0xFFFF}}, {{0x100, 0x1FF}}, "NEXT(0x100)", 0x200},
      {{{0, 0xFFFF}}, {}, "NEXT(0x100)", 0x100},
      {{{0, 0xFFFF}}, {{0x100, 0x1FF}, {0x200, 0x27F}}, "NEXT(0x100)", 0x300},
      // The inclusive end of a used range is used too.
      {{{0, 0xFFFF}}, {{0x100, 0x200}}, "NEXT(0x100)", 0x300},
      {{{0, 0x1FF}}, {{0x100, 0x1FF}}, "NEXT(0x100)", 0},
      {{{0, 0xFF}, {0x1001, 0x2FFF}}, {}, "NEXT(0x100)", 0x1100},
      {{{0x10, 0x1F}}, {}, "NEXT(0x100)", 0},
      {{{0xFFFFFF00, 0xFFFFFFFF}}, {{0xFFFFFF00, 0xFFFFFFFF}}, "NEXT(0x10)", 0},
  };
  for (const auto& c : cases) {
    prepare = [&](LinkRun& r) {
      // Points at the link to fill next, so the areas keep the order of the case.
      MemoryArea** link = &r.layout.areas;
      for (auto [origin, end] : c.areas) {
        MemoryArea* a = r.pools.arenaRecord<MemoryArea>();
        a->origin = origin;
        a->end = end;
        a->fullName = a->baseName = "A";
        *link = a;
        link = &a->next;
      }
      // Every case needs at least one area, because the used ranges hang on the first one.
      AllocationPiece** piece = &r.layout.areas->pieces;
      for (const Used& u : c.used) {
        AllocationPiece* p = r.pools.arenaRecord<AllocationPiece>();
        p->start = u.start;
        p->end = u.end;
        *piece = p;
        // Pieces are chained in the order given, which the cases keep ascending.
        piece = &p->nextInArea;
      }
    };
    Outcome o = evaluate(c.expr, 0, {});
    EXPECT_EQ(o.err, "") << c.expr;
    EXPECT_EQ(o.value, c.value) << c.expr << " in " << c.areas.size() << " areas, " << c.used.size() << " used";
  }
}

// A symbol with a section base has no final value in an ordinary link, so using it there is fatal.
// With -r such values may take part as long as the result is absolute or relative to one section.
TEST_F(LinkEvaluation, SymbolsAndRelocatableLinks) {
  InputSection* text = nullptr;
  InputSection* data = nullptr;
  prepare = [&](LinkRun& r) {
    text = r.pools.newSection();
    data = r.pools.newSection();
    auto define = [&](const char* name, std::uint32_t value, InputSection* base) {
      PublicSymbol* d = r.pools.newPublic();
      d->name = name;
      d->value = value;
      if (base) {
        d->base = BaseRef{BaseKind::Section, base};
        // Set together with the base: the value is an offset in the section, not yet an address.
        d->valuePending = 1;
      }
      r.symbols.enterCommandDefinition(d);
    };
    define("abs", 0x40, nullptr);
    define("t1", 0x10, text);
    define("t2", 0x4, text);
    define("d1", 0x8, data);
  };
  EXPECT_EQ(evaluate("abs * 2", 0).value, 0x80u);
  Outcome o = evaluate("t1", 0);
  EXPECT_TRUE(o.ended) << "a section-relative symbol in an ordinary link";
  EXPECT_EQ(o.err, "qrbind-Fatal-155: Illegal assignment\n");

  const std::vector<std::string> relocatable = {"-r", "-o", "out.rel"};
  Outcome diff = evaluate("t1 - t2", 0, relocatable);
  EXPECT_EQ(diff.err, "");
  // 0x10 - 0x4: the common base cancels out.
  EXPECT_EQ(diff.value, 0xCu);
  EXPECT_EQ(diff.relocKind, 0) << "the difference of two symbols of one section is absolute";
  Outcome moved = evaluate("t1 + abs", 0, relocatable);
  EXPECT_EQ(moved.value, 0x50u);
  // Adding the absolute 0x40 to the offset 0x10 keeps the base of t1, so the result still needs
  // relocation.
  EXPECT_EQ(moved.relocKind, 1);
  Outcome sum = evaluate("t1 + t2", 0, relocatable);
  EXPECT_EQ(sum.err, "qrbind-Fatal-169: Illegal operator in expression\n");
  // Offsets in two different sections have no known distance, unlike the pair above.
  Outcome apart = evaluate("t1 - d1", 0, relocatable);
  EXPECT_EQ(apart.err, "qrbind-Fatal-155: Illegal assignment\n");
  Outcome aligned = evaluate("ALIGN(t1)", 0, relocatable);
  EXPECT_EQ(aligned.err, "qrbind-Fatal-155: Illegal assignment\n");
  EXPECT_EQ(evaluate("NEXT(0x20)", 0, relocatable).value, 0x20u);
  // In a relocatable link NEXT is relative even though no symbol is involved; the ordinary link in
  // Arithmetic gives 0 here.
  EXPECT_EQ(evaluate("NEXT(0x20)", 0, relocatable).relocKind, 1);
}

TEST_F(LinkEvaluation, Assignments) {
  write("work/a.lcf", "x = 0x10 * 2;\ny += 1;\n. = 4;\n");
  ParsedRun p = parse({"a.lcf"});
  ASSERT_EQ(p.err(), "");
  LinkRun& r = *p.run;
  // The parse alone has entered y, though nothing has been assigned to it yet.
  PublicSymbol* y = r.symbols.findDefinition("y");
  ASSERT_NE(y, nullptr);
  // Gives "y += 1" an old value to add to: 41 + 1 is 42.
  y->value = 41;
  const SectionStatement* s = r.layout.sections.first;
  // Statements are performed one by one in file order, each through the next link of the one
  // before.
  performAssignment(r, s->assignment);
  performAssignment(r, s->next->assignment);
  const PublicSymbol* x = r.symbols.findDefinition("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->value, 0x20u);
  // An absolute result leaves the symbol finished: nothing pending and no base section.
  EXPECT_EQ(x->valuePending, 0);
  EXPECT_EQ(x->base.kind, BaseKind::None);
  EXPECT_EQ(y->value, 42u);
  // The location counter is no symbol.
  EXPECT_THROW(performAssignment(r, s->next->next->assignment), RunEnd);
  EXPECT_EQ(p.err(), "qrbind-Fatal-755: Internal error: invalid symbol table id\n");
}

}  // namespace
}  // namespace qrbind_test
