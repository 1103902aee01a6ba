// The application profile behind the engine's settings.
#include "app_profile.h"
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
