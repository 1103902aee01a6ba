#include "projhub/optioncheck.h"

#include "com/bstr.h"
#include "projhub/oneproject.h"
#include "projhub/projutil.h"
#include "projinternal.h"
#include "win/module.h"
#include "win/text.h"

namespace projhub {

namespace {

const DriverFamily kDriverFamilies[] = {
    {1, "QRHOMEQuorI", 1, "qrpassrunQuorI.DLL", "qrdriveQuorI.exe", "Quor"},
    {2, "QRHOMEVorn", 0, "qrpassrun.DLL", "qrdrive.exe", "Vorn"},
    {3, "QRHOMEKavelC", 0, "qrpassrunKavelc.DLL", "qrdriveKavelc.exe", "Kavel/C"},
    {3, "QRHOMEKavelC", 0, "qrpassrunKavelc.DLL", "qrdriveKavelc.exe", "Kavel/C1"},
    {1, "QRHOMEQuorA", 1, "qrpassrunQuorA.DLL", "qrdriveQuor.exe", "QuorA"},
    {1, "QRHOMEQuorIP", 2, "qrpassrunQuorIP.DLL", "qrdriveQuorIP.exe", "Quor"},
};

constexpr std::size_t kMaxOptionWords = 1024;
constexpr std::size_t kMaxOptionWordLength = 8191;

// The entry's shape for each call kind.
using CheckKind0 = int (*)(char**, int, const char*, const char*, BSTR*, LONG);
using CheckKind1 = int (*)(char**, int, const char*, const char*, BSTR*, LONG, LONG);
using CheckKind2 = int (*)(char**, int, LONG, const char*, const char*, BSTR*, LONG, LONG);

class DriverLibrary {
 public:
  DriverLibrary(const std::string& home, const char* library) {
    std::string folder = home;
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (folder.size() <= 259) m_module = LoadLibraryA((folder + "\\bin\\" + library).c_str());
  }
  ~DriverLibrary() {
    if (m_module) FreeLibrary(m_module);
  }
  DriverLibrary(const DriverLibrary&) = delete;
  DriverLibrary& operator=(const DriverLibrary&) = delete;
  HMODULE Module() const { return m_module; }

 private:
  HMODULE m_module = nullptr;
};

}  // namespace

int FindFamilyHomeKey(const char* homeVariable) {
  for (std::size_t i = 0; i < std::size(kDriverFamilies); ++i)
    if (SameNoCase(kDriverFamilies[i].homeVariable, homeVariable)) return static_cast<int>(i);
  return -1;
}

const DriverFamily& DriverFamilyRow(int index) { return kDriverFamilies[index]; }

std::string FindCompilerByFamily(const char* family, const char* homeVariable) {
  for (const DriverFamily& row : kDriverFamilies) {
    if (!SameNoCase(row.family, family)) continue;
    if (homeVariable && !SameNoCase(row.homeVariable, homeVariable)) continue;
    return row.compiler;
  }
  return std::string();
}

BOOL SplitOptionString(const char* text, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool quoted = false;
  bool fits = true;
  auto store = [&] {
    if (word.empty()) return;
    if (words.size() >= kMaxOptionWords || word.size() > kMaxOptionWordLength) fits = false;
    words.push_back(word);
    word.clear();
  };
  for (const char* p = Str(text); *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
    } else if (!quoted && (*p == ' ' || *p == '\t')) {
      store();
    } else {
      word += *p;
    }
  }
  store();
  return fits ? TRUE : FALSE;
}

OptionVerdict CheckCompileOption(const COneProjectData& project, int, const char* options, std::string& message) {
  message.clear();
  std::string variable, home;
  GetFamilyHomeVariable(project.m_projectFile.c_str(), variable);
  GetProjectFamilyHome(project.m_projectFile.c_str(), home);
  const int index = FindFamilyHomeKey(variable.c_str());
  if (index < 0 || !*kDriverFamilies[index].library) return OptionVerdict::kAccepted;
  const DriverFamily& row = kDriverFamilies[index];
  std::vector<std::string> words;
  if (!SplitOptionString(options, words)) {
    message = "too many or too long option words";
    return OptionVerdict::kRefused;
  }
  DriverLibrary library(home, row.library);
  if (!library.Module()) {
    message = std::string(row.library) + " cannot be loaded";
    return OptionVerdict::kCannotCheck;
  }
  FARPROC entry = GetProcAddress(library.Module(), "CheckOption");
  if (!entry) {
    message = std::string(row.library) + " has no CheckOption";
    return OptionVerdict::kCannotCheck;
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int count = static_cast<int>(words.size());
  const char* homeArgument = home.empty() ? nullptr : home.c_str();
  const LONG familyCode = 0x10000 + row.familyId;
  BSTR text = nullptr;
  int answer = -1;
  switch (row.callKind) {
    case 0:
      answer = reinterpret_cast<CheckKind0>(entry)(argv.data(), count, nullptr, homeArgument, &text, familyCode);
      break;
    case 1:
      answer = reinterpret_cast<CheckKind1>(entry)(argv.data(), count, nullptr, homeArgument, &text, familyCode, 0);
      break;
    default:
      answer = reinterpret_cast<CheckKind2>(entry)(argv.data(), count, 0, nullptr, homeArgument, &text, familyCode, 0);
      break;
  }
  if (text) {
    message = zw::FromWide(std::u16string(text));
    SysFreeString(text);
  }
  return answer == 0 ? OptionVerdict::kAccepted : OptionVerdict::kRefused;
}

}  // namespace projhub
