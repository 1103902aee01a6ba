// Registry scripts: parsing, substitution, applying and removing.
#include "com/regscript.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "testkit/sandbox.h"
#include "win/registry.h"

namespace {

const std::map<std::string, std::string> kVars = {
    {"MODULE", "C:\\Program Files\\Zelt\\bin\\My \"Lib\".DLL"},
    {"CLSID", "{11111111-2222-3333-4444-555555555555}"},
    {"NAME", "Lib.Thing"},
};

TEST(ComRegistryScript, ParseErrorsNameTheLine) {
  struct {
    const char* text;
    const char* error;  // expected start of the message
  } rows[] = {
      {"@=\"x\"", "line 1: a value line before the first key line"},
      {"; comment\n\n[HKCR\\A]\n  @ = x", "line 4: a value is a quoted text or dword:<hex>"},
      {"[HKXX\\A]", "line 1: unknown root key 'HKXX'"},
      {"[HKCR]", "line 1: a script may not write to a root key itself"},
      {"[HKCR\\A\\\\B]", "line 1: empty key name in 'A\\\\B'"},
      {"[HKCR\\%NAME%\\]", "line 1: empty key name"},
      {"[HKCR\\A", "line 1: a key line must end with ']'"},
      {"[HKCR\\A]\r\n\"N\"=\"open", "line 2: missing closing quote"},
      {"[HKCR\\A]\n\"N\"=\"a\\nb\"", "line 2: a backslash in quotes must be followed by"},
      {"[HKCR\\A]\n\"N\"=\"a\" junk", "line 2: unexpected text after the closing quote"},
      {"[HKCR\\A]\n\"N\"=dword:123456789", "line 2: dword: takes 1 to 8 hexadecimal digits"},
      {"[HKCR\\A]\nN=\"x\"", "line 2: expected a key line, '@' or a quoted value name"},
      {"[HKCR\\A]\n\"N\" \"x\"", "line 2: expected '=' after the value name"},
      {"[HKCR\\%UNKNOWN%]", "line 1: unknown variable %UNKNOWN%"},
      {"[HKCR\\A]\n@=\"50%\"", "line 2: unclosed variable after '%'"},
  };
  for (const auto& r : rows) {
    zc::RegistryScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(r.text, kVars, &error)) << r.text;
    EXPECT_EQ(error.substr(0, std::string(r.error).size()), r.error) << r.text << " -> " << error;
    EXPECT_TRUE(script.keys().empty());
  }
}

TEST(ComRegistryScript, SubstitutesAfterParsing) {
  zc::RegistryScript script;
  std::string error;
  ASSERT_TRUE(
      script.Parse("[hkey_classes_root\\CLSID\\%CLSID%\\InprocServer32]\n"
                   "@=\"%MODULE%\"\n"
                   "\"ThreadingModel\" = \"Both\"\n"
                   "\"Quote\\\"d\"=\"100%% \\\\ done\"\n"
                   "\"Count\"=dword:0000002A\n"
                   "[HKCU\\Software\\%NAME%]\n",
                   kVars, &error))
      << error;
  ASSERT_EQ(script.keys().size(), 2u);
  const auto& k = script.keys()[0];
  EXPECT_EQ(k.root, HKEY_CLASSES_ROOT);
  EXPECT_EQ(k.path, "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32");
  ASSERT_EQ(k.values.size(), 4u);
  EXPECT_EQ(k.values[0].name, "");
  EXPECT_EQ(k.values[0].text, kVars.at("MODULE")) << "backslashes and quotes of a variable are kept as they are";
  EXPECT_EQ(k.values[2].name, "Quote\"d");
  EXPECT_EQ(k.values[2].text, "100% \\ done");
  EXPECT_EQ(k.values[3].type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(k.values[3].number, 42u);
  EXPECT_EQ(script.keys()[1].root, HKEY_CURRENT_USER);
  EXPECT_EQ(script.keys()[1].path, "Software\\Lib.Thing");
}

class ComRegistryScriptApply : public zt::SandboxTest {
 protected:
  static std::string Value(const char* key, const char* name) {
    char data[256];
    HKEY k;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &k) != 0) return "<no key>";
    DWORD size = sizeof data, type;
    LONG rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(k);
    return rc == 0 ? std::string(data) : "<no value>";
  }
  static bool Exists(const char* key) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &k) != 0) return false;
    RegCloseKey(k);
    return true;
  }
};

TEST_F(ComRegistryScriptApply, RemoveTakesBackOnlyWhatTheScriptNames) {
  // The children are listed before their parent: removal still goes deepest
  // first.
  const char* text =
      "[HKCR\\Lib.Thing\\CLSID]\n@=\"%CLSID%\"\n"
      "[HKCR\\Lib.Thing]\n@=\"Thing\"\n"
      "[HKCR\\Lib.Thing\\Empty]\n"
      "[HKCR\\Lib.Shared]\n\"Mine\"=\"1\"\n";
  zc::RegistryScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(text, kVars, &error)) << error;
  ASSERT_EQ(script.Apply(), 0);
  EXPECT_EQ(Value("Lib.Thing\\CLSID", nullptr), kVars.at("CLSID"));
  EXPECT_EQ(Value("Lib.Thing", ""), "Thing");
  EXPECT_TRUE(Exists("Lib.Thing\\Empty"));

  // Another writer adds to a key of ours.
  HKEY k;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Lib.Shared", &k), 0);
  ASSERT_EQ(RegSetValueExA(k, "Theirs", 0, REG_SZ, reinterpret_cast<const BYTE*>("2"), 2), 0);
  RegCloseKey(k);

  ASSERT_EQ(script.Remove(), 0);
  EXPECT_FALSE(Exists("Lib.Thing"));
  EXPECT_EQ(Value("Lib.Shared", "Mine"), "<no value>");
  EXPECT_EQ(Value("Lib.Shared", "Theirs"), "2") << "a key still holding others' values stays";
  EXPECT_EQ(script.Remove(), 0) << "removing again finds nothing and is no error";
}

}  // namespace
