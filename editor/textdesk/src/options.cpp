#include "textdesk/options.h"

#include "addin/addin.h"
#include "oleaut/bstr.h"
#include "scribeprefs/scribeprefs.h"
#include "textdesk/profile.h"
#include "textdesk/resource.h"
#include "textdesk/textdoc.h"

void ShowEditorOptions(const char* sourceFile) {
  CEditOption option;
  if (sourceFile != nullptr) option.SetSourceFile(sourceFile);
  if (zaddin::IApplication* app = zaddin::State().app) {
    BSTR help = nullptr;
    if (SUCCEEDED(app->get_HelpFilePath(&help))) option.SetHelpFile(zo::AnsiFromBstr(help).c_str());
    SysFreeString(help);
  }
  if (!option.CreatePropSheet(TextDeskMessage(MSG_TD_OPTION_CAPTION, IDS_TD_OPTION_CAPTION))) return;
  ReloadEditorProfile();
  ApplyTabSettingsToAll(TRUE);
}
