// The source editor's readers of its profile on arbitrary bytes: the first
// byte picks the code page (odd: 932), the rest is the editor profile.  Its
// messages are unescaped and formatted, "EXT_ICONS" is parsed into the
// icon table, numbers and colours are read, the text is split as an
// external-editor command and expanded, and shortened as a path.  The
// folders, the program folder and the edit engine are made once; each input
// writes the profile and reads it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzzworld.h"
#include "scribeconf/scribeconf.h"
#include "scribeprefs/scribeprefs.h"
#include "textdesk/dbglink.h"
#include "textdesk/exteditor.h"
#include "textdesk/sourceprofile.h"
#include "textdesk/sourcetags.h"
#include "textdesk/streamview.h"
#include "textdesk/textdoc.h"
#include "ui/msgbox.h"
#include "win/text.h"

namespace {

// What every input shares, made once: the installation's folders, the
// program folder the profile is found from, and the edit engine the tag
// texts are asked of.
struct ProfileWorld {
  std::string profile;
  SECEdit edit;
  ProfileWorld() {
    const fuzz::World& w = fuzz::world();
    std::filesystem::create_directories(w.dir + "/bin");
    std::filesystem::create_directories(w.dir + "/Config/Addins/textdesk");
    profile = w.dir + "/Config/Addins/textdesk/TextDeskEng.INI";
    scribeconf::SetProgramFolder((w.windowsDir + "bin").c_str());
  }
};

ProfileWorld& TheProfileWorld() {
  static ProfileWorld* world = new ProfileWorld;  // kept to the end, as the program keeps its folder
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ProfileWorld& world = TheProfileWorld();
  zw::SetActiveCodePage((data[0] & 1) ? 932 : 65001);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz::PutFile(world.profile, text.data(), text.size());

  const CString pattern = ScribeConf_GetProfileMessage("0x10060008", "Ln %d, Col %d");
  scribeconf::FormatMessageText(pattern, "Ln %d, Col %d", "dd", 1, 2);
  scribeconf::FormatMessageText(ScribeConf_GetProfileMessage("0x80060003", "%s"), "%s", "s", "C:\\a.c");
  std::vector<SECStreamView::IconEntry> icons;
  ParseExtIcons(ScribeConf_GetProfileString("EXT_ICONS", ""), icons);
  IconNameForPath(icons, "C:\\src\\main.c");
  ScribeConf_GetProfileInt("TitleFileSize", 26);

  CString whole(text.c_str());
  ScribeConf_GetConvertColorRef(whole);
  scribeconf::UnescapeProfileText(whole);
  CString program, arguments;
  scribeprefs::SplitCommand(CString(text.c_str()), program, arguments);
  scribeprefs::QuoteProgram(program);
  ExpandEditorArgument(CString(text.c_str()), "C:\\a.c", 3);
  ExpandEditorArgument(CString(text.c_str()), "", 3);
  for (int length : {0, 5, 20, 40}) {
    std::string path = text.substr(0, 300);
    path.push_back('\0');
    CTextDocument::AbbreviateName(path.data(), length, length % 2);
  }
  {
    // The source profile's tables, tag texts and profile messages.
    SourceProFile source;
    source.ReadDisabledExtensions();
    CString found, trigger, state;
    source.IsDisabledExtension("C:\\src\\main.asm");
    source.IsGeneratedFromProjectFile("C:\\src\\main.c");
    source.FindCounterpart("C:\\src\\main.c", found);
    source.GetEventTriggerText(65535, trigger);
    source.GetEventStateText(TRUE, FALSE, state);
    CSourceTagList tags(&world.edit);
    for (int i = 0; i < source.m_aTagToolHint.GetSize() && i < 8; ++i) {
      SourceTag tag;
      tag.kind = kTagMeasure;
      tag.index = i;
      tag.text = source.m_aTagToolHint[i];
      tags.GetTagText(tag);
    }
    zui::QueueMessageBoxAnswer(IDOK);
    textdesk::ReportMessage(0x40000002, "C:\\a.c");
    textdesk::GetMessageText(0x40000003);
  }
  // The message's box is answered and forgotten: nothing of it stays.
  zui::ClearMessageBoxes();
  zw::SetActiveCodePage(65001);
  return 0;
}
