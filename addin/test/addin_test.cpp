// The add-in framework: Object lookup, command answers, Version, the help
// chooser and the font-and-colour object.
#include "addin/addin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/fontcolor.h"
#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/typelib.h"
#include "probe.h"
#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/registry.h"
#include "win/syscolor.h"

namespace {

using zaddin::ICommand;
using zaddin::IVersion;

// An add-in object created from a test add-in's type library, as the host
// creates it.
template <class I>
zc::ComPtr<I> CreateFrom(const std::string& lib, const char* coclass) {
  zo::TypeLibrary tl;
  EXPECT_EQ(S_OK, tl.Load(std::string(ZELT_TEST_ADDIN_DIR) + "/" + lib + ".tlb"));
  const zo::CoclassInfo* info = tl.FindCoclass(coclass);
  EXPECT_NE(nullptr, info);
  zc::ComPtr<I> out;
  // A failed EXPECT does not stop the function, so a missing class must be caught here before info
  // is read. The caller then gets an empty pointer, which its own ASSERT reports.
  if (info) {
    EXPECT_EQ(S_OK, tl.CreateInstance(coclass, info->iid, reinterpret_cast<void**>(&out)));
  }
  return out;
}

class AddinFramework : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    probe::Reset();
    CoInitialize(nullptr);
  }
  // Undoes SetUp in reverse order, so COM is closed while the sandbox still stands.
  void TearDown() override {
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
};

// The add-in owns id 5 but not 999. For a foreign id the flags must be cleared, hence the start
// value 77, while the text pointer must stay untouched.
TEST_F(AddinFramework, QueryCmdUIOfAForeignIdAnswersZeroAndLeavesTheText) {
  auto command = CreateFrom<ICommand>("Lib", "Command");
  ASSERT_TRUE(command);
  LONG flags = 77;
  // No real string, only a recognisable address: a QueryCmdUI that read, freed or replaced it
  // would show up. The second call still passes it in, so text has to be written without freeing
  // the old value.
  BSTR text = reinterpret_cast<BSTR>(0x1234);
  EXPECT_EQ(S_OK, command->QueryCmdUI(999, &flags, &text));
  EXPECT_EQ(0, flags);
  EXPECT_EQ(reinterpret_cast<BSTR>(0x1234), text);

  probe::SetAnswer("Lib.CmdUI.5", 0x21);
  probe::SetText("Lib.CmdUIText.5", "Go");
  EXPECT_EQ(S_OK, command->QueryCmdUI(5, &flags, &text));
  EXPECT_EQ(0x21, flags);
  EXPECT_EQ("Go", zo::AnsiFromBstr(text));
  SysFreeString(text);
}

// Each LONG packs two 16-bit parts, high word first: 0x00030004 and 0x00050006 are 3.4.5.6. The
// values expected for Lib read 1.0.0.1.
TEST_F(AddinFramework, VersionAnswersTheProductVersionOr1001) {
  struct Case {
    const char* lib;
    LONG ms, ls;
  } cases[] = {{"Lib", 0x00010000, 0x00000001}, {"B", 0x00030004, 0x00050006}};
  for (const Case& c : cases) {
    auto version = CreateFrom<IVersion>(c.lib, "Version");
    ASSERT_TRUE(version) << c.lib;
    LONG ms = 0, ls = 0;
    EXPECT_EQ(S_OK, version->GetFileVersion(&ms, &ls));
    EXPECT_EQ(c.ms, ms) << c.lib;
    EXPECT_EQ(c.ls, ls) << c.lib;
    BSTR info = nullptr;
    EXPECT_EQ(S_OK, version->get_VersionInfo(&info));
    EXPECT_EQ("", zo::AnsiFromBstr(info));
    SysFreeString(info);
  }
}

// --- help chooser ---

struct IFakeApp : public IDispatch {
  virtual HRESULT get_Object(BSTR name, IDispatch** result) = 0;

 protected:
  // Protected and not virtual, so nobody can delete an object through the interface pointer; its
  // life ends through Release.
  ~IFakeApp() = default;
};
struct IFakeService : public IDispatch {
  virtual HRESULT GetCPUName(BSTR* name) = 0;

 protected:
  ~IFakeService() = default;
};
// The file view's own form: the text through an out argument.
struct IFakeOutService : public IDispatch {
  virtual HRESULT GetCPUName(BSTR* name) = 0;

 protected:
  ~IFakeOutService() = default;
};
// The fakes need ids that differ from one another, since an interface is asked for by its id
// alone.
constexpr IID IID_IFakeApp = zc::MakeGuid("{5B1E0C2A-0D4F-4E21-9C11-6A7F00000001}");
constexpr IID IID_IFakeService = zc::MakeGuid("{5B1E0C2A-0D4F-4E21-9C11-6A7F00000002}");
constexpr IID IID_IFakeOutService = zc::MakeGuid("{5B1E0C2A-0D4F-4E21-9C11-6A7F00000003}");

}  // namespace

ZC_DECLARE_INTERFACE(IFakeApp, IDispatch, IID_IFakeApp);
ZC_DECLARE_INTERFACE(IFakeService, IDispatch, IID_IFakeService);
ZC_DECLARE_INTERFACE(IFakeOutService, IDispatch, IID_IFakeOutService);

const zo::DispatchTable& DispatchTableOf(IFakeApp*) {
  static const zo::DispatchTable table(
      "IFakeApp", IID_IFakeApp,
      {zo::PropGet<&IFakeApp::get_Object, VT_BSTR, VT_DISPATCH | VT_BYREF>("Object", {"name"})});
  return table;
}
// Differs from the IFakeOutService table only in marking the string as the call's result. The C++
// signatures are the same, so the two fakes test how the caller copes with each description.
const zo::DispatchTable& DispatchTableOf(IFakeService*) {
  static const zo::DispatchTable table(
      "IFakeService", IID_IFakeService,
      {zo::Method<&IFakeService::GetCPUName, VT_BSTR | VT_BYREF | zo::kRetval>("GetCPUName")});
  return table;
}
// Here the string is an ordinary out argument, and so it needs a name.
const zo::DispatchTable& DispatchTableOf(IFakeOutService*) {
  static const zo::DispatchTable table(
      "IFakeOutService", IID_IFakeOutService,
      {zo::Method<&IFakeOutService::GetCPUName, VT_BSTR | VT_BYREF | zo::kOut>("GetCPUName", {"family"})});
  return table;
}

namespace {

// The services are created afresh on each request, so the test steers them through these globals
// instead of through members.
std::string g_family;
std::string g_asked;
HRESULT g_familyError = S_OK;  // what asking for the family fails with (S_OK: it does not)

class FakeService : public zc::ComClass<FakeService, zo::DispatchImpl<IFakeService>> {
 public:
  HRESULT GetCPUName(BSTR* name) override {
    // Fails before name is written, as a caller must not count on an out value after an error.
    if (FAILED(g_familyError)) return g_familyError;
    *name = g_family.empty() ? nullptr : zo::BstrFromAnsi(g_family);
    // S_FALSE is still a success code: an empty family arrives as a null string with no error,
    // unlike the g_familyError case.
    return g_family.empty() ? S_FALSE : S_OK;
  }
};

class FakeOutService : public zc::ComClass<FakeOutService, zo::DispatchImpl<IFakeOutService>> {
 public:
  HRESULT GetCPUName(BSTR* name) override {
    if (FAILED(g_familyError)) return g_familyError;
    *name = g_family.empty() ? nullptr : zo::BstrFromAnsi(g_family);
    return g_family.empty() ? S_FALSE : S_OK;
  }
};

class FakeApp : public zc::ComClass<FakeApp, zo::DispatchImpl<IFakeApp>> {
 public:
  // When false, get_Object answers S_OK with a null object, so the caller has to look at the
  // pointer and not only at the result code.
  bool hasService = true;
  bool outForm = false;
  HRESULT get_Object(BSTR name, IDispatch** result) override {
    // Kept so that the test can check which object name was asked for.
    g_asked = zo::AnsiFromBstr(name);
    *result = nullptr;
    if (!hasService) return S_OK;
    if (outForm) return FakeOutService::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(result));
    return FakeService::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(result));
  }
};

// The expected names show the rules: case does not matter ("quora"), a slash is dropped
// ("KAVEL/C1" gives KavelC1) and so is a leading D ("DKavelSA1"). A bare "Kavel" or an empty
// family names no help file, and the topic comes back unchanged.
TEST_F(AddinFramework, HelpChooserPrefixesTheTopicWithTheFamilysHelpFile) {
  const std::string topic = "html\\DBG_DLG_StrAddress.htm";
  struct Case {
    const char* family;
    std::string expected;
  } cases[] = {
      {"quora", "ZeltQuorA.chm::\\" + topic},
      {"Vorn", "ZeltVorn.chm::\\" + topic},
      {"KAVEL/C1", "ZeltKavelC1.chm::\\" + topic},
      {"DKavelSA1", "ZeltKavelSA1.chm::\\" + topic},
      {"Kavel", topic},
      {"", topic},
  };
  auto app = zc::MakeObject<FakeApp>();
  // The family as the value and, as the file view gives it, as an out argument.
  for (bool outForm : {false, true}) {
    app->outForm = outForm;
    for (const Case& c : cases) {
      g_family = c.family;
      EXPECT_EQ(c.expected, zaddin::GetCpuHelpPath(app.Get(), topic)) << c.family << (outForm ? " (out)" : "");
      EXPECT_EQ("TreeDesk.Service", g_asked);
    }
  }
  // An automation error while asking for the family gives no topic at all.
  g_family = "Vorn";
  // The family is a known one here, so the empty path can come only from the error.
  g_familyError = E_FAIL;
  for (bool outForm : {false, true}) {
    app->outForm = outForm;
    EXPECT_EQ("", zaddin::GetCpuHelpPath(app.Get(), topic)) << (outForm ? "out" : "value");
  }
  // Must be reset, both for the checks below and because the global outlives this test.
  g_familyError = S_OK;
  app->outForm = false;
  app->hasService = false;
  EXPECT_EQ("", zaddin::GetCpuHelpPath(app.Get(), topic));
  EXPECT_EQ("", zaddin::GetCpuHelpPath(nullptr, topic));
}

// --- font and colour ---

std::vector<zaddin::ColorItem> g_items;

// Refills the shared items and builds a new object, so a setting made through an earlier object
// can reach the new one only by way of the registry.
zc::ComPtr<zaddin::CFontColor> MakeFontColor() {
  g_items = {
      {101, "Text", 0x000000, zaddin::kAutoColor, 0x000000, zaddin::kAutoColor},
      {102, "Marked", 0x0000FF, 0xFFFFFF, 0x0000FF, 0xFFFFFF},
  };
  zaddin::FontColorConfig config;
  config.windowKey = "TestWindow";
  // The config holds the address of the vector and not a copy, which is why the items live in a
  // global and not in this function.
  config.items = &g_items;
  return zc::MakeObject<zaddin::CFontColor>(config);
}

const char* kKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\TestWindow\\";

// The ASSERT leaves only this helper, not the calling test. Opening and creating are one call, so
// several values can be written to the same key.
void WriteString(const std::string& key, const char* name, const std::string& value) {
  HKEY k;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_CURRENT_USER, (kKey + key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr));
  // The size counts the closing zero, which belongs to REG_SZ data.
  RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(k);
}

void WriteDword(const std::string& key, const char* name, DWORD value) {
  HKEY k;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_CURRENT_USER, (kKey + key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr));
  RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(k);
}

// Gives 0xDEAD when the key or the value is missing, so a value that was never written cannot pass
// for a stored 0.
DWORD ReadDword(const std::string& key, const char* name) {
  HKEY k;
  DWORD value = 0xDEAD, size = sizeof value, type = 0;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, (kKey + key).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return 0xDEAD;
  RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(k);
  return value;
}

struct FontAnswer {
  std::string face;
  LONG size = 0, min = 0, max = 0;
};

// Starts fixed at VARIANT_TRUE so that the check proves the getter wrote VARIANT_FALSE. The face
// string belongs to the caller and is freed once copied.
FontAnswer FontOf(zaddin::CFontColor& fc) {
  FontAnswer a;
  VARIANT_BOOL fixed = VARIANT_TRUE;
  BSTR face = nullptr;
  fc.GetFontAndSize(&fixed, &face, &a.size);
  EXPECT_EQ(VARIANT_FALSE, fixed);
  a.face = zo::AnsiFromBstr(face);
  SysFreeString(face);
  fc.GetSizeMinMax(&a.min, &a.max);
  return a;
}

// Goes through the sources in turn: nothing stored, then FontDefault, then Font. Each block builds
// its object after the registry writes, so the test holds whether values are read at construction
// or at the call.
TEST_F(AddinFramework, FontFallsBackToFontDefaultThenToFixedSys14) {
  {
    auto fc = MakeFontColor();
    FontAnswer a = FontOf(*fc);
    EXPECT_EQ("FixedSys", a.face);
    EXPECT_EQ(14, a.size);
    EXPECT_EQ(8, a.min);
    EXPECT_EQ(24, a.max);
  }
  // A face without a size takes the whole default key.
  WriteString("Font", "FontName", "Courier");
  // A size of 0 counts as none, so Courier is passed over and even the face comes from
  // FontDefault. That key has no minimum, which leaves the built-in 8 beside its own maximum of
  // 30.
  WriteDword("Font", "FontSize", 0);
  WriteString("FontDefault", "FontName", "Terminal");
  WriteDword("FontDefault", "FontSize", 10);
  WriteDword("FontDefault", "FontMax", 30);
  {
    auto fc = MakeFontColor();
    FontAnswer a = FontOf(*fc);
    EXPECT_EQ("Terminal", a.face);
    EXPECT_EQ(10, a.size);
    EXPECT_EQ(8, a.min);
    EXPECT_EQ(30, a.max);
  }
  // Now the Font key has both face and size, and Courier is used.
  WriteDword("Font", "FontSize", 12);
  {
    auto fc = MakeFontColor();
    FontAnswer a = FontOf(*fc);
    EXPECT_EQ("Courier", a.face);
    EXPECT_EQ(12, a.size);
    // Setting writes all four values.
    fc->SetFontAndSize(CComBSTR("Lucida"), 16);
    EXPECT_EQ(16u, ReadDword("Font", "FontSize"));
    EXPECT_EQ(8u, ReadDword("Font", "FontMin"));
    // The key's own sizes: none stored, so the offered 8 to 24.
    EXPECT_EQ(24u, ReadDword("Font", "FontMax"));
    EXPECT_EQ("Lucida", FontOf(*fc).face);
  }
}

// A stored colour has red in the lowest byte: 0x00123456 is red 0x56, green 0x34, blue 0x12. The
// last argument is the row, 0 for Text and 1 for Marked.
TEST_F(AddinFramework, ColoursTravelAsRedGreenBlueAndAutomaticAsMinusOnes) {
  WriteDword("ForeColor", "Marked", 0x00123456);
  WriteDword("BackColorDefault", "Text", 0x00ABCDEF);
  auto fc = MakeFontColor();
  LONG r = 0, g = 0, b = 0;
  fc->GetForeColor(&r, &g, &b, 1);
  EXPECT_EQ(std::vector<LONG>({0x56, 0x34, 0x12}), std::vector<LONG>({r, g, b}));
  // Text has no stored background and its item says automatic, which is reported as -1 three
  // times. The value in BackColorDefault shows only through the default getter.
  fc->GetBackColor(&r, &g, &b, 0);
  EXPECT_EQ(std::vector<LONG>({-1, -1, -1}), std::vector<LONG>({r, g, b}));
  fc->GetDefaultBackColor(&r, &g, &b, 0);
  EXPECT_EQ(std::vector<LONG>({0xEF, 0xCD, 0xAB}), std::vector<LONG>({r, g, b}));

  // Only three times -1 means automatic. Otherwise each part is cut to its low byte: a lone -1
  // becomes 0xFF, 0x1FF becomes 0xFF and 0x100 becomes 0.
  struct Case {
    LONG r, g, b;
    DWORD stored;
  } cases[] = {{-1, -1, -1, 0xFFFFFFFF}, {-1, 0, 0, 0x000000FF}, {1, 2, 3, 0x00030201}, {0x1FF, 0, 0x100, 0xFF}};
  for (const Case& c : cases) {
    fc->SetForeColor(c.r, c.g, c.b, 0);
    // Read back without a call to Apply, so the setter itself must have written the value.
    EXPECT_EQ(c.stored, ReadDword("ForeColor", "Text"));
  }
  // 10, 20 and 30 are 0x0A, 0x14 and 0x1E, stored with blue on top as 0x001E140A.
  fc->SetBackColor(10, 20, 30, 1);
  EXPECT_EQ(0x001E140Au, ReadDword("BackColor", "Marked"));

  // Automatic stands for the system colours of the row.
  DWORD window = GetSysColor(COLOR_WINDOW);
  // Compared with the live system colour, as a fixed number would fail under another colour
  // scheme.
  fc->GetAutoBackColor(&r, &g, &b, 0);
  EXPECT_EQ(std::vector<LONG>({LONG(window & 0xFF), LONG((window >> 8) & 0xFF), LONG((window >> 16) & 0xFF)}),
            std::vector<LONG>({r, g, b}));
  LONG count = 0;
  fc->GetItemCount(&count);
  EXPECT_EQ(2, count);
}

}  // namespace
