#include "passtest.h"

#include "qrbind/allocate.h"
#include "qrbind/binding.h"
#include "qrbind/driver.h"
#include "qrbind/library.h"
#include "qrbind/modread.h"
#include "qrbind/run.h"
#include "qrbind/symtab.h"

namespace qrbind_test {

std::string sectionModule(const std::string& name, const std::vector<SectionSpec>& sections,
                          const std::vector<std::string>& publics, const std::vector<std::string>& externals,
                          const std::string& processor) {
  RelBuilder b(processor, name);
  b.adExtension().environment().part(2);
  std::uint32_t index = 1;
  for (const SectionSpec& s : sections) {
    b.st(index, s.letters, s.name);
    if (s.alignment) b.sa(index, s.alignment);
    b.ass(index, s.size);
    if (s.letters.find('A') != std::string::npos) b.asl(index, s.address);
    ++index;
  }
  b.part(3);
  std::uint32_t p = 32;
  for (const std::string& n : publics) {
    b.ni(p, n).asiSection(p, 1, 0);
    ++p;
  }
  std::uint32_t x = 1;
  for (const std::string& n : externals) b.nx(x++, n);
  return b.me().finish();
}

OutputSection* PassTest::Outcome::section(const char* name) {
  for (SectionStatement* s = run().layout.sections.first; s; s = s->next)
    if (s->kind == kStatementItem && std::string(s->section->name) == name) return s->section;
  return nullptr;
}

std::vector<std::string> PassTest::Outcome::inputs(const char* name) {
  std::vector<std::string> out;
  OutputSection* o = section(name);
  if (!o) return out;
  for (SectionStatement* it = o->items.first; it; it = it->next)
    if (it->kind == kStatementItem && it->selector)
      for (BoundSection* b = it->selector->bound; b; b = b->next)
        out.push_back(std::string(b->section->module->name) + ":" + b->section->name);
  return out;
}

Names PassTest::Outcome::modules() {
  Names names;
  for (LinkModule* m = run().modules.first; m; m = m->next) names.push_back(m->name);
  return names;
}

PassTest::Outcome PassTest::link(const std::vector<std::string>& args, Until until) {
  Outcome o;
  o.p = std::make_unique<ParsedRun>(parse(args));
  if (o.p->ended) return o;
  LinkRun& run = *o.p->run;
  run.searchLibraries = [&run](const char* n) { return searchLibraries(run, n); };
  try {
    readAllModules(run);
    if (until == Until::Allocation) {
      runLinkPasses(run);
    } else {
      o.passes = resolveAllReferences(run);
      if (until == Until::Binding) {
        allocateCommons(run);
        bindInputSections(run);
      }
    }
  } catch (const RunEnd& e) {
    o.p->ended = e.status;
  }
  return o;
}

}  // namespace qrbind_test
