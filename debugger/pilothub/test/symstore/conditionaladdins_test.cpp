// Conditional add-ins chosen by the symbols of programs our toolchain
// built, as the real object-file manager finds them after each load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manager_on_symstore.h"

namespace phtest {
namespace {

using ConditionalAddinsOnSymStore = ManagerOnSymStore;

TEST_F(ConditionalAddinsOnSymStore, TheLoadedProgramsSymbolsChooseTheAddins) {
  // prog.c defines "total", not "counter": K by its second condition.
  LoadKept("progfull.abs");
  ProgramLoaded();
  EXPECT_EQ(addinHost_->calls, std::vector<std::string>{"Connect C:\\Zelt\\System\\Target_Dependent\\K.tlb 2"});
  EXPECT_EQ(ExtraEvents(), std::vector<LONG>{5});
  ASSERT_EQ(host_->NotificationIds(), std::vector<long>{0x2004});
  EXPECT_EQ(host_->Notifications()[0].firstType, VT_ARRAY | VT_UI4);

  // The same program again changes nothing.
  ProgramLoaded();
  EXPECT_TRUE(addinHost_->calls.empty());
  EXPECT_EQ(ExtraEvents(), std::vector<LONG>{5});
  EXPECT_TRUE(host_->NotificationIds().empty());

  // lines.c defines "counter" and no "total": K goes with its cookie, L comes.
  LoadCompiled("lines");
  ProgramLoaded();
  EXPECT_EQ(addinHost_->calls,
            (std::vector<std::string>{"Disconnect 100", "Connect C:\\Zelt\\System\\Target_Dependent\\L.tlb 2"}));
  EXPECT_EQ(ExtraEvents(), std::vector<LONG>{2});
  ASSERT_EQ(host_->NotificationIds(), (std::vector<long>{0x2005, 0x2004}));
  EXPECT_EQ(host_->Notifications()[0].firstType, VT_UI4);
  EXPECT_EQ(host_->Notifications()[0].firstValue, 100u);
}

}  // namespace
}  // namespace phtest
