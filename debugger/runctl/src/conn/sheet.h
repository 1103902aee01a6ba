// The connection settings sheet of one debugger profile: its twelve pages
// in tab order and the tests that decide which of them are shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conn/pagebase.h"
#include "conn/pagepartners.h"

namespace runctl::conn {

class CSelectConnection;
class CSelectMapping;

// Template ids of the pages, in tab order.
enum : UINT {
  IDD_CONNECTION = 9108,
  IDD_TARGET = 9109,
  IDD_MAPPING = 9110,
  IDD_PROGRAMFILE = 9197,
  IDD_MOVINGCONTROL = 9248,
  IDD_FLASHROM = 9256,
  IDD_WAIT = 9227,
  IDD_SOURCEPATH = 9242,
  IDD_PODOPTION = 9268,
  IDD_INTERRUPT = 9113,
  IDD_BOARDPASSWORD = 9265,
  IDD_C1PASSWORD = 9267,
};
// The sheet's title.
inline constexpr UINT IDS_PROFILE_SHEET = 11335;

// The pages' own availability tests that live with those pages.
struct SheetPageTests {
  bool flashRom = false;       // the flash page found flash area kinds
  bool boardPassword = false;  // the profile holds a remembered board password
};

// The twelve pages, all made with the profile name whether shown or not.
struct ProfileSheetPages {
  ProfileSheetPages(ConnHost& host, const std::string& profile);
  // With the command partners the program file, moving-control and
  // interrupt pages are the working ones.
  ProfileSheetPages(ConnHost& host, PagePartners& partners, const std::string& profile);
  ~ProfileSheetPages();
  std::vector<CPropertyPage*> All() const;
  // For the tree view's refresh (EnableControls).
  CSelectMapping* Mapping() const;

  std::unique_ptr<CConnectionPage> connection, target, mapping, programFile, movingControl, flashRom, wait, sourcePath,
      podOption, interrupt, boardPassword, c1Password;
};

// Target information item 1 is 0x1000 and word 0 is 3.
bool IsWaitControlTarget(ConnHost& host);
// Live: ITargetKavelCommand::GetTargetSetting30 non-zero; else the profile's
// "PodOption"/"OperationMode" is not -1.
bool PodOptionPageWanted(ConnHost& host, const std::string& profile, bool live);
// Live: GetTargetSetting29 succeeds with -1; else "Connect"/"DisplayDialog"
// is not -1.
bool C1PasswordPageWanted(ConnHost& host, const std::string& profile, bool live);
// The profile is the active one and debug mode is on.
bool ProfileIsLive(ConnHost& host, const std::string& profile);

// Converts the older connection setting, then sets the sheet up: title
// 11335 (the framework's resource module), no Apply and no Help button, and the pages that pass
// their tests in tab order.
void FillProfileSheet(CPropertySheet& sheet, ProfileSheetPages& pages, ConnHost& host, const SheetPageTests& tests);

// Builds the sheet with the working pages over the partners and runs it
// modally; IDOK or IDCANCEL.
INT_PTR RunProfileSheet(ConnHost& host, PagePartners& partners, HINSTANCE resources, const std::string& profile,
                        CWnd* parent, const SheetPageTests& tests);

}  // namespace runctl::conn
