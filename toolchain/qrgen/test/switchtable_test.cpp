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
