#include <gtest/gtest.h>
#include "rllogic.h"
TEST(RecordLensLogic, Placeholder) { EXPECT_EQ(recordlens::ParseConditionNumber("0x10"), 16u); }
