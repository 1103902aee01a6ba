// Exercises the platform layer on this machine and prints a short report:
// files through Windows paths, the registry, private profiles, and a child
// started with an explicit environment block.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/pathmap.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/registry.h"

namespace {

// Child mode: prints the environment block it was given, one entry a line.
int childMain(char** envp) {
  int n = 0;
  for (char** e = envp; *e; ++e) ++n;
  std::printf("%d", n);
  for (char** e = envp; *e; ++e) std::printf("|%s", *e);
  std::printf("\n");
  return 0;
}

std::string g_root;

bool checkFiles(std::string& detail) {
  std::filesystem::create_directories(g_root + "/work");
  {
    FILE* f = std::fopen((g_root + "/work/demo.zws").c_str(), "wb");
    if (!f) return false;
    std::fputs("[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n", f);
    std::fclose(f);
  }
  HANDLE h = CreateFileA("C:\\Work\\Demo.ZWS", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    detail = "cannot open C:\\Work\\Demo.ZWS (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  char buf[64] = {};
  DWORD got = 0;
  BOOL ok = ReadFile(h, buf, sizeof buf - 1, &got, nullptr);
  CloseHandle(h);
  char full[MAX_PATH];
  GetFullPathNameA("C:\\Work\\..\\Work\\.\\Demo.ZWS", MAX_PATH, full, nullptr);
  detail =
      std::string("C:\\Work\\Demo.ZWS opened case-insensitively, ") + std::to_string(got) + " bytes; full path " + full;
  return ok && got == 28;
}

bool checkRegistry(std::string& detail) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\SelfCheck", 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  DWORD v = 0x1234;
  RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("Zelt"), 5);
  RegCloseKey(key);
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "software\\vantori\\dararezidiziz\\zelt\\selfcheck", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return false;
  DWORD type = 0, back = 0, size = sizeof back;
  LONG r = RegQueryValueExA(key, "COUNT", nullptr, &type, reinterpret_cast<BYTE*>(&back), &size);
  RegCloseKey(key);
  detail = "HKCU value written, read back without case: " + std::to_string(back);
  return r == ERROR_SUCCESS && type == REG_DWORD && back == v;
}

bool checkProfile(std::string& detail) {
  const char* file = "C:\\Work\\SelfCheck.ini";
  WritePrivateProfileStringA("Build", "Target", "\"  Vorn  \"", file);
  WritePrivateProfileStringA("Build", "Mode", "Debug", file);
  char value[64];
  GetPrivateProfileStringA("BUILD", "target", "", value, sizeof value, file);
  char names[64];
  DWORD n = GetPrivateProfileStringA("Build", nullptr, "", names, sizeof names, file);
  detail = std::string("value \"") + value + "\", " + std::to_string(n) + " bytes of key names";
  return std::strcmp(value, "  Vorn  ") == 0 && n == 12;
}

bool checkChild(const std::string& self, std::string& detail) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return false;
  std::vector<std::string> block = {" ", " ", " ", " ", "fam", "home", "/tmp/x", "-V"};
  PROCESS_INFORMATION pi{};
  zw::ChildStdio io;
  io.output = writeEnd;
  if (!zw::CreateProcessArgv(self, {self, "--child"}, &block, "", io, &pi)) {
    detail = "cannot start the child (error " + std::to_string(GetLastError()) + ")";
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return false;
  }
  CloseHandle(writeEnd);
  std::string out;
  char buf[256];
  DWORD got;
  while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(readEnd);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  detail = "child saw " + out;
  return code == 0 && out == "8| | | | |fam|home|/tmp/x|-V";
}

}  // namespace

int main(int argc, char** argv, char** envp) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return childMain(envp);

  std::string tmpl = (std::filesystem::temp_directory_path() / "zelt-selfcheck-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    std::fprintf(stderr, "selfcheck: cannot create a temporary folder\n");
    return 2;
  }
  g_root = tmpl;
  zw::SetDriveRoot('C', g_root);
  zw::SetRegistryFile(g_root + "/registry.txt");
  std::string self = std::filesystem::canonical("/proc/self/exe").string();

  std::printf("Zelt platform self-check\n");
  struct Check {
    const char* name;
    std::function<bool(std::string&)> run;
  } checks[] = {
      {"files", checkFiles},
      {"registry", checkRegistry},
      {"profiles", checkProfile},
      {"child process", [&](std::string& d) { return checkChild(self, d); }},
  };
  int failed = 0;
  for (auto& c : checks) {
    std::string detail;
    bool ok = c.run(detail);
    if (!ok) ++failed;
    std::printf("  %-14s %s  %s\n", c.name, ok ? "ok    " : "FAILED", detail.c_str());
  }
  std::error_code ec;
  std::filesystem::remove_all(g_root, ec);
  std::printf("%s\n", failed ? "self-check FAILED" : "self-check passed");
  return failed ? 1 : 0;
}
