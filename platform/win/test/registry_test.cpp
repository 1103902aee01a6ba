#include "win/registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "registry_store.h"
#include "testkit/sandbox.h"
#include "win/error.h"

namespace {

using Registry = zt::SandboxTest;

std::string bytes(const char* s, std::size_t n) { return std::string(s, n); }

LONG setRaw(HKEY k, const char* name, DWORD type, const std::string& data) {
  return RegSetValueExA(k, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
}

// The value's type and bytes, or the error code as the type when missing.
std::pair<DWORD, std::string> query(HKEY k, const char* name) {
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExA(k, name, nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return {0xE0000000u | static_cast<DWORD>(rc), {}};
  std::string data(size, '\0');
  rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  if (rc != ERROR_SUCCESS) return {0xE0000000u | static_cast<DWORD>(rc), {}};
  data.resize(size);
  return {type, data};
}

HKEY create(HKEY parent, const char* sub, DWORD* disposition = nullptr) {
  HKEY k = nullptr;
  EXPECT_EQ(RegCreateKeyExA(parent, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, disposition), ERROR_SUCCESS)
      << sub;
  return k;
}

// Reads the registry as a new process would: a copy of the file parsed
// from scratch.
void reopenFromFile(const zt::Sandbox& box, const std::string& name) {
  std::string copy = box.root() + "/" + name;
  std::filesystem::copy_file(box.registryFile(), copy);
  zw::SetRegistryFile(copy);
}

int runChild(const std::function<int()>& fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(Registry, EveryValueTypeRoundTripsThroughTheFile) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  struct Case {
    std::string name;
    DWORD type;
    std::string data;
  } cases[] = {
      {"Text", REG_SZ, std::string("a \"quoted\" \\ path\nline\ttab\x01\x7f\xc3\xa9") + '\0'},
      {"Expand", REG_EXPAND_SZ, std::string("%TEMP%\\x") + '\0'},
      {"Multi", REG_MULTI_SZ, bytes("one\0two\0\0", 9)},
      {"EmptyMulti", REG_MULTI_SZ, bytes("\0\0", 2)},
      {"Dword", REG_DWORD, bytes("\x2a\x00\x00\x80", 4)},
      {"Qword", REG_QWORD, bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
      {"Binary", REG_BINARY, all},
      {"EmptyBinary", REG_BINARY, ""},
      {"None", REG_NONE, ""},
      {"NoneWithData", REG_NONE, "xy"},
      {"ShortDword", REG_DWORD, "\x01\x02"},
      {"BigEndian", REG_DWORD_BIG_ENDIAN, bytes("\x00\x00\x00\x01", 4)},
      {"Custom", 0x12345, "abc"},
      {"", REG_SZ, std::string("default") + '\0'},
      {"we\"ird\\na\nme=", REG_SZ, std::string("v") + '\0'},
  };
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Vendor\\we%ird]key\x01");
  for (const auto& c : cases) ASSERT_EQ(setRaw(k, c.name.c_str(), c.type, c.data), ERROR_SUCCESS) << c.name;
  RegCloseKey(k);

  reopenFromFile(sandbox(), "copy.txt");
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\vendor\\WE%IRD]KEY\x01", 0, KEY_READ, &k), ERROR_SUCCESS);
  for (const auto& c : cases) {
    auto [type, data] = query(k, c.name.c_str());
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
  RegCloseKey(k);
}

TEST_F(Registry, FileIsReadableText) {
  HKEY k = create(HKEY_LOCAL_MACHINE, "Software\\App");
  setRaw(k, "", REG_SZ, std::string("hello") + '\0');
  setRaw(k, "Count", REG_DWORD, bytes("\x2a\0\0\0", 4));
  setRaw(k, "Blob", REG_BINARY, "\x01\xff");
  RegCloseKey(k);
  std::string text = sandbox().readFile("registry.txt");
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\App]\n@=sz:\"hello\"\n\"Count\"=dword:0000002a\n"
                      "\"Blob\"=binary:01,ff\n"),
            std::string::npos)
      << text;
}

TEST_F(Registry, ReadsHandWrittenFilesAndSkipsBadLines) {
  sandbox().writeFile("registry.txt",
                      "; made by hand\r\n"
                      "[HKCU\\Software\\Hand]\r\n"
                      "  \"Name\"=sz:\"x\"\r\n"
                      "\"Broken\"=dword:12\r\n"
                      "\"Unknown\"=weird:1\r\n"
                      "\"Hex\"=hex(7):61,00,00\r\n"
                      "[HKEY_NOWHERE\\X]\r\n"
                      "\"Lost\"=sz:\"y\"\r\n");
  HKEY k;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Hand", 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(query(k, "Name"), std::make_pair(DWORD(REG_SZ), std::string("x") + '\0'));
  EXPECT_EQ(query(k, "Hex"), std::make_pair(DWORD(REG_MULTI_SZ), bytes("a\0\0", 3)));
  DWORD values = 99;
  EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u);
  RegCloseKey(k);
}

// A key name holding an escaped backslash stays one key when the file is
// written again, and is not split into two levels.
TEST_F(Registry, EscapedBackslashInAKeyNameSurvivesARewrite) {
  sandbox().writeFile("registry.txt", "[HKCU\\Software\\a%5Cb]\n\"x\"=sz:\"1\"\n");
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Other");
  setRaw(k, "y", REG_SZ, std::string("2") + '\0');
  RegCloseKey(k);
  const std::string text = sandbox().readFile("registry.txt");
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\a%5cb]\n\"x\"=sz:\"1\"\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("[HKEY_CURRENT_USER\\Software\\a]"), std::string::npos) << text;
}

TEST_F(Registry, QuerySizeRules) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Sizes");
  ASSERT_EQ(setRaw(k, "S", REG_SZ, std::string("abc") + '\0'), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExA(k, "S", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u) << "REG_SZ sizes include the NUL";
  EXPECT_EQ(type, DWORD(REG_SZ));

  char buf[8] = "zzzzzzz";
  size = 3;
  EXPECT_EQ(RegQueryValueExA(k, "S", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u) << "the size needed";
  size = sizeof buf;
  EXPECT_EQ(RegQueryValueExA(k, "s", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegQueryValueExA(k, "S", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), nullptr), ERROR_INVALID_PARAMETER);

  // A string set without its NUL is kept terminated.
  ASSERT_EQ(setRaw(k, "NoNul", REG_SZ, "xyz"), ERROR_SUCCESS);
  EXPECT_EQ(query(k, "NoNul").second, std::string("xyz") + '\0');
  ASSERT_EQ(setRaw(k, "MultiNoNul", REG_MULTI_SZ, bytes("a\0b", 3)), ERROR_SUCCESS);
  EXPECT_EQ(query(k, "MultiNoNul").second, bytes("a\0b\0\0", 5));

  // The default value: NULL and "" both name it; unset it is missing.
  EXPECT_EQ(query(k, nullptr).first, 0xE0000000u | ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(setRaw(k, nullptr, REG_SZ, std::string("def") + '\0'), ERROR_SUCCESS);
  EXPECT_EQ(query(k, "").second, std::string("def") + '\0');
  EXPECT_EQ(query(k, "Missing").first, 0xE0000000u | ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetValueExA(k, "Bad", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
  RegCloseKey(k);
}

TEST_F(Registry, CreateAndOpenKeys) {
  DWORD disp = 0;
  HKEY k = create(HKEY_CURRENT_USER, "Software\\A\\B\\C", &disp);
  EXPECT_EQ(disp, DWORD(REG_CREATED_NEW_KEY));
  RegCloseKey(k);
  k = create(HKEY_CURRENT_USER, "software\\a\\b\\c", &disp);
  EXPECT_EQ(disp, DWORD(REG_OPENED_EXISTING_KEY)) << "names compare without case";
  RegCloseKey(k);

  HKEY mid;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &mid), ERROR_SUCCESS)
      << "intermediate keys were created";
  HKEY sub;
  EXPECT_EQ(RegOpenKeyExA(mid, "b\\C", 0, KEY_READ, &sub), ERROR_SUCCESS);
  RegCloseKey(sub);
  EXPECT_EQ(RegOpenKeyExA(mid, "Nope", 0, KEY_READ, &sub), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\A", 0, KEY_READ, &sub), ERROR_FILE_NOT_FOUND)
      << "roots are separate trees";
  EXPECT_EQ(RegCreateKeyExA(mid, "\\Lead", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_BAD_PATHNAME);

  // RegOpenKey/RegCreateKey with no subkey answer the same handle.
  HKEY same = nullptr;
  EXPECT_EQ(RegOpenKeyA(mid, nullptr, &same), ERROR_SUCCESS);
  EXPECT_EQ(same, mid);
  EXPECT_EQ(RegCreateKeyA(mid, "", &same), ERROR_SUCCESS);
  EXPECT_EQ(same, mid);
  EXPECT_EQ(RegCreateKeyA(mid, "New", &sub), ERROR_ACCESS_DENIED) << "mid may not create subkeys";
  EXPECT_EQ(RegCreateKeyA(mid, "B", &sub), ERROR_SUCCESS) << "but may open existing ones";
  RegCloseKey(sub);
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\A\\New", &sub), ERROR_SUCCESS);
  EXPECT_EQ(setRaw(sub, "v", REG_SZ, "x"), ERROR_SUCCESS) << "RegCreateKey grants full access";
  RegCloseKey(sub);
  RegCloseKey(mid);
  EXPECT_EQ(RegCloseKey(mid), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(HKEY(0x1234u), "x", 0, KEY_READ, &sub), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, AccessRightsOfHandlesAreEnforced) {
  RegCloseKey(create(HKEY_CURRENT_USER, "Software\\Acl"));
  HKEY r, w;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Acl", 0, KEY_READ, &r), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Acl", 0, KEY_WRITE, &w), ERROR_SUCCESS);
  EXPECT_EQ(setRaw(r, "x", REG_SZ, "1"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(r, "x"), ERROR_ACCESS_DENIED);
  HKEY sub;
  EXPECT_EQ(RegCreateKeyExA(r, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(setRaw(w, "x", REG_SZ, "1"), ERROR_SUCCESS);
  EXPECT_EQ(query(w, "x").first, 0xE0000000u | ERROR_ACCESS_DENIED);
  EXPECT_EQ(query(r, "x").first, DWORD(REG_SZ));
  char name[16];
  EXPECT_EQ(RegEnumKeyA(w, 0, name, sizeof name), ERROR_ACCESS_DENIED);
  RegCloseKey(r);
  RegCloseKey(w);
}

TEST_F(Registry, EnumeratesKeysSortedWithoutCaseAndValuesInOrderSet) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Enum");
  for (const char* n : {"beta", "Alpha", "_x", "gamma", "ALPHA2"}) RegCloseKey(create(k, n));
  for (const char* n : {"zeta", "Eta", "alpha"}) setRaw(k, n, REG_DWORD, bytes("\1\0\0\0", 4));

  std::vector<std::string> keys;
  char name[64];
  DWORD i = 0;
  for (;; ++i) {
    DWORD size = sizeof name;
    LONG rc = RegEnumKeyExA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(size, std::strlen(name));
    keys.push_back(name);
  }
  // Upper-case order, as Windows sorts: '_' comes after the letters.
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "gamma", "_x"}));
  EXPECT_EQ(RegEnumKeyA(k, 2, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "beta");
  EXPECT_EQ(RegEnumKeyA(k, 1, name, 6), ERROR_MORE_DATA) << "\"ALPHA2\" needs 7";
  EXPECT_EQ(RegEnumKeyA(k, 5, name, sizeof name), ERROR_NO_MORE_ITEMS);

  std::vector<std::string> values;
  for (i = 0;; ++i) {
    DWORD size = sizeof name, type = 0, data = 0, dataSize = sizeof data;
    LONG rc = RegEnumValueA(k, i, name, &size, nullptr, &type, reinterpret_cast<BYTE*>(&data), &dataSize);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(data, 1u);
    EXPECT_EQ(dataSize, 4u);
    values.push_back(name);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"zeta", "Eta", "alpha"}));
  DWORD size = sizeof name, dataSize = 2;
  BYTE small[2];
  EXPECT_EQ(RegEnumValueA(k, 0, name, &size, nullptr, nullptr, small, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 4u);
  size = 4;
  EXPECT_EQ(RegEnumValueA(k, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA)
      << "\"zeta\" needs 5";

  DWORD subKeys = 0, maxSub = 0, nValues = 0, maxName = 0, maxData = 0;
  setRaw(k, "LongerName", REG_BINARY, std::string(10, 'x'));
  EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &nValues, &maxName, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 5u);
  EXPECT_EQ(maxSub, 6u);
  EXPECT_EQ(nValues, 4u);
  EXPECT_EQ(maxName, 10u);
  EXPECT_EQ(maxData, 10u);
  RegCloseKey(k);
}

TEST_F(Registry, DeletingKeysAndValues) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Del");
  RegCloseKey(create(k, "Tree\\Leaf"));
  HKEY leaf;
  ASSERT_EQ(RegOpenKeyExA(k, "Tree\\Leaf", 0, KEY_ALL_ACCESS, &leaf), ERROR_SUCCESS);

  EXPECT_EQ(RegDeleteKeyA(k, "Tree"), ERROR_ACCESS_DENIED) << "a key with subkeys";
  EXPECT_EQ(RegDeleteKeyA(k, "Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(k, "tree\\LEAF"), ERROR_SUCCESS);
  EXPECT_EQ(setRaw(leaf, "v", REG_SZ, "x"), ERROR_KEY_DELETED) << "the open handle's key is gone";
  EXPECT_EQ(query(leaf, "v").first, 0xE0000000u | ERROR_KEY_DELETED);
  RegCloseKey(leaf);

  RegCloseKey(create(k, "Tree\\A\\B"));
  EXPECT_EQ(SHDeleteKeyA(k, "Tree"), DWORD(ERROR_SUCCESS));
  HKEY gone;
  EXPECT_EQ(RegOpenKeyExA(k, "Tree", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SHDeleteKeyA(k, "Tree"), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED) << "a root stays";

  setRaw(k, "a", REG_SZ, "1");
  EXPECT_EQ(RegDeleteValueA(k, "A"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(k, "a"), ERROR_FILE_NOT_FOUND);

  RegCloseKey(create(k, "X\\Y"));
  setRaw(k, "b", REG_SZ, "2");
  EXPECT_EQ(RegDeleteTreeA(k, nullptr), ERROR_SUCCESS);
  DWORD subKeys = 9, values = 9;
  RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  EXPECT_EQ(subKeys + values, 0u);
  RegCloseKey(k);
}

TEST_F(Registry, DefaultValueOfSubkeyByTheOldFunctions) {
  EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".zws\\ShellNew", REG_SZ, "Zelt workspace", 0), ERROR_SUCCESS);
  char buf[64];
  LONG size = sizeof buf;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".ZWS\\shellnew", buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "Zelt workspace");
  EXPECT_EQ(size, 15);
  size = 4;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".zws\\ShellNew", buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 15);
  size = sizeof buf;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".zws", buf, &size), ERROR_SUCCESS) << "an unset default is \"\"";
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(size, 1);
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".none", buf, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "x", REG_DWORD, "1", 0), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, SeesChangesMadeToTheFileUnderneath) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Ext");
  setRaw(k, "n", REG_DWORD, bytes("\1\0\0\0", 4));
  ASSERT_EQ(query(k, "n").second, bytes("\1\0\0\0", 4));
  // A same-size rewrite in place, at once: size and maybe mtime unchanged.
  for (char v : {'2', '3', '4'}) {
    sandbox().rewriteKeepingMtime("registry.txt",
                                  std::string("[HKEY_CURRENT_USER\\Software\\Ext]\n\"n\"=dword:0000000") + v + "\n");
    EXPECT_EQ(query(k, "n").second, bytes("", 0) + static_cast<char>(v - '0') + bytes("\0\0\0", 3));
  }
  sandbox().writeFile("registry.txt", "");
  EXPECT_EQ(setRaw(k, "m", REG_SZ, "x"), ERROR_KEY_DELETED) << "the key vanished with the file's content";
  RegCloseKey(k);
}

TEST_F(Registry, TwoProcessesWritingTheSameFileLoseNothing) {
  RegCloseKey(create(HKEY_CURRENT_USER, "Software\\Shared"));
  constexpr int kPerProcess = 40;
  auto writer = [](char tag) {
    return [tag]() {
      HKEY k;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return 1;
      for (int i = 0; i < kPerProcess; ++i) {
        std::string name = std::string(1, tag) + std::to_string(i);
        DWORD v = static_cast<DWORD>(i);
        if (RegSetValueExA(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS) return 2;
        HKEY sub;  // a new key too, each time
        if (RegCreateKeyExA(k, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr) != ERROR_SUCCESS)
          return 3;
        RegCloseKey(sub);
      }
      RegCloseKey(k);
      return 0;
    };
  };
  pid_t a = fork();
  if (a == 0) _exit(writer('a')());
  pid_t b = fork();
  if (b == 0) _exit(writer('b')());
  EXPECT_EQ(writer('c')(), 0);
  for (pid_t p : {a, b}) {
    int status = 0;
    waitpid(p, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  reopenFromFile(sandbox(), "after.txt");
  HKEY k;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD subKeys = 0, values = 0;
  RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  EXPECT_EQ(values, 3u * kPerProcess);
  EXPECT_EQ(subKeys, 3u * kPerProcess);
  RegCloseKey(k);
}

TEST_F(Registry, AnotherProcessSeesAWriteAtOnce) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Seen");
  setRaw(k, "v", REG_SZ, "old");
  ASSERT_EQ(query(k, "v").second, std::string("old") + '\0');
  EXPECT_EQ(runChild([] {
              HKEY c;
              if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Seen", 0, KEY_WRITE, &c)) return 1;
              return static_cast<int>(setRaw(c, "v", REG_SZ, "new"));
            }),
            0);
  EXPECT_EQ(query(k, "v").second, std::string("new") + '\0');
  RegCloseKey(k);
}

// A batch's changes are read back at once but reach the file in one write
// at its end; a writer in another process waits for it and loses nothing;
// a batch whose write fails leaves the file and the tree as they were.
TEST_F(Registry, ABatchWritesItsChangesOnceAtItsEnd) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Batch");
  setRaw(k, "before", REG_SZ, "1");
  const std::string before = sandbox().readFile("registry.txt");
  pid_t other = -1;
  {
    zw::RegistryBatch batch;
    for (int i = 0; i < 50; ++i) {
      const std::string name = "v" + std::to_string(i);
      ASSERT_EQ(setRaw(k, name.c_str(), REG_SZ, "x"), ERROR_SUCCESS);
      RegCloseKey(create(k, name.c_str()));
    }
    EXPECT_EQ(query(k, "v49").second, std::string("x") + '\0') << "read back within the batch";
    EXPECT_EQ(sandbox().readFile("registry.txt"), before) << "nothing written yet";
    other = fork();
    if (other == 0) {
      HKEY c;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Batch", 0, KEY_WRITE, &c)) _exit(1);
      _exit(static_cast<int>(setRaw(c, "child", REG_SZ, "y")));
    }
    EXPECT_EQ(batch.finish(), ERROR_SUCCESS);
  }
  int status = 0;
  waitpid(other, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  reopenFromFile(sandbox(), "after.txt");
  HKEY r;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Batch", 0, KEY_READ, &r), ERROR_SUCCESS);
  DWORD subKeys = 0, values = 0;
  RegQueryInfoKeyA(r, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  EXPECT_EQ(values, 52u) << "before, the batch's 50 and the other process's";
  EXPECT_EQ(subKeys, 50u);
  RegCloseKey(r);
  RegCloseKey(k);

  // The write fails (the file's folder made read-only): the file stays.
  zw::SetRegistryFile(sandbox().root() + "/ro/reg.txt");
  HKEY ro = create(HKEY_CURRENT_USER, "Software\\Kept");
  setRaw(ro, "v", REG_SZ, "kept");
  const std::string kept = sandbox().readFile("ro/reg.txt");
  chmod((sandbox().root() + "/ro").c_str(), 0555);
  const std::string probe = sandbox().root() + "/ro/probe";
  const int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
  if (fd >= 0) {  // the root user writes all the same: nothing to fail
    close(fd);
    unlink(probe.c_str());
  } else {
    zw::RegistryBatch batch;
    setRaw(ro, "v", REG_SZ, "lost");
    EXPECT_NE(batch.finish(), ERROR_SUCCESS);
    EXPECT_EQ(sandbox().readFile("ro/reg.txt"), kept);
    EXPECT_EQ(query(ro, "v").second, std::string("kept") + '\0') << "the tree as the file is";
  }
  chmod((sandbox().root() + "/ro").c_str(), 0755);
  RegCloseKey(ro);
}

TEST_F(Registry, RegistryFileChoice) {
  EXPECT_EQ(zw::RegistryFile(), sandbox().registryFile());
  // Keys keep the file they were opened in.
  HKEY k = create(HKEY_CURRENT_USER, "Software\\First");
  std::string other = sandbox().root() + "/other/reg.txt";
  zw::SetRegistryFile(other);
  EXPECT_EQ(zw::RegistryFile(), other);
  EXPECT_EQ(setRaw(k, "v", REG_SZ, "in first"), ERROR_SUCCESS);
  RegCloseKey(create(HKEY_CURRENT_USER, "Software\\Second"));
  EXPECT_TRUE(sandbox().exists("other/reg.txt")) << "its folder is made";
  EXPECT_EQ(sandbox().readFile("other/reg.txt").find("First"), std::string::npos);
  EXPECT_NE(sandbox().readFile("registry.txt").find("in first"), std::string::npos);
  RegCloseKey(k);

  // "" goes back to ZELT_REGISTRY, and without it to the config folder.
  zw::SetRegistryFile("");
  EXPECT_EQ(zw::RegistryFile(), sandbox().registryFile());
  sandbox().setEnv("ZELT_REGISTRY", std::nullopt);
  sandbox().setEnv("XDG_CONFIG_HOME", sandbox().root() + "/xdg");
  EXPECT_EQ(zw::RegistryFile(), sandbox().root() + "/xdg/zelt/registry.txt");
  sandbox().setEnv("XDG_CONFIG_HOME", std::nullopt);
  sandbox().setEnv("HOME", sandbox().root() + "/home");
  EXPECT_EQ(zw::RegistryFile(), sandbox().root() + "/home/.config/zelt/registry.txt");
}

// The file's text after a change, made with the lines each key kept from the
// text before, equals the text made anew from every key, whichever change.
TEST(RegistryText, KeptKeyLinesGiveTheTextMadeAnew) {
  using zw::reg::Node;
  using zw::reg::Tree;
  auto makeAnew = [](const Tree& tree) {
    std::function<void(const Node&)> forget = [&](const Node& n) {
      n.linesKept = false;
      for (const auto& k : n.kids) forget(*k);
    };
    for (const Node& root : tree.roots) forget(root);
    return zw::reg::Serialize(tree);
  };
  auto key = [](Tree& t, std::initializer_list<const char*> path) {
    Node* n = &t.roots[1];
    for (const char* name : path) n = n->ensureChild(name, nullptr);
    return n;
  };
  const std::string start =
      "[HKEY_CURRENT_USER\\Software\\Zelt]\n\"Size\"=dword:0000000a\n\"Name\"=sz:\"Courier\"\n"
      "[HKEY_CURRENT_USER\\Software\\Zelt\\Font]\n\"Bold\"=dword:00000001\n"
      "[HKEY_CURRENT_USER\\Software\\Zelt\\Recent]\n\"File1\"=sz:\"a.c\"\n"
      "[HKEY_LOCAL_MACHINE]\n\"top\"=sz:\"m\"\n[HKEY_LOCAL_MACHINE\\Software\\Zelt]\n@=sz:\"machine\"\n";
  const struct {
    const char* what;
    std::function<void(Tree&)> change;
  } cases[] = {
      {"nothing", [](Tree&) {}},
      {"a value added",
       [&](Tree& t) {
         key(t, {"Software", "Zelt", "Font"})->setValue("Italic", REG_DWORD, bytes("\1\0\0\0", 4));
       }},
      {"a value's data",
       [&](Tree& t) {
         key(t, {"Software", "Zelt"})->setValue("Name", REG_SZ, std::string("Mono\0", 5));
       }},
      {"a value's type",
       [&](Tree& t) {
         key(t, {"Software", "Zelt"})->setValue("Size", REG_BINARY, bytes("\x0a\0\0\0", 4));
       }},
      {"a value set as it was",
       [&](Tree& t) {
         key(t, {"Software", "Zelt"})->setValue("Size", REG_DWORD, bytes("\x0a\0\0\0", 4));
       }},
      {"a value erased",
       [&](Tree& t) {
         key(t, {"Software", "Zelt"})->eraseValue("size");
       }},
      {"a key erased",
       [&](Tree& t) {
         key(t, {"Software", "Zelt"})->eraseChild("font");
       }},
      {"a key added",
       [&](Tree& t) {
         key(t, {"Software", "Zelt", "Font", "Sizes"})->setValue("", REG_SZ, bytes("8", 2));
       }},
      {"an empty key added",
       [&](Tree& t) {
         key(t, {"Software", "Zelt", "Empty"});
       }},
      {"a key cleared",
       [&](Tree& t) {
         key(t, {"Software", "Zelt"})->clear();
       }},
      {"a root's first value", [](Tree& t) { t.roots[1].setValue("top", REG_SZ, std::string("x\0", 2)); }},
      {"a root's last value", [](Tree& t) { t.roots[2].eraseValue("top"); }},
      {"a default value erased",
       [](Tree& t) { t.roots[2].ensureChild("Software", nullptr)->ensureChild("Zelt", nullptr)->eraseValue(""); }},
      {"read again",
       [](Tree& t) {
         t.clear();
         zw::reg::Parse("[HKEY_CURRENT_USER\\Other]\n\"v\"=sz:\"w\"\n", t);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    zw::reg::Parse(start, tree);
    const std::string before = zw::reg::Serialize(tree);
    ASSERT_NE(before.find("Courier"), std::string::npos);
    ASSERT_NE(before.find("[HKEY_LOCAL_MACHINE]\n\"top\""), std::string::npos);
    c.change(tree);
    const std::string kept = zw::reg::Serialize(tree);
    EXPECT_EQ(kept, makeAnew(tree));
    // Twice in a row: what was kept the first time stays right.
    c.change(tree);
    EXPECT_EQ(zw::reg::Serialize(tree), makeAnew(tree));
  }
}

}  // namespace
