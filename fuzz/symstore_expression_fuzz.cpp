// The expression evaluator on arbitrary texts against a small program held
// in memory: the first byte chooses the evaluation flags and the format,
// the rest is the expression (a NUL splits off a value text to assign).
#include <cstdint>
#include <string>

#include "installprogram.h"
#include "symstore/evaluate.h"
#include "symstore/module.h"

namespace {

void BuildProgram() {
  static bool built = false;
  if (built) return;
  built = true;
  evaltest::FakeProgram* p = evaltest::InstallProgram();
  evaltest::FakeModule* m = p->AddModule("main", 0x1000, 0x2FFF, "main.c");
  evaltest::FakeFunction* f = p->AddFunction(m, "main", 0x1000, 0x10FF);
  p->AddLine(m, 10, 0x1000);
  p->AddStatic(m, "g", 16, 0x2000);
  evaltest::FakeType* array = p->AddType('Z', 10, "int[5]", 16);
  array->m_upper = 4;
  p->AddStatic(m, "a", array->m_index, 0x2010);
  evaltest::FakeType* record = p->AddType('h', 2, "B");
  evaltest::FakeType* field = p->AddType('g', 2, "f", 22);
  field->m_width = 3;
  auto member = std::make_unique<evaltest::FakeType::Member>();
  member->program = p;
  member->name = "f";
  member->type = field->m_index;
  member->offset = 13;
  member->bitField = 1;
  record->m_members.push_back(std::move(member));
  p->AddStatic(m, "bits", record->m_index, 0x2030);
  p->AddStatic(m, "p", p->AddType('P', 4, "char*", 19)->m_index, 0x2040);
  p->AddStatic(m, "ref", p->AddType('i', 4, "int&", 16)->m_index, 0x2060);
  p->AddConstant(m, "T1", 16)->text = "T2 + 1";
  p->AddConstant(m, "T2", 16)->text = "T1 * 2";
  p->AddConstant(m, "K", 17)->constant = 7;
  evaltest::FakeSymbol* loc = p->AddLocal(f, "loc", 1, 16);
  loc->frameOffset = 4;
  evaltest::FakeSymbol* r = p->AddLocal(f, "r", 2, 16);
  r->reg = 0;
  r->liveFrom = 0x1000;
  r->liveTo = 0x1080;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  BuildProgram();
  const std::uint8_t flags = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string value;
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) {
    value = text.substr(nul + 1);
    text.erase(nul);
  }
  symstore::EvalOptions options;
  options.LoadValue = flags & 1;
  options.ReadTarget = (flags >> 1) & 1;
  symstore::OEvaluate e;
  if (e.Evaluate(text.c_str(), options)) {
    CString out;
    e.FormatValue(1 + (flags >> 2) % 5, out);
  }
  if (nul != std::string::npos) e.Assign(text.c_str(), value.c_str());
  return 0;
}
