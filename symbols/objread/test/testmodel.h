// A small processor description and helpers that build models through the
// add operations.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "objread/decode.h"
#include "objread/model.h"
#include "objread/omfcore.h"
#include "objread/program.h"
#include "objread/types.h"

namespace objread_testmodel {

// Processor stub that answers from constants and one small type table. The size and type queries
// both go through Entry, so they cannot disagree about which indexes exist.
class TestMcu : public OMcu {
 public:
  int GetPushUnit() override { return 2; }
  int GetBuiltinSize(int index) override {
    OMcuBuiltin e;
    // The range test runs first, and e.size is read only after Entry has filled e. Index 4 gives
    // 2, while index 5, which has no row, gives 0.
    return index < 256 && Entry(index, e) ? e.size : 0;
  }
  LPCSTR GetRegisterName(int number) override {
    static const char* names[] = {"R0", "R1", "R2", "R3"};
    return number >= 0 && number < 4 ? names[number] : nullptr;
  }
  int GetBuiltinCount() override { return 256; }
  int GetBuiltinType(int entry, OMcuBuiltin& out) override { return Entry(entry, out); }
  int GetArgumentPlace(int number, OTyp* type, int mode) override {
    // In this mode type is dereferenced whatever the number, so it must not be null. A 4-byte type
    // gives 2 as argument 3 but 1 as argument 4.
    if (mode == 256) return type->GetSize() < 5 && number < 4 ? 2 : 1;
    return mode == 0x8000 ? 1 : 0;
  }
  int FormatRegisterArgument(int number, OTyp*, void*, CString& text) override {
    if (number > 3) return 0;
    text = "register";
    return 1;
  }
  int GetStackAlignment() override { return 2; }

 private:
  static bool Entry(int index, OMcuBuiltin& out) {
    struct E {
      int index, size, kind;
      const char* name;
    } static const table[] = {
        {1, 0, 1, "void"},        {3, 1, 3, "unsigned char"}, {4, 2, 4, "int"},     {7, 4, 7, "unsigned long"},
        {10, 4, 196, "float"},    {19, 1, 19, "char"},        {20, 4, 20, "long"},  {22, 2, 22, "unsigned short"},
        {23, 2, 23, "short int"}, {73, 2, 'O', "near*"},      {74, 4, 'P', "far*"},
    };
    for (const E& e : table)
      if (e.index == index) {
        // The initializer takes the size before the index, the reverse of the table's column
        // order.
        out = OMcuBuiltin{e.size, e.index, e.kind, e.name};
        return true;
      }
    // A miss still overwrites out, leaving size 0 and a null name, so check the result before
    // using the name.
    out = OMcuBuiltin{0, index, 0, nullptr};
    return false;
  }
};

// A reader with an empty model over TestMcu.
class ModelFixture : public ::testing::Test {
 protected:
  ModelFixture() : omf(std::make_unique<objread::OmfCore>(0, &mcu)) {}

  objread::ModelRoots& roots() { return objread::Roots(); }

  objread::OIMod* AddModule(const char* name) {
    auto* m = new objread::OIMod(name);
    roots().modules->AddByName(m);
    return m;
  }
  objread::OISec* AddSection(objread::OIMod* m, const char* name, int index, int kind, DWORD start, DWORD size) {
    auto* s = new objread::OISec(name, index, kind, start, size);
    // A null module puts the section straight into the root list.
    if (m)
      m->AddSection(s);
    else
      roots().sections->Add(s);
    return s;
  }
  objread::OISrc* AddSource(objread::OIMod* m, const char* path, int kind = 1) {
    auto* s = new objread::OISrc(path);
    s->m_kind = kind;
    s->m_module = m;
    if (kind == 1) {
      roots().primarySources->AddByName(s);
      // A second source of kind 1 for the same module replaces the first as its main source.
      if (m) m->m_mainSource = s;
    } else {
      roots().includedSources->AddByName(s);
    }
    roots().allSources->Add(s);
    return s;
  }
  objread::OIFun* AddFunction(objread::OIMod* m, const char* name, DWORD start, DWORD size, int attribute = 8,
                              int typeIndex = 0, const char* link = nullptr) {
    // Without a separate link name, the plain name serves as both.
    auto* f = new objread::OIFun(name, link ? link : name, typeIndex, attribute);
    f->m_start = start;
    f->m_size = size;
    m->AddFunction(f);
    // Only attribute 8, the default, also enters the global list; m must be non-null either way.
    if (attribute == 8) roots().globalFunctions->Add(f);
    return f;
  }
  objread::OITyp* AddType(objread::OIMod* m, int index, int kind, const char* name = nullptr) {
    auto* t = new objread::OITyp(index, kind, name);
    m->AddType(t);
    return t;
  }

  // Must stay declared before omf, which is constructed with its address: members are built in
  // declaration order and destroyed in reverse, so mcu outlives the reader.
  TestMcu mcu;
  std::unique_ptr<objread::OmfCore> omf;
};

}  // namespace objread_testmodel
