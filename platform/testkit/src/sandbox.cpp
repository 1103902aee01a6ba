#include "testkit/sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "win/pathmap.h"
#include "win/registry.h"
#include "win/winscope.h"

namespace fs = std::filesystem;

namespace zt {

Sandbox::Sandbox() {
  std::string tmpl = (fs::temp_directory_path() / "zelt-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create the sandbox folder");
  root_ = tmpl;
  registry_ = root_ + "/registry.txt";
  temp_ = root_ + "/Temp";
  fs::create_directories(temp_);
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;

  zw::SetDriveRoot('C', root_);
  zw::SetDriveCurrentDir('C', "C:\\");
  setEnv("ZELT_REGISTRY", registry_);
  zw::SetRegistryFile(registry_);
  setEnv("TEMP", temp_);
  setEnv("TMP", temp_);
  // A window-broker scope of the test's own (made 0700 on first use).
  setEnv(zw::kWindowScopeVariable, root_ + "/Windows");
  zw::SetClock(&clock_);
}

Sandbox::~Sandbox() {
  zw::SetClock(nullptr);
  zw::SetRegistryFile("");
  for (auto& [name, value] : savedEnv_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) {
  }
  zw::SetDriveRoot('C', "");
  std::error_code ec;
  if (!std::getenv("ZELT_KEEP_SANDBOX")) fs::remove_all(root_, ec);
}

void Sandbox::setEnv(const std::string& name, const std::optional<std::string>& value) {
  if (!savedEnv_.count(name)) {
    const char* old = std::getenv(name.c_str());
    savedEnv_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
}

std::string Sandbox::native(const std::string& rel) const {
  std::string r = rel;
  for (char& c : r)
    if (c == '\\') c = '/';
  return root_ + "/" + r;
}

void Sandbox::writeFile(const std::string& rel, const std::string& bytes) const {
  fs::path p = native(rel);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Sandbox::readFile(const std::string& rel) const {
  std::ifstream in(native(rel), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Sandbox::rewriteKeepingMtime(const std::string& rel, const std::string& bytes) const {
  struct stat st;
  if (stat(native(rel).c_str(), &st) != 0) return writeFile(rel, bytes);
  writeFile(rel, bytes);
  timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, native(rel).c_str(), times, 0), 0);
}

bool Sandbox::exists(const std::string& rel) const { return fs::exists(native(rel)); }

std::string TestBinDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  return fs::path(buf).parent_path().string();
}

}  // namespace zt
