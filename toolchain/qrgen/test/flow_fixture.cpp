#include "flow_fixture.h"

#include "options.h"

namespace qrgen_test {

FlowUnit::FlowUnit(const std::string& body, std::vector<std::string> options) {
  qrgen::Gen& g = gen();
  std::vector<const char*> argv = {"qrgen"};
  for (const std::string& o : options) argv.push_back(o.c_str());
  qrgen::ParseOptions(static_cast<int>(argv.size()), argv.data(), g.opt, g.msg, [](const std::string&) {});
  g.text = kHead + "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,6,2\n\t,\"a\",6,1\n\t,\"b\",6,1\n\t@_f,\"f\",64,4,1,3,0\n" +
           body + "END,f\nLINE,9,1\n},1\n";
  g.pos = 0;
  status_ = guard([&] { qrgen::ReadFunction(g); });
  qrgen::ResetFlow(g);
  for (qrgen::Sym* s : g.autoArr) names_.push_back({"I" + std::to_string(s->number), s});
  for (qrgen::Sym* s : g.tempArr) names_.push_back({"T" + std::to_string(s->number), s});
  for (int i = 0; i < g.paramCount; ++i)
    names_.push_back({"P" + std::to_string(i + 1), g.params[static_cast<std::size_t>(i)]});
}

L FlowUnit::codes() {
  L out;
  qrgen::Gen& g = gen();
  bool in = false;
  const qrgen::Code* last = nullptr;
  for (qrgen::Code* c = g.codeHead; c; c = c->next) {
    int n = qrgen::OpNum(c->op);
    if (n == qrgen::kBegin) {
      in = true;
      continue;
    }
    if (n == qrgen::kFuncEnd) break;
    if (in) {
      out.push_back(qrgen::CodeText(g, false, c).substr(9));
      last = c;
    }
  }
  // The function's own last END is left out; returns inside show as END.
  if (last && qrgen::OpNum(last->op) == qrgen::kEnd) out.pop_back();
  return out;
}

L FlowUnit::blocks() {
  L out;
  qrgen::FlowState& f = flow();
  for (int i = 0; i < f.blockCount; ++i) {
    const qrgen::Block* b = f.blocks[i];
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d:%02X>%d,%d", b->number, b->flag & 0xFF, b->successor ? b->successor->number : -1,
                  b->successor2 ? b->successor2->number : -1);
    out.push_back(buf);
  }
  return out;
}

std::string FlowUnit::blockSet(const std::uint8_t* set) {
  std::string t;
  for (int i = 0; i < flow().blockCount; ++i)
    if (qrgen::SetHas(set, i)) t += (t.empty() ? "" : " ") + std::to_string(i);
  return t;
}

std::string FlowUnit::varSet(const std::uint8_t* set) {
  std::string t;
  for (const auto& [name, s] : names_) {
    if (!s || s->number >= qrgen::VarSetBytes(gen()) * 8) continue;
    if (qrgen::SetHas(set, s->number)) t += (t.empty() ? "" : " ") + name;
  }
  return t;
}

qrgen::Sym* FlowUnit::var(const std::string& name) {
  for (const auto& [n, s] : names_)
    if (n == name) return s;
  return nullptr;
}

L RunOnBlocks(const std::string& body, const std::function<void(qrgen::Gen&)>& pass, std::string* trace) {
  FlowUnit u(body, {"-zim"});
  EXPECT_EQ(u.status(), 0) << u.messages();
  int status = u.guard([&] {
    qrgen::MakeBlock(u.gen(), false);
    pass(u.gen());
  });
  EXPECT_EQ(status, 0) << u.messages();
  if (trace) *trace = u.output();
  return u.codes();
}

L RunDense(const std::string& body, const std::function<void(qrgen::Gen&)>& pass, std::string* trace) {
  return RunOnBlocks(
      body,
      [&](qrgen::Gen& g) {
        qrgen::SetVarNumber(g, 1);
        qrgen::MakeBlock(g, false);
        pass(g);
      },
      trace);
}

}  // namespace qrgen_test
