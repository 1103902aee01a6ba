// Instruction selection of one function without a register allocator: the
// test gives the allocation by hand in the fields the allocator fills
// (allocMarks, allocReg, frameOffset, regMask, sharedSize, usedRegMap).
#pragma once

#include <string>
#include <vector>

#include "fixture.h"
#include "select.h"

namespace qrgen_test {

class Selection {
 public:
  // Reads the first function of a unit.
  explicit Selection(const std::string& unit, std::vector<std::string> options = {});

  qrgen::Gen& gen() { return direct_.gen(); }
  qrgen::Sym* autoVar(int n) { return qrgen::SymAutoSch(gen(), n); }
  qrgen::Sym* temp(int n) { return qrgen::SymTempSch(gen(), n); }
  qrgen::Sym* param(int index) { return gen().params.at(static_cast<std::size_t>(index)); }
  // Allocation: a register, or a slot of the frame of its own.
  void reg(qrgen::Sym* s, int r) {
    s->allocMarks = 0x01;
    s->allocReg = static_cast<std::uint8_t>(r);
    use(s);
  }
  void mem(qrgen::Sym* s) {
    s->allocMarks = 0x06;
    use(s);
  }
  // Leaves, and codes put in front of the function's last END.
  static qrgen::Leaf var(qrgen::Sym* s);
  static qrgen::Leaf num(std::int32_t value, int typeCode = 2);
  static qrgen::Leaf label(int n);
  qrgen::Code* code(int op, const qrgen::Leaf& re = {}, const qrgen::Leaf& a1 = {}, const qrgen::Leaf& a2 = {});
  // Lays out the frame and selects; the instructions in program order,
  // marks written <begin> <entry> <end>, without immediates' comments.
  L select();
  // The function as the writer prints it.
  std::string written();
  // The whole unit: what the reading wrote, the function, the externals.
  std::string unit();
  int status() const { return status_; }
  std::string messages() { return direct_.messages(); }
  std::string output() { return direct_.output(); }

 private:
  // A variable only the test's codes use joins the tables of used ones.
  void use(qrgen::Sym* s);
  Direct direct_;
  int status_ = 0;
  bool selected_ = false;
};

// The type and symbol lines of a function "f" of type 64 with the given
// kind letter ('c' ordinary, 'a' register arguments) and parameter types.
std::string FunctionUnit(char kind, const std::vector<int>& paramTypes, const std::string& decls,
                         const std::string& body, int returnType = 6);

// An instruction as the writer prints it, without its comment, with
// spaces for tabs.
std::string InstrLine(qrgen::Gen& g, const qrgen::AsmCode& a);

}  // namespace qrgen_test
