
#include <cstring>

#include "faulthelp.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "shell/htmlhelp.h"
#include "ui/msgbox.h"
#include "win/kernel.h"
#include "win/langid.h"
#include "win/text.h"

namespace faulthelp {

namespace {

struct Row {
  DWORD code;
  const char* topic;
};

constexpr const char* kFileView = "html\\BLD_WIN_WSP_FileView.htm";
constexpr const char* kMemoryDefine = "html\\BLD_WIZ_NewMemoryDefine.htm";
constexpr const char* kMemoryMapping = "html\\BLD_WIZ_MemoryMapping.htm";
constexpr const char* kHex = "html\\BLD_DLG_ProfileHex.htm";
constexpr const char* kPreprocessor = "html\\BLD_DLG_ProfileCompilePreprocessor.htm";
constexpr const char* kListing = "html\\BLD_DLG_ProfileCompileListting.htm";
constexpr const char* kCustomBuild = "html\\BLD_DLG_ProfileCustomBuild.htm";
constexpr const char* kCompile = "html\\BLD_DLG_ProfileCompile.htm";

// The rows, in table order: every code once (a repeated code would carry
// the same topic, so lookups cannot tell).
const Row kMessageHelpTable[] = {
    {0x10000001, kFileView},
    {7122, kFileView},
    {5038, kFileView},
    {7012, kMemoryDefine},
    {7013, kMemoryDefine},
    {7014, kMemoryDefine},
    {7015, kMemoryDefine},
    {7024, kMemoryDefine},
    {7030, kMemoryDefine},
    {7032, kMemoryDefine},
    {7055, kMemoryDefine},
    {7056, kMemoryDefine},
    {7016, kMemoryMapping},
    {7017, kMemoryMapping},
    {7018, kMemoryMapping},
    {7025, kMemoryMapping},
    {7026, kMemoryMapping},
    {7028, kMemoryMapping},
    {7029, kMemoryMapping},
    {7052, kMemoryMapping},
    {7011, "html\\BLD_DLG_OptionDirectory.htm"},
    {4223, "html\\BLD_DLG_OptionDirectory.htm"},
    {4451, "html\\BLD_DLG_ExportMakefile.htm"},
    {4453, "html\\BLD_WIN_WSP_FileView.htm#addfolder"},
    {4454, "html\\BLD_WIN_WSP_FileView.htm#addfolder"},
    {4458, "html\\BLD_WIN_WSP_FileView.htm#addfolder"},
    {4489, "html\\BLD_WIN_WSP_FileView.htm#addfolder"},
    {4495, "html\\BLD_WIN_WSP_FileView.htm#addfolder"},
    {4455, "html\\BLD_WIN_WSP_FileView.htm#addproject"},
    {4456, "html\\BLD_WIN_WSP_FileView.htm#addproject"},
    {0x40041102, "html\\BLD_WIN_WSP_FileView.htm#addproject"},
    {0x40041105, "html\\BLD_WIN_WSP_FileView.htm#addproject"},
    {4457, "html\\BLD_DLG_FolderCommon.htm"},
    {4460, "html\\BLD_DLG_Configuration.htm"},
    {4461, "html\\BLD_DLG_InsertFile.htm"},
    {4462, "html\\BLD_DLG_InsertProject.htm"},
    {4463, "html\\BLD_DLG_AddConfiguration.htm"},
    {4485, "html\\BLD_DLG_AddConfiguration.htm"},
    {4464, "html\\Gui_Menubar.htm#editmenu"},
    {4465, "html\\Gui_Menubar.htm#editmenu"},
    {4466, "html\\Gui_Menubar.htm#filemenu"},
    {4498, "html\\Gui_Menubar.htm#buildmenu"},
    {4499, "html\\Gui_Menubar.htm#buildmenu"},
    {4467, "html\\Guide_Build_Build.htm"},
    {4483, "html\\Guide_Build_Build.htm#build"},
    {4490, "Html/Guide_Build_Build.htm"},
    {4488, "html\\BLD_WIN_WSP_FileView.htm#fallist"},
    {4497, "html/Guide_Project_New.htm#prevver"},
    {5081, "html\\BLD_DLG_ProjectCommon.htm"},
    {0x4004110B, "Html/BLD_WIN_WSP_FileView.htm#addfolder"},
    {0x40041121, "Html/BLD_WIN_WSP_FileView.htm#addfolder"},
    {0x40041120, "Html/BLD_DLG_ProfileCustomBuild.htm"},
    {4384, "Html/BLD_DLG_ProfileCustomBuild.htm"},
    {5069, "Html/Gui_Idd_Openworksp.htm"},
    {6042, kHex},
    {6043, kHex},
    {6044, kHex},
    {6045, kHex},
    {6046, kHex},
    {6047, kHex},
    {6048, kHex},
    {6049, kHex},
    {7042, kHex},
    {7043, kHex},
    {7044, kHex},
    {7045, kHex},
    {7046, kHex},
    {7047, kHex},
    {7048, kHex},
    {7049, kHex},
    {7542, kHex},
    {7543, kHex},
    {7544, kHex},
    {7545, kHex},
    {7546, kHex},
    {7547, kHex},
    {7548, kHex},
    {7549, kHex},
    {6576, kPreprocessor},
    {6587, kPreprocessor},
    {7442, kPreprocessor},
    {7453, kPreprocessor},
    {7942, kPreprocessor},
    {7953, kPreprocessor},
    {6584, kListing},
    {6585, kListing},
    {7450, kListing},
    {7451, kListing},
    {7950, kListing},
    {7951, kListing},
    {6601, kCustomBuild},
    {6605, kCustomBuild},
    {7467, kCustomBuild},
    {7471, kCustomBuild},
    {7967, kCustomBuild},
    {7971, kCustomBuild},
    {6606, "html\\BLD_DLG_ProfileBeforeLink.htm"},
    {7472, "html\\BLD_DLG_ProfileBeforeLink.htm"},
    {7972, "html\\BLD_DLG_ProfileBeforeLink.htm"},
    {6607, "html\\BLD_DLG_ProfileAfterBuild.htm"},
    {7473, "html\\BLD_DLG_ProfileAfterBuild.htm"},
    {7973, "html\\BLD_DLG_ProfileAfterBuild.htm"},
    {6612, "html\\BLD_DLG_ProfileLinkMapping.htm"},
    {7479, "html\\BLD_DLG_ProfileLinkMapping.htm"},
    {7979, "html\\BLD_DLG_ProfileLinkMapping.htm"},
    {6611, kCompile},
    {7478, kCompile},
    {7482, kCompile},
    {7978, kCompile},
    {7983, kCompile},
    {6435, "html\\BLD_DLG_ProfileBeforeBuild.htm"},
    {7435, "html\\BLD_DLG_ProfileBeforeBuild.htm"},
    {7935, "html\\BLD_DLG_ProfileBeforeBuild.htm"},
    {5064, "html\\FAQ_COM_GuideDirectory.htm"},
    {5088, "html\\FAQ_COM_GuideDirectory.htm"},
    {7060, "html\\BLD_WIZ_SelectProcessor.htm"},
    {7061, "html\\BLD_WIZ_SelectProcessor.htm"},
    {5023, "html\\FRM_DLG_CopyProject.htm"},
    {5076, "html\\FRM_DLG_ExistProject.htm"},
};

const char* const kCommonTopicList[] = {
    "html\\BLD_DLG_SourceControlCheckOut.htm",
    "html\\BLD_DLG_SourceControlCheckIn.htm",
    "html\\BLD_DLG_SourceControlUncheckOut.htm",
    "html\\BLD_DLG_SourceControlAdd.htm",
    "html\\BLD_DLG_VersionSetting.htm",
    "html\\BLD_DLG_OptionVersionControl.htm",
    "html\\BLD_DLG_VersionSettingCMD.htm",
    "html\\BLD_DLG_OptionBuild_Build.htm",
    "html\\BLD_DLG_OptionBuild_Save.htm",
    "html\\BLD_DLG_OptionBuild_View.htm",
    "html\\BLD_DLG_OptionDirectory.htm",
    "html\\BLD_DLG_OptionBuild.htm",
    "html\\BLD_DLG_FileFind.htm",
    "html\\BLD_DLG_WorkspaceCommon.htm",
    "html\\BLD_DLG_ProjectCommon.htm",
    "html\\BLD_DLG_FolderCommon.htm",
    "html\\BLD_DLG_FileCommon.htm",
    "html\\BLD_DLG_FileInput.htm",
    "html\\BLD_DLG_FileOutput.htm",
    "html\\BLD_DLG_FileDependency.htm",
    "Html\\Gui_Idd_Openworksp.htm",
    "html\\BLD_WIZ_SelectProcessor.htm",
    "html\\BLD_WIZ_Finish.htm",
    "Html/Gui_Idd_Openworksp.htm",
    "html\\BLD_DLG_FunctionCommon.htm",
};

const DWORD kNoHelpCodeList[] = {4220, 5041, 0x40031106, 7482, 7983};

std::function<void(DWORD)>& Pause() {
  static std::function<void(DWORD)> pause = [](DWORD ms) { ::Sleep(ms); };
  return pause;
}

std::string HostHelpFile() {
  zaddin::IApplication* app = zaddin::State().app;
  BSTR path = nullptr;
  if (app) app->get_HelpFilePath(&path);
  std::string text = zo::AnsiFromBstr(path);
  SysFreeString(path);
  return text;
}

// Page, pause, contents.
void ShowPage(const std::string& file, const std::string& topic) {
  HtmlHelpA(HWND(), file.c_str(), HH_DISPLAY_TOPIC, topic.empty() ? 0 : reinterpret_cast<DWORD_PTR>(topic.c_str()));
  Pause()(500);
  HtmlHelpA(HWND(), file.c_str(), HH_DISPLAY_TOC, 0);
}

void ShowTopicOfHostFile(const std::string& topic) {
  const std::string file = HostHelpFile();
  std::string shown = topic;
  if (!IsCommonTopic(topic)) shown = zaddin::GetCpuHelpPath(zaddin::State().app, topic);
  ShowPage(file, shown);
}

void HelpCallback(LPHELPINFO info) {
  if (info) ShowCodeHelp(static_cast<LONG>(info->dwContextId));
}

}  // namespace

std::string TopicOfCode(LONG code) {
  const DWORD wanted = static_cast<DWORD>(code);
  for (const Row& row : kMessageHelpTable) {
    if (row.code == wanted) return row.topic;
  }
  if (wanted > 0xFFFF) {
    for (const Row& row : kMessageHelpTable) {
      if (row.code > 0xFFFF && (row.code & 0xFFFF) == (wanted & 0xFFFF)) return row.topic;
    }
  }
  return {};
}

bool IsCommonTopic(const std::string& topic) {
  for (const char* common : kCommonTopicList) {
    if (zw::EqualNoCase(common, topic)) return true;
  }
  return false;
}

bool IsNoHelpCode(LONG code) {
  for (DWORD item : kNoHelpCodeList) {
    if (item == static_cast<DWORD>(code)) return true;
  }
  return false;
}

void SetHelpPause(std::function<void(DWORD)> pause) {
  Pause() = pause ? std::move(pause) : [](DWORD ms) { ::Sleep(ms); };
}

void ShowCodeHelp(LONG code) {
  std::string topic = TopicOfCode(code);
  if (topic.size() > 259) topic.resize(259);
  if (topic.empty()) {
    ShowPage(HostHelpFile(), "");
    return;
  }
  ShowTopicOfHostFile(topic);
}

HRESULT CService::ShowMessageBox(BSTR caption, BSTR text, LONG hwndOwner, LONG style, LONG helpId, LONG* result) {
  HWND owner(static_cast<std::uint32_t>(hwndOwner));
  if (!owner) {
    CWnd* main = AfxGetMainWnd();
    if (main) owner = main->GetSafeHwnd();
  }
  std::string title = zo::AnsiFromBstr(caption);
  if (title.empty()) title = zaddin::LoadAddinString(13100);
  const std::string body = zo::AnsiFromBstr(text);
  DWORD type = static_cast<DWORD>(style);
  if (!IsNoHelpCode(helpId) || (type & MB_HELP))
    type |= 0x4400;
  else
    type |= 0x0400;
  MSGBOXPARAMSA params{};
  params.cbSize = sizeof params;
  params.hwndOwner = owner;
  params.lpszText = body.c_str();
  params.lpszCaption = title.c_str();
  params.dwStyle = type;
  params.dwContextHelpId = static_cast<DWORD>(helpId);
  params.lpfnMsgBoxCallback = HelpCallback;
  params.dwLanguageId = GetSystemDefaultLangID() & 0x3FF;
  ::MessageBeep(0x30);
  const int answer = MessageBoxIndirectA(&params);
  if (result) *result = answer;
  return S_OK;
}

HRESULT CService::ShowMessageHelp(LONG code) {
  ShowCodeHelp(code);
  return S_OK;
}

HRESULT CService::HtmlHelp(LONG hwnd, LONG position, LONG hInstance, LONG stringId) {
  HH_POPUP popup{};
  popup.cbStruct = sizeof popup;
  popup.hinst = HINSTANCE(static_cast<std::uint32_t>(hInstance));
  popup.idString = static_cast<UINT>(stringId);
  popup.pszText = nullptr;
  popup.pt.x = static_cast<LONG>((static_cast<DWORD>(position) >> 16) & 0xFFFF);
  popup.pt.y = static_cast<LONG>(static_cast<DWORD>(position) & 0xFFFF);
  popup.clrForeground = 0xFFFFFFFF;
  popup.clrBackground = 0xFFFFFFFF;
  popup.rcMargins = RECT{-1, -1, -1, -1};
  popup.pszFont = nullptr;
  HtmlHelpA(HWND(static_cast<std::uint32_t>(hwnd)), nullptr, HH_DISPLAY_TEXT_POPUP,
            reinterpret_cast<DWORD_PTR>(&popup));
  return S_OK;
}

HRESULT CService::ShowHelpTopic(BSTR topic) {
  ShowTopicOfHostFile(zo::AnsiFromBstr(topic));
  return S_OK;
}

HRESULT CService::ShowHelpFile(BSTR path) {
  const std::string text = zo::AnsiFromBstr(path);
  const std::string host = HostHelpFile();
  const size_t split = text.find("::/");
  if (split == std::string::npos) {
    ShowPage(host, text);
    return S_OK;
  }
  const size_t slash = host.rfind('\\');
  const std::string folder = slash == std::string::npos ? host : host.substr(0, slash + 1);
  std::string file = text.substr(0, split);
  ShowPage(folder + file, text.substr(split + 3));
  return S_OK;
}

HRESULT CService::ShowHelpContents(BSTR file) {
  ShowPage(zo::AnsiFromBstr(file), "");
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable table(
      "IService", IID_IService,
      {
          zo::Method<&IService::ShowMessageBox, VT_BSTR, VT_BSTR, VT_I4, VT_I4, VT_I4, VT_I4 | VT_BYREF | zo::kOut>(
              "ShowMessageBox", {"caption", "text", "hwndOwner", "style", "helpId", "result"}),
          zo::Method<&IService::ShowMessageHelp, VT_I4>("ShowMessageHelp", {"code"}),
          zo::Method<&IService::HtmlHelp, VT_I4, VT_I4, VT_I4, VT_I4>("HtmlHelp",
                                                                      {"hwnd", "position", "hInstance", "stringId"}),
          zo::Method<&IService::ShowHelpTopic, VT_BSTR>("ShowHelpTopic", {"topic"}),
          zo::Method<&IService::ShowHelpFile, VT_BSTR>("ShowHelpFile", {"path"}),
          zo::Method<&IService::ShowHelpContents, VT_BSTR>("ShowHelpContents", {"file"}),
      });
  return table;
}

}  // namespace faulthelp
