#include <gtest/gtest.h>

#include <sstream>

#include <string>
#include <vector>

#include "optionlist.h"

using settings::CProjOPtString;
using settings::OptionRow;

namespace {

struct Entry {
  std::string option;
  std::string value;
  DWORD blank;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const CProjOPtString& list) {
  std::vector<Entry> out;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString option, value;
    DWORD blank = 0;
    list.GetOptionAt(i, option, value, blank);
    out.push_back({option.str(), value.str(), blank});
  }
  return out;
}

std::string Recompose(OptionRow* table, const char* family, const char* text) {
  CProjOPtString list(table);
  list.SetCpuKind(family);
  list.ParseEx(text, FALSE);
  CString out;
  list.Compose(out);
  return out.str();
}

// Restores a row's CPU mask at the end of a test.
class MaskGuard {
 public:
  MaskGuard(OptionRow* table, const char* option) : m_row(nullptr) {
    for (OptionRow* row = table; row->group != -1; ++row)
      if (std::string(row->option) == option) {
        m_row = row;
        m_mask = row->cpuMask;
        break;
      }
  }
  ~MaskGuard() {
    if (m_row) m_row->cpuMask = m_mask;
  }

 private:
  OptionRow* m_row;
  unsigned m_mask = 0;
};

}  // namespace

TEST(OptionTables, RowCountsAndEndRows) {
  EXPECT_EQ(settings::OptionTableRows(settings::DefaultOptionTable()), 1);
  EXPECT_EQ(settings::OptionTableRows(settings::ConverterOptionTable()), 6);
  EXPECT_EQ(settings::OptionTableRows(settings::KavelCompilerTable()), 38);
  EXPECT_EQ(settings::OptionTableRows(settings::KavelLinkerTable()), 17);
  // Quor: four switch rows of the compile page and the linker's "-ims".
  EXPECT_EQ(settings::OptionTableRows(settings::QuorCompilerTable()), 55);
  EXPECT_EQ(settings::OptionTableRows(settings::QuorLinkerTable()), 21);
  EXPECT_EQ(settings::OptionTableRows(settings::VornCompilerTable()), 45);
  EXPECT_EQ(settings::OptionTableRows(settings::VornLinkerTable()), 14);
  for (OptionRow* table : {settings::DefaultOptionTable(), settings::ConverterOptionTable(),
                           settings::KavelCompilerTable(), settings::KavelLinkerTable(), settings::QuorCompilerTable(),
                           settings::QuorLinkerTable(), settings::VornCompilerTable(), settings::VornLinkerTable()}) {
    const OptionRow& last = table[settings::OptionTableRows(table) - 1];
    EXPECT_STREQ(last.option, "");
    EXPECT_EQ(last.kind, settings::kKindText);
    EXPECT_EQ(last.cpuMask, settings::kCpuAll);
  }
}

TEST(OptionList, ComposeInGroupOrder) {
  CProjOPtString list(settings::KavelCompilerTable());
  list.SetCpuKind("Kavel/C");
  list.AppendOption("-D", "X", 0);
  list.AppendOption("-O", "2", 0);
  list.AppendOption("-g", "", 0);
  list.AppendOption("", "main.c", 0);
  CString out;
  list.Compose(out);
  EXPECT_EQ(out.str(), "-O2 -g -DX main.c");
  CProjOPtString empty(settings::KavelCompilerTable());
  empty.Compose(out);
  EXPECT_EQ(out.str(), "");
}

TEST(OptionList, RecomposeTable) {
  struct Case {
    OptionRow* table;
    const char* family;
    const char* in;
    const char* out;
  } cases[] = {
      {settings::KavelCompilerTable(), "Kavel/C", "-O", "-O0"},
      {settings::KavelCompilerTable(), "Kavel/C", "-O9", "-O0"},
      {settings::KavelCompilerTable(), "Kavel/C", "-w7 -g -g", "-w0 -g"},
      {settings::KavelCompilerTable(), "Kavel/C", "-Dx -Dy -Q3", "-Dx -Dy -Q3"},
      {settings::KavelCompilerTable(), "Kavel/C", "-Nc05", ""},
      {settings::KavelCompilerTable(), "Kavel/C", "-lf list.lst -lx -l", "-l -lx -lf list.lst"},
      {settings::KavelCompilerTable(), "Kavel/C", "-f x -fy", "-f x -fy"},
      {settings::KavelCompilerTable(), "Kavel/C", "-I \"C:\\my inc\"", "-I \"C:\\my inc\""},
      {settings::KavelCompilerTable(), "Kavel/C", "-D\"A B\"", "-D\"A B\""},
      {settings::KavelLinkerTable(), "Kavel/C", "main.rel -o out.abs -lf map.txt -w1 -xyz",
       "-oout.abs -w1 -lf map.txt -xyz main.rel"},
      {settings::VornCompilerTable(), "Vorn", "-O1 -H", "-H -O1"},
      {settings::QuorCompilerTable(), "Quor", "-g5", "-g"},
      {settings::QuorCompilerTable(), "Quor", "-g1", "-g1"},
      {settings::QuorCompilerTable(), "Quor", "-g5 -g1", "-g"},
      {settings::QuorCompilerTable(), "QuorA", "-Om -use_div -O2 -put_rom -isa16_lib -Om",
       "-O2 -isa16_lib -put_rom -use_div -Om"},
      {settings::QuorLinkerTable(), "Quor", "-ims -Mm -ims", "-ims -Mm"},
      {settings::ConverterOptionTable(), "Kavel/C", "-cfA -Fh16 -ra 0,100", "-Fh16 -cf A -ra 0,100"},
  };
  for (const Case& c : cases) EXPECT_EQ(Recompose(c.table, c.family, c.in), c.out) << c.in;
}

TEST(OptionList, TheQuorPagesSwitchesAreFoundAndRemoved) {
  struct Case {
    OptionRow* table;
    const char* text;
    const char* option;
  };
  for (const Case& c :
       {Case{settings::QuorCompilerTable(), "-isa16_lib -O1", "-isa16_lib"},
        Case{settings::QuorCompilerTable(), "-put_rom", "-put_rom"},
        Case{settings::QuorCompilerTable(), "-use_div", "-use_div"},
        Case{settings::QuorCompilerTable(), "-O1 -Om", "-Om"}, Case{settings::QuorLinkerTable(), "-ims -la", "-ims"}}) {
    CProjOPtString list(c.table);
    list.SetCpuKind("Quor");
    list.ParseEx(c.text, FALSE);
    EXPECT_TRUE(list.HasOption(c.option)) << c.text;
    auto occurrences = [&] {
      CString out;
      list.Compose(out);
      std::istringstream words(out.str());
      int n = 0;
      for (std::string word; words >> word;) n += word == c.option;
      return n;
    };
    list.SetSwitch(c.option, TRUE);  // on again: still once
    EXPECT_EQ(occurrences(), 1) << c.text;
    list.SetSwitch(c.option, FALSE);
    EXPECT_FALSE(list.HasOption(c.option)) << c.text;
    EXPECT_EQ(occurrences(), 0) << c.text;
  }
}

TEST(OptionList, ParsedEntries) {
  CProjOPtString list(settings::KavelCompilerTable());
  list.SetCpuKind("Kavel/C");
  EXPECT_TRUE(list.ParseEx("-Xub -Xc -XF -Nb1", FALSE));
  EXPECT_EQ(Entries(list), (std::vector<Entry>{{"-Xub", "", 0}, {"-X", "c", 0}, {"-XF", "", 0}, {"", "-Nb1", 0}}));

  EXPECT_TRUE(list.ParseEx("-I \"a b\" -f x -fy", FALSE));
  EXPECT_EQ(Entries(list), (std::vector<Entry>{{"-I", "\"a b\"", 1}, {"-f", "x", 1}, {"-f", "y", 0}}));

  CProjOPtString linker(settings::KavelLinkerTable());
  linker.SetCpuKind("Kavel/C");
  linker.ParseEx("main.rel -o out.abs -lf map.txt -w1 -xyz", FALSE);
  EXPECT_EQ(Entries(linker),
            (std::vector<Entry>{
                {"", "main.rel", 0}, {"-o", "out.abs", 1}, {"-lf", "map.txt", 1}, {"-w", "1", 0}, {"-", "xyz", 0}}));

  CProjOPtString vorn(settings::VornLinkerTable());
  vorn.SetCpuKind("Vorn");
  vorn.ParseEx("-Mm", FALSE);
  EXPECT_EQ(Entries(vorn), (std::vector<Entry>{{"-", "Mm", 0}}));
}

TEST(OptionList, StrayQuoteReportedButParsed) {
  CProjOPtString list(settings::KavelCompilerTable());
  list.SetCpuKind("Kavel/C");
  EXPECT_FALSE(list.ParseEx("-D\"open -g", FALSE));
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_FALSE(list.ParseEx("-Da\"b -g", FALSE));
  EXPECT_EQ(Entries(list), (std::vector<Entry>{{"-D", "a", 0}, {"", "b", 0}, {"-g", "", 0}}));
}

TEST(OptionList, QuorKindsAndSwitchedOffRow) {
  CProjOPtString quor(settings::QuorCompilerTable());
  quor.SetCpuKind("Quor");
  quor.ParseEx("-XMGO2", FALSE);
  EXPECT_EQ(Entries(quor), (std::vector<Entry>{{"-XMGO", "2", 0}}));
  quor.SetCpuKind("QuorA");
  quor.ParseEx("-XMGO2 -XFGO", FALSE);
  EXPECT_EQ(Entries(quor), (std::vector<Entry>{{"", "-XMGO2", 0}, {"-XFGO", "", 0}}));

  MaskGuard guard(settings::QuorCompilerTable(), "-cpp");
  quor.SetCpuKind("Quor");
  EXPECT_TRUE(quor.SetOptionCpuMask("-cpp", 0));
  EXPECT_EQ(Recompose(settings::QuorCompilerTable(), "Quor", "-cpp -O2"), "-O2 -cpp");
  CProjOPtString kavel(settings::KavelCompilerTable());
  EXPECT_FALSE(kavel.SetOptionCpuMask("-cpp", 0));
}

TEST(OptionList, EditingOperations) {
  CProjOPtString list(settings::KavelCompilerTable());
  list.SetCpuKind("Kavel/C1");
  list.ParseEx("-O2 -Dx -g -Dy", FALSE);
  EXPECT_EQ(list.CountOption("-D"), 2);
  EXPECT_EQ(list.GetToken("-D").str(), "x");
  int present = -1;
  list.QueryOption(present, "-w");
  EXPECT_EQ(present, 0);
  EXPECT_TRUE(list.HasOptionValue("-D", "y"));

  list.UpdateOption("-D", "z");
  EXPECT_EQ(list.GetToken("-D").str(), "z");
  list.ReplaceOption("-O", "3");
  EXPECT_FALSE(list.SetOptionNumber("-w", -1));
  EXPECT_TRUE(list.SetOptionNumber("-w", 2));
  EXPECT_TRUE(list.SetOptionChoice("-ZD", 2));
  EXPECT_EQ(list.GetToken("-ZD").str(), "far");
  EXPECT_FALSE(list.SetOptionChoice("-ZD", 7));
  EXPECT_FALSE(list.HasOption("-ZD"));
  EXPECT_FALSE(list.SetOptionChoice("-g", 0));
  EXPECT_TRUE(list.SetSwitch("-g", FALSE));
  EXPECT_TRUE(list.SetOptionIf("-Nc", TRUE, "2"));
  EXPECT_TRUE(list.RemoveOptionValue("-D", "y"));
  EXPECT_FALSE(list.RemoveOptionValue("-D", "y"));
  CString out;
  list.Compose(out);
  EXPECT_EQ(out.str(), "-w2 -O3 -Dz -Nc2");

  CString option, value;
  DWORD blank = 7;
  EXPECT_FALSE(list.GetOptionAt(list.GetCount(), option, value, blank));
  EXPECT_TRUE(option.IsEmpty() && value.IsEmpty() && blank == 0);
}

TEST(OptionList, LimitOptionCount) {
  CProjOPtString list(settings::KavelCompilerTable());
  for (int i = 0; i < 256; ++i) list.AppendOption("-D", std::to_string(i).c_str(), 0);
  EXPECT_TRUE(list.LimitOptionCount("-D"));
  EXPECT_EQ(list.CountOption("-D"), 255);
  EXPECT_FALSE(list.HasOptionValue("-D", "255"));
  EXPECT_TRUE(list.HasOptionValue("-D", "0"));
  EXPECT_FALSE(list.LimitOptionCount("-D"));
  EXPECT_FALSE(list.LimitOptionCount("-I"));
  EXPECT_FALSE(list.LimitOptionCount("-nothing"));
}

TEST(OptionList, OptionListRoundTrip) {
  CProjOPtString list(settings::KavelCompilerTable());
  CString text("a;\"b c\";;d");
  EXPECT_TRUE(list.SetOptionList("-I", text));
  EXPECT_EQ(list.CountOption("-I"), 3);
  EXPECT_TRUE(list.HasOptionValue("-I", "\"b c\""));
  EXPECT_EQ(text.str(), "a;\"b c\";d");
  CString back;
  EXPECT_TRUE(list.GetOptionList(back, "-I"));
  EXPECT_EQ(back.str(), text.str());

  CString defines("A\nB C\n");
  EXPECT_TRUE(list.SetOptionList("-D", defines));
  EXPECT_EQ(defines.str(), "A,\"B C\"");
  EXPECT_TRUE(list.HasOptionValue("-D", "B C"));

  CString broken("\"open;x\"y;p\"q");
  EXPECT_FALSE(list.SetOptionList("-I", broken));
  EXPECT_EQ(list.CountOption("-I"), 3);
  EXPECT_FALSE(list.GetOptionList(back, "-U"));
  EXPECT_TRUE(back.IsEmpty());
}

TEST(OptionList, ReplaceInString) {
  CProjOPtString list(settings::KavelCompilerTable());
  list.SetCpuKind("Kavel/C");
  CString text("-O2 -g -Dx");
  EXPECT_TRUE(list.ReplaceInString(text, "-g", "", TRUE));
  EXPECT_EQ(text.str(), "-O2 -Dx");
  EXPECT_FALSE(list.ReplaceInString(text, "-w", "1", FALSE));
  EXPECT_EQ(text.str(), "-O2 -Dx -w1");
  EXPECT_TRUE(list.ReplaceInString(text, "-O", "3", FALSE));
  EXPECT_EQ(text.str(), "-O3 -Dx -w1");
}

TEST(OptionList, CopyAndEquality) {
  CProjOPtString list(settings::KavelCompilerTable());
  list.SetCpuKind("Kavel/C1");
  list.ParseEx("-Dx -g -Dx", FALSE);
  CProjOPtString copy;
  EXPECT_FALSE(list.CopyTo(nullptr));
  EXPECT_TRUE(list.CopyTo(&copy));
  EXPECT_EQ(copy.GetCpuKind(), 16);
  EXPECT_EQ(copy.GetOptionTable(), settings::KavelCompilerTable());
  EXPECT_TRUE(list.IsEqual(&copy));
  CProjOPtString other(settings::KavelCompilerTable());
  other.ParseEx("-Dx -g -Dx", FALSE);
  other.DeleteOption("-g");
  other.AppendOption("-g", "", 0);
  EXPECT_TRUE(list.IsEqual(&other));
  other.RemoveOptionValue("-D", "x");
  other.AppendOption("-D", "y", 0);
  EXPECT_FALSE(list.IsEqual(&other));
  EXPECT_FALSE(list.IsEqual(nullptr));
}

TEST(OptionList, FindChoiceByKind) {
  CProjOPtString list(settings::KavelCompilerTable());
  EXPECT_EQ(list.FindChoice("-w", "2abc"), 2);
  EXPECT_EQ(list.FindChoice("-ZD", "far"), 2);
  EXPECT_EQ(list.FindChoice("-ZD", "huge"), -1);
  EXPECT_EQ(list.FindChoice("-g", ""), -1);
  EXPECT_EQ(list.FindChoice("-I", "anything"), 0);
  EXPECT_EQ(list.FindChoice("-unknown", "x"), 0);
}
