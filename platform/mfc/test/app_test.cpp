// The application's profile (registry and INI file), the command line and
// shell commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mfc/mfc.h"
#include "testkit/sandbox.h"
#include "win/registry.h"

namespace {

class MfcApp : public zt::SandboxTest {};

DWORD RegDword(const char* key, const char* name) {
  HKEY h;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return 0xDEAD;
  DWORD type = 0, value = 0, size = sizeof value;
  LONG r = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(h);
  return r == ERROR_SUCCESS && type == REG_DWORD ? value : 0xDEAD;
}

std::string RegText(const char* key, const char* name) {
  HKEY h;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
  char buf[256] = {};
  DWORD type = 0, size = sizeof buf;
  LONG r = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
  RegCloseKey(h);
  return r == ERROR_SUCCESS && type == REG_SZ ? std::string(buf) : "<none>";
}

TEST_F(MfcApp, ProfileLivesUnderTheRegistryKey) {
  CWinApp app("Zelt");
  app.SetRegistryKey("Vantori\\Dararezidiziz");
  const char* key = "Software\\Vantori\\Dararezidiziz\\Zelt\\Settings";
  EXPECT_EQ(app.GetProfileInt("Settings", "SearchDialog", 1), 1u);
  EXPECT_TRUE(app.WriteProfileInt("Settings", "SearchDialog", 0));
  EXPECT_EQ(RegDword(key, "SearchDialog"), 0u);
  EXPECT_EQ(app.GetProfileInt("Settings", "SearchDialog", 1), 0u);
  EXPECT_TRUE(app.WriteProfileInt("Settings", "Negative", -5));
  EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings", "Negative", 0)), -5);

  EXPECT_EQ(app.GetProfileString("Settings", "WindowPlacement", "none"), CString("none"));
  EXPECT_EQ(app.GetProfileString("Settings", "WindowPlacement"), CString(""));
  EXPECT_TRUE(app.WriteProfileString("Settings", "WindowPlacement", "1 0 0 800 600"));
  EXPECT_EQ(RegText(key, "WindowPlacement"), "1 0 0 800 600");
  EXPECT_EQ(app.GetProfileString("Settings", "WindowPlacement"), CString("1 0 0 800 600"));
  // A string value read as a number gives the default.
  EXPECT_EQ(app.GetProfileInt("Settings", "WindowPlacement", 42), 42u);

  BYTE blob[] = {0, 1, 0xFE, 0xFF};
  EXPECT_TRUE(app.WriteProfileBinary("Layout", "Bars", blob, sizeof blob));
  LPBYTE data = nullptr;
  UINT n = 0;
  ASSERT_TRUE(app.GetProfileBinary("Layout", "Bars", &data, &n));
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(std::memcmp(data, blob, 4), 0);
  delete[] data;
  EXPECT_FALSE(app.GetProfileBinary("Layout", "Missing", &data, &n));
  EXPECT_EQ(data, nullptr);

  EXPECT_TRUE(app.WriteProfileString("Settings", "WindowPlacement", nullptr));  // deletes the value
  EXPECT_EQ(RegText(key, "WindowPlacement"), "<none>");
  EXPECT_TRUE(app.WriteProfileString("Settings", nullptr, nullptr));  // deletes the section
  EXPECT_EQ(RegText(key, "Negative"), "<no key>");
  EXPECT_EQ(app.GetProfileInt("Settings", "Negative", 3), 3u);
}

TEST_F(MfcApp, ProfileWithoutRegistryKeyUsesTheIniFile) {
  CWinApp app("IniApp");
  app.m_pszProfileName = "C:\\app.ini";
  EXPECT_TRUE(app.WriteProfileInt("Main", "Count", 12));
  EXPECT_TRUE(app.WriteProfileString("Main", "Name", "value"));
  BYTE blob[] = {0x12, 0xAB};
  EXPECT_TRUE(app.WriteProfileBinary("Main", "Blob", blob, 2));
  EXPECT_EQ(app.GetProfileInt("Main", "Count", 0), 12u);
  EXPECT_EQ(app.GetProfileString("Main", "Name"), CString("value"));
  LPBYTE data = nullptr;
  UINT n = 0;
  ASSERT_TRUE(app.GetProfileBinary("Main", "Blob", &data, &n));
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(data[1], 0xAB);
  delete[] data;
  EXPECT_EQ(sandbox().readFile("app.ini"), "[Main]\r\nCount=12\r\nName=value\r\nBlob=CBLK\r\n");
}

TEST_F(MfcApp, StandardProfileSettingsKeepTheRecentFiles) {
  {
    CWinApp app("Mru");
    app.SetRegistryKey("Vendor");
    app.LoadStdProfileSettings(4);
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    app.AddToRecentFileList("C:\\docs\\one.txt");
    app.AddToRecentFileList("C:\\docs\\two.txt");
    app.ExitInstance();
  }
  EXPECT_EQ(RegText("Software\\Vendor\\Mru\\Recent File List", "File1"), "C:\\docs\\two.txt");
  EXPECT_EQ(RegText("Software\\Vendor\\Mru\\Recent File List", "File2"), "C:\\docs\\one.txt");
  CWinApp again("Mru");
  again.SetRegistryKey("Vendor");
  again.LoadStdProfileSettings(0);
  EXPECT_EQ(again.m_pRecentFileList, nullptr);  // size 0: no list
  again.LoadStdProfileSettings(2);
  EXPECT_EQ((*again.m_pRecentFileList)[1], CString("C:\\docs\\one.txt"));
}

struct CmdCase {
  const char* line;
  int command;
  const char* file;
  bool embedded;
  bool automated;
  bool splash;
};

TEST_F(MfcApp, CommandLineParsing) {
  const std::vector<CmdCase> cases = {
      {"", CCommandLineInfo::FileNew, "", false, false, true},
      {"\"C:\\my docs\\a.zws\"", CCommandLineInfo::FileOpen, "C:\\my docs\\a.zws", false, false, true},
      {"/Embedding", CCommandLineInfo::FileNew, "", true, false, false},
      {"-automation", CCommandLineInfo::FileNew, "", false, true, false},
      {"/p b.txt", CCommandLineInfo::FilePrint, "b.txt", false, false, true},
      {"/dde", CCommandLineInfo::FileDDE, "", false, false, true},
      {"/Regserver", CCommandLineInfo::AppRegister, "", false, false, true},
      {"-unregister", CCommandLineInfo::AppUnregister, "", false, false, true},
      {"/unknown c.txt", CCommandLineInfo::FileOpen, "c.txt", false, false, true},
  };
  for (const CmdCase& c : cases) {
    CWinApp app("Cmd");
    std::string line = c.line;
    app.m_lpCmdLine = line.data();
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(static_cast<int>(info.m_nShellCommand), c.command) << c.line;
    EXPECT_EQ(info.m_strFileName, CString(c.file)) << c.line;
    EXPECT_EQ(info.m_bRunEmbedded != 0, c.embedded) << c.line;
    EXPECT_EQ(info.m_bRunAutomated != 0, c.automated) << c.line;
    EXPECT_EQ(info.m_bShowSplash != 0, c.splash) << c.line;
  }
  CCommandLineInfo printTo;
  printTo.ParseParam("pt", TRUE, FALSE);
  printTo.ParseParam("f.txt", FALSE, FALSE);
  printTo.ParseParam("Printer", FALSE, FALSE);
  printTo.ParseParam("Driver", FALSE, FALSE);
  printTo.ParseParam("LPT1", FALSE, TRUE);
  EXPECT_EQ(printTo.m_nShellCommand, CCommandLineInfo::FilePrintTo);
  EXPECT_EQ(printTo.m_strPortName, CString("LPT1"));
}

// InitInstance's command-line object is a local: ExitInstance, long after
// it died, still knows that a register or unregister run saves no profile.
class ShellCommandApp : public CWinApp {
 public:
  ShellCommandApp(const char* line) : CWinApp("Shell"), line_(line) {}
  BOOL InitInstance() override {
    SetRegistryKey("Vendor");
    LoadStdProfileSettings(4);
    AddToRecentFileList("C:\\docs\\kept.txt");
    m_lpCmdLine = line_.data();
    CCommandLineInfo info;
    ParseCommandLine(info);
    ProcessShellCommand(info);
    // The caller may reuse its object; the processed command stays.
    info.m_nShellCommand = CCommandLineInfo::FileNew;
    return TRUE;
  }

 private:
  std::string line_;
};

TEST_F(MfcApp, ExitAfterAShellCommandSavesTheProfileUnlessItRegistered) {
  const struct {
    const char* line;
    bool saves;
  } cases[] = {{"/Regserver", false}, {"/Unregserver", false}, {"/dde", true}};
  for (const auto& c : cases) {
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Vendor\\Shell\\Recent File List");
    {
      ShellCommandApp app(c.line);
      ASSERT_TRUE(app.InitInstance());
      app.ExitInstance();
    }
    EXPECT_EQ(RegText("Software\\Vendor\\Shell\\Recent File List", "File1") == "C:\\docs\\kept.txt", c.saves) << c.line;
  }
}

TEST_F(MfcApp, ShellFileTypesAreRegistered) {
  CWinApp app("Types");
  auto* t = new CMultiDocTemplate(300, nullptr, nullptr, nullptr);
  t->SetDocStrings("\nWork\nWork\nWork files (*.wrk)\n.wrk\nTypes.Work\nWork File");
  app.AddDocTemplate(t);
  app.RegisterShellFileTypes(TRUE);
  char buf[MAX_PATH] = {};
  LONG size = sizeof buf;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".wrk", buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "Types.Work");
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Types.Work", buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "Work File");
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Types.Work\\shell\\open\\command", buf, &size), ERROR_SUCCESS);
  EXPECT_NE(std::string(buf).find("\"%1\""), std::string::npos);
  app.UnregisterShellFileTypes();
  size = sizeof buf;
  EXPECT_NE(RegQueryValueA(HKEY_CLASSES_ROOT, "Types.Work", buf, &size), ERROR_SUCCESS);
}

}  // namespace
