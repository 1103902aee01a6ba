// The application profile behind the engine's settings.
#include "app_profile.h"
#include "engine/strings.h"
#include "mfc/app.h"

int EngineProfileInt(LPCSTR section, LPCSTR key, int def) {
  CWinApp* app = AfxGetApp();
  return app ? static_cast<int>(app->GetProfileInt(section, key, def)) : def;
}

CString EngineProfileString(LPCSTR section, LPCSTR key, LPCSTR def) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(section, key, def) : CString(def);
}

BOOL EngineWriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  CWinApp* app = AfxGetApp();
  return app ? app->WriteProfileString(section, key, value) : FALSE;
}

BOOL EngineWriteProfileInt(LPCSTR section, LPCSTR key, int value) {
  CWinApp* app = AfxGetApp();
  return app ? app->WriteProfileInt(section, key, value) : FALSE;
}

CString EngineStringOr(UINT id, const char* fallback) {
  CString text = LoadEngineString(id);
  return text.IsEmpty() ? CString(fallback) : text;
}

CString FindSettingsSection() { return EngineStringOr(kFindSectionString, "Settings\\Find"); }

CString FindSettingsKey(UINT id) {
  switch (id) {
    case kFindRegexKeyString:
      return EngineStringOr(id, "Regular expressions");
    case kFindMatchCaseKeyString:
      return EngineStringOr(id, "Match case");
    case kFindForwardKeyString:
      return EngineStringOr(id, "Forward");
    case kFindWrapKeyString:
      return EngineStringOr(id, "Wrap search");
    case kFindWordOnlyKeyString:
      return EngineStringOr(id, "WordOnly");
    default:
      return LoadEngineString(id);
  }
}

CString FindHistoryKey(UINT formatId, int n) {
  CString key;
  key.Format(EngineStringOr(formatId, formatId == kFindKeyString ? "Find%d" : "Replace%d"), n);
  return key;
}
