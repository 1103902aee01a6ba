#include "evalworld.h"

#include <cstring>

namespace evaltest {

void EvalWorld::SetUp() {
  symstoretest::World::SetUp();
  program = InstallProgram();
  mainModule = program->AddModule("prog", 0x1000, 0x2FFF, "main.c");
  mainFunction = program->AddFunction(mainModule, "main", 0x1000, 0x10FF);
  otherFunction = program->AddFunction(mainModule, "other", 0x1100, 0x11FF);
  program->AddLine(mainModule, 10, 0x1000);
  program->AddLine(mainModule, 12, 0x1010);

  program->AddStatic(mainModule, "g", 16, kG);
  program->AddStatic(mainModule, "u1", 18, kU1);
  program->AddStatic(mainModule, "u2", 18, kU2);
  FakeType* array = program->AddType('Z', 10, "int[5]", 16);
  array->m_upper = 4;
  program->AddStatic(mainModule, "a", array->m_index, kArray);
  FakeType* small = program->AddType('Z', 6, "int[3]", 16);
  small->m_upper = 2;
  program->AddStatic(mainModule, "c3", small->m_index, kArray);
  program->AddStatic(mainModule, "uc", 3, kUc);
  program->AddStatic(mainModule, "fl", 10, kF);
  program->AddStatic(mainModule, "w", 16, kW);

  bitsType = program->AddType('h', 2, "B");
  bitsType->m_module = mainModule;
  fieldF = program->AddType('g', 2, "field f", 22);
  fieldF->m_width = 3;
  fieldS = program->AddType('g', 2, "field s", 23);
  fieldS->m_width = 4;
  fieldS->m_signed = 1;
  for (auto [name, type, offset] : {std::tuple{"f", fieldF->m_index, 13}, std::tuple{"s", fieldS->m_index, 0}}) {
    auto m = std::make_unique<FakeType::Member>();
    m->program = program;
    m->name = name;
    m->type = type;
    m->offset = offset;
    m->bitField = 1;
    bitsType->m_members.push_back(std::move(m));
  }
  program->AddStatic(mainModule, "bits", bitsType->m_index, kBits);
  FakeType* charPointer = program->AddType('P', 4, "char*", 19);
  program->AddStatic(mainModule, "p", charPointer->m_index, kP);
  FakeType* reference = program->AddType('i', 4, "int&", 16);
  program->AddStatic(mainModule, "ref", reference->m_index, kRef);

  FakeSymbol* text = program->AddConstant(mainModule, "GREETING", 16);
  text->text = "\"hello\"";
  FakeSymbol* loop = program->AddConstant(mainModule, "LOOP", 16);
  loop->text = "LOOP2";
  FakeSymbol* loop2 = program->AddConstant(mainModule, "LOOP2", 16);
  loop2->text = "LOOP";
  program->AddConstant(mainModule, "GROW1", 16)->text = "GROW2 + 1";
  program->AddConstant(mainModule, "GROW2", 16)->text = "GROW1 * 2";
  FakeSymbol* k = program->AddConstant(mainModule, "K", 17);
  k->constant = 7;

  FakeSymbol* loc = program->AddLocal(mainFunction, "loc", 1, 16);
  loc->frameOffset = 4;
  FakeSymbol* r = program->AddLocal(mainFunction, "r", 2, 16);
  r->reg = 0;
  r->liveFrom = 0x1000;
  r->liveTo = 0x1080;
  FakeSymbol* rf = program->AddLocal(mainFunction, "rf", 10, 16);
  rf->reg = 0;
  rf->liveFrom = 0x1000;
  rf->liveTo = 0x1040;
  rf->frameOffset = 6;
  FakeSymbol* oloc = program->AddLocal(otherFunction, "oloc", 1, 16);
  oloc->frameOffset = 2;

  // A member function of class C, whose "this" points to 0x3000.
  FakeType* classC = program->AddType('h', 2, "C");
  auto member = std::make_unique<FakeType::Member>();
  member->program = program;
  member->name = "m";
  member->type = 16;
  classC->m_members.push_back(std::move(member));
  FakeFunction* method = program->AddFunction(mainModule, "C::get", 0x1200, 0x12FF);
  method->classType = classC;
  FakeSymbol* self = program->AddLocal(method, "this", 1, program->AddType('P', 4, "C*", classC->m_index)->m_index);
  self->frameOffset = 0;
  debugger->Poke(0x3000, {77, 0});

  debugger->framePc = static_cast<std::int32_t>(kMainStart);
  debugger->frameAddress = static_cast<std::int32_t>(kFrame);
  debugger->registers = {{"R0", 0x1234, 16, false},
                         {"PSW", 0x3, 16, true},
                         {"ADC", 0xABC, 12, false},
                         {"ACC", 0x5, 40, false},
                         {"R1", 0, 16, false}};
  debugger->Poke(kG, {5, 0});
  debugger->Poke(kU1, {0x30, 0x75});
  debugger->Poke(kU2, {0x30, 0x75});
  debugger->Poke(kArray, {10, 0, 11, 0, 12, 0, 13, 0, 14, 0});
  debugger->Poke(kUc, {65});
  // f = 5 at bits 13..15, s = -3 (0b1101) at bits 0..3.
  debugger->Poke(kBits, {0x0D, 0xA0});
  debugger->Poke(kP, {0x50, 0x20, 0, 0});
  debugger->Poke(0x2050, {'h', 'i', 0});
  debugger->Poke(kRef, {0x00, 0x20, 0, 0});
  debugger->Poke(kF, {0x00, 0x00, 0xC0, 0x3F});
  debugger->Poke(kW, {0xFF, 0xFF});
  debugger->Poke(kFrame + 4, {42, 0});
  debugger->Poke(kFrame + 6, {43, 0});
}

EvalWorld::Outcome EvalWorld::Eval(const char* text, symstore::EvalOptions options) {
  symstore::OEvaluate e;
  Outcome o;
  o.ok = e.Evaluate(text, options);
  o.kind = e.Value().Kind;
  o.error = e.GetErrorCode();
  o.integer = e.Value().Data.i;
  o.floating = e.Value().Data.d;
  if (o.kind == symstore::kEvalString) {
    o.text = e.Value().Data.text;
  } else if (o.kind != 0) {
    CString t;
    if (e.FormatValue(1, t)) o.text = static_cast<const char*>(t);
  }
  return o;
}

std::string EvalWorld::Text(const char* text, int format) {
  symstore::OEvaluate e;
  if (!e.Evaluate(text, {})) return "<error " + std::to_string(e.GetErrorCode()) + ">";
  CString t;
  if (!e.FormatValue(format, t)) return "<format " + std::to_string(e.GetErrorCode()) + ">";
  return static_cast<const char*>(t);
}

std::uint32_t EvalWorld::Word(DWORD address) const {
  const std::vector<std::uint8_t> b = debugger->Peek(address, 2);
  return static_cast<std::uint32_t>(b[0] | (b[1] << 8));
}

}  // namespace evaltest
