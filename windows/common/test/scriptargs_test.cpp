// The integer arguments of the windows' script objects and the id and name
// lists exchanged with the server: which types count, what is converted,
// and what a refused or odd list leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dbgwin/arrays.h"
#include "dbgwin/scriptargs.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"

namespace {

// Sets the type tag only; the caller fills in the union member that belongs to it.
VARIANT Of(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

TEST(ScriptArgsTest, IntegerTypesAreConvertedAndOthersLeaveTheValueAlone) {
  // The by-reference case points here, so this variable has to outlive the table of cases.
  LONG referred = -7;
  struct Case {
    const char* what;
    VARIANT value;
    bool withBool;
    bool accepted;
    LONG expected;
  };
  VARIANT i2 = Of(VT_I2);
  i2.iVal = -3;
  VARIANT ui4 = Of(VT_UI4);
  ui4.ulVal = 70000;
  VARIANT ui1 = Of(VT_UI1);
  ui1.bVal = 200;
  VARIANT boolean = Of(VT_BOOL);
  // VARIANT_TRUE is -1, which is why the counted bool below is expected as -1 and not 1.
  boolean.boolVal = VARIANT_TRUE;
  VARIANT byRef = Of(VT_BYREF | VT_I4);
  byRef.plVal = &referred;
  VARIANT real = Of(VT_R8);
  real.dblVal = 2.0;
  VARIANT text = Of(VT_BSTR);
  text.bstrVal = nullptr;
  const Case cases[] = {
      {"short", i2, true, true, -3},
      {"unsigned long", ui4, true, true, 70000},
      {"byte", ui1, true, true, 200},
      {"bool counted", boolean, true, true, -1},
      {"bool not counted", boolean, false, false, 99},
      {"long by reference", byRef, true, true, -7},
      {"real", real, true, false, 99},
      {"text", text, true, false, 99},
      {"missing", Of(VT_ERROR), true, false, 99},
  };
  for (const Case& c : cases) {
    // 99 marks an untouched value: a refused argument must leave it standing, so a caller can
    // preset its default.
    LONG value = 99;
    EXPECT_EQ(c.accepted, dbgwin::IntegerArgument(c.value, value, c.withBool)) << c.what;
    EXPECT_EQ(c.expected, value) << c.what;
    EXPECT_EQ(c.accepted, dbgwin::IsIntegerArgument(c.value, c.withBool)) << c.what;
  }
}

// The empty list must still travel as an array of VT_UI4, not as an empty VARIANT, and 0xFFFFFFFF
// must survive as an unsigned id.
TEST(ScriptArgsTest, IdListsRoundTripAndAnEmptyListIsAnArray) {
  for (const std::vector<std::uint32_t>& ids : {std::vector<std::uint32_t>{}, {1, 0xFFFFFFFFu, 42}}) {
    VARIANT list = dbgwin::MakeIdArray(ids);
    ASSERT_EQ(VT_ARRAY | VT_UI4, list.vt);
    // Starts with a stale 7 to show that reading replaces the contents instead of appending to
    // them.
    std::vector<std::uint32_t> back{7};
    EXPECT_TRUE(dbgwin::ReadIdArray(list.parray, back));
    EXPECT_EQ(ids, back);
    VariantClear(&list);
  }
  // A null array is answered with false, yet the vector is emptied: the 5 does not remain.
  std::vector<std::uint32_t> untouched{5};
  EXPECT_FALSE(dbgwin::ReadIdArray(nullptr, untouched));
  EXPECT_TRUE(untouched.empty());
}

TEST(ScriptArgsTest, AListHandedBackByReferenceIsTakenAndAFailedCallGivesNone) {
  std::vector<std::uint32_t> ids{9};
  // The callee receives a VARIANT whose pparray points at the caller's slot; storing the array
  // there hands over its ownership.
  EXPECT_TRUE(dbgwin::TakeIdList(
      [](VARIANT v) {
        VARIANT made = dbgwin::MakeIdArray({3, 4});
        *v.pparray = made.parray;
        return S_OK;
      },
      ids));
  EXPECT_EQ((std::vector<std::uint32_t>{3, 4}), ids);
  // The call fails after storing an array, so the result is false and the {3, 4} of the previous
  // call is cleared as well.
  EXPECT_FALSE(dbgwin::TakeIdList(
      [](VARIANT v) {
        VARIANT made = dbgwin::MakeIdArray({3});
        *v.pparray = made.parray;  // destroyed by the reader even on failure
        return E_FAIL;
      },
      ids));
  EXPECT_TRUE(ids.empty());
}

TEST(ScriptArgsTest, NamesAreReadFromTheLowerBoundAndANullNameIsEmpty) {
  // Three elements with lower bound 1, so the valid indices are 1 to 3; a reader that counted from
  // 0 would miss "gamma".
  SAFEARRAYBOUND bound{3, 1};
  SAFEARRAY* array = SafeArrayCreate(VT_BSTR, 1, &bound);
  ASSERT_NE(nullptr, array);
  const char* names[] = {"alpha", nullptr, "gamma"};
  for (LONG i = 1; i <= 3; ++i) {
    BSTR name = names[i - 1] ? zo::BstrFromAnsi(names[i - 1]) : nullptr;
    SafeArrayPutElement(array, &i, name);
    // SafeArrayPutElement stores its own copy of a BSTR, so the local one is freed here;
    // SysFreeString accepts null.
    SysFreeString(name);
  }
  EXPECT_EQ((std::vector<std::string>{"alpha", "", "gamma"}), dbgwin::ReadNameArray(array));
  SafeArrayDestroy(array);
  EXPECT_TRUE(dbgwin::ReadNameArray(nullptr).empty());
}

// TakeText frees the BSTR it is handed, so the test must not free it again.
TEST(ScriptArgsTest, ATakenTextIsFreedAndNullIsEmpty) {
  EXPECT_EQ("text", zo::TakeText(zo::BstrFromAnsi("text")));
  EXPECT_EQ("", zo::TakeText(nullptr));
}

}  // namespace
