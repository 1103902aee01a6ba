// Extension modules and their place in the string-lookup chain.
#include <gtest/gtest.h>

#include <algorithm>

#include "mfc/extmodule.h"
#include "win/module.h"

namespace {

TEST(MfcExtensionModule, RecordsJoinTheChainAndLeaveWithTheModule) {
  const std::size_t before = zmfc::ResourceChain().size();
  AFX_EXTENSION_MODULE ext;
  const HMODULE self = GetModuleHandleA(nullptr);
  ASSERT_TRUE(AfxInitExtensionModule(ext, self));
  EXPECT_TRUE(ext.bInitialized);
  EXPECT_EQ(ext.hResource, self);
  // A second initialisation changes nothing.
  ASSERT_TRUE(AfxInitExtensionModule(ext, HMODULE()));
  EXPECT_EQ(ext.hModule, self);

  new CDynLinkLibrary(ext);
  new CDynLinkLibrary(ext);
  const auto chain = zmfc::ResourceChain();
  EXPECT_EQ(chain.size(), before + 2);
  EXPECT_EQ(std::count(chain.begin(), chain.end(), self), 2);

  AfxTermExtensionModule(ext, TRUE);
  EXPECT_FALSE(ext.bInitialized);
  EXPECT_EQ(zmfc::ResourceChain().size(), before);
}

}  // namespace
