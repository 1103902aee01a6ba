// The end of a program load on the real object-file manager: the program's
// default position-independent base is applied and decides the
// loaded-program flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "manager_on_symstore.h"
#include "oleaut/bstr.h"

namespace phtest {
namespace {

class LoadEndOnSymStore : public ManagerOnSymStore {
 protected:
  void LoadEnded() {
    host_->ClearNotifications();
    symHost_->ClearNotifications();
    pilothub::Flags().loading = true;
    VARIANT empty;
    VariantInit(&empty);
    ASSERT_EQ(imanager()->OnNotify(0x2801, empty, empty), S_OK);
  }
  LONG LoadedProgramFlag() {
    VARIANT_BOOL flag = VARIANT_FALSE;
    EXPECT_EQ(imanager()->get_LoadedProgramFlag(&flag), S_OK);
    return flag;
  }
  static LONG StartOf(const char* function) {
    auto f = zc::MakeObject<symstore::COmfFunction>();
    LONG start = -1;
    EXPECT_EQ(S_OK, f->AttachByName(CComBSTR(function).m_str));
    f->GetStartAddress(&start);
    return start;
  }
  bool Relocated() {
    for (long id : symHost_->NotificationIds())
      if (id == symstore::kNotifyPicRelocated) return true;
    return false;
  }
};

TEST_F(LoadEndOnSymStore, APositionIndependentProgramMovesToItsDefaultBase) {
  // picfn.abs names its base 0x8000 by its _PIC_LABEL_00 value.
  LoadKept("picfn.abs");
  ASSERT_NE(0x8000, StartOf("sum"));
  LoadEnded();
  EXPECT_FALSE(pilothub::Flags().loading);
  EXPECT_NE(0, LoadedProgramFlag());
  EXPECT_EQ(0x8000, StartOf("sum"));
  EXPECT_EQ(S_OK, omf_->IsPicSectionAddress(0x8000));
  EXPECT_TRUE(Relocated());
  EXPECT_EQ(0x8000, debugger_->profileInts["Program/PicDefault_00"]);
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x2070, 0x200B}));
  const std::vector<std::string> loaded = a.Of("RegisterFunction").Names();
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), "LoadProfile"), loaded.end());

  // A new load clears the flag; a program without such a section leaves it clear.
  VARIANT empty;
  VariantInit(&empty);
  ASSERT_EQ(imanager()->OnNotify(0x2800, empty, empty), S_OK);
  EXPECT_EQ(0, LoadedProgramFlag());
  LoadKept("progfull.abs");
  LoadEnded();
  EXPECT_EQ(0, LoadedProgramFlag());
  EXPECT_FALSE(Relocated());
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x2070, 0x200B}));
}

}  // namespace
}  // namespace phtest
