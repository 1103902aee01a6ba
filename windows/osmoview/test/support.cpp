/*
 * Puts the global shell state into a known condition around each test. SetUp points the manager,
 * memory and registers at one fake target and binds the object link to the fake program; TearDown
 * undoes this before COM closes. The resource module's load result is kept after the first call,
 * so one failed load also fails the setup of every later KernelTest in the process.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "addin/addin.h"
#include "com/objbase.h"
#include "objectlink.h"
#include "osnames.h"
#include "oleaut/safearray.h"
#include "shell.h"
#include "symstore/iomf.h"
#include "symstore/omfmodel.h"
#include "ui/msgbox.h"
#include "win/module.h"

namespace ovtest {
bool AttachResources() {
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(OSMOVIEW_RES_MODULE);
    return resources && zaddin::AddinProcessAttach(resources);
  }();
  return attached;
}

std::string ExpectStoredText(const std::string& text, const std::string& path) {
  const char* update = std::getenv("ZELT_UPDATE_GOLDEN");
  if (update && *update && std::string(update) != "0") std::ofstream(path, std::ios::binary) << text;
  std::ifstream in(path, std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, stored) << path;
  return stored;
}

void KernelTest::SetUp() {
  zt::SandboxTest::SetUp();
  zui::ClearMessageBoxes();
  osmo::ObjectTypes() = nullptr;
  CoInitialize(nullptr);
  ASSERT_TRUE(AttachResources());
  osmo::Shell() = osmo::ShellState();
  target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  program_ = std::make_unique<FakeProgram>();
  osmo::Shell().manager = target_.Get();
  osmo::Shell().memory = target_.Get();
  osmo::Shell().registers = target_.Get();
  ASSERT_EQ(1, osmo::ObjectLink().Bind(static_cast<IDispatch*>(program_->omf.Get())));
}

void KernelTest::TearDown() {
  osmo::ObjectTypes() = nullptr;
  osmo::NameManager().tables.clear();
  osmo::ObjectLink().Release();
  osmo::Shell() = osmo::ShellState();
  // The shell's pointers and the object link are cleared first, so neither still refers to the
  // program or the target when these are let go.
  program_.reset();
  target_ = nullptr;
  CoUninitialize();
  zt::SandboxTest::TearDown();
}

}  // namespace ovtest
