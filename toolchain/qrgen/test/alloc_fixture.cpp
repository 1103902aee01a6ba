#include "alloc_fixture.h"

#include <algorithm>

#include "options.h"

namespace qrgen_test {

Selection::Selection(const std::string& unit, std::vector<std::string> options) {
  qrgen::Gen& g = gen();
  if (!options.empty()) {
    std::vector<const char*> argv = {"qrgen"};
    for (const std::string& o : options) argv.push_back(o.c_str());
    qrgen::ParseOptions(static_cast<int>(argv.size()), argv.data(), g.opt, g.msg, [](const std::string&) {});
  }
  g.text = unit;
  g.pos = 0;
  try {
    qrgen::ReadFunction(g);
  } catch (const qrgen::RunStop& stop) {
    status_ = stop.status;
  }
  // The allocation class the tables gave is the low byte of the allocation
  // word: no variable has a place until the test gives it one.
  auto unplaced = [](qrgen::Sym* s) {
    if (s) s->allocMarks &= ~0x07;
  };
  for (qrgen::Sym* s : g.autoArr) unplaced(s);
  for (qrgen::Sym* s : g.tempArr) unplaced(s);
  for (qrgen::Sym* s : g.params) unplaced(s);
}

L Selection::select() {
  qrgen::Gen& g = gen();
  L lines;
  if (status_) return lines;
  try {
    g.regAllocDone = true;
    qrgen::CalcFrameLayout(g);
    qrgen::AsmCodeSwitch(g);
  } catch (const qrgen::RunStop& stop) {
    status_ = stop.status;
    return lines;
  }
  selected_ = true;
  for (qrgen::AsmCode* a = g.asmHead; a; a = a->next) {
    switch (a->code) {
      case qrgen::kCdBegin:
        lines.push_back("<begin>");
        continue;
      case qrgen::kCdEntry:
        lines.push_back("<entry>");
        continue;
      case qrgen::kCdEnd:
        lines.push_back("<end>");
        continue;
      case qrgen::kCdLabel:
        lines.push_back("L" + std::to_string(a->label) + ": ;" + std::to_string(a->refs));
        continue;
      default:
        break;
    }
    lines.push_back(InstrLine(g, *a));
  }
  return lines;
}

std::string InstrLine(qrgen::Gen& g, const qrgen::AsmCode& a) {
  std::string t = qrgen::InstrText(g, a);
  std::size_t c = t.find("\t;");
  if (c != std::string::npos) t.erase(c);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  if (!t.empty() && t[0] == '\t') t.erase(0, 1);
  for (char& ch : t)
    if (ch == '\t') ch = ' ';
  return t;
}

std::string Selection::written() {
  if (!selected_) select();
  if (status_) return {};
  qrgen::Gen& g = gen();
  std::size_t before = direct_.output().size();
  qrgen::WriteFunction(g);
  g.out.commit();
  return direct_.output().substr(before);
}

std::string Selection::unit() {
  if (!selected_) select();
  if (status_) return {};
  qrgen::Gen& g = gen();
  qrgen::WriteFunction(g);
  qrgen::OutExternals(g);
  g.out.write("\tend\n");
  g.out.commit();
  return direct_.output();
}

void Selection::use(qrgen::Sym* s) {
  if (!s->uses) s->uses = 1;
  std::vector<qrgen::Sym*>* table = s->kind == qrgen::SymKind::kAuto   ? &gen().autoArr
                                    : s->kind == qrgen::SymKind::kTemp ? &gen().tempArr
                                                                       : nullptr;
  if (table && std::find(table->begin(), table->end(), s) == table->end()) table->push_back(s);
}

qrgen::Leaf Selection::var(qrgen::Sym* s) {
  qrgen::Leaf l;
  switch (s->kind) {
    case qrgen::SymKind::kAuto:
      l.kind = qrgen::kLeafAuto;
      break;
    case qrgen::SymKind::kParam:
      l.kind = qrgen::kLeafParam;
      break;
    case qrgen::SymKind::kTemp:
      l.kind = qrgen::kLeafTemp;
      break;
    case qrgen::SymKind::kStatic:
      l.kind = qrgen::kLeafStatic;
      break;
    default:
      l.kind = qrgen::kLeafOutside;
      break;
  }
  l.sym = s;
  return l;
}

qrgen::Leaf Selection::num(std::int32_t value, int typeCode) {
  qrgen::Leaf l;
  l.kind = qrgen::IntConstKind(typeCode);
  l.value = value;
  return l;
}

qrgen::Leaf Selection::label(int n) {
  qrgen::Leaf l;
  l.kind = qrgen::kLeafLabel;
  l.value = n;
  return l;
}

qrgen::Code* Selection::code(int op, const qrgen::Leaf& re, const qrgen::Leaf& a1, const qrgen::Leaf& a2) {
  qrgen::Gen& g = gen();
  qrgen::Code* end = g.codeTail;
  while (end && qrgen::OpNum(end->op) != qrgen::kEnd) end = end->prev;
  qrgen::Code* c = g.arenas.make<qrgen::Code>(qrgen::kArenaCodes);
  c->op = qrgen::OpWord(op);
  c->re = re;
  c->a1 = a1;
  c->a2 = a2;
  if (op == qrgen::kJmp || op == qrgen::kLab) c->label = static_cast<std::uint16_t>(re.value);
  c->scope = end->scope;
  c->next = end;
  c->prev = end->prev;
  end->prev->next = c;
  end->prev = c;
  return c;
}

std::string FunctionUnit(char kind, const std::vector<int>& paramTypes, const std::string& decls,
                         const std::string& body, int returnType) {
  std::string t = kHead + "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\"," + std::string(1, kind) + "," +
                  std::to_string(returnType) + "," + std::to_string(paramTypes.size()) + "\n";
  for (std::size_t i = 0; i < paramTypes.size(); ++i)
    t += "\t,\"p" + std::to_string(i + 1) + "\"," + std::to_string(paramTypes[i]) + ",1\n";
  t += "\t@_f,\"f\",64,4,1,3,0\n" + decls + body + "END,f\n},1\n";
  return t;
}

}  // namespace qrgen_test
