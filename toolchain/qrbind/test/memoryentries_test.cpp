// MEMORY entries read at once against the same entries read token by token:
// the areas, the messages (text, line, order) and what follows the block
// must not tell the two apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "linktest.h"
#include "qrbind/cmdlang.h"
#include "qrbind/run.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

// One reading of a command file, reduced to what a test can compare. The two strings must be equal
// for both ways of reading; the count differs by design and shows which way was really taken.
struct EntriesOutcome {
  std::string text;  // areas, sections and the state after the file
  std::string messages;
  std::uint32_t atOnce = 0;
};

// Flattens the result of a run into text, so that one string comparison covers areas, section
// statements and scan state, and a failure prints the difference. Null strings are printed as "-",
// because adding a null char pointer to a std::string is undefined.
std::string Dump(const LinkRun& run) {
  std::string s;
  char buf[160];
  for (const MemoryArea* a = run.layout.areas; a; a = a->next) {
    std::snprintf(buf, sizeof buf, " %x-%x a%x k%u r%d ", static_cast<unsigned>(a->origin),
                  static_cast<unsigned>(a->end), static_cast<unsigned>(a->attributes), static_cast<unsigned>(a->kind),
                  a->refused ? 1 : 0);
    s += std::string("[") + (a->fullName ? a->fullName : "-") + "|" + (a->baseName ? a->baseName : "-") + buf +
         (a->originText ? a->originText : "-") + "|" + (a->lengthText ? a->lengthText : "-") + "]\n";
  }
  for (const SectionStatement* st = run.layout.sections.first; st; st = st->next) {
    // A statement of another kind is noted by a marker and left before its section pointer is
    // used. The marker keeps its place in the list, so a changed order still shows.
    if (st->kind != kStatementItem) {
      s += "(assignment)\n";
      continue;
    }
    const OutputSection* o = st->section;
    s += std::string("section ") + o->name + " > " + (o->ownerText ? o->ownerText : "-") + "/" +
         (o->ownerBase ? o->ownerBase : "-") + "\n";
  }
  // The counters and the scan state are what the block leaves behind for the text after it.
  // Comparing them catches a quick reading that yields the right areas but stops in a different
  // state.
  std::snprintf(buf, sizeof buf, "errors %u warnings %u words %d kind %d", static_cast<unsigned>(run.reporter.errors),
                static_cast<unsigned>(run.reporter.warnings), run.commandScan.wordMode ? 1 : 0,
                static_cast<int>(run.commandScan.kind));
  return s + buf;
}

class MemoryEntriesAtOnce : public LinkerTest {
 protected:
  // Reads the bytes in a fresh run, so no counter or area carries over from the reading before.
  // The file has the same name for both ways, which keeps the names within messages equal too.
  EntriesOutcome read(const std::string& bytes, bool tokensOnly, bool suffixNumbers) {
    write("work/e.lcf", bytes);
    char* data = nullptr;
    std::size_t size = 0;
    // A memory stream sets data and size when it is flushed or closed. They are therefore used
    // after the fclose below and not before it.
    std::FILE* err = open_memstream(&data, &size);
    std::FILE* out = std::tmpfile();
    EntriesOutcome o;
    {
      // The inner scope destroys the run before its two streams are closed, as the run was given
      // both and may use them until it is gone.
      LinkRun run(LinkIo{out, err});
      run.commandScan.areasOnly = true;
      run.commandScan.tokensOnly = tokensOnly;
      run.settings.suffixNumbers = suffixNumbers;
      // A fatal message leaves by exception. The mark it adds makes an early end in one way of
      // reading differ from a normal end in the other, and the dump that follows still shows what
      // was read up to then.
      try {
        parseCommandFile(run, "e.lcf", "e.lcf");
      } catch (const RunEnd&) {
        o.text = "(ended) ";
      }
      o.text += Dump(run);
      o.atOnce = run.commandScan.entriesAtOnce;
    }
    std::fclose(err);
    std::fclose(out);
    // Assigning with the size keeps zero bytes that a message may carry. The buffer was allocated
    // by the C library for the stream, so it is released with free.
    o.messages.assign(data ? data : "", size);
    std::free(data);
    return o;
  }

  // Both ways, with either notation of numbers; the count of entries read
  // at once with prefix numbers.
  std::uint32_t same(const std::string& bytes, const std::string& label) {
    std::uint32_t atOnce = 0;
    for (bool suffix : {false, true}) {
      const EntriesOutcome tokens = read(bytes, true, suffix);
      const EntriesOutcome quick = read(bytes, false, suffix);
      // If the token reading also took entries at once, the comparison would set the quick path
      // against itself and prove nothing.
      EXPECT_EQ(tokens.atOnce, 0u);
      EXPECT_EQ(quick.text, tokens.text) << label << (suffix ? " (-H)" : "");
      EXPECT_EQ(quick.messages, tokens.messages) << label << (suffix ? " (-H)" : "");
      if (!suffix) atOnce = quick.atOnce;
    }
    return atOnce;
  }
};

std::string Memory(const std::string& entries) { return "MEMORY {\n" + entries + "}\n"; }

TEST_F(MemoryEntriesAtOnce, TableOfBlocksReadsAlike) {
  const std::string longName(1500, 'n');
  const std::string fullName(1024, 'f');
  const std::string longNumber = "0x" + std::string(1100, '1');
  struct Case {
    const char* label;
    std::string text;
    // False makes no claim: the count is then not checked, and the case still has to read alike
    // both ways.
    bool someAtOnce;  // the plain entries of the case must be read at once
  };
  // Several rows sit on a limit: 4294967295 is the largest 32-bit value and 4294967296 the first
  // beyond it, while origin 0xFFFFFFF0 with length 0x100 runs past the 32-bit range. In the area
  // messages, b starts at 0x18, inside the second a, which covers 0x10 to 0x1F. A hex escape
  // swallows the hex digits that follow it, so a new row must put another character after it, as
  // the m does in the name with 0xE9.
  const Case cases[] = {
      {"plain", Memory(" rom : ORIGIN = 0x1000, LENGTH = 0x100\n ram (RW) : ORIGIN = 0x2000, LENGTH = 0x100\n"), true},
      {"short keywords, any case, no comma",
       "memory\n{\n rom(rx):org=0x0 len=0x8000\n ram : Origin=0100000 LeNgTh = 4096\n}\n", true},
      {"tabs", Memory("\trom\t(R\tX)\t:\tORIGIN\t=\t0x10\t,\tLENGTH\t=\t0x10\n"), true},
      {"comments between tokens",
       Memory(" /* a */ rom /*b*/ ( R /*c*/ W ) /**/: /* d */ ORIGIN /*e*/ = /*f*/ 0x10 /*g*/ , /*h*/ LENGTH = "
              "/**/0x10 /* i */\n ram : ORIGIN = 0x20, LENGTH = 0x10 /* \xE9 */\n"),
       true},
      {"comment over two lines inside an entry",
       Memory(" rom : ORIGIN /* two\nlines */ = 0x10, LENGTH = 0x10\n ram : ORIGIN = 0x20, LENGTH = 0x10\n"), true},
      {"comment left open", "MEMORY {\n rom : ORIGIN = 0x10, LENGTH = 0x10 /* open\n", true},
      {"numbers of every form",
       Memory(" a : ORIGIN = 0X1f, LENGTH = 0x1\n b : ORIGIN = 017, LENGTH = 0y101\n c : ORIGIN = 123456789, "
              "LENGTH = 1\n d : ORIGIN = 0, LENGTH = 0\n e : ORIGIN = 4294967295, LENGTH = 1\n"
              " f : ORIGIN = 4294967296, LENGTH = 1\n g : ORIGIN = 0x1G, LENGTH = 1\n h : ORIGIN = 0FFH, LENGTH "
              "= 10D\n i : ORIGIN = 777Q, LENGTH = 101B\n j : ORIGIN = 8000h, LENGTH = 7o\n k : ORIGIN = 0xFFFFFFFFF, "
              "LENGTH = 1\n l : ORIGIN = 0x00000000100, LENGTH = 08\n m : ORIGIN = 1234567890, LENGTH = 2\n"
              " n : ORIGIN = " +
              longNumber + ", LENGTH = 4\n"),
       true},
      {"negative origins", Memory(" a : ORIGIN = -16, LENGTH = 16\n b : ORIGIN = - 0x40 LENGTH = 0x10\n"), true},
      {"kinds and their attributes",
       Memory(" CODE : ORIGIN = 0, LENGTH = 0x100\n CODE.S (RX) : ORIGIN = 0x100, LENGTH = 0x100\n data.m : ORIGIN "
              "= 0x200, LENGTH = 0x10\n ROMDATA.L(I) : ORIGIN = 0x300, LENGTH = 0x10\n DATA (DATA) : ORIGIN = 0x400, "
              "LENGTH = 1\n"),
       true},
      {"attribute letters",
       Memory(" a (RWX R) : ORIGIN = 0, LENGTH = 1\n b (Q) : ORIGIN = 1, LENGTH = 1\n c (R,W) : ORIGIN = 2, "
              "LENGTH = 1\n d (CODE) : ORIGIN = 3, LENGTH = 1\n e () : ORIGIN = 4, LENGTH = 1\n f (r w1) : ORIGIN = 5, "
              "LENGTH = 1\n g (ALIGN) : ORIGIN = 6, LENGTH = 1\n h (.x) : ORIGIN = 7, LENGTH = 1\n"),
       true},
      {"errors in the middle",
       Memory(" a : ORIGIN = 0x0, LENGTH = 0x10\n b ORIGIN = 0x100, LENGTH = 0x10\n c : ORIGIN = 0x200, LENGTH = "
              "0x10\n a.b : ORIGIN = 0x300, LENGTH = 1\n ALIGN : ORIGIN = 0x400, LENGTH = 1\n q : ORIGIN == 1, "
              "LENGTH = 1\n r : ORIGIN = 0x500 LENGTH = 1 junk\n s : ORIGIN = 0x600, LENGTH = 1\n 5 : ORIGIN = 0, "
              "LENGTH = 1\n t : ORIGIN = 0x700, LENGTH = -1\n u : ORIGIN = 0x800, LENGTH ^ 1\n"),
       true},
      {"recovery right after an error",
       Memory(" a ORIGIN\n b : ORIGIN = 0, LENGTH = 1\n 5 c : ORIGIN = 2, LENGTH = 1\n d : ORIGIN = 1, LENGTH = 1\n e "
              "ORIGIN\n"),
       true},
      {"area messages",
       Memory(" a : ORIGIN = 0xFFFFFFF0, LENGTH = 0x100\n a : ORIGIN = 0x10, LENGTH = 0x10\n b : ORIGIN = 0x18, "
              "LENGTH = 0x10\n CODE : ORIGIN = 0x1000, LENGTH = 0x100\n CODE : ORIGIN = 0x1080, LENGTH = 0x100\n "
              "CODE (RX) : ORIGIN = 0x1100, LENGTH = 0x10\n DATA : ORIGIN = 0x1000, LENGTH = 1\n"),
       true},
      {"dotted names",
       Memory(" .rom : ORIGIN = 0, LENGTH = 1\n .r.o : ORIGIN = 1, LENGTH = 1\n . : ORIGIN = 2, LENGTH = 1\n"), true},
      {"two entries on a line", Memory(" a : ORIGIN = 0, LENGTH = 1 b : ORIGIN = 1, LENGTH = 1\n"), true},
      {"carriage returns and line feeds",
       "MEMORY\r\n{\r\n rom (RX) : ORIGIN = 0, LENGTH = 0x100\r\n bad : ORIGIN = 0x1G, LENGTH = 4\r\n ram : "
       "ORIGIN = 0x100 /* x\r\n */, LENGTH = 0x10\r\n}\r\n",
       true},
      {"a lone carriage return", Memory(" rom : ORIGIN = 0, LENGTH = 1\n ram : ORIGIN = 1,\r LENGTH = 1\n"), true},
      {"bytes outside comments", Memory(" rom : ORIGIN = 0, LENGTH = 1\n r\xE9m : ORIGIN = 1, LENGTH = 1\n"), true},
      {"a control character", Memory(" rom : ORIGIN = 0, LENGTH = 1\n ram : ORIGIN = 1,\x01 LENGTH = 1\n"), true},
      {"a refused byte right after the length",
       Memory(" rom : ORIGIN = 0, LENGTH = 1\n ram : ORIGIN = 1, LENGTH = 1\xE9\n"), true},
      {"a control character right after the length",
       Memory(" rom : ORIGIN = 0, LENGTH = 1\n ram : ORIGIN = 1, LENGTH = 1\x02\n"), true},
      {"a lone carriage return right after the length",
       Memory(" rom : ORIGIN = 0, LENGTH = 1\n ram : ORIGIN = 1, LENGTH = 1\r ram2 : ORIGIN = 2, LENGTH = 1\n"), true},
      {"0xFF ends the text", Memory(" rom : ORIGIN = 0, LENGTH = 1\n ram : ORIGIN = 1, LENGTH = 1\xFF\n"), true},
      {"no final line feed", "MEMORY { rom : ORIGIN = 0, LENGTH = 0x10 }", false},
      {"the end of the file after an entry", "MEMORY {\n rom : ORIGIN = 0, LENGTH = 0x10", false},
      {"an empty block", "MEMORY {}\nMEMORY {\n}\n", false},
      {"huge names",
       Memory(" " + longName + " : ORIGIN = 0, LENGTH = 0x10\n " + fullName + " : ORIGIN = 0x10, LENGTH = 0x10\n " +
              fullName + " : ORIGIN = 0x20, LENGTH = 1\n"),
       true},
      {"what follows the block",
       "MEMORY { CODE.S : ORIGIN = 0, LENGTH = 0x100\n DATA.M : ORIGIN = 0x100, LENGTH = 0x100 }\n"
       "SECTIONS { .text : { * } > CODE.S\n .data : { * } > (ram) }\nx = 1;\nlib.rel\n",
       true},
      {"two blocks",
       Memory(" a : ORIGIN = 0, LENGTH = 1\n") + Memory(" a : ORIGIN = 1, LENGTH = 1\n b : ORIGIN = 0, LENGTH = 1\n"),
       true},
  };
  for (const Case& c : cases) {
    const std::uint32_t atOnce = same(c.text, c.label);
    if (c.someAtOnce) {
      // Equal results alone would also pass if the quick path gave up on the first entry, so the
      // count has to show that it did some of the work.
      EXPECT_GT(atOnce, 0u) << c.label;
    }
  }
}

// Every command file the sources hold reads alike both ways.
TEST_F(MemoryEntriesAtOnce, TheSourcesCommandFilesReadAlike) {
  // Three levels above the test data directory is the root that the directory names below are
  // relative to.
  const std::filesystem::path root = std::filesystem::path(QRBIND_TESTDATA) / ".." / ".." / "..";
  int files = 0;
  for (const char* dir : {"toolchain/qrbind/testdata", "fuzz/corpus", "tests/e2e/testdata", "dist"}) {
    // A directory that is absent is passed over without failing. The file count after the loops is
    // what notices that too little was found.
    if (!std::filesystem::exists(root / dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
      if (entry.path().extension() != ".lcf") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      same(text.str(), entry.path().string());
      ++files;
    }
  }
  EXPECT_GT(files, 4);
}

// Entries that straddle the end of a read block, and many after it.
TEST_F(MemoryEntriesAtOnce, ALargeBlockReadsAlike) {
  std::string entries;
  // The longest line has a four-digit area number, a five-digit origin and the note, for example
  // area2990 at 0xBBE00. That is 62 characters, so 96 bytes leave room and nothing is cut.
  char line[96];
  for (int i = 0; i < 3000; ++i) {
    // Areas are 0x100 apart and normally 0x100 long, so they touch without overlapping. Where i %
    // 97 is 5 the length doubles: area5 runs from 0x1500 to 0x16FF and covers area6, which starts
    // at 0x1600. This puts irregular areas throughout the long block.
    std::snprintf(line, sizeof line, "  area%d (RW) : ORIGIN = 0x%X, LENGTH = 0x%X%s\n", i, 0x1000 + i * 0x100,
                  i % 97 == 5 ? 0x200 : 0x100, i % 13 == 0 ? " /* note */" : "");
    entries += line;
  }
  // Fewer than 100 of the 3000 entries may fall back to tokens. That leaves room for those cut by
  // the end of a read block, but fails if the quick path does not resume after one.
  EXPECT_GT(same(Memory(entries), "large"), 2900u);
}

}  // namespace
}  // namespace qrbind_test
