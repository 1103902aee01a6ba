#include "messagehelp.h"

#include <cctype>
#include <vector>

#include "addin/addin.h"
#include "faulthelp/service.h"
#include "hostservice.h"
#include "projhub/serviceanswers.h"
#include "oleaut/bstr.h"
#include "outputwnd.h"
#include "projhub/iservice.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"

namespace logpane {

namespace {

std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The key names of a section, in file order.
std::vector<std::string> SectionKeys(const std::string& section, const std::string& file) {
  std::vector<char> buffer(32768);
  const DWORD size = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(),
                                              static_cast<DWORD>(buffer.size()), file.c_str());
  std::vector<std::string> keys;
  for (DWORD i = 0; i < size;) {
    const std::string key = buffer.data() + i;
    if (key.empty()) break;
    keys.push_back(key);
    i += static_cast<DWORD>(key.size()) + 1;
  }
  return keys;
}

}  // namespace

std::string MessageIdOfLine(const std::string& text, bool tagged, long tagType, long checkStatus, bool& coded) {
  coded = false;
  if (text.size() < 11 || !tagged) return std::string();
  if (checkStatus == 1 && tagType == 0) return std::string();
  const char first = text[0];
  if ((first == 'E' || first == 'F' || first == 'I' || first == 'W') && text[1] == '-' && text[5] == '-' &&
      text[10] == ':') {
    coded = true;
    return text.substr(0, 10);
  }
  std::size_t keyword = std::string::npos;
  for (const char* word : {"-Fatal-", "-Error-", "-Warning-"}) {
    keyword = text.find(word);
    if (keyword != std::string::npos) break;
  }
  if (keyword == std::string::npos || keyword == 0) return std::string();
  const std::size_t colon = text.rfind(':', keyword - 1);
  const std::size_t start = colon == std::string::npos ? 0 : colon + 1;
  const std::size_t end = text.find(':', keyword + 7);
  if (end == std::string::npos) return std::string();
  return TrimBlanks(text.substr(start, end - start));
}

bool MessageKeyMatches(const std::string& key, const std::string& id) {
  if (key.size() != id.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char k = key[i], c = id[i];
    if (k == 'X' || k == 'x' || c == 'X' || c == 'x') continue;
    if (std::tolower(static_cast<unsigned char>(k)) != std::tolower(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string FindMessageTopic(const std::string& helpFolder, const std::string& id) {
  std::string folder = helpFolder;
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  std::vector<std::string> files;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "*.*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && name.size() > 4 &&
          zw::EqualNoCase(name.c_str() + name.size() - 4, ".ini"))
        files.push_back(folder + name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  for (int level = 0; level <= 4; ++level) {
    const std::string section = "HelpMessage_Level" + std::to_string(level);
    for (const std::string& file : files) {
      for (const std::string& key : SectionKeys(section, file)) {
        if (!MessageKeyMatches(key, id)) continue;
        char topic[260] = {};
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "", topic, sizeof topic, file.c_str());
        return topic;
      }
    }
  }
  return "/Html/Guide_Message_Index.htm";
}

std::string CompilerMessagePage(projhub::IService* project, const std::string& id, std::string* manual) {
  if (!project) return std::string();
  const std::string name = projhub::ProjectData(project, 0);
  if (name.empty()) return std::string();
  const std::string home = projhub::ProjectData(project, 1002, name);
  std::string family = projhub::ProjectData(project, 16, name);
  if (home.empty() || family.empty()) return std::string();
  std::string plain;
  for (char c : family)
    if (c != '-' && c != '/') plain += c;
  const std::string path = home + "\\manual\\" + plain + "_compiler.chm";
  if (manual) *manual = path;
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return std::string();
  const std::size_t dash = id.find('-');
  const std::string tool = dash != std::string::npos && dash != 0 ? TrimBlanks(id.substr(0, dash)) : id;
  if (tool.empty()) return std::string();
  return path + "::/src/" + tool + ".htm#" + id;
}

}  // namespace logpane

namespace logpane {

void OutputWindow::ShowMessageHelp(const std::string& text, bool tagged, LONG tagType) {
  bool coded = false;
  const std::string id = MessageIdOfLine(text, tagged, tagType, settings.checkStatus, coded);
  if (id.empty()) return;
  faulthelp::IService* help = HostService<faulthelp::IService>("FaultHelp.Service", faulthelp::IID_IService);
  if (!help) return;
  if (coded) {
    BSTR topic = zo::BstrFromAnsi(FindMessageTopic(settings.helpFolder, id));
    help->ShowHelpFile(topic);
    SysFreeString(topic);
  } else if (auto* project = HostService<projhub::IService>("ProjHub.Service", projhub::IID_IService)) {
    const std::string page = CompilerMessagePage(project, id);
    if (!page.empty()) {
      BSTR text = zo::BstrFromAnsi(page);
      help->ShowHelpContents(text);
      SysFreeString(text);
    }
    project->Release();
  }
  help->Release();
}

bool OutputWindow::HasMessageHelp(const std::string& text, bool tagged, LONG tagType) {
  bool coded = false;
  const std::string id = MessageIdOfLine(text, tagged, tagType, settings.checkStatus, coded);
  if (id.empty()) return false;
  if (coded) return true;
  auto* project = HostService<projhub::IService>("ProjHub.Service", projhub::IID_IService);
  const bool found = project && !CompilerMessagePage(project, id).empty();
  if (project) project->Release();
  return found;
}

}  // namespace logpane
