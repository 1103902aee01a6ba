#include "win/env.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "process_test_util.h"
#include "win/filesys.h"

namespace {

using Environment = zt::SandboxTest;

TEST_F(Environment, GetAnswersLengthsAsWindowsDoes) {
  sandbox().setEnv("ZT_FIVE", "abcde");
  sandbox().setEnv("ZT_EMPTY", "");
  sandbox().setEnv("ZT_MISSING", std::nullopt);
  char buf[16];

  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(GetEnvironmentVariableA("ZT_FIVE", buf, 6), 5u) << "fits: length without NUL";
  EXPECT_STREQ(buf, "abcde");

  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(GetEnvironmentVariableA("ZT_FIVE", buf, 5), 6u) << "one short: size with NUL";
  EXPECT_EQ(buf[0], '#') << "nothing written";
  EXPECT_EQ(GetEnvironmentVariableA("ZT_FIVE", nullptr, 0), 6u);

  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableA("ZT_MISSING", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

  SetLastError(ERROR_ENVVAR_NOT_FOUND);
  EXPECT_EQ(GetEnvironmentVariableA("ZT_EMPTY", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "an empty value is not a missing one";
  EXPECT_STREQ(buf, "");

  // Names match without regard to case.
  EXPECT_EQ(GetEnvironmentVariableA("zt_five", buf, sizeof buf), 5u);
}

TEST_F(Environment, SetAndPutenvChangeTheRealEnvironment) {
  sandbox().setEnv("ZT_VAR", std::nullopt);
  sandbox().setEnv("Zt_Mixed", "old");
  ASSERT_TRUE(SetEnvironmentVariableA("ZT_VAR", "v1"));
  EXPECT_STREQ(std::getenv("ZT_VAR"), "v1");
  ASSERT_TRUE(SetEnvironmentVariableA("ZT_VAR", nullptr));
  EXPECT_EQ(std::getenv("ZT_VAR"), nullptr);

  // An existing variable keeps the case of its name.
  ASSERT_TRUE(SetEnvironmentVariableA("ZT_MIXED", "new"));
  EXPECT_STREQ(std::getenv("Zt_Mixed"), "new");
  EXPECT_EQ(std::getenv("ZT_MIXED"), nullptr);

  EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetEnvironmentVariableA("", "x"));

  struct Case {
    const char* assignment;
    int result;
    const char* after;  // value of ZT_VAR afterwards, null when unset
  } cases[] = {
      {"ZT_VAR=b c", 0, "b c"}, {"ZT_VAR==x", 0, "=x"}, {"ZT_VAR=", 0, nullptr},
      {"ZT_VAR", -1, nullptr},  {"=x", -1, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_putenv(c.assignment), c.result) << c.assignment;
    const char* v = std::getenv("ZT_VAR");
    if (c.after)
      EXPECT_STREQ(v, c.after) << c.assignment;
    else
      EXPECT_EQ(v, nullptr) << c.assignment;
  }
}

TEST_F(Environment, ExpandsPercentReferences) {
  sandbox().setEnv("ZT_A", "alpha");
  sandbox().setEnv("ZT_EMPTY", "");
  sandbox().setEnv("ZT_NONE", std::nullopt);
  sandbox().setEnv("PATH", "/usr/bin:" + sandbox().root() + "/tools");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},
      {"%ZT_A%", "alpha"},
      {"x%zt_a%y%ZT_A%", "xalphayalpha"},
      {"%ZT_NONE%", "%ZT_NONE%"},
      {"a%ZT_NONE%b%ZT_A%", "a%ZT_NONE%balpha"},
      {"a%ZT_NONE%ZT_A%", "a%ZT_NONEalpha"},
      {"[%ZT_EMPTY%]", "[]"},
      {"100%", "100%"},
      {"%%", "%%"},
      {"50% of %ZT_A%", "50% of alpha"},
      {"%PATH%", "Z:\\usr\\bin;C:\\tools"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char buf[256];
    DWORD n = ExpandEnvironmentStringsA(c.in, buf, sizeof buf);
    EXPECT_STREQ(buf, c.out) << c.in;
    EXPECT_EQ(n, std::strlen(c.out) + 1) << c.in << ": the count includes the NUL";
  }
  char small[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(ExpandEnvironmentStringsA("%ZT_A%", small, sizeof small), 6u);
  EXPECT_EQ(small[0], '#');
  EXPECT_EQ(ExpandEnvironmentStringsA("%ZT_A%", nullptr, 0), 6u);
}

TEST_F(Environment, PathIsSeenInWindowsFormAndStoredNatively) {
  const std::string root = sandbox().root();
  const char* old = std::getenv("PATH");
  sandbox().setEnv("PATH", old ? std::optional<std::string>(old) : std::nullopt);

  struct Case {
    std::string native;
    std::string windows;
  } cases[] = {
      {"/usr/bin:/bin", "Z:\\usr\\bin;Z:\\bin"},
      {"/usr/bin:" + root + "/tools:" + root, "Z:\\usr\\bin;C:\\tools;C:\\"},
      {"/usr/bin::rel/dir", "Z:\\usr\\bin;;rel\\dir"},
      {"", ""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(setenv("PATH", c.native.c_str(), 1), 0);
    char buf[1024];
    DWORD n = GetEnvironmentVariableA("PATH", buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n), c.windows);
    EXPECT_EQ(zw::PathListToWindows(c.native), c.windows);
    // And back.
    ASSERT_TRUE(SetEnvironmentVariableA("Path", c.windows.c_str()));
    EXPECT_STREQ(std::getenv("PATH"), c.native.c_str());
    EXPECT_EQ(zw::PathListToNative(c.windows), c.native);
  }

  // Windows-form entries as code writes them: quotes, forward slashes,
  // drives without a mapping (kept as given).
  sandbox().writeFile("Tools/x", "");
  EXPECT_EQ(zw::PathListToNative("\"C:\\tools\";c:/TOOLS;Q:\\nowhere"), root + "/Tools:" + root + "/Tools:Q:\\nowhere");
  // A native list passes unchanged.
  EXPECT_EQ(zw::PathListToNative("/usr/bin:/opt/x"), "/usr/bin:/opt/x");

  // The block shows the Windows form too.
  ASSERT_EQ(setenv("PATH", ("/usr/bin:" + root + "/tools").c_str(), 1), 0);
  char* block = GetEnvironmentStringsA();
  ASSERT_NE(block, nullptr);
  bool seen = false;
  const char* p = block;
  for (; *p; p += std::strlen(p) + 1)
    if (std::strncmp(p, "PATH=", 5) == 0) seen = std::string(p) == "PATH=Z:\\usr\\bin;C:\\tools";
  EXPECT_TRUE(seen);
  EXPECT_EQ(p[0], '\0') << "ends with an empty string";
  EXPECT_TRUE(FreeEnvironmentStringsA(block));
}

TEST_F(Environment, NativeValuesAreReadUnderTheLockWhileAnotherThreadChangesThem) {
  for (const char* name : {"PATH", "TMP"}) {
    const char* old = std::getenv(name);
    sandbox().setEnv(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  ASSERT_TRUE(zw::SetEnv("PATH", "C:\\tools;Z:\\usr\\bin"));
  EXPECT_EQ(zw::GetEnvNative("PATH").value_or(""), sandbox().root() + "/tools:/usr/bin");
  EXPECT_FALSE(zw::GetEnvNative("path").has_value());  // the exact name only
  ASSERT_TRUE(zw::SetEnv("TMP", std::nullopt));
  EXPECT_FALSE(zw::GetEnvNative("TMP").has_value());
  // A writer growing the environment while readers search PATH and TMP.
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) {
      zw::SetEnv("ZELT_ENV_GROW_" + std::to_string(i % 200), std::string(i % 50, 'x'));
      zw::SetEnv("TMP", sandbox().root());
      zw::SetEnv("PATH", "/usr/bin:/bin");
    }
    stop = true;
  });
  char buffer[MAX_PATH];
  while (!stop) {
    EXPECT_GT(GetTempPathA(sizeof buffer, buffer), 0u);
    zw::GetEnvNative("PATH");
  }
  writer.join();
  for (int i = 0; i < 200; ++i) zw::SetEnv("ZELT_ENV_GROW_" + std::to_string(i), std::nullopt);
}

TEST_F(Environment, ChildrenSeeTheNativePath) {
  const std::string root = sandbox().root();
  const char* old = std::getenv("PATH");
  sandbox().setEnv("PATH", old ? std::optional<std::string>(old) : std::nullopt);
  sandbox().setEnv("ZT_CHILD", std::nullopt);
  ASSERT_TRUE(SetEnvironmentVariableA("PATH", "C:\\tools;Z:\\usr\\bin;Z:\\bin"));
  ASSERT_TRUE(SetEnvironmentVariableA("ZT_CHILD", "seen"));

  // The inherited environment.
  auto r = pt::Run("proc_child.exe env");
  ASSERT_TRUE(r.started) << r.error;
  auto entries = pt::SplitNul(r.out);
  auto has = [&](const std::string& e) { return std::find(entries.begin(), entries.end(), e) != entries.end(); };
  EXPECT_TRUE(has("PATH=" + root + "/tools:/usr/bin:/bin")) << r.out;
  EXPECT_TRUE(has("ZT_CHILD=seen"));

  // A block built from what GetEnvironmentStrings shows.
  std::string env = pt::Block({"A=1", "Path=C:\\tools;Z:\\bin"});
  r = pt::Run("proc_child.exe env", &env);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(pt::SplitNul(r.out), (std::vector<std::string>{"A=1", "PATH=" + root + "/tools:/bin"}));
}

}  // namespace
