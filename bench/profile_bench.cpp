// Profile reads of a 2,000-key INI file and registry reads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "win/atomicfile.h"
#include "win/error.h"
#include "win/profile.h"
#include "win/registry.h"

namespace {

constexpr int kSections = 20;
constexpr int kKeysPerSection = 100;  // 2,000 keys

// A private folder for the whole run, removed at exit.
struct World {
  std::string dir;
  std::string ini;
  std::vector<std::string> sections, keys;

  World() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zelt-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    ini = dir + "/big.ini";
    zw::SetRegistryFile(dir + "/registry.txt");

    std::string text = "; generated\r\n";
    for (int s = 0; s < kSections; ++s) {
      sections.push_back("Section" + std::to_string(s));
      text += "[" + sections.back() + "]\r\n";
      for (int k = 0; k < kKeysPerSection; ++k)
        text += "Key" + std::to_string(k) + " = value of key " + std::to_string(k) + "\r\n";
    }
    for (int k = 0; k < kKeysPerSection; ++k) keys.push_back("key" + std::to_string(k));
    zw::WriteFileAtomic(ini, text);
    settle(ini);

    for (int s = 0; s < kSections; ++s) {
      HKEY key;
      std::string path = "Software\\Bench\\" + sections[s];
      RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
      std::string values;
      for (int k = 0; k < kKeysPerSection; ++k) {
        DWORD v = static_cast<DWORD>(k);
        RegSetValueExA(key, ("Key" + std::to_string(k)).c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
      }
      RegCloseKey(key);
    }
    settle(dir + "/registry.txt");
  }
  ~World() {
    zw::SetRegistryFile("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Dates a file a minute back: a file that was not written just now.
  static void settle(const std::string& path) { setMtime(path, -60); }
  static void setMtime(const std::string& path, int secondsFromNow) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec += secondsFromNow;
    timespec times[2] = {now, now};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
};

World& world() {
  static World w;
  return w;
}

void BM_ProfileString(benchmark::State& state) {
  World& w = world();
  char buf[256];
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& sec = w.sections[i % kSections];
    const auto& key = w.keys[(i / kSections) % kKeysPerSection];
    benchmark::DoNotOptimize(GetPrivateProfileStringA(sec.c_str(), key.c_str(), "", buf, sizeof buf, w.ini.c_str()));
    ++i;
  }
}
BENCHMARK(BM_ProfileString);

void BM_ProfileInt(benchmark::State& state) {
  World& w = world();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetPrivateProfileIntA(w.sections[i % kSections].c_str(), "Missing", 5, w.ini.c_str()));
    ++i;
  }
}
BENCHMARK(BM_ProfileInt);

// A file written within the last two seconds is confirmed by content.
void BM_ProfileStringRecentFile(benchmark::State& state) {
  World& w = world();
  World::setMtime(w.ini, 3600);  // stays "recent" for the whole run
  char buf[256];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        GetPrivateProfileStringA(w.sections[i % kSections].c_str(), "Key7", "", buf, sizeof buf, w.ini.c_str()));
    ++i;
  }
  World::settle(w.ini);
}
BENCHMARK(BM_ProfileStringRecentFile);

// Every read finds the file changed: read and parse all 2,000 keys.
void BM_ProfileStringChangedFile(benchmark::State& state) {
  World& w = world();
  char buf[256];
  int tick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    World::setMtime(w.ini, -120 - (tick++ % 50));
    state.ResumeTiming();
    benchmark::DoNotOptimize(GetPrivateProfileStringA("Section3", "Key7", "", buf, sizeof buf, w.ini.c_str()));
  }
  World::settle(w.ini);
}
BENCHMARK(BM_ProfileStringChangedFile);

void BM_ProfileSectionNames(benchmark::State& state) {
  World& w = world();
  std::vector<char> buf(4096);
  for (auto _ : state)
    benchmark::DoNotOptimize(GetPrivateProfileSectionNamesA(buf.data(), static_cast<DWORD>(buf.size()), w.ini.c_str()));
}
BENCHMARK(BM_ProfileSectionNames);

void BM_RegistryQueryValue(benchmark::State& state) {
  World& w = world();
  std::vector<HKEY> keys;
  for (const auto& s : w.sections) {
    HKEY k;
    RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\Bench\\" + s).c_str(), 0, KEY_READ, &k);
    keys.push_back(k);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    DWORD v = 0, size = sizeof v;
    benchmark::DoNotOptimize(RegQueryValueExA(keys[i % kSections], w.keys[(i / kSections) % kKeysPerSection].c_str(),
                                              nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size));
    ++i;
  }
  for (HKEY k : keys) RegCloseKey(k);
}
BENCHMARK(BM_RegistryQueryValue);

void BM_RegistryOpenQueryClose(benchmark::State& state) {
  World& w = world();
  std::size_t i = 0;
  for (auto _ : state) {
    HKEY k;
    DWORD v = 0, size = sizeof v;
    RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\Bench\\" + w.sections[i % kSections]).c_str(), 0, KEY_READ, &k);
    benchmark::DoNotOptimize(RegQueryValueExA(k, "Key42", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size));
    RegCloseKey(k);
    ++i;
  }
}
BENCHMARK(BM_RegistryOpenQueryClose);

void BM_RegistrySetValue(benchmark::State& state) {
  HKEY k;
  RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Bench\\Writes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  DWORD v = 0;
  for (auto _ : state) {
    ++v;  // a new value each time, so every call writes the file
    benchmark::DoNotOptimize(RegSetValueExA(k, "Counter", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4));
  }
  RegCloseKey(k);
}
BENCHMARK(BM_RegistrySetValue);

}  // namespace
