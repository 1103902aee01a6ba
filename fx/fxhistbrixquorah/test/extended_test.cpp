/*
 * Drives the trace function object through its extended functions, which are found by name, run by
 * id, and answer twice: with an HRESULT and with a result VARIANT. The tests pass text or number
 * arrays in, then check the object's fields and the text read back. Input VARIANTs that own a
 * string or an array are cleared by the test that made them.
 */
#include "oleaut/safearray.h"
#include "world.h"

namespace fxhistah {
namespace {

class Extended : public TraceFunction {
 protected:
  // Returns the lookup's error without running anything when the name is not found, so a nonzero
  // answer can come from either call.
  HRESULT Run(const char* name, VARIANT in, VARIANT* out) {
    fxcfake::Text text(name);
    LONG id = 0;
    if (HRESULT hr = fn().GetExtendedFunctionID(text, &id)) return hr;
    return fn().ExecuteExtendedFunction(id, in, out);
  }
  // SafeArrayPutElement copies each value into the new array, which the returned VARIANT owns
  // until the caller passes it to VariantClear.
  static VARIANT Array(std::initializer_list<LONG> values) {
    VARIANT v;
    v.vt = VT_ARRAY | VT_I4;
    v.parray = SafeArrayCreateVector(VT_I4, 0, ULONG(values.size()));
    LONG i = 0;
    for (LONG x : values) SafeArrayPutElement(v.parray, &i, &x), ++i;
    return v;
  }
  static VARIANT Text(const char* text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = fxc::NewBstr(text);
    return v;
  }
};

TEST_F(Extended, NamesAreExactAndIdsFollowTheTable) {
  fxcfake::Text wrong("getDebugLevel"), right("get_DebugLevel"), last("get_OneStepUpdating");
  LONG id = -1;
  EXPECT_EQ(fn().GetExtendedFunctionID(wrong, &id), static_cast<HRESULT>(0x8004FF00u));
  EXPECT_EQ(fn().GetExtendedFunctionID(right, &id), 0);
  EXPECT_EQ(id, 1004);
  EXPECT_EQ(fn().GetExtendedFunctionID(last, &id), 0);
  EXPECT_EQ(id, 4027);
  VARIANT none, out;
  VariantInit(&none);
  VariantInit(&out);
  // An id that is not in the table fails with the same code as an unknown name.
  EXPECT_EQ(fn().ExecuteExtendedFunction(1234, none, &out), static_cast<HRESULT>(0x8004FF00u));
  VARIANT message = Text("Rebuilding;Reading the program");
  // The text splits at the semicolon into caption and text; the answer is 1 even though both are
  // stored.
  EXPECT_EQ(Run("put_PCTraceMessage", message, &out), 1);
  EXPECT_EQ(fn().progressCaption, "Rebuilding");
  EXPECT_EQ(fn().progressText, "Reading the program");
  VariantClear(&message);
}

TEST_F(Extended, ConditionTablesEditAndReadBack) {
  ASSERT_EQ(fn().Initialize(), 0);
  fn().pcPdDistinction = 3;
  fn().maxAddressPatterns = 4;
  fn().maxDataPatterns = 4;
  VARIANT out;
  VariantInit(&out);
  // Differs from good only in its second value, 2 instead of 1; that alone gets it refused, with
  // code 6 in out.
  VARIANT bad = Array({0x12, 2, 7, -1});
  EXPECT_EQ(Run("PdSetData", bad, &out), 1);
  EXPECT_EQ(out.ulVal, 6u);
  VARIANT good = Array({0x12, 1, 7, -1});
  EXPECT_EQ(Run("PdSetData", good, &out), 0);
  EXPECT_EQ(out.ulVal, 0u);
  EXPECT_EQ(fn().pd.dataPatternCount, 1);
  VARIANT patterns = Text("80000000:0;80001000:f;");
  EXPECT_EQ(Run("put_AdrCPatterns", patterns, &out), 0);
  EXPECT_EQ(fn().pd.addressPatternCount, 2);
  // The two entries sit in slots 0 and 2 here, so slot 1 stays disabled although the count is 2;
  // the condition text below still numbers them 0 and 1.
  EXPECT_EQ(fn().pd.addressPatterns[1].enabled, 0);
  EXPECT_EQ(fn().pd.addressPatterns[2].kind, 15u);
  VARIANT none;
  VariantInit(&none);
  EXPECT_EQ(Run("get_AdrCPatterns", none, &out), 0);
  EXPECT_EQ(fxc::TextOf(out.bstrVal), "80000000:0;80001000:f;");
  VariantClear(&out);
  // The same address replaces its entry's kind and keeps the count.
  VARIANT again = Array({LONG(0x80000000u), 3, -1});
  EXPECT_EQ(Run("PdSetAddress", again, &out), 0);
  EXPECT_EQ(fn().pd.addressPatternCount, 2);
  EXPECT_EQ(fn().pd.addressPatterns[0].kind, 3u);
  // The kind shows as a mask with one ff byte per set bit: 3 gives 0x0000ffff and the data entry's
  // 7 gives 0x00ffffff, while 15 leaves the column blank.
  EXPECT_EQ(Run("PdGetCondition", none, &out), 0);
  EXPECT_EQ(fxc::TextOf(out.bstrVal),
            "Address Pattern\n0  0x80000000  0x0000ffff\n1  0x80001000  \nData Pattern\n0  0x12  1byte  0x00ffffff\n");
  VariantClear(&out);
  // Without PD nothing is edited.
  fn().pcPdDistinction = 1;
  // The array accepted above now fails with 255, which tells this case from the 6 of a bad entry.
  EXPECT_EQ(Run("PdSetData", good, &out), 1);
  EXPECT_EQ(out.ulVal, 255u);
  for (VARIANT* v : {&bad, &good, &patterns, &again}) VariantClear(v);
}

TEST_F(Extended, RecordingAreasRoundTheirSizesAndKeepTheLimit) {
  ASSERT_EQ(fn().Initialize(), 0);
  fn().pcPdDistinction = 3;
  fn().traceMemoryMode = 1;
  // Sizes round up, 100 to 128 and 3 to 8; 0x1000001, one byte over 16 MB, gives 0 instead of a
  // size.
  EXPECT_EQ(CTraceFunctionBrixQuorah::RoundAreaSize(100), 128u);
  EXPECT_EQ(CTraceFunctionBrixQuorah::RoundAreaSize(3), 8u);
  EXPECT_EQ(CTraceFunctionBrixQuorah::RoundAreaSize(0x1000001), 0u);
  ULONG code = 9;
  EXPECT_EQ(fn().SetRecordingArea(0x80000100, "buf", 100, 1, -1, &code), 0);
  EXPECT_EQ(fn().recAreas[0].size, 128u);
  EXPECT_EQ(fn().SetRecordingArea(0x80000200, "b2", 3, 1, -1, &code), 0);
  EXPECT_EQ(fn().SetRecordingArea(0x80000300, "b3", 8, 1, -1, &code), 1);  // a third of kind 1
  VARIANT none, out;
  VariantInit(&none);
  VariantInit(&out);
  fxcfake::Text name("get_PdRecSetting");
  LONG id = 0;
  ASSERT_EQ(fn().GetExtendedFunctionID(name, &id), 0);
  EXPECT_EQ(fn().ExecuteExtendedFunction(id, none, &out), 0);
  // The address is hex without a prefix and the size is the rounded one in decimal; the refused
  // third area left no entry.
  EXPECT_EQ(fxc::TextOf(out.bstrVal), "80000100,buf,128,1;80000200,b2,8,1;");
  VariantClear(&out);
  // The list written back reads as it was: the flag is decimal both ways.
  fxcfake::Text put("put_PdRecSetting");
  LONG putId = 0;
  ASSERT_EQ(fn().GetExtendedFunctionID(put, &putId), 0);
  VARIANT list;
  list.vt = VT_BSTR;
  // Writing a list replaces the areas, so both earlier ones are gone from the text read back. A
  // flag taken as hex would arrive in kind as 18, not 12.
  list.bstrVal = fxc::NewBstr("0x1000,a,128,12;");
  EXPECT_EQ(fn().ExecuteExtendedFunction(putId, list, &out), 0);
  VariantClear(&out);
  EXPECT_EQ(fn().recAreas[0].kind, 12);
  EXPECT_EQ(fn().ExecuteExtendedFunction(id, none, &out), 0);
  EXPECT_EQ(fxc::TextOf(out.bstrVal), "1000,a,128,12;");
  VariantClear(&out);
  VariantClear(&list);
}

}  // namespace
}  // namespace fxhistah
