// Input section binding: selectors, default and absolute output sections,
// the compatibility rule and shared sections.
#include "qrbind/binding.h"

#include <gtest/gtest.h>

#include "passtest.h"
#include "qrbind/run.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

class InputBinding : public PassTest {};

TEST_F(InputBinding, UnselectedSectionsShareADefaultOutputSection) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 4}}));
  write("work/b.rel", sectionModule("b", {{".text", "CP", 8, 0, 4}}));
  Outcome o = link({"a.rel", "b.rel"}, Until::Binding);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "");
  EXPECT_EQ(o.inputs(".text"), (Names{"a:.text", "b:.text"}));
  const OutputSection* text = o.section(".text");
  EXPECT_EQ(text->size, 4u + 8u + 3u) << "the aligned section adds its alignment less one";
  EXPECT_EQ(text->alignment, 4u);
  EXPECT_EQ(text->typeFlags, kTypeC | kTypeP);
}

TEST_F(InputBinding, NamedFileSelectorComesBeforeTheAnyFileSelector) {
  write("work/main.rel", sectionModule("main", {{".data", "CD", 4}}));
  write("work/b.rel", sectionModule("b", {{".data", "CD", 4}}));
  write("work/c.rel", sectionModule("c", {{".data", "CD", 4}}));
  write("work/s.lcf",
        "SECTIONS {\n"
        "  .one : { main.rel(.data) }\n"
        "  .two : { *(.data) }\n"
        "}\n");
  Outcome o = link({"main.rel", "b.rel", "c.rel", "s.lcf"}, Until::Binding);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "");
  EXPECT_EQ(o.inputs(".one"), Names{"main:.data"});
  EXPECT_EQ(o.inputs(".two"), (Names{"b:.data", "c:.data"}));
  EXPECT_EQ(o.section(".data"), nullptr) << "no default output section was needed";
}

TEST_F(InputBinding, FaultsAreReportedAndBindingGoesOn) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 4}, {".data", "CD", 4}, {".vec", "AP", 2, 0x100}}));
  write("work/s.lcf",
        "SECTIONS {\n"
        "  .mix : { a.rel(.text) a.rel(.data) }\n"
        "  .v : { a.rel(.vec) }\n"
        "}\n");
  Outcome o = link({"a.rel", "s.lcf"}, Until::Binding);
  ASSERT_FALSE(o.ended()) << o.err();
  const std::string e = o.err();
  EXPECT_NE(e.find("qrbind-Error-202: Can't link \".data\" with different attribute"), std::string::npos) << e;
  EXPECT_NE(e.find("qrbind-Error-203: Absolute sections \".vec\" can't in SECTIONS"), std::string::npos) << e;
  EXPECT_EQ(o.run().reporter.errors, 2u);
  EXPECT_EQ(o.inputs(".mix"), Names{"a:.text"});
  EXPECT_EQ(o.section(".data"), nullptr) << "the refused section is bound all the same";

  // The absolute section keeps an output section of its own.
  const SectionStatement* abs = o.run().layout.absoluteSections.first;
  ASSERT_NE(abs, nullptr);
  EXPECT_STREQ(abs->section->name, ".vec");
  EXPECT_EQ(abs->section->orgAddress, 0x100u);
  EXPECT_EQ(abs->section->addrAddress, 0x100u);
  EXPECT_EQ(abs->section->size, 2u);

  // The output section whose selector found nothing.
  const OutputSection* v = o.section(".v");
  EXPECT_EQ(v->typeFlags, 0x12);
  EXPECT_EQ(v->sizeClass, 0x40);
  EXPECT_EQ(v->size, 0u);
}

TEST_F(InputBinding, AbsoluteSectionsInAddressOrder) {
  write("work/a.rel", sectionModule("a", {{".hi", "AP", 2, 0x200}, {".lo", "AP", 2, 0x100}}));
  write("work/b.rel", sectionModule("b", {{".same", "AP", 2, 0x100}}));
  Outcome o = link({"a.rel", "b.rel"}, Until::Binding);
  ASSERT_FALSE(o.ended()) << o.err();
  Names order;
  for (SectionStatement* s = o.run().layout.absoluteSections.first; s; s = s->next) order.push_back(s->section->name);
  EXPECT_EQ(order, (Names{".lo", ".same", ".hi"}));
}

TEST_F(InputBinding, SharedSectionSizes) {
  // Equal-size sections: the first fixes the size, an equal one shares it.
  write("work/a.rel", sectionModule("a", {{".e", "DE", 0x10}, {".m", "DM", 0x20}, {".x", "DM", 0x8}}));
  write("work/b.rel", sectionModule("b", {{".e", "DE", 0x10}, {".m", "DM", 0x40}}));
  write("work/s.lcf",
        "SECTIONS {\n"
        "  .shared : { a.rel(.m) a.rel(.x) b.rel(.m) }\n"
        "}\n");
  Outcome o = link({"a.rel", "b.rel", "s.lcf"}, Until::Binding);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "");
  EXPECT_EQ(o.section(".e")->size, 0x10u);
  EXPECT_EQ(o.section(".shared")->size, 0x40u);
  EXPECT_EQ(o.inputs(".shared"), (Names{"a:.m", "b:.m", "a:.x"})) << "same-named sections lie together";

  // An equal-size section of another size.
  write("work/c.rel", sectionModule("c", {{".e", "DE", 0x20}}));
  Outcome bad = link({"a.rel", "b.rel", "c.rel"}, Until::Binding);
  EXPECT_EQ(bad.p->ended, -1);
  EXPECT_NE(bad.err().find("qrbind-Fatal-152: Illegal address as origin or length"), std::string::npos) << bad.err();
}

TEST_F(InputBinding, GroupingKeepsOrderAndDropsEmptySelectors) {
  auto sec = [](const char* module, const char* name) {
    auto* s = new InputSection{};
    auto* m = new LinkModule{};
    m->name = module;
    s->module = m;
    s->name = name;
    return s;
  };
  OutputSection o{};
  std::vector<std::unique_ptr<InputSelector>> sels;
  std::vector<std::unique_ptr<SectionStatement>> stmts;
  std::vector<std::unique_ptr<BoundSection>> nodes;
  auto selector = [&](std::vector<InputSection*> bound) {
    sels.push_back(std::make_unique<InputSelector>());
    BoundSection** tail = &sels.back()->bound;
    for (InputSection* s : bound) {
      nodes.push_back(std::make_unique<BoundSection>());
      nodes.back()->section = s;
      *tail = nodes.back().get();
      tail = &nodes.back()->next;
    }
    stmts.push_back(std::make_unique<SectionStatement>());
    stmts.back()->selector = sels.back().get();
    o.items.append(stmts.back().get());
  };
  InputSection* a1 = sec("a", "x");
  InputSection* b1 = sec("b", "y");
  InputSection* a2 = sec("c", "x");
  InputSection* b2 = sec("d", "y");
  selector({a1, b1});
  selector({});
  selector({a2, b2});
  groupSharedSections(&o);
  Names order;
  std::size_t selectors = 0;
  for (SectionStatement* s = o.items.first; s; s = s->next, ++selectors)
    for (BoundSection* b = s->selector->bound; b; b = b->next) order.push_back(b->section->module->name);
  EXPECT_EQ(order, (Names{"a", "c", "b", "d"}));
  EXPECT_EQ(selectors, 2u);
  for (InputSection* s : {a1, b1, a2, b2}) {
    delete s->module;
    delete s;
  }
}

}  // namespace
}  // namespace qrbind_test
