// Register changes on moves between registers of different sizes, low and
// forced halves and run-time arithmetic calls, on registers given by hand
// after a real allocation (whose conflict rows stay).
#include "alloc.h"
#include "flow_fixture.h"
#include "optpasses.h"
#include "regalloc.h"

namespace qrgen_test {

namespace {

// w int, c char, l long, m long.
const std::string kSizedVars = "\tI1,\"w\",6,1,1\n\tI2,\"c\",2,1,1\n\tI3,\"l\",8,1,1\n\tI4,\"m\",8,1,1\n\tT1,6\n";

constexpr int kRegC = 5, kRegL = 13, kRegA8 = 1, kRegWA16 = 32, kRegBC = 34, kRegDE = 36, kRegHL = 38, kRegIX = 40,
              kRegXWA = 48, kRegXBC = 49, kRegXDE = 50, kRegXHL = 51;

struct Given {
  const char* var;
  int reg;             // -1: spilled to memory
  bool utemp = false;  // made by a spill-in pass
};

struct Changed {
  std::string trace;
  std::vector<int> regs;  // of the vars given, in their order
  std::string messages;
  L codes;
};

// Allocates f, puts the given variables into the given registers, and runs
// the pass (chgReg unless told) on that allocation.
Changed ChangeGiven(const std::string& body, const std::vector<Given>& given, std::vector<std::string> options = {},
                    void (*prepare)(qrgen::Gen&) = nullptr, void (*pass)(qrgen::Gen&) = qrgen::ChgReg) {
  options.push_back("-O1");
  options.push_back("-zim");
  FlowUnit u(kSizedVars + body, options);
  Changed out;
  if (u.status() != 0) {
    out.messages = u.messages();
    return out;
  }
  qrgen::Gen& g = u.gen();
  int status = u.guard([&] {
    qrgen::MakeBlock(g, false);
    if (prepare) prepare(g);
    qrgen::allocateRegisters(g);
    qrgen::finishAllocation(g);
  });
  if (status != 0) {
    out.messages = u.messages();
    return out;
  }
  std::vector<qrgen::Sym*> syms;
  for (const Given& v : given) {
    qrgen::Sym* s = u.var(v.var);
    if (!s || !qrgen::NodeOf(s) || (s->allocMarks & 7) != 1) {
      out.messages = std::string("not in a register after allocation: ") + v.var;
      return out;
    }
    if (v.reg < 0) {
      s->allocMarks = 0x06;
      s->marks = 0x01;
    } else {
      s->allocReg = static_cast<std::uint8_t>(v.reg);
      qrgen::NodeOf(s)->degree = static_cast<std::int16_t>(v.reg);
      s->marks = v.utemp ? 0x04 : 0;
    }
    syms.push_back(s);
  }
  std::size_t before = u.output().size();
  status = u.guard([&] { pass(g); });
  out.trace = u.output().substr(before);
  out.codes = u.codes();
  for (qrgen::Sym* s : syms) out.regs.push_back(s->allocReg);
  if (status != 0) out.messages = u.messages();
  return out;
}

}  // namespace

// The first change each move gets: later passes may move the same
// variables again as their neighbours change.
TEST(QrgenChgRegSizes, MovesBetweenSizesTakeTheMatchingPart) {
  const struct {
    const char* what;
    std::string body;
    std::vector<Given> given;
    const char* code;    // the move as the dump shows it
    const char* change;  // its first change, or null for none
  } cases[] = {
      // w = c: the word moves to the register whose low byte c is in.
      {"widening renames the result",
       "=,I2,P1\n=,I1,I2\n+,I1,P2,T1\n=,A,T1\n",
       {{"I2", kRegC}, {"I1", kRegHL}},
       "I0(SINT) CONV I1(SCHAR)",
       ";IM_CONV   \t: Re( HL ->  BC)\t"},
      // c = w: the byte takes w's low byte.
      {"narrowing renames the result",
       "=,I1,P1\n=,I2,I1\n+,I2,#1,T1\n=,A,T1\n",
       {{"I1", kRegBC}, {"I2", kRegA8}},
       "I1(SCHAR) CONV I0(SINT)",
       ";IM_CONV   \t: Re(  A ->   C)\t"},
      // l = c: twice wider.
      {"byte to long",
       "=,I2,P1\n=,I3,I2\n+,I3,#L1,I4\n=,A,I4\n",
       {{"I2", kRegL}, {"I3", kRegXBC}},
       "I1(SLONG) CONV I0(SCHAR)",
       ";IM_CONV   \t: Re(XBC -> XHL)\t"},
      // w = l: the word takes l's low word.
      {"long to word",
       "=,I3,#L5\n=,I1,I3\n+,I1,P2,T1\n=,A,T1\n",
       {{"I3", kRegXDE}, {"I1", kRegWA16}},
       "I0(SINT) CONV I1(SLONG)",
       ";IM_CONV   \t: Re( WA ->  DE)\t"},
      // No renaming between the index group and the others.
      {"index group",
       "=,I2,P1\n=,I1,I2\n+,I1,P2,T1\n=,A,T1\n",
       {{"I2", kRegC}, {"I1", kRegIX}},
       "I0(SINT) CONV I1(SCHAR)",
       nullptr},
      // The answer keeps its register: the source takes its low byte.
      {"answer", "=,I2,P1\n=,A,I2\n", {{"I2", kRegC}}, "A CONV I0(SCHAR)", ";IM_CONV   \t: A1(  C ->   L)\t"},
      {"low half",
       "=,I3,#L5\nLOW,I1,I3\n+,I1,P2,T1\n=,A,T1\n",
       {{"I3", kRegXDE}, {"I1", kRegWA16}},
       "I0(SINT) LOW I1(SLONG)",
       ";IM_LOW    \t: Re( WA ->  DE)\t"},
      {"low half into the answer",
       "=,I3,#L5\nLOW,A,I3\n",
       {{"I3", kRegXDE}},
       "A LOW I0(SLONG)",
       ";IM_LOW    \t: A1(XDE -> XHL)\t"},
      {"forced low half",
       "=,I1,P1\nFORCE,I3,I1\n+,I3,#L1,I4\n=,A,I4\n",
       {{"I1", kRegBC}, {"I3", kRegXHL}},
       "I1(SLONG) FORCE I0(SINT)",
       ";IM_FORCE  \t: Re(XHL -> XBC)\t"},
  };
  for (const auto& c : cases) {
    Changed r = ChangeGiven(c.body, c.given);
    ASSERT_EQ(r.messages, "") << c.what;
    std::string first;
    for (const std::string& l : Lines(r.trace))
      if (Contains(l, ";IM_") && Contains(l, std::string("|") + c.code)) {
        first = l;
        break;
      }
    if (c.change)
      EXPECT_EQ(first.substr(0, first.find(";   :")), c.change) << c.what << "\n" << r.trace;
    else
      EXPECT_EQ(first, "") << c.what << "\n" << r.trace;
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

// l / m through the run-time routine: l travels in XWA, so it moves there
// when XWA is free for it; not in the minimum mode, whose routines take
// other registers.
// Long quotients become calls of the routine as the flow optimiser makes them.
void LongQuotientsToRoutines(qrgen::Gen& g) {
  for (qrgen::Code* c = g.codeHead; c; c = c->next)
    if (qrgen::OpNum(c->op) == qrgen::kDiv)
      if (c->re.sym) qrgen::MakeAriCall(g, c, qrgen::GetLeafSize(g, c->re) & 0xFF);
}

TEST(QrgenChgRegSizes, TheFirstOperandOfARunTimeRoutineMovesToXwa) {
  const std::string body = "=,I3,P1\n=,I4,P2\n/,I3,I4,I3\n+,I3,#L1,I4\n=,A,I4\n";
  Changed r = ChangeGiven(body, {{"I3", kRegXDE}, {"I4", kRegXBC}}, {}, LongQuotientsToRoutines);
  ASSERT_EQ(r.messages, "");
  EXPECT_TRUE(Contains(r.trace, ";IM_ARICALL\t: A1(XDE -> XWA)\t;   :   |I0(SLONG) ARICALL T1(SLONG),T0(SLONG)"))
      << r.trace;
  r = ChangeGiven(body, {{"I3", kRegXDE}, {"I4", kRegXBC}}, {"-ms"}, LongQuotientsToRoutines);
  ASSERT_EQ(r.messages, "");
  EXPECT_FALSE(Contains(r.trace, "ARICALL\t:")) << r.trace;
}

}  // namespace qrgen_test

namespace qrgen_test {

// Two loads of the spilled w into utemps of different registers: the first
// utemp lives on to the second load, both in one register that nothing
// between them writes.
TEST(QrgenMergeLoadsRenaming, LoadsInDifferentRegistersMeetInOne) {
  const std::string loads = "=,T1,I1\n+,T1,T1,I2\n=,T2,I1\n+,T2,T2,T3\n=,A,T3\n";
  const std::string vars = "\tT2,6\n\tT3,6\n";
  auto run = [&](const std::string& body, std::vector<Given> given) {
    return ChangeGiven(vars + body, given, {}, nullptr, qrgen::MergeSpillIn);
  };
  // c (I2) in A between the loads.
  Changed r = run(loads, {{"I1", -1}, {"T1", kRegDE, true}, {"T2", kRegBC, true}, {"I2", kRegA8}});
  ASSERT_EQ(r.messages, "");
  EXPECT_EQ(r.regs[1], r.regs[2]) << r.trace;
  EXPECT_TRUE(Contains(r.trace, "; ----- merge spill in -----")) << r.trace;
  EXPECT_TRUE(std::find(r.codes.begin(), r.codes.end(), "T1(SINT){MK}{CHG} = T0(SINT){MK}{CHG}") != r.codes.end())
      << testing::PrintToString(r.codes);
  // c in C: the shared register keeps clear of BC, which c's store writes.
  r = run(loads, {{"I1", -1}, {"T1", kRegDE, true}, {"T2", kRegBC, true}, {"I2", kRegC}});
  ASSERT_EQ(r.messages, "");
  EXPECT_TRUE(Contains(r.trace, "; ----- merge spill in -----")) << r.trace;
  EXPECT_EQ(r.regs[1], r.regs[2]) << r.trace;
  EXPECT_NE(r.regs[1], kRegBC) << r.trace;
  // The first utemp changed between the loads no longer holds w.
  r = run("=,T1,I1\n+=,T1,#1\n+,T1,T1,I2\n=,T2,I1\n+,T2,T2,T3\n=,A,T3\n",
          {{"I1", -1}, {"T1", kRegDE, true}, {"T2", kRegBC, true}, {"I2", kRegA8}});
  ASSERT_EQ(r.messages, "");
  EXPECT_FALSE(Contains(r.trace, "merge spill in -----")) << r.trace;
  EXPECT_EQ(r.regs[1], kRegDE);
}

// Loads of 5 into utemps of different registers: the first utemp moves to
// the second's register and the second load becomes a move; 5 and 6 stay.
TEST(QrgenMergeLoadsRenaming, EqualConstantsMeetInTheLaterRegister) {
  const std::string vars = "\tT2,6\n\tT3,6\n";
  auto run = [&](const char* second) {
    return ChangeGiven(vars + "=,T1,#5\n+,T1,P1,I1\n=,T2," + second + "\n+,T2,P2,T3\n+,T3,I1,T3\n=,A,T3\n",
                       {{"T1", kRegDE, true}, {"T2", kRegBC, true}}, {}, nullptr, qrgen::MergeConstLoad);
  };
  Changed r = run("#5");
  ASSERT_EQ(r.messages, "");
  EXPECT_TRUE(Contains(r.trace, "; ----- merge const load -----")) << r.trace << testing::PrintToString(r.codes);
  EXPECT_EQ(r.regs, (std::vector<int>{kRegBC, kRegBC})) << r.trace;
  r = run("#6");
  ASSERT_EQ(r.messages, "");
  EXPECT_FALSE(Contains(r.trace, "merge const load -----")) << r.trace;
  EXPECT_EQ(r.regs, (std::vector<int>{kRegDE, kRegBC})) << r.trace;
}

}  // namespace qrgen_test
