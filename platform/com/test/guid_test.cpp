// GUID texts, ProgID lookups and task memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "com/objbase.h"
#include "com_test_util.h"
#include "testkit/sandbox.h"
#include "win/registry.h"
#include "win/text.h"

namespace {

const GUID kGuid = zc::MakeGuid("{CE06F9B6-70ED-11D3-91A1-080090000177}");

static_assert(zc::MakeGuid("{CE06F9B6-70ED-11D3-91A1-080090000177}").Data1 == 0xCE06F9B6u,
              "GUID constants are made at compile time");
static_assert(zc::MakeGuid("CE06F9B6-70ED-11D3-91A1-080090000177").Data4[7] == 0x77, "braces are optional");
static_assert(zc::MakeGuid("{CE06F9B6-70ED-11D3-91A1-08009000017}").Data1 == 0, "a bad text is GUID_NULL");

TEST(ComGuidText, FormatsAndParsesTheBracedForm) {
  OLECHAR buf[39];
  EXPECT_EQ(StringFromGUID2(kGuid, buf, 39), 39);
  EXPECT_EQ(std::u16string(buf), u"{CE06F9B6-70ED-11D3-91A1-080090000177}");
  EXPECT_EQ(StringFromGUID2(kGuid, buf, 38), 0) << "a buffer without room for the NUL";

  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(kGuid, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"{CE06F9B6-70ED-11D3-91A1-080090000177}");
  CoTaskMemFree(text);

  struct {
    const char16_t* text;
    HRESULT clsidWant;
    HRESULT iidWant;
  } rows[] = {
      {u"{ce06f9b6-70ed-11d3-91a1-080090000177}", S_OK, S_OK},                    // any case
      {u"CE06F9B6-70ED-11D3-91A1-080090000177", CO_E_CLASSSTRING, E_INVALIDARG},  // no braces: taken as a ProgID
      {u"{CE06F9B6-70ED-11D3-91A1-080090000177", CO_E_CLASSSTRING, E_INVALIDARG},
      {u"{CE06F9B6-70ED-11D3-91A1-08009000017G}", CO_E_CLASSSTRING, E_INVALIDARG},
      {u"{CE06F9B6-70ED-11D3-91A1-080090000177} ", CO_E_CLASSSTRING, E_INVALIDARG},
      {u"", CO_E_CLASSSTRING, E_INVALIDARG},
  };
  zt::Sandbox box;  // an empty registry: no ProgIDs
  for (const auto& r : rows) {
    CLSID c;
    IID i;
    EXPECT_EQ(CLSIDFromString(r.text, &c), r.clsidWant) << zc::FormatGuid(c);
    EXPECT_EQ(IIDFromString(r.text, &i), r.iidWant);
    EXPECT_EQ(c, r.clsidWant == S_OK ? kGuid : CLSID_NULL);
  }
  CLSID c = kGuid;
  EXPECT_EQ(CLSIDFromString(static_cast<LPCOLESTR>(nullptr), &c), S_OK);
  EXPECT_EQ(c, CLSID_NULL) << "NULL names CLSID_NULL";
}

class ComProgIds : public zt::SandboxTest {
 protected:
  void Set(const std::string& key, const std::string& value) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &k), 0);
    ASSERT_EQ(RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              0);
    RegCloseKey(k);
  }
};

TEST_F(ComProgIds, VersionIndependentProgIdFollowsCurVer) {
  const std::string v2 = "{11111111-2222-3333-4444-555555555502}";
  Set("Lib.Thing.2\\CLSID", v2);
  Set("Lib.Thing\\CurVer", "Lib.Thing.2");
  Set("Lib.Own\\CLSID", "{11111111-2222-3333-4444-555555555503}");
  Set("Lib.Own\\CurVer", "Lib.Thing.2");  // its own CLSID wins
  Set("Lib.Loop\\CurVer", "Lib.Loop");
  Set("Lib.Bad\\CLSID", "not a guid");
  Set("CLSID\\" + v2 + "\\ProgID", "Lib.Thing.2");

  struct {
    const char* progId;
    HRESULT want;
    const char* clsid;
  } rows[] = {
      {"Lib.Thing", S_OK, "{11111111-2222-3333-4444-555555555502}"},
      {"lib.thing.2", S_OK, "{11111111-2222-3333-4444-555555555502}"},
      {"Lib.Own", S_OK, "{11111111-2222-3333-4444-555555555503}"},
      {"Lib.Loop", CO_E_CLASSSTRING, nullptr},
      {"Lib.Bad", CO_E_CLASSSTRING, nullptr},
      {"Lib.Missing", CO_E_CLASSSTRING, nullptr},
      {"", CO_E_CLASSSTRING, nullptr},
      {"CLSID\\{11111111-2222-3333-4444-555555555502}", CO_E_CLASSSTRING, nullptr},
  };
  for (const auto& r : rows) {
    CLSID c;
    EXPECT_EQ(CLSIDFromProgID(r.progId, &c), r.want) << r.progId;
    EXPECT_EQ(zc::FormatGuid(c), r.clsid ? r.clsid : zc::FormatGuid(CLSID_NULL)) << r.progId;
    EXPECT_EQ(CLSIDFromProgID(zw::ToWide(r.progId).c_str(), &c), r.want) << r.progId;
  }
  CLSID c;
  EXPECT_EQ(CLSIDFromString(u"Lib.Thing", &c), S_OK) << "CLSIDFromString takes a ProgID too";
  EXPECT_EQ(zc::FormatGuid(c), v2);

  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(zc::MakeGuid(v2.c_str()), &progId), S_OK);
  EXPECT_EQ(std::u16string(progId), u"Lib.Thing.2");
  CoTaskMemFree(progId);
  EXPECT_EQ(ProgIDFromCLSID(zc::MakeGuid("{11111111-2222-3333-4444-555555555503}"), &progId), REGDB_E_CLASSNOTREG);
}

TEST(ComTaskMemory, AllocReallocFree) {
  void* p = CoTaskMemAlloc(0);
  EXPECT_NE(p, nullptr) << "a zero-byte block is still a block";
  p = CoTaskMemRealloc(p, 16);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xAB, 16);
  p = CoTaskMemRealloc(p, 32);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(p)[15], 0xAB) << "realloc keeps the contents";
  EXPECT_EQ(CoTaskMemRealloc(p, 0), nullptr) << "realloc to 0 frees";
  void* q = CoTaskMemRealloc(nullptr, 8);
  EXPECT_NE(q, nullptr);
  CoTaskMemFree(q);
  CoTaskMemFree(nullptr);
}

}  // namespace
