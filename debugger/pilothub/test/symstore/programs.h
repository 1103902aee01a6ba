// SymStore's test programs loaded into the object-file manager: one kept in
// symbols/symstore/testdata, or one compiled from there by the run tree's
// toolchain.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "oleaut/bstr.h"
#include "runtreeprogram.h"
#include "symstore/omfobject.h"
#include "testkit/sandbox.h"

namespace symprog {

// testdata/<file> copied to the sandbox's C:\ and loaded from there.
inline void LoadKept(const zt::Sandbox& box, symstore::COmf& omf, const char* file) {
  std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/" + file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  box.writeFile(file, bytes.str());
  ASSERT_EQ(S_OK, omf.Load(CComBSTR(("C:\\" + std::string(file)).c_str()).m_str));
}

// testdata/<name>.c compiled with debug information and loaded.
inline void LoadCompiled(const zt::Sandbox& box, symstore::COmf& omf, const char* name) {
  const symstoretest::RunTreeProgram program = symstoretest::BuildRunTreeProgram(box, name);
  ASSERT_TRUE(program.built) << program.log;
  ASSERT_EQ(S_OK, omf.Load(CComBSTR(program.windows.c_str()).m_str));
}

}  // namespace symprog
