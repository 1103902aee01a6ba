// The compact tables against the forms they stand for: a source's
// statement records against statement objects in pointer arrays sorted as
// the arrays sort, and a symbol table's late name index against one that
// takes each symbol as it comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "testmodel.h"

namespace tables_test {
using namespace objread;
using objread_testmodel::ModelFixture;

// Statement objects in an address table and a line table, as the arrays
// of the source held them.
class ReferenceStatements {
 public:
  explicit ReferenceStatements(const std::vector<std::pair<DWORD, int>>& statements) {
    for (const auto& [address, line] : statements) m_objects.push_back(std::make_unique<OIStm>(address, line));
    for (auto& s : m_objects) m_byAddress.Add(s.get());
    SortAddresses();
    for (std::int32_t i = 0; i < m_byAddress.GetCount(); ++i) m_byLine.Add(m_byAddress.GetAt(i));
    SortLines();
  }
  void Relocate(DWORD from, DWORD length, std::int32_t delta) {
    for (auto& s : m_objects)
      if (s->m_address >= from && std::uint64_t{s->m_address} < std::uint64_t{from} + length)
        s->m_address += static_cast<DWORD>(delta);
    SortAddresses();
    SortLines();
  }
  using Key = std::pair<DWORD, int>;
  static Key KeyOf(const OStm* s) {
    auto* t = const_cast<OStm*>(s);  // the interface's getters are not const
    return t ? Key{t->GetAddress(), t->GetLine()} : Key{0xFFFFFFFFu, -1};
  }

  Key ByAddress(DWORD address, bool atOrAfter) const {
    if (atOrAfter) return KeyOf(m_byAddress.GetAt(LowerAddress(address)));
    return KeyOf(m_byAddress.GetAt(m_byAddress.LastAtOrBelow(address, [](const OIStm* s) { return s->m_address; })));
  }
  Key AtAddress(DWORD address) const {
    const OIStm* s = m_byAddress.GetAt(m_byAddress.LastAtOrBelow(address, [](const OIStm* t) { return t->m_address; }));
    return KeyOf(s && s->m_address == address ? s : nullptr);
  }
  Key ByLine(int line, int n, bool nearest) const {
    const std::int32_t p = LowerLine(line), count = m_byLine.GetCount();
    if (!nearest) {
      const std::int32_t at = n > 0 ? p + n : p;
      const OIStm* first = m_byLine.GetAt(p);
      const OIStm* cand = m_byLine.GetAt(at);
      return KeyOf(first && cand && first->m_line == line && cand->m_line == line ? cand : nullptr);
    }
    if (n < 0) n = 0;
    if (p + n >= count) return KeyOf(m_byLine.GetAt(count - 1));
    if (n == 0) return KeyOf(m_byLine.GetAt(p));
    const OIStm* first = m_byLine.GetAt(p);
    const OIStm* cand = m_byLine.GetAt(p + n);
    return KeyOf(first && cand && cand->m_line == first->m_line ? cand : nullptr);
  }
  int CountAtLine(int line) const {
    int n = 0;
    for (std::int32_t i = LowerLine(line); i < m_byLine.GetCount() && m_byLine.GetAt(i)->m_line == line; ++i) ++n;
    return n;
  }
  std::vector<Key> Order(bool byLine) const {
    std::vector<Key> keys;
    const PointerArray<OIStm>& t = byLine ? m_byLine : m_byAddress;
    for (std::int32_t i = 0; i < t.GetCount(); ++i) keys.push_back(KeyOf(t.GetAt(i)));
    return keys;
  }
  // The line order as places in the address order: which statement of
  // equal keys comes first.
  std::vector<std::int32_t> LinePlaces() const {
    std::vector<std::int32_t> places;
    for (std::int32_t i = 0; i < m_byLine.GetCount(); ++i)
      for (std::int32_t k = 0; k < m_byAddress.GetCount(); ++k)
        if (m_byAddress.GetAt(k) == m_byLine.GetAt(i)) places.push_back(k);
    return places;
  }

 private:
  std::int32_t LowerAddress(DWORD a) const {
    return m_byAddress.LowerBound(a, [](const OIStm* s) { return s->m_address; });
  }
  std::int32_t LowerLine(int l) const {
    return m_byLine.LowerBound(l, [](const OIStm* s) { return s->m_line; });
  }
  void SortAddresses() {
    m_byAddress.ShellSort([](const OIStm* a, const OIStm* b) {
      return a->m_address != b->m_address ? a->m_address < b->m_address : a->m_line > b->m_line;
    });
  }
  void SortLines() {
    m_byLine.ShellSort([](const OIStm* a, const OIStm* b) {
      return a->m_line != b->m_line ? a->m_line < b->m_line : a->m_address < b->m_address;
    });
  }
  std::vector<std::unique_ptr<OIStm>> m_objects;
  PointerArray<OIStm> m_byAddress, m_byLine;
};

class ObjReadTables : public ModelFixture {};

// Random statements with many equal addresses and lines, before and after
// a relocation: every look-up and both walks answer alike.
TEST_F(ObjReadTables, StatementRecordsAnswerAsStatementObjects) {
  std::mt19937 random(5);
  for (int round = 0; round < 11; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::pair<DWORD, int>> statements;
    const int count = 20 + static_cast<int>(random() % 300);
    for (int i = 0; i < count; ++i)
      statements.push_back({0x1000 + 2 * static_cast<DWORD>(random() % 200), 1 + static_cast<int>(random() % 120)});
    for (int i = 0; i < count / 4; ++i) statements.push_back(statements[random() % statements.size()]);  // twins
    // The last rounds come in address order: lines of an address greatest
    // first, then with one pair out of that order, then smallest first.
    if (round >= 8) {
      std::sort(statements.begin(), statements.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : round == 10 ? a.second < b.second : a.second > b.second;
      });
      if (round == 9)
        for (std::size_t i = statements.size() / 2; i + 1 < statements.size(); ++i)
          if (statements[i] != statements[i + 1]) {
            std::swap(statements[i], statements[i + 1]);
            break;
          }
    }
    const std::string name = "m" + std::to_string(round);
    OIMod* m = AddModule(name.c_str());
    OISrc* src = AddSource(m, ("C:\\src\\" + name + ".c").c_str());
    for (const auto& [address, line] : statements) src->AddStatement(new OIStm(address, line));
    src->Finish(0);
    ReferenceStatements ref(statements);
    // Walks first (every third round), before anything else asks by line.
    auto compare = [&] {
      using R = ReferenceStatements;
      auto walks = [&] {
        for (bool byLine : {false, true}) {
          std::vector<R::Key> forward, backward;
          auto next = [&](OStm* s) { return byLine ? src->NextStatementByLine(s) : src->NextStatementByAddress(s); };
          auto prev = [&](OStm* s) { return byLine ? src->PrevStatementByLine(s) : src->PrevStatementByAddress(s); };
          for (OStm* s = next(nullptr); s; s = next(s)) forward.push_back(R::KeyOf(s));
          for (OStm* s = prev(nullptr); s; s = prev(s)) backward.insert(backward.begin(), R::KeyOf(s));
          ASSERT_EQ(ref.Order(byLine), forward) << byLine;
          ASSERT_EQ(ref.Order(byLine), backward) << byLine;
        }
      };
      if (round % 3 == 1) walks();
      for (DWORD a = 0xFF8; a < 0x1000 + 420; ++a) {
        ASSERT_EQ(ref.ByAddress(a, false), R::KeyOf(src->FindStatementByAddress(a, 0, 0))) << a;
        ASSERT_EQ(ref.ByAddress(a, true), R::KeyOf(src->FindStatementByAddress(a, 1, 0))) << a;
        ASSERT_EQ(ref.AtAddress(a), R::KeyOf(src->FindStatementAtAddress(a, 0))) << a;
      }
      for (int line = 0; line <= 122; ++line) {
        ASSERT_EQ(ref.CountAtLine(line), src->CountStatementsAtLine(line)) << line;
        for (int n : {-1, 0, 1, 2, 5})
          for (bool nearest : {false, true})
            ASSERT_EQ(ref.ByLine(line, n, nearest), R::KeyOf(src->FindStatementByLine(line, n, nearest)))
                << line << " " << n << " " << nearest;
      }
      // Walks by identity, each way, in both orders.
      walks();
      std::vector<OStm*> byAddress;
      for (OStm* s = src->NextStatementByAddress(nullptr); s; s = src->NextStatementByAddress(s))
        byAddress.push_back(s);
      std::vector<std::int32_t> places;
      for (OStm* s = src->NextStatementByLine(nullptr); s; s = src->NextStatementByLine(s))
        places.push_back(
            static_cast<std::int32_t>(std::find(byAddress.begin(), byAddress.end(), s) - byAddress.begin()));
      ASSERT_EQ(ref.LinePlaces(), places);
    };
    // Every other round moves the statements before the line order is
    // first looked at: it comes from the order before the move.
    if (round % 2 == 0) compare();
    // Objects made before a relocation follow their records.
    OStm* held = src->FindStatementByAddress(0x1100, 0, 0);
    const DWORD heldAddress = held ? held->GetAddress() : 0;
    src->Relocate(0x1080, 0x100, 0x300);
    ref.Relocate(0x1080, 0x100, 0x300);
    compare();
    if (held && heldAddress >= 0x1080 && heldAddress < 0x1180) {
      EXPECT_EQ(heldAddress + 0x300, held->GetAddress());
    }
  }
}

// A table asked by name while symbols come, many of one name and enough
// to rehash: the late index finds what an index taking each at once finds.
TEST_F(ObjReadTables, LateNameIndexFindsAsAnIndexTakingEachAtOnce) {
  std::mt19937 random(9);
  OIMSym late;
  OMgrH<OISym> eager;
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("v" + std::to_string(i * 37));
  names.push_back("");
  auto same = [&](const std::string& name) {
    std::vector<OISym*> a, b;
    for (OISym* s = late.Find(name.c_str()); s; s = late.FindNext(name.c_str())) a.push_back(s);
    for (OISym* s = eager.Find(name.c_str()); s; s = eager.FindNext(name.c_str())) b.push_back(s);
    EXPECT_EQ(b, a) << name;
  };
  for (int i = 0; i < 4000; ++i) {
    auto* s = new OISym(names[random() % names.size()].c_str(), 1, 0, i);
    late.Add(s);
    if (*s->Name()) eager.Insert(s, s->Name());
    if (random() % 50 == 0) same(names[random() % names.size()]);
  }
  for (const std::string& name : names) same(name);
  EXPECT_EQ(eager.Entries(), late.Entries());
  EXPECT_EQ(eager.ListCount(), late.ListCount());
  EXPECT_EQ(eager.Modulus(), late.Modulus());
  // A table that sorts takes its symbols in the order they came first.
  OIMSym sorted;
  OMgrH<OISym> inOrder;
  for (int i = 0; i < 300; ++i) {
    auto* s = new OISym(names[random() % 5].c_str(), 3, 0, static_cast<std::int32_t>(random() % 1000));
    sorted.Add(s);
    inOrder.Insert(s, s->Name());
  }
  sorted.Sort(kSortByAddress);
  for (int i = 0; i < 5; ++i) {
    std::vector<OISym*> a, b;
    for (OISym* s = sorted.Find(names[i].c_str()); s; s = sorted.FindNext(names[i].c_str())) a.push_back(s);
    for (OISym* s = inOrder.Find(names[i].c_str()); s; s = inOrder.FindNext(names[i].c_str())) b.push_back(s);
    EXPECT_EQ(b, a) << names[i];
  }
}

// A table sorting by address over a table of shapes: distinct addresses
// come in address order; repeated ones in an order of the addresses, the
// same symbols; a symbol without an address leaves the table unsorted.
TEST_F(ObjReadTables, SymbolsSortByAddress) {
  struct Shape {
    const char* what;
    int count;
    int spread;         // addresses drawn from 0 to spread - 1; 0: distinct
    int unaddressedAt;  // -1 none
    bool ascending;
  };
  const Shape shapes[] = {
      {"distinct", 3000, 0, -1, false},    {"repeated", 3000, 200, -1, false}, {"one repeat", 2, 1, -1, false},
      {"unaddressed", 500, 0, 250, false}, {"in order", 800, 0, -1, true},     {"high addresses", 1000, 0, -1, false},
  };
  std::mt19937 random(11);
  for (const Shape& shape : shapes) {
    OIMSym table;
    std::vector<OISym*> given;
    std::vector<std::uint32_t> distinct;
    for (int i = 0; i < shape.count; ++i) distinct.push_back(static_cast<std::uint32_t>(i) * 977u + 5u);
    if (std::string(shape.what) == "high addresses")
      for (std::uint32_t& a : distinct) a = 0xFFFFFFFFu - a * 3u;
    if (!shape.ascending) std::shuffle(distinct.begin(), distinct.end(), random);
    for (int i = 0; i < shape.count; ++i) {
      const std::uint32_t address =
          shape.spread ? static_cast<std::uint32_t>(random() % static_cast<unsigned>(shape.spread)) : distinct[i];
      auto* s = new OISym(("s" + std::to_string(i)).c_str(), i == shape.unaddressedAt ? 1 : 3, 0,
                          static_cast<std::int32_t>(address));
      table.Add(s);
      given.push_back(s);
    }
    table.Sort(kSortByAddress);
    std::vector<OISym*> now;
    for (std::int32_t i = 0; i < table.GetCount(); ++i) now.push_back(table.GetAt(i));
    std::vector<OISym*> a = now, b = given;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(b, a) << shape.what;
    if (shape.unaddressedAt >= 0) {
      EXPECT_NE(kSortByAddress, table.m_sort) << shape.what;
      continue;
    }
    EXPECT_EQ(kSortByAddress, table.m_sort) << shape.what;
    std::vector<OISym*> expected = given;
    std::stable_sort(expected.begin(), expected.end(), [](const OISym* x, const OISym* y) {
      return static_cast<std::uint32_t>(x->m_location) < static_cast<std::uint32_t>(y->m_location);
    });
    if (shape.spread == 0) {
      EXPECT_EQ(expected, now) << shape.what;
    } else {
      for (std::size_t i = 1; i < now.size(); ++i)
        ASSERT_LE(static_cast<std::uint32_t>(now[i - 1]->m_location), static_cast<std::uint32_t>(now[i]->m_location))
            << shape.what << " at " << i;
    }
  }
}

// Symbols with second names (the name itself, another, none) asked by
// name while they come and after the table sorts: the indexes taking them
// when first looked at find what indexes taking each at once find, and
// each symbol keeps its second name.
TEST_F(ObjReadTables, SecondNamesFoundLateAsIndexedAtOnce) {
  std::mt19937 random(5);
  OIMSym late;
  OMgrH<OISym> seconds, names;
  auto find = [&](const std::string& name) -> OISym* {
    if (OISym* s = seconds.Find(name.c_str())) return s;
    return names.Find(name.c_str());
  };
  auto ask = [&](const std::string& name) { ASSERT_EQ(find(name), late.FindByName(name.c_str())) << name; };
  auto nameOf = [&](const char* prefix) { return prefix + std::to_string(random() % 40); };
  std::vector<std::pair<OISym*, std::string>> given;
  for (int i = 0; i < 2000; ++i) {
    const std::string name = nameOf("s");
    const int form = static_cast<int>(random() % 3);
    const std::string second = form == 0 ? name : form == 1 ? nameOf("_s") : std::string();
    auto* s = new OISym(name.c_str(), 3, 0, static_cast<std::int32_t>(random() % 5000), nullptr,
                        form == 2 ? nullptr : second.c_str());
    late.Add(s);
    if (!second.empty()) seconds.Insert(s, s->SecondName());
    names.Insert(s, s->Name());
    given.emplace_back(s, second);
    if (random() % 60 == 0) ask(random() % 2 ? nameOf("s") : nameOf("_s"));
    if (i == 1200) late.Sort(kSortByAddress);  // the symbols not indexed yet keep their order
  }
  for (int k = 0; k < 40; ++k) {
    ask("s" + std::to_string(k));
    ask("_s" + std::to_string(k));
  }
  for (const auto& [s, second] : given) EXPECT_STREQ(second.c_str(), s->SecondName() ? s->SecondName() : "");
}

// A function table asked by name while functions come (names and link
// names shared among many): its late indexes find what indexes taking
// each function at once find, in the order the table looks.
TEST_F(ObjReadTables, LateFunctionIndexesFindAsIndexesTakingEachAtOnce) {
  std::mt19937 random(11);
  OIMFun late;
  OMgrH<OIFun> links, names;
  auto find = [&](const std::string& name) -> OIFun* {
    if (OIFun* f = links.Find(name.c_str())) return f;
    return names.Find(name.c_str());
  };
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "f" + std::to_string(random() % 80), link = "_l" + std::to_string(random() % 80);
    auto* f = new OIFun(name.c_str(), random() % 3 ? link.c_str() : name.c_str(), 0, 8);
    late.Add(f);
    links.Insert(f, f->m_linkName.Get());
    names.Insert(f, f->Name());
    if (random() % 40 == 0) {
      const std::string asked =
          random() % 2 ? "f" + std::to_string(random() % 80) : "_l" + std::to_string(random() % 80);
      ASSERT_EQ(find(asked), late.FindByName(asked.c_str())) << asked;
    }
  }
  for (int k = 0; k < 80; ++k)
    for (const std::string& asked : {"f" + std::to_string(k), "_l" + std::to_string(k)})
      ASSERT_EQ(find(asked), late.FindByName(asked.c_str())) << asked;
}

// A function table that answers names no function has from its key set
// against one that asks its indexes every time: over plain, link, typing,
// decoded and encoded names, names again, prefixes and empty names, asked
// while functions come and after the table sorts, with and without encoded
// names, both give the same function.
TEST_F(ObjReadTables, QuickMissesFindTheFunctionsOfTheIndexes) {
  for (const int encoded : {0, 1}) {
    SCOPED_TRACE(encoded);
    roots().header->encodedNames = encoded;
    std::mt19937 random(5 + encoded);
    OIMFun quick, indexed;
    indexed.m_quickMisses = false;
    const std::vector<std::string> names = {"main", "_main", "_f",  "f", "f()", "g",  "_g.i", "_g?i",
                                            "?g?i", "_h?",   "_h.", "x", "",    "ma", "_f.c", "operator=="};
    auto position = [](OIMFun& table, OIFun* f) {
      for (std::int32_t i = 0; i < table.GetCount(); ++i)
        if (table.GetAt(i) == f) return i;
      return f ? -2 : -1;
    };
    auto same = [&](const std::string& asked) {
      const std::int32_t a = position(indexed, indexed.FindByName(asked.c_str()));
      const std::int32_t b = position(quick, quick.FindByName(asked.c_str()));
      ASSERT_EQ(a, b) << asked;
    };
    for (int i = 0; i < 400; ++i) {
      const std::string& name = names[random() % names.size()];
      const std::string& link = random() % 3 ? name : names[random() % names.size()];
      const auto start = static_cast<DWORD>(random() % 50);
      for (OIMFun* table : {&quick, &indexed}) {
        auto* f = new OIFun(name.c_str(), link.c_str(), 0, 8);
        f->m_start = start;
        f->m_size = 4;
        table->Add(f);
      }
      if (random() % 7 == 0)
        for (const std::string& asked : names) same(asked);
      if (random() % 60 == 0) {
        quick.Sort(kSortReset | kSortByAddress);
        indexed.Sort(kSortReset | kSortByAddress);
      }
    }
    for (const std::string& asked : names) same(asked);
    for (const std::string& asked : {std::string("main()"), std::string("g.i"), std::string("_x")}) same(asked);
    // Functions of names of their own that come after the last question,
    // at addresses below the others: the sort moves them to the front.
    for (int i = 0; i < 40; ++i)
      for (OIMFun* table : {&quick, &indexed}) {
        const std::string name = "u" + std::to_string(i);
        auto* f = new OIFun(name.c_str(), name.c_str(), 0, 8);
        f->m_start = 0;
        table->Add(f);
      }
    quick.Sort(kSortReset | kSortByAddress);
    indexed.Sort(kSortReset | kSortByAddress);
    for (int i = 0; i < 40; ++i) same("u" + std::to_string(i));
  }
}

// Frame variables kept as records until asked for, among other locals
// added as symbols, answer as the same locals added as symbols at once.
TEST_F(ObjReadTables, FrameRecordsAnswerAsSymbolsAddedAtOnce) {
  std::mt19937 random(3);
  OIMod* m = AddModule("m");
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const std::string name = "f" + std::to_string(round);
    OIFun* eager = AddFunction(m, (name + "e").c_str(), 0x1000u + 0x100u * round, 0x80);
    OIFun* late = AddFunction(m, (name + "l").c_str(), 0x8000u + 0x100u * round, 0x80);
    const bool finishFirst = round % 2;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      const std::string local = i % 5 == 4 ? std::string() : "v" + std::to_string(random() % 6);
      const int type = static_cast<int>(random() % 40), offset = static_cast<int>(random() % 64) - 32;
      if (random() % 4 == 0) {  // a register variable: a symbol at once in both
        eager->AddLocal(new OISym(local.c_str(), 2, type));
        late->AddLocal(new OISym(local.c_str(), 2, type));
      } else {
        eager->AddLocal(new OISym(local.c_str(), 1, type, offset));
        late->AddFrameLocal(local.c_str(), type, offset);
      }
    }
    if (finishFirst) {
      eager->Finish(0);
      late->Finish(0);
    }
    auto listed = [](OIFun* f) {
      std::vector<std::tuple<std::string, int, int, int>> out;
      OIMSym* t = f->Locals();
      for (std::int32_t i = 0; t && i < t->GetCount(); ++i) {
        OISym* s = t->GetAt(i);
        out.emplace_back(s->Name(), s->m_kind, s->m_typeIndex, s->m_location);
        EXPECT_EQ(f, s->Function());
      }
      return out;
    };
    CStringArray a, b;
    EXPECT_EQ(eager->GetLocalNames(a), late->GetLocalNames(b));
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (INT_PTR i = 0; i < a.GetSize(); ++i) EXPECT_STREQ(a.GetAt(i), b.GetAt(i));
    for (int v = 0; v < 6; ++v) {
      const std::string local = "v" + std::to_string(v);
      OSym* x = eager->FindLocal(local.c_str());
      OSym* y = late->FindLocal(local.c_str());
      ASSERT_EQ(x == nullptr, y == nullptr) << local;
      if (x) {
        EXPECT_EQ(x->GetKind(), y->GetKind());
        EXPECT_EQ(x->GetTypeIndex(), y->GetTypeIndex());
        EXPECT_EQ(x->GetFrameOffset(), y->GetFrameOffset());
      }
    }
    EXPECT_EQ(listed(eager), listed(late));
    if (eager->Locals()) {
      EXPECT_EQ(eager->Locals()->m_finished, late->Locals()->m_finished);
      EXPECT_EQ(eager->Locals()->GetCapacity(), late->Locals()->GetCapacity());
    }
  }
}

namespace {
// The addresses worth asking about: 0, the top, and each range end with its
// neighbours.
std::vector<DWORD> ProbesAround(const std::vector<std::pair<DWORD, DWORD>>& ranges) {
  std::vector<DWORD> probes = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
  for (const auto& [start, size] : ranges) {
    const DWORD end = start + size;  // wraps at the top
    for (DWORD a : {start - 1, start, start + 1, end - 2, end - 1, end, end + 1}) probes.push_back(a);
  }
  return probes;
}
}  // namespace

// The module table's address index against the scan over the modules'
// sections: layouts with ranges overlapping across and within modules,
// empty sections, equal starts, modules without sections and ranges at the
// first and last address; then after a module comes and after a relocation.
TEST_F(ObjReadTables, TheModuleAddressIndexAnswersAsTheScan) {
  using Layout = std::vector<std::vector<std::pair<DWORD, DWORD>>>;  // per module: start, size
  const std::vector<Layout> layouts = {
      {},
      {{}},
      {{{0x1000, 0x100}}},
      {{{0x1000, 0x100}}, {{0x1080, 0x100}}, {{0x1000, 0x100}}},          // overlapping, and the same twice
      {{{0x1000, 0x400}, {0x1100, 0x10}}, {{0x1100, 0x10}}},              // one inside another of its module
      {{{0x2000, 0}, {0x2000, 0x20}}, {{0x2000, 0x10}, {0x2000, 0x40}}},  // equal starts, an empty one
      {{{0, 1}}, {{0xFFFFFFFF, 1}}, {{0xFFFFFF00, 0x100}, {0, 0x10}}},    // the first and last address
      {{{0x3000, 0x10}, {0x3010, 0x10}, {0x3020, 0x10}}, {}, {{0x3008, 0x20}}},
      {{{0x5000, 0x80}}, {{0x4000, 0x2000}}, {{0x5040, 0x80}, {0x4F00, 0x200}}},
  };
  std::mt19937 random(17);
  for (std::size_t l = 0; l < layouts.size(); ++l) {
    SCOPED_TRACE(l);
    CreateModelRoots(&mcu, omf.get());
    std::vector<std::pair<DWORD, DWORD>> all;
    int index = 1;
    for (std::size_t m = 0; m < layouts[l].size(); ++m) {
      OIMod* module = AddModule(("m" + std::to_string(m)).c_str());
      for (const auto& [start, size] : layouts[l][m]) {
        AddSection(module, "S", index++, 1, start, size);
        all.push_back({start, size});
      }
    }
    OIMMod& modules = *roots().modules;
    modules.Finish(0);
    auto compare = [&](const char* when) {
      std::vector<DWORD> probes = ProbesAround(all);
      for (int k = 0; k < 200; ++k) probes.push_back(static_cast<DWORD>(random()));
      for (DWORD a : probes) ASSERT_EQ(modules.ScanByAddress(a), modules.FindByAddress(a)) << when << " " << a;
    };
    compare("finished");
    OIMod* late = AddModule("late");
    AddSection(late, "L", index++, 1, 0x1000, 0x8000);
    all.push_back({0x1000, 0x8000});
    compare("a module more");
    RelocateProgram(0x1000, 0x100, 0x7000);
    for (auto& [start, size] : all)
      if (start >= 0x1000 && start < 0x1100) start += 0x7000;
    compare("relocated");
  }
}

// An unsorted symbol table's address index against the scan: symbols
// without addresses keep the table out of address order; equal addresses
// answer with the first in the table, also after symbols change places and
// after one more comes.
TEST_F(ObjReadTables, TheSymbolAddressIndexAnswersAsTheScan) {
  std::mt19937 random(29);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    CreateModelRoots(&mcu, omf.get());
    auto* table = new OIMSym;  // owned by the module
    OIMod* m = AddModule("m");
    m->m_untyped = table;
    std::vector<std::pair<DWORD, DWORD>> addresses;
    const int count = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      static const DWORD kSpots[] = {0u, 1u, 0x1000u, 0x1001u, 0xFFFFFFFEu, 0xFFFFFFFFu};
      const DWORD a = random() % 3 == 0 ? kSpots[random() % 6] : 0x1000u + static_cast<DWORD>(random() % 64);
      const int kind = i == count / 2 || random() % 5 == 0 ? 1 : (random() % 2 ? 3 : 8);
      table->Add(new OISym(("s" + std::to_string(i)).c_str(), kind, 0, static_cast<std::int32_t>(a)));
      addresses.push_back({a, 1});
    }
    table->Finish(kSortByAddress);
    ASSERT_NE(kSortByAddress, table->m_sort);
    auto compare = [&](const char* when) {
      for (DWORD a : ProbesAround(addresses))
        ASSERT_EQ(table->ScanByAddress(a), table->FindByAddress(a)) << when << " " << a;
    };
    compare("finished");
    for (int k = 0; k < 5; ++k)
      table->Swap(static_cast<std::int32_t>(random() % count), static_cast<std::int32_t>(random() % count));
    compare("swapped");
    table->Add(new OISym("late", 3, 0, 0x1000));
    compare("one more");
  }
}

}  // namespace tables_test

namespace tables_test {
namespace {
using namespace objread;

// The address sort as a table of symbols runs it element by element: the
// shell sort through Swap, stopping at the first symbol without an address.
void SortThroughSwaps(OIMSym& table) {
  bool inOrder = true;
  for (std::int32_t i = 0; i < table.GetCount() && inOrder; ++i)
    inOrder = table.GetAt(i)->HasAddress() && (i == 0 || static_cast<DWORD>(table.GetAt(i)->m_location) >=
                                                             static_cast<DWORD>(table.GetAt(i - 1)->m_location));
  for (std::int32_t gap = inOrder ? 0 : table.GetCount() / 2; gap > 0; gap /= 2)
    for (std::int32_t i = 0; i + gap < table.GetCount(); ++i)
      for (std::int32_t j = i; j >= 0; j -= gap) {
        OISym* a = table.GetAt(j);
        OISym* b = table.GetAt(j + gap);
        if (!a->HasAddress() || !b->HasAddress()) return;
        if (static_cast<DWORD>(b->m_location) >= static_cast<DWORD>(a->m_location)) break;
        table.Swap(j, j + gap);
      }
  if (table.GetCount() == 1 && !table.GetAt(0)->HasAddress()) return;
  table.m_sort = kSortByAddress;
}

// The table's sort against the sort through swaps over tables of many
// shapes: the same order, the same sort state, and names found in the
// order the symbols came, whether or not the table was asked by name
// before it sorted.
TEST(ObjReadSymbolSort, TheTablesSortLeavesWhatTheSortThroughSwapsLeaves) {
  std::mt19937 random(41);
  struct Shape {
    const char* what;
    int count;
    int spread;       // addresses 0x1000 + 0..spread-1 (small: many equal)
    int unaddressed;  // -1 none, else the position of a symbol of kind 1
    bool ordered;     // added in ascending order
    bool reversed;    // added in descending order
  } shapes[] = {
      {"empty", 0, 1, -1, false, false},
      {"one", 1, 1, -1, false, false},
      {"one without address", 1, 1, 0, false, false},
      {"distinct", 500, 1 << 30, -1, false, false},
      {"many equal", 500, 7, -1, false, false},
      {"all equal", 64, 1, -1, false, false},
      {"ordered", 300, 1 << 20, -1, true, false},
      {"reversed", 300, 1 << 20, -1, false, true},
      {"reversed equal runs", 300, 9, -1, false, true},
      {"unaddressed first", 200, 50, 0, false, false},
      {"unaddressed amid", 200, 1 << 20, 100, false, false},
      {"unaddressed last", 200, 1 << 20, 199, false, false},
      {"two", 2, 1 << 20, -1, false, true},
      {"high addresses", 400, -1, -1, false, false},
      {"interleaved runs", 1500, 2500, -1, true, false},
  };
  const char* names[] = {"a", "b", "c", "d", ""};
  for (const Shape& shape : shapes) {
    for (int asked = 0; asked < 2; ++asked) {
      SCOPED_TRACE(std::string(shape.what) + (asked ? ", asked by name first" : ""));
      std::vector<std::int32_t> locations;
      for (int i = 0; i < shape.count; ++i) {
        DWORD a = shape.spread < 0 ? 0xFFFFFF00u + static_cast<DWORD>(random() % 512)
                                   : 0x1000u + static_cast<DWORD>(random() % static_cast<unsigned>(shape.spread));
        locations.push_back(static_cast<std::int32_t>(a));
      }
      if (shape.ordered || shape.reversed)
        std::sort(locations.begin(), locations.end(),
                  [](std::int32_t x, std::int32_t y) { return static_cast<DWORD>(x) < static_cast<DWORD>(y); });
      if (shape.reversed) std::reverse(locations.begin(), locations.end());
      if (std::string(shape.what) == "interleaved runs") {
        // Two ascending runs (as code and data labels of module after
        // module) taken ten at a time in turn, some addresses repeated.
        std::vector<std::int32_t> runs;
        const std::size_t half = locations.size() / 2;
        for (std::size_t k = 0; k < half; k += 10)
          for (std::size_t from : {k, half + k})
            for (std::size_t i = from; i < std::min(from + 10, from < half ? half : locations.size()); ++i)
              runs.push_back(locations[i]);
        locations.swap(runs);
      }
      OIMSym fast, general;
      std::map<const OISym*, int> ordinal;
      for (int i = 0; i < shape.count; ++i) {
        const int kind = i == shape.unaddressed ? 1 : (i % 3 ? 3 : 8);
        const char* name = names[random() % 5];
        auto* f = new OISym(name, kind, 0, locations[static_cast<size_t>(i)]);
        auto* g = new OISym(name, kind, 0, locations[static_cast<size_t>(i)]);
        ordinal[f] = ordinal[g] = i;
        fast.Add(f);
        general.Add(g);
        if (asked && i == shape.count / 2) {
          fast.Find("a");
          general.Find("a");
        }
      }
      fast.Sort(kSortByAddress);
      SortThroughSwaps(general);
      std::vector<int> a, b;
      for (std::int32_t i = 0; i < fast.GetCount(); ++i) a.push_back(ordinal[fast.GetAt(i)]);
      for (std::int32_t i = 0; i < general.GetCount(); ++i) b.push_back(ordinal[general.GetAt(i)]);
      EXPECT_EQ(b, a);
      EXPECT_EQ(general.m_sort, fast.m_sort);
      for (const char* name : names) {
        std::vector<int> x, y;
        for (OISym* s = fast.Find(name); s; s = fast.FindNext(name)) x.push_back(ordinal[s]);
        for (OISym* s = general.Find(name); s; s = general.FindNext(name)) y.push_back(ordinal[s]);
        EXPECT_EQ(y, x) << "name " << name;
      }
      auto at = [&](OIMSym& table, DWORD address) {
        const OISym* s = table.FindByAddress(address);
        return s ? ordinal[s] : -1;
      };
      for (std::int32_t location : locations)
        EXPECT_EQ(at(general, static_cast<DWORD>(location)), at(fast, static_cast<DWORD>(location))) << location;
    }
  }
}

}  // namespace
}  // namespace tables_test
