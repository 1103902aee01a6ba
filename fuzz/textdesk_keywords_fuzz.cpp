// The source editor's language files on arbitrary bytes: the first byte
// picks the code page (bit 0: 932) and which file the rest is (bit 1: the
// keyword index, else a keyword file the index names for every
// extension); the rest is also read as "USERTYPE.DAT" and decoded as a
// list of character codes.  A source document then sets its language up.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzzworld.h"
#include "scribeconf/scribeconf.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourcelang.h"
#include "win/text.h"

namespace {

void WriteFile(const std::string& path, const std::string& text) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fuzz::World& w = fuzz::world();
  zw::SetActiveCodePage((data[0] & 1) ? 932 : 65001);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string config = w.dir + "/Config/Addins/textdesk/";
  std::filesystem::create_directories(w.dir + "/bin");
  std::filesystem::create_directories(config);
  if (data[0] & 2) {
    WriteFile(config + "VuzuDidIver.INI", text);
    WriteFile(config + "K.kwd", "[Parameters]\r\nQuote 1=34\r\n[Keywords]\r\nint=\r\n");
  } else {
    WriteFile(config + "VuzuDidIver.INI", "[Default]\r\nKeywords=K.kwd\r\n");
    WriteFile(config + "K.kwd", text);
  }
  WriteFile(w.dir + "/bin/USERTYPE.DAT", text);
  scribeconf::SetProgramFolder((w.windowsDir + "bin").c_str());

  textdesk::DecodeCharacterCodes(CString(text.c_str()));
  textdesk::LanguageSettings record;
  textdesk::LoadLanguageSettings(record, "c");
  textdesk::LoadLanguageSettings(record, CString(text.substr(0, 40).c_str()));
  textdesk::LoadUserTypes(record);
  {
    CSourceDocument doc;
    doc.SetupLanguage("C:\\src\\main.c");
    doc.ApplyKeywordColours();
  }
  scribeconf::SetProgramFolder("");
  zw::SetActiveCodePage(65001);
  return 0;
}
