#include <gtest/gtest.h>

#include <vector>

#include "linktest.h"
#include "qrbind/layout.h"
#include "qrbind/relexpr.h"
#include "qrbind/run.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

ExprToken num(std::uint32_t v) { return ExprToken{kTokenNumber, v, nullptr}; }
ExprToken fn(std::uint16_t code) { return ExprToken{code, 0, nullptr}; }
ExprToken operand(std::uint16_t code, void* record) { return ExprToken{code, 0, record}; }

class RelocationEvaluation : public LinkerTest {
 protected:
  void SetUp() override {
    LinkerTest::SetUp();
    parsed_ = std::make_unique<ParsedRun>(parse({"-V"}));
    run().processor.index = kProcessorVorn;
    run().evaluation.sectionName = ".text";
    run().evaluation.currentAddress = 0x40;
  }
  LinkRun& run() { return *parsed_->run; }
  std::string err() { return parsed_->err(); }

  struct Outcome {
    std::uint32_t value = 0;
    bool ended = false;
  };
  Outcome eval(const std::vector<ExprToken>& t, int mode = 0, std::uint32_t location = 0x100) {
    Outcome o;
    try {
      o.value = evaluateExpression(run(), mode, location, t.data(), t.size());
    } catch (const RunEnd&) {
      o.ended = true;
    }
    return o;
  }

  std::unique_ptr<ParsedRun> parsed_;
};

TEST_F(RelocationEvaluation, FunctionsAndOperators) {
  struct Case {
    std::vector<ExprToken> tokens;
    std::uint32_t value;
    const char* what;
  };
  const Case cases[] = {
      {{num(0x12345678), num(8), num(15), fn(0xB3)}, 0x56, "@EXT bits 8-15"},
      {{num(0x12345678), num(9), num(8), fn(0xB3)}, 0, "@EXT hi below lo"},
      {{num(0x12345678), num(0), num(32), fn(0xB3)}, 0, "@EXT hi above 31"},
      {{num(0xFFFFFFFF), num(0), num(4), num(7), fn(0xB4)}, 0xFFFFFF0F, "@INS"},
      {{num(0x8000), fn(0xA2)}, 0xFFFF8000, "@ABS: bit 15 decides"},
      {{num(0x80000000), fn(0xA2)}, 0x80000000, "@ABS without bit 15"},
      {{num(5), fn(0xA3)}, 0xFFFFFFFB, "@NEG"},
      {{num(0x0F), fn(0xA4)}, 0xFFFFFFF0, "@NOT"},
      {{num(0xFFFFFFFF), num(2), fn(0xA5)}, 1, "+ wraps"},
      {{num(1), num(2), fn(0xA6)}, 0xFFFFFFFF, "-"},
      {{num(0x10000), num(0x10001), fn(0xA8)}, 0x10000, "* low 32 bits"},
      {{num(0xFFFFFFFF), num(2), fn(0xA7)}, 0x7FFFFFFF, "/ unsigned"},
      {{num(17), num(5), fn(0xAB)}, 2, "@MOD"},
      {{num(0xF0), num(0x3C), fn(0xB0)}, 0x30, "@AND"},
      {{num(0xF0), num(0x0F), fn(0xB1)}, 0xFF, "@OR"},
      {{num(0xFF), num(0x0F), fn(0xB2)}, 0xF0, "@XOR"},
      {{num(0x1F), num(0), num(16), fn(kTokenInBlock)}, 0x0F, "@INBLOCK outside its block"},
      {{num(0x0F), num(0), num(16), fn(kTokenInBlock)}, 0x0F, "@INBLOCK inside"},
      {{num(7), num(2), ExprToken{kTokenFieldSize, 2, nullptr}, fn(0xA5)}, 9, "the field size marker is ignored"},
      // splice(a, b, c, d): ((a >> c) << d + 1) | (b << c) | low c bits of a.
      {{num(0xF3), num(1), num(2), num(1), fn(kTokenSplice)}, 0xF7, "splice"},
      {{num(0xF3), num(0), num(0), num(3), fn(kTokenSplice)}, 0xF3 << 4 | 0xF3, "splice with c = 0 keeps a"},
  };
  for (const Case& c : cases) {
    Outcome o = eval(c.tokens);
    EXPECT_FALSE(o.ended) << c.what;
    EXPECT_EQ(o.value, c.value) << c.what;
  }
  const std::string e = err();
  EXPECT_NE(e.find("qrbind-Error-231: Section \".text\" at \"0x40\" load value overflow. Truncated"), std::string::npos)
      << e;
  EXPECT_EQ(run().reporter.errors, 1u) << "only the @INBLOCK outside its block";
}

TEST_F(RelocationEvaluation, SpliceShiftCountsWrap) {
  struct Case {
    std::uint32_t a, b, c, d, value;
    const char* what;
  };
  const Case cases[] = {
      {0x12345678, 0xAB, 32, 3, 0x337577FB, "c = 32 counts as 0"},
      {0xF3, 1, 33, 1, 0x1E7, "c = 33: shifts by 1 and keeps 1 low bit"},
      {0xF3, 1, 36, 35, 0xF3, "c and d above 31 taken modulo 32"},
      {0xF0, 1, 4, 31, 0x1F, "d = 31: the upper part is not shifted"},
      {0xF0, 1, 4, 0xFFFFFFFF, 0x1F, "d + 1 wraps to 0"},
      {0x80000001, 0, 31, 0, 3, "c = 31"},
  };
  for (const Case& c : cases) {
    Outcome o = eval({num(c.a), num(c.b), num(c.c), num(c.d), fn(kTokenSplice)});
    EXPECT_FALSE(o.ended) << c.what;
    EXPECT_EQ(o.value, c.value) << c.what;
  }
  EXPECT_EQ(err(), "");
}

TEST_F(RelocationEvaluation, DSkarnInBlockTakesTheLastAddition) {
  run().processor.index = 3;  // DSkarn
  struct Case {
    std::uint16_t mausPerAddress;
    std::uint32_t left, right, base, size, value;
    const char* what;
  };
  // The expression is left + right - 5: x itself is one below the sum.
  const Case cases[] = {
      {3, 0x1000, 0x10, 0x1000, 0x100, 0x1010, "24-bit address: x is the sum"},
      {3, 0x800000, 0x10, 0xFF800000, 0x100, 0xFF800010, "bit 23 set: the left operand is sign-extended"},
      {3, 0xFF800000, 0x10, 0xFF800000, 0x100, 0xFF800010, "top byte 0xFF with bit 23 fits"},
      {3, 0x01000000, 0x10, 0x01000000, 0x100, 0x0100000B, "top byte 1 does not fit: x stays"},
      {3, 0xFF000000, 0x10, 0xFF000000, 0x100, 0xFF00000B, "top byte 0xFF without bit 23 does not fit"},
      {4, 0x12345678, 1, 0x12345600, 0x100, 0x12345679, "32-bit address always fits"},
  };
  for (const Case& c : cases) {
    run().header.mausPerAddress = c.mausPerAddress;
    Outcome o =
        eval({num(c.left), num(c.right), fn(0xA5), num(5), fn(0xA6), num(c.base), num(c.size), fn(kTokenInBlock)});
    EXPECT_FALSE(o.ended) << c.what;
    EXPECT_EQ(o.value, c.value) << c.what;
  }
  EXPECT_EQ(err(), "");

  // Without an addition the sum of 0 and 0 is taken, and lies outside.
  run().header.mausPerAddress = 3;
  Outcome none = eval({num(0x1005), num(0x1000), num(0x100), fn(kTokenInBlock)});
  EXPECT_EQ(none.value, 0x1000u);
  EXPECT_EQ(err(), "qrbind-Error-231: Section \".text\" at \"0x40\" load value overflow. Truncated\n");
}

TEST_F(RelocationEvaluation, DivisionByZeroAndBadBounds) {
  for (std::uint16_t code : {std::uint16_t(0xA7), std::uint16_t(0xAB)}) {
    Outcome o = eval({num(7), num(0), fn(code)}, 0, 0x1234);
    EXPECT_FALSE(o.ended);
    EXPECT_EQ(o.value, 0u);
  }
  EXPECT_EQ(run().reporter.errors, 2u);
  EXPECT_NE(err().find("qrbind-Error-233: Section \".text\" at \"0x1234\" Attempt to divide by zero"),
            std::string::npos)
      << err();

  Outcome ins = eval({num(0xFFFFFFFF), num(0), num(4), num(32), fn(0xB4)});
  EXPECT_TRUE(ins.ended);
  EXPECT_NE(err().find("qrbind-Fatal-111: Illegal numeric constant"), std::string::npos) << err();
}

TEST_F(RelocationEvaluation, EmptyOrUnbalancedListIsFatal120) {
  EXPECT_TRUE(eval({}).ended);
  EXPECT_NE(err().find("Fatal-120"), std::string::npos) << err();
  EXPECT_TRUE(eval({fn(0xA5)}).ended) << "an operator without operands";

  // The message names the module's file.
  InputFile file;
  file.name = "mod.rel";
  LinkModule m{};
  m.inputFile = &file;
  EXPECT_THROW(evaluateExpression(run(), 0, 0, nullptr, 0, &m), RunEnd);
  EXPECT_NE(err().find("qrbind-Fatal-120: Bad object format in \"mod.rel\""), std::string::npos) << err();
}

TEST_F(RelocationEvaluation, InBlockWithSizeZeroIsFatal134) {
  run().settings.outputName = "out.abs";
  EXPECT_TRUE(eval({num(1), num(0), num(0), fn(kTokenInBlock)}).ended);
  EXPECT_NE(err().find("qrbind-Fatal-134: Error(s). No output written to \"out.abs\""), std::string::npos) << err();
}

TEST_F(RelocationEvaluation, SectionOperands) {
  LinkModule* m = run().pools.arenaRecord<LinkModule>();
  m->name = "m";
  InputSection* s = run().pools.newSection();
  s->name = ".text";
  s->module = m;
  s->address = 0x1010;
  s->size = 0x20;

  // Before allocation: input-section values, not final.
  Outcome r = eval({operand(kTokenR, s), num(4), fn(0xA5)});
  EXPECT_EQ(r.value, 0x1014u);
  EXPECT_EQ(run().evaluation.notFinal, 1);
  EXPECT_EQ(eval({operand(kTokenS, s)}).value, 0x20u);
  EXPECT_EQ(run().evaluation.notFinal, 1);

  OutputSection o{};
  o.name = ".text";
  o.orgAddress = 0x1000;
  o.addrAddress = 0x8000;
  o.size = 0x40;
  s->outputSection = &o;
  EXPECT_EQ(eval({operand(kTokenR, s)}, 0).value, 0x1010u);
  EXPECT_EQ(run().evaluation.notFinal, 0);
  EXPECT_EQ(eval({operand(kTokenR, s)}, 1).value, 0x8010u);
  EXPECT_EQ(eval({operand(kTokenL, s)}).value, 0x1000u);
  EXPECT_EQ(eval({operand(kTokenS, s)}).value, 0x40u);
  EXPECT_EQ(eval({operand(kTokenP, s)}, 0, 0x1234).value, 0x1234u);

  s->address = 0xFF0;  // below its output section
  EXPECT_TRUE(eval({operand(kTokenL, s)}).ended);
  EXPECT_NE(err().find("qrbind-Fatal-139: Reloc entries out of order in \".text\""), std::string::npos) << err();
}

TEST_F(RelocationEvaluation, SymbolOperands) {
  LinkModule* m = run().pools.arenaRecord<LinkModule>();
  m->name = "m";
  PublicSymbol first{}, second{};
  first.name = second.name = "sym";
  first.value = 0x44;
  first.module = m;
  second.value = 0x99;
  second.previousDefinition = &first;
  EXPECT_EQ(eval({operand(kTokenI, &second)}).value, 0x44u) << "the first definition counts";
  first.valuePending = 1;
  EXPECT_EQ(eval({operand(kTokenI, &first)}).value, 0u);

  ExternalSymbol x{};
  x.name = "ext";
  EXPECT_EQ(eval({operand(kTokenX, &x)}).value, 0u);
  EXPECT_EQ(run().evaluation.notFinal, 1);
  EXPECT_NE(err().find("qrbind-Error-209: Reference made to unresolved external symbol \"ext\""), std::string::npos);
  EXPECT_EQ(run().reporter.errors, 1u);

  // Defined by the command file in a relocatable link: 0, not final, silent.
  PublicSymbol cmd{};
  cmd.name = "ext";
  cmd.value = 0x500;
  x.definition = &cmd;
  run().settings.relocatable = true;
  EXPECT_EQ(eval({operand(kTokenX, &x)}).value, 0u);
  EXPECT_EQ(run().evaluation.notFinal, 1);
  EXPECT_EQ(run().reporter.errors, 1u);

  run().settings.relocatable = false;
  EXPECT_EQ(eval({operand(kTokenX, &x)}).value, 0x500u);
  EXPECT_EQ(run().evaluation.notFinal, 0);
}

TEST_F(RelocationEvaluation, FieldRange) {
  struct Case {
    std::uint8_t bracket;
    std::uint32_t value;
    unsigned bytes;
    bool fits;
    std::uint32_t result;
  };
  const Case cases[] = {
      {0xBA, 0x7F, 1, true, 0x7F},           {0xBA, 0xFFFFFF80, 1, true, 0x80},
      {0xBA, 0x80, 1, false, 0x80},          {0xBC, 0xFF, 1, true, 0xFF},
      {0xBC, 0xFFFFFF00, 1, true, 0x00},     {0xBC, 0x100, 1, false, 0x100},
      {0xBE, 0xFFFF8000, 2, true, 0x8000},   {0xBA, 0x8000, 2, false, 0x8000},
      {0xBA, 0xFF800000, 3, true, 0x800000}, {0xBB, 0, 1, false, 0},
  };
  std::uint32_t errors = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(checkFieldRange(run(), c.bracket, c.value, c.bytes), c.result) << std::hex << c.value;
    if (!c.fits) ++errors;
    EXPECT_EQ(run().reporter.errors, errors) << std::hex << c.value;
  }
}

TEST_F(RelocationEvaluation, ExternalSizeClasses) {
  // DVorn: data of class S is 8 bits wide.
  run().processor.row = &processorTable()[3];
  ASSERT_EQ(std::string(run().processor.row->tag), "DVorn");
  LinkModule* m = run().pools.arenaRecord<LinkModule>();
  InputSection sec{};
  sec.typeFlags = kTypeD;
  PublicSymbol d{};
  d.module = m;
  d.base = BaseRef{BaseKind::Section, &sec};
  ExternalSymbol e{};
  e.name = "v";
  e.sizeClass = kSizeS;
  d.value = 0xFF;
  EXPECT_EQ(externalReferenceValue(run(), &e, &d), 0xFFu);
  EXPECT_EQ(run().reporter.errors, 0u);
  d.value = 0x1FF;
  EXPECT_EQ(externalReferenceValue(run(), &e, &d), 0xFFu);
  EXPECT_NE(err().find("qrbind-Error-232: Symbol \"v\" size mismatch."), std::string::npos) << err();
  // A common section of another size class: masked when it is the larger.
  sec.typeFlags = kTypeD | kTypeC;
  sec.sizeClass = kSizeL;
  EXPECT_EQ(externalReferenceValue(run(), &e, &d), 0xFFu);
  sec.sizeClass = kSizeS;
  EXPECT_EQ(externalReferenceValue(run(), &e, &d), 0x1FFu);
  EXPECT_EQ(run().reporter.errors, 2u);
}

TEST_F(RelocationEvaluation, StartAddress) {
  LinkModule* m = run().pools.arenaRecord<LinkModule>();
  InputSection s{};
  s.name = ".text";
  s.module = m;
  s.address = 0x10;
  OutputSection o{};
  s.outputSection = &o;
  TokenList& kept = run().reading.startTokens;
  kept.tokens[0] = operand(kTokenR, &s);
  kept.tokens[1] = num(4);
  kept.tokens[2] = fn(0xA5);
  kept.count = 3;

  run().settings.relocatable = true;
  resolveStartAddress(run());
  EXPECT_EQ(run().evaluation.startKind, kStartExpression) << "no ORG address assigned yet";
  o.placeFlags = kPlaceOrgAssigned;
  resolveStartAddress(run());
  EXPECT_EQ(run().evaluation.startKind, kStartValue);
  EXPECT_EQ(run().evaluation.startAddress, 0x14u);

  run().settings.relocatable = false;
  o.orgAddress = 0;
  o.addrAddress = 0x100;
  resolveStartAddress(run());
  EXPECT_EQ(run().evaluation.startAddress, 0x114u) << "evaluated for execution";

  kept.count = 0;
  resolveStartAddress(run());
  EXPECT_EQ(run().evaluation.startKind, kStartNone);
}

}  // namespace
}  // namespace qrbind_test
