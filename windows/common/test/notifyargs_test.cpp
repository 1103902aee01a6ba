// The link state the target-status notification carries, in each form
// the debugger and the servers send its code.
#include <gtest/gtest.h>

#include <optional>

#include "dbgwin/notifyargs.h"
#include "oleaut/bstr.h"

namespace {

VARIANT Long(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// Code 6 must come out as true, 7 as false and any other code as no value, whichever of the four
// VARIANT forms carries it.
TEST(LinkStateTest, SixSuspendsSevenResumesInEveryFormTheCodeComesIn) {
  struct Case {
    const char* what;
    LONG code;
    std::optional<bool> expected;
  };
  const Case cases[] = {
      {"suspended", 6, true}, {"back", 7, false}, {"other code", 5, std::nullopt}, {"zero", 0, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reference forms below hold only the address of this variable, so it must live as long as
    // they are read.
    VARIANT held = Long(c.code);
    EXPECT_EQ(c.expected, dbgwin::LinkSuspended(held)) << "held";
    VARIANT byVariant;
    VariantInit(&byVariant);
    byVariant.vt = VT_BYREF | VT_VARIANT;
    byVariant.pvarVal = &held;
    EXPECT_EQ(c.expected, dbgwin::LinkSuspended(byVariant)) << "through a VARIANT reference";
    LONG code = c.code;
    VARIANT byLong;
    VariantInit(&byLong);
    byLong.vt = VT_BYREF | VT_I4;
    byLong.plVal = &code;
    EXPECT_EQ(c.expected, dbgwin::LinkSuspended(byLong)) << "through a 32-bit reference";
    VARIANT shortCode;
    VariantInit(&shortCode);
    // Writing iVal with the VT_I2 tag makes the reader go by the type; the codes used here all fit
    // in 16 bits.
    shortCode.vt = VT_I2;
    shortCode.iVal = static_cast<SHORT>(c.code);
    EXPECT_EQ(c.expected, dbgwin::LinkSuspended(shortCode)) << "as a 16-bit number";
  }
}

// Three ways to carry no number: an empty VARIANT, a reference to nothing and a text. The null
// reference has a valid integer type, so the pointer itself has to be tested before it is
// followed.
TEST(LinkStateTest, AValueWithoutANumberSaysNothing) {
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(std::nullopt, dbgwin::LinkSuspended(empty));
  VARIANT nullReference;
  VariantInit(&nullReference);
  nullReference.vt = VT_BYREF | VT_I4;
  nullReference.plVal = nullptr;
  EXPECT_EQ(std::nullopt, dbgwin::LinkSuspended(nullReference));
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = zo::BstrFromAnsi("link");
  EXPECT_EQ(std::nullopt, dbgwin::LinkSuspended(text));
  // The VARIANT owns the text it was given, and clearing it frees the BSTR.
  VariantClear(&text);
}

}  // namespace
