// Small routines the program file, moving-control, interrupt, pod option
// and source path pages share: child rectangles, showing a page in its
// sheet, writing one Kavel setting, the step of a spin control, and the
// lists of texts the pages keep in the registry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "conn/pagebase.h"
#include "conn/pagepartners.h"

namespace runctl::conn {

// The control's rectangle in the dialog's client coordinates.
RECT ChildClientRect(HWND dialog, HWND control);
// Makes the sheet that holds the page show it.
void ShowPageInSheet(CPropertyPage& page);
// Live: ITargetKavelCommand's setter, a failure shown; otherwise the
// profile's "SettingsKavel" key.  The setter's answer (S_OK for the
// profile).
HRESULT WriteKavelSetting(ConnHost& host, PagePartners& partners, bool live, const std::string& profile,
                          KavelSetting which, const char* key, bool on);
// A notification that is the up-down control id's UDN_DELTAPOS: its step
// goes to spin and the notification's result is 0.  False for any other.
// A list of texts under HKEY_CURRENT_USER\\path: its length limit as the
// DWORD value limitName (20 without one), the texts as prefix0, prefix1,
// ... up to the limit or the first missing or empty one.  Load answers the
// limit.
LONG LoadRegistryList(const char* path, const char* limitName, const char* prefix, std::vector<std::string>& list);
void SaveRegistryList(const char* path, const char* limitName, const char* prefix, const std::vector<std::string>& list,
                      LONG limit);
bool OnSpinStep(LPARAM lParam, LRESULT* result, UINT_PTR id, const std::function<void(int)>& spin);

}  // namespace runctl::conn
