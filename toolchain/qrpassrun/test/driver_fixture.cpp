#include "driver_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "com/bstr.h"
#include "qrpassrun/qrpassrun.h"
#include "win/text.h"
#include "win/textfile.h"

namespace fs = std::filesystem;

namespace qrpassrun_test {

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> out;
  for (auto& w : words) out.push_back(w.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool Contains(const std::vector<std::string>& words, const std::vector<std::string>& run) {
  return std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

void DriverTest::SetUp() {
  zt::SandboxTest::SetUp();
  fs::create_directories(bin());
  fs::create_directories(work());
  for (const char* pass : {"qrparse", "qrgen", "qrexpand", "qrprep", "qrtrans", "qrbind"})
    fs::copy_file(PASSSTUB_PATH, bin() + "/" + pass);
  ASSERT_EQ(chdir(work().c_str()), 0);
  sandbox().setEnv("QRDRIVE", std::nullopt);
  sandbox().setEnv("QRHOME", std::nullopt);
  sandbox().setEnv("QRHOMEVorn", std::nullopt);
  for (const char* name : {"SOURCE_DATE_EPOCH", "TZ", "ZELT_DRIVES", "ZELT_ACP"}) sandbox().setEnv(name, std::nullopt);
}

int DriverTest::exec(const std::vector<std::string>& words) {
  std::string h = home();
  return execWith(words, h.c_str(), nullptr);
}

int DriverTest::execWith(const std::vector<std::string>& words, const char* home, const char* familyHome) {
  std::vector<std::string> copy = words;
  auto argv = pointers(copy);
  std::string messageFile = sandbox().root() + "/messages.txt";
  int result =
      ExecLangModule(argv.data(), static_cast<int>(copy.size()), messageFile.c_str(), home, familyHome, 0x10002);
  messages_ = readFile(messageFile);
  return result;
}

std::pair<int, std::string> DriverTest::check(const std::vector<std::string>& words) {
  std::vector<std::string> copy = words;
  auto argv = pointers(copy);
  std::string h = home();
  BSTR text = nullptr;
  int code = CheckOption(argv.data(), static_cast<int>(copy.size()), h.c_str(), nullptr, &text, 0x10002);
  std::string message = text ? zw::FromWide(std::u16string(text)) : "<null>";
  SysFreeString(text);
  return {code, message};
}

void DriverTest::steer(const std::string& pass, const std::string& what, const std::string& text) const {
  writeWork(pass + "." + what, text);
}

void DriverTest::writeWork(const std::string& name, const std::string& text) const {
  fs::path p = fs::path(work()) / name;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

bool DriverTest::workHas(const std::string& name) const { return fs::exists(fs::path(work()) / name); }

std::string DriverTest::readWork(const std::string& name) const { return readFile(work() + "/" + name); }

Dump DriverTest::dump(const std::string& pass, int n) const {
  Dump d;
  std::string name = pass + "." + std::to_string(n) + ".dump";
  EXPECT_TRUE(workHas(name)) << name << " missing";
  std::istringstream in(readWork(name));
  std::string line, head;
  std::size_t count = 0;
  in >> head >> count;
  std::getline(in, line);
  for (std::size_t i = 0; i < count && std::getline(in, line); ++i) d.argv.push_back(line);
  in >> head >> count;
  std::getline(in, line);
  for (std::size_t i = 0; i < count && std::getline(in, line); ++i) d.env.push_back(line);
  return d;
}

int DriverTest::runs(const std::string& pass) const {
  int n = 0;
  while (workHas(pass + "." + std::to_string(n) + ".dump")) ++n;
  return n;
}

std::vector<std::string> DriverTest::tmpFiles() const {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(tmp())) out.push_back(e.path().filename().string());
  return out;
}

std::vector<std::string> DriverTest::messageLines() const {
  for (std::size_t i = 0; i < messages_.size(); ++i) {
    if (messages_[i] == '\n') {
      EXPECT_TRUE(i > 0 && messages_[i - 1] == '\r') << "bare LF at " << i;
    }
  }
  if (!messages_.empty()) {
    EXPECT_EQ(messages_.back(), '\n');
  }
  return zw::SplitLines(messages_);
}

std::map<std::string, std::vector<std::string>> DriverTest::hashLines() const {
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& line : messageLines()) {
    auto words = Words(line);
    if (words.empty()) continue;
    std::string pass = words[0].substr(words[0].find_last_of("/\\") + 1);
    words.erase(words.begin());
    out[pass] = words;
  }
  return out;
}

}  // namespace qrpassrun_test
