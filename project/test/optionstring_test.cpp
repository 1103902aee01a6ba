// The option-string rewriter over its three tables.
#include <gtest/gtest.h>

#include <string>

#include "projhub/optionstring.h"

namespace {

using namespace projhub;

std::string Rewrite(const OptionTableRow* table, const char* family, const char* text, int* result = nullptr) {
  CProjOPtString options;
  options.SetOptionTable(table);
  options.SetFamily(family);
  const int parsed = options.Parse(text, 0);
  if (result) *result = parsed;
  std::string out;
  options.Rebuild(out);
  return out;
}

TEST(OptionRewriter, CompileTableCases) {
  const struct {
    const char* family;
    const char* in;
    const char* out;
  } cases[] = {
      {"Vorn", "", ""},
      {"Vorn", "-g", "-g"},
      {"Vorn", "-O 2 -O3", "-O2"},
      {"Vorn", "-Ox -g", "-g -Ox"},
      {"Vorn", "-O x", "-O0 x"},
      {"Vorn", "-D A -D B", "-DA -DB"},
      {"Vorn", "-I\"a b\"", "-I \"a b\""},
      {"Vorn", "-Ipath", "-I path"},
      {"Vorn", "-ffile -f other", "-ffile -f other"},
      {"Vorn", "-XD8", ""},
      {"Vorn", "-XD2 -H -w9", "-H -w0 -XD2"},
      {"Vorn", "-Zt\"a b\" -Nb1", "-Zt\"a b\" -Nb1"},
      {"Kavel/C", "-Nc1 -O2", "-O2 -Nc1"},
      {"kavel/c", "-Nc0", ""},
      {"Quor", "-Oal -Nr32 -R le", "-Nr32 -Rle -Oal"},
      {"Quor", "-Nb1", "-Nb1"},  // not a Quor option: kept whole at the end
      {"Vorn", "-Nr32", "-Nr32"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rewrite(CompileOptionTable, c.family, c.in), c.out) << c.family << " " << c.in;
}

TEST(OptionRewriter, LinkAndConvertTables) {
  EXPECT_EQ(Rewrite(LinkOptionTable, "Vorn", "-w -o out.abs -e x -lp 40 -f\"a b\" -Q"),
            "-oout.abs -w1 -lp40 -e x -f\"a b\" -Q");
  EXPECT_EQ(Rewrite(ConvertOptionTable, "Vorn", "-Fh16 -cc a -ra\"x y\" plain"), "-Fh16 -cc a -ra \"x y\" plain");
}

TEST(OptionRewriter, UnclosedQuoteAndEntries) {
  int result = 1;
  EXPECT_EQ(Rewrite(CompileOptionTable, "Vorn", "-D\"A B -g", &result), "-D\"A B -g\"");
  EXPECT_EQ(result, 0);

  CProjOPtString options;
  options.SetOptionTable(CompileOptionTable);
  options.SetFamily("Vorn");
  EXPECT_EQ(options.Parse("-O2 -D X", 0), 1);
  EXPECT_EQ(options.Parse("-D Y", 1), 1);
  EXPECT_EQ(options.GetCount(), 3);
  std::string option, value;
  int spaced = -1;
  EXPECT_EQ(options.GetOptionAt(1, option, value, spaced), 1);
  EXPECT_EQ(option + "|" + value + "|" + std::to_string(spaced), "-D|X|1");
  EXPECT_EQ(options.GetOptionAt(3, option, value, spaced), 0);
  EXPECT_EQ(option + value, "");
  EXPECT_EQ(options.FindValue("-D", value), 1);
  EXPECT_EQ(value, "X");
  EXPECT_TRUE(options.RemoveOption("-D"));
  EXPECT_FALSE(options.HasOption("-D"));
  EXPECT_EQ(options.FindValue("-D", value), 0);
  options.AddOption("-Nc", "0", 0);
  std::string out;
  options.Rebuild(out);
  EXPECT_EQ(out, "-O2 -Nc0");

  // Without a table nothing is taken and parsing still ends.
  CProjOPtString bare;
  bare.SetFamily("Vorn");
  bare.Parse("-a -b", 0);
  EXPECT_EQ(bare.GetCount(), 0);
}

}  // namespace
