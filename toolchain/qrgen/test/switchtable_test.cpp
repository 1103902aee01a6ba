// Switches whose cases only assign constants become table loads.
#include "fixture.h"

namespace qrgen_test {

namespace {

// switch (a) { case 0..7: <place> = values[k]; break; default: <place> = 0; }
// then return r.
std::string CaseUnit(const std::string& place, const std::vector<int>& values) {
  std::string t = kHead +
                  "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,6,1\n\t,\"a\",6,1\n\t@_f,\"f\",64,4,1,3,0\n"
                  "\t@_r,\"r\",6,4,0,3,2\n\tT1,6\n\tT2,6\n=,T1,P1\nJMP,L20\n";
  for (std::size_t i = 0; i < values.size(); ++i)
    t += "LAB,L" + std::to_string(i + 1) + "\n=," + place + ",#" + std::to_string(values[i]) + "\nJMP,L21\n";
  t += "LAB,L9\n=," + place + ",#0\nJMP,L21\nLAB,L20\n";
  for (std::size_t i = 0; i < values.size(); ++i)
    t += "==,T1,#" + std::to_string(i) + ",T2\nTRUE,T2,,L" + std::to_string(i + 1) + "\n";
  return t + "JMP,L9\nLAB,L21\n=,A,@_r\nEND,f\nLINE,9,1\n},1\n";
}

int TableBytes(const std::string& out) {
  int n = 0;
  for (const std::string& l : Lines(out))
    if (l.rfind("\tdb\t", 0) == 0) ++n;
  return n;
}

}  // namespace

class QrgenSwitchTable : public QrgenTest {};

TEST_F(QrgenSwitchTable, CasesOfConstantsBecomeATableLoad) {
  const std::vector<int> values = {5, 9, 7, 3, 11, 2, 8, 4};
  Result r = run({"-O2"}, CaseUnit("@_r", values));
  ASSERT_EQ(r.status, 0) << r.err;
  // Eight cases and the default, one byte each; no jump table.
  EXPECT_EQ(TableBytes(r.out), 9) << r.out;
  EXPECT_FALSE(Contains(r.out, "\tdw\tL")) << r.out;
  // -O1 has no global phase: the jump table stays.
  r = run({"-O1"}, CaseUnit("@_r", values));
  EXPECT_TRUE(Contains(r.out, "\tdw\tL")) << r.out;
  // Constants beyond a byte give a table of words.
  r = run({"-O2"}, CaseUnit("@_r", {5, 9, 7, 3, 11, 2, 8, 400}));
  EXPECT_EQ(TableBytes(r.out), 0) << r.out;
  EXPECT_TRUE(Contains(r.out, "\tdw\t\t400")) << r.out;
}

// A default that is no constant stays a jump: the table load of the cases
// (SWCONST) names it in the dump.
TEST_F(QrgenSwitchTable, ATableLoadWithoutTheDefaultNamesItsLabel) {
  std::string unit = CaseUnit("@_r", {5, 9, 7, 3, 11, 2, 8, 4});
  const std::string constantDefault = "LAB,L9\n=,@_r,#0\n";
  unit.replace(unit.find(constantDefault), constantDefault.size(), "LAB,L9\n=,@_r,P1\n");
  Result r = run({"-O2", "-zim"}, unit);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(TableBytes(r.out), 8) << r.out;
  int loads = 0;
  for (const std::string& l : Lines(r.out))
    if (Contains(l, " SWCONST ")) {
      ++loads;
      EXPECT_EQ(l.substr(l.size() - 3), " L9") << l;
    }
  EXPECT_EQ(loads, 1) << r.out;
}

TEST_F(QrgenSwitchTable, CasesThatAssignTheSwitchVariableStay) {
  Result r = run({"-O2"}, CaseUnit("T1", {5, 9, 7, 3, 11, 2, 8, 4}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(TableBytes(r.out), 0) << r.out;
}

}  // namespace qrgen_test

namespace qrgen_test {

namespace {

// The cases of CaseUnit, each beginning with first.
std::string CasesBeginning(const std::string& first) {
  std::string t = CaseUnit("@_r", {5, 9, 7, 3, 11, 2, 8, 4});
  std::string out;
  for (const std::string& line : Lines(t)) {
    out += line + "\n";
    if (line.rfind("\t@_r,", 0) == 0) out += "\t@_g,\"g\",6,4,0,3,2\n";
    if (line.rfind("LAB,L", 0) == 0 && line != "LAB,L20" && line != "LAB,L21") out += first;
  }
  return out;
}

}  // namespace

// Every case of the switch and its default first store 1 to g: the store
// goes in front of the switch once.  A first code that sets the switched
// value stays in the cases.
TEST_F(QrgenSwitchTable, TheFirstCodeAllCasesShareMovesInFrontOfTheSwitch) {
  Result r = run({"-O2", "-zim"}, CasesBeginning("=,@_g,#1\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, ";Head-Merge ;   :   |@_g(SINT) = # 1")) << r.out;
  EXPECT_EQ(Count(r.out, "\tldw\t(_g),0x1"), 1) << r.out;
  r = run({"-O2", "-zim"}, CasesBeginning("=,T1,#1\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Contains(r.out, ";Head-Merge ")) << r.out;
}

}  // namespace qrgen_test

#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// switch (a) { case 0..7: p = stored[k]; <exit> default: p = 0; } with the
// exit a jump to L21 (jumps true) or the function's end, the default going
// on to L21 and the end (where b == 0 jumps first).  Stores of variables take their addresses.
std::unique_ptr<FlowUnit> AddressCases(const std::vector<std::string>& stored, bool jumps) {
  std::string body =
      "\t@_a,\"a\",6,4,0,3,2\n\t@_b,\"b\",6,4,0,3,2\n\tS1,\"s\",6,3,0,3,1\n\t@_p,\"p\",18,4,0,3,2\n"
      "\tT1,6\n\tT2,6\n\tT3,6\n==,P2,#0,T3\nTRUE,T3,,L21\n=,T1,P1\nJMP,L20\n";
  for (std::size_t i = 0; i < stored.size(); ++i)
    body += "LAB,L" + std::to_string(i + 1) + "\n=,@_p," + stored[i] + (jumps ? "\nJMP,L21\n" : "\nEND,f\n");
  body += "LAB,L9\n=,@_p,#LU0\nLAB,L21\nEND,f\nLAB,L20\n";
  for (std::size_t i = 0; i < stored.size(); ++i)
    body += "==,T1,#" + std::to_string(i) + ",T2\nTRUE,T2,,L" + std::to_string(i + 1) + "\n";
  return std::make_unique<FlowUnit>(body + "JMP,L9\n", std::vector<std::string>{"-O2"});
}

// Runs switchToTable on the unit; answers the table load, or null.
qrgen::Code* TableOf(FlowUnit& u) {
  EXPECT_EQ(u.status(), 0) << u.messages();
  qrgen::Code* table = nullptr;
  int status = u.guard([&] {
    qrgen::Gen& g = u.gen();
    qrgen::PreOptBranch(g);
    for (qrgen::Code* c = g.codeHead; c; c = c->next)
      if (c->re.sym && c->re.sym->name && std::string(c->re.sym->name) == "_p" && (c->a1.kind & qrgen::kVariable)) {
        c->op = qrgen::OpWord(qrgen::kAssign);
        c->a1.kind |= qrgen::kAddressOf;
      }
    qrgen::MakeBlock(g, false);
    qrgen::SwitchToTable(g);
    for (qrgen::Code* c = g.codeHead; c; c = c->next)
      if (qrgen::OpNum(c->op) == qrgen::kConst) table = c;
  });
  EXPECT_EQ(status, 0) << u.messages();
  return table;
}

}  // namespace

// Cases that store the addresses of outside variables and of a static (the
// default a number) become a load from a table of long entries that name
// them.
TEST(QrgenSwitchTableAddresses, AddressesOfStaticsBecomeTableEntries) {
  const std::vector<std::string> stored = {"@_a", "S1", "@_b", "@_a", "S1", "@_b", "@_a", "S1"};
  std::unique_ptr<FlowUnit> u = AddressCases(stored, true);
  qrgen::Code* sw = TableOf(*u);
  ASSERT_NE(sw, nullptr) << testing::PrintToString(u->codes());
  ASSERT_NE(sw->ranges, nullptr);
  ASSERT_EQ(sw->ranges->count, 8);
  for (int i = 0; i < 8; ++i) {
    const qrgen::SwitchCase& sc = sw->ranges->cases[i];
    if (stored[i][0] == 'S') {
      EXPECT_EQ(sc.symbol, nullptr) << i;
      EXPECT_EQ(sc.staticNumber, 1) << i;
    } else {
      ASSERT_NE(sc.symbol, nullptr) << i;
      EXPECT_EQ(std::string(sc.symbol), stored[i].substr(1)) << i;
    }
  }
  EXPECT_EQ(sw->defaultSymbol, nullptr);
  EXPECT_EQ(sw->defaultValue, 0);
  // A long table: an address takes the whole range of its 32 bits.
  EXPECT_EQ(sw->re.sym->word & 0x0F, 7) << testing::PrintToString(u->codes());
}

// Cases that end the function: one of them (the default) may go on to a
// label right before the end, and the table load then jumps to that label.
TEST(QrgenSwitchTableAddresses, CasesEndingTheFunctionMayShareOneLabelBeforeTheEnd) {
  std::unique_ptr<FlowUnit> u = AddressCases({"#5", "#9", "#7", "#3", "#11", "#2", "#8", "#4"}, false);
  qrgen::Code* sw = TableOf(*u);
  ASSERT_NE(sw, nullptr) << testing::PrintToString(u->codes());
  // The label b == 0 jumps to (renumbered by the jump clean-up).
  L codes = u->codes();
  ASSERT_FALSE(codes.empty());
  const std::string label = codes[0].substr(0, codes[0].find(' '));
  auto at = std::find(codes.begin(), codes.end(), "@_p(SCHAR F*) = U1(0)");
  ASSERT_NE(at, codes.end()) << testing::PrintToString(codes);
  ASSERT_NE(at + 1, codes.end());
  EXPECT_EQ(at[1], "JMP," + label) << testing::PrintToString(codes);
}

}  // namespace qrgen_test
