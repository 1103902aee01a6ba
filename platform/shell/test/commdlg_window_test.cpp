// The common dialogs as windows, driven through their controls by a modal
// hook as a person would: clicks and double clicks on list rows, typing,
// choosing in combo boxes, pressing buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "child_dialog.h"
#include "com/objbase.h"
#include "gdi/print.h"
#include "shell/commdlg.h"
#include "shell/dlgs.h"
#include "shell/winhelp.h"
#include "testkit/dialogs.h"
#include "testkit/pdf.h"
#include "testkit/sandbox.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/input.h"
#include "ui/queue.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "ui/zui.h"
#include "win/filesys.h"

namespace commdlg_window {
namespace {

std::string Text(HWND w) {
  char buf[512] = {};
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

std::string ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

std::vector<std::string> Rows(HWND list) {
  std::vector<std::string> rows;
  const int n = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[260] = {};
    LVITEMA it{};
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    rows.emplace_back(buf);
  }
  return rows;
}

int RowOf(HWND list, const std::string& text) {
  const std::vector<std::string> rows = Rows(list);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == text) return static_cast<int>(i);
  ADD_FAILURE() << "no row " << text;
  return -1;
}

// The row scrolled into view (as a person would), and a point on its label.
LPARAM PointOfRow(HWND list, int row) {
  SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  RECT r{};
  r.left = LVIR_LABEL;
  SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The mouse on a list row, as the display delivers it.
void ClickRow(HWND list, const std::string& text, bool ctrl = false) {
  const LPARAM at = PointOfRow(list, RowOf(list, text));
  if (ctrl) zui::SetKeyState(VK_CONTROL, true);
  SendMessageA(list, WM_LBUTTONDOWN, ctrl ? MK_CONTROL : 0, at);
  SendMessageA(list, WM_LBUTTONUP, 0, at);
  if (ctrl) zui::SetKeyState(VK_CONTROL, false);
}

void DoubleClickRow(HWND list, const std::string& text) {
  const LPARAM at = PointOfRow(list, RowOf(list, text));
  SendMessageA(list, WM_LBUTTONDOWN, 0, at);
  SendMessageA(list, WM_LBUTTONUP, 0, at);
  SendMessageA(list, WM_LBUTTONDBLCLK, 0, at);
  SendMessageA(list, WM_LBUTTONUP, 0, at);
}

void Type(HWND dialog, int id, const std::string& text) { zui::SimulateUserType(GetDlgItem(dialog, id), text); }

void Choose(HWND dialog, int id, const std::string& item) {
  HWND combo = GetDlgItem(dialog, id);
  const LRESULT at =
      SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
  ASSERT_GE(at, 0) << item;
  zui::SimulateUserSelect(combo, static_cast<int>(at));
}

void Click(HWND dialog, int id) { zui::ClickButton(GetDlgItem(dialog, id)); }

class CommonDialogWindows : public zt::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    zsh::ClearCommonDialogs();
    zui::ClearMessageBoxes();
    sandbox().writeFile("Work/a.c", "int a;");
    sandbox().writeFile("Work/b.h", "int b;");
    sandbox().writeFile("Work/notes.txt", "notes");
    sandbox().writeFile("Work/sub/x.c", "int x;");
    sandbox().writeFile("Work/.hidden.c", "");
  }
  void TearDown() override {
    zui::SetModalHook(nullptr);
    zsh::ClearCommonDialogs();
    SandboxTest::TearDown();
  }

  // Runs the dialog's steps on each modal dialog as it opens (the nested
  // ones too), in order.
  void Drive(std::vector<std::function<void(HWND)>> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    zui::SetModalHook([this](HWND dialog) {
      ASSERT_LT(next_, steps_.size()) << "an unexpected dialog: " << Text(dialog);
      steps_[next_++](dialog);
    });
  }

  OPENFILENAMEA Ofn(DWORD flags = 0) {
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "Sources (*.c;*.h)\0*.c;*.h\0Text (*.txt)\0*.txt\0All Files (*.*)\0*.*\0\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file_;
    ofn.nMaxFile = sizeof file_;
    ofn.lpstrFileTitle = title_;
    ofn.nMaxFileTitle = sizeof title_;
    ofn.lpstrInitialDir = "C:\\Work";
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | flags;
    return ofn;
  }

  char file_[512] = {};
  char title_[64] = {};
  std::vector<std::function<void(HWND)>> steps_;
  size_t next_ = 0;
};

TEST_F(CommonDialogWindows, OpenNavigatesByDoubleClickAndTakesTheTypedName) {
  std::vector<std::string> first, inside, afterUp;
  std::string lookIn;
  Drive({[&](HWND d) {
    EXPECT_EQ(Text(d), "Open");
    HWND list = GetDlgItem(d, lst1);
    first = Rows(list);
    DoubleClickRow(list, "sub");
    inside = Rows(list);
    lookIn = ItemText(d, cmb2);
    DoubleClickRow(list, "..");
    afterUp = Rows(list);
    DoubleClickRow(list, "sub");
    Type(d, edt1, "x");  // the default extension is added
    zui::PressDialogButton(d, IDOK);
  }});
  OPENFILENAMEA ofn = Ofn(OFN_FILEMUSTEXIST);
  ofn.lpstrDefExt = "c";
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  // Folders first, then the files the filter lets through; dot names are hidden.
  EXPECT_EQ(first, (std::vector<std::string>{"..", "sub", "a.c", "b.h"}));
  EXPECT_EQ(inside, (std::vector<std::string>{"..", "x.c"}));
  EXPECT_EQ(lookIn, "C:\\Work\\sub");
  EXPECT_EQ(afterUp, first);
  EXPECT_STREQ(file_, "C:\\Work\\sub\\x.c");
  EXPECT_STREQ(title_, "x.c");
  EXPECT_EQ(ofn.nFileOffset, 12);
  EXPECT_EQ(ofn.nFileExtension, 14);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  const auto log = zsh::CommonDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].answered);
}

TEST_F(CommonDialogWindows, TypedNamesFoldersPatternsAndFilters) {
  std::vector<std::string> pattern, text, up;
  std::string edit;
  bool rootHasWork = false;
  Drive({[&](HWND d) {
    HWND list = GetDlgItem(d, lst1);
    Type(d, edt1, "sub");  // a folder name enters it
    zui::PressDialogButton(d, IDOK);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"..", "x.c"}));
    EXPECT_EQ(ItemText(d, edt1), "");
    Type(d, edt1, "..\\*.h");  // a pattern with a folder part
    zui::PressDialogButton(d, IDOK);
    pattern = Rows(list);
    edit = ItemText(d, edt1);
    Choose(d, cmb1, "Text (*.txt)");
    text = Rows(list);
    Type(d, edt1, "sub");
    zui::PressDialogButton(d, IDOK);
    Click(d, ctl1);  // up one folder
    up = Rows(list);
    Choose(d, cmb2, "C:\\");  // the drive, then back into the folder
    const std::vector<std::string> root = Rows(list);
    rootHasWork = std::count(root.begin(), root.end(), "Work") == 1 && std::count(root.begin(), root.end(), "..") == 0;
    DoubleClickRow(list, "Work");
    Type(d, edt1, "C:\\Work\\sub\\..\\notes.txt");
    zui::PressDialogButton(d, IDOK);
  }});
  OPENFILENAMEA ofn = Ofn();
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(pattern, (std::vector<std::string>{"..", "sub", "b.h"}));
  EXPECT_EQ(edit, "*.h");
  EXPECT_EQ(text, (std::vector<std::string>{"..", "sub", "notes.txt"}));
  EXPECT_EQ(up, text);
  EXPECT_TRUE(rootHasWork);
  EXPECT_STREQ(file_, "C:\\Work\\notes.txt");
  EXPECT_EQ(ofn.nFilterIndex, 2u);
}

TEST_F(CommonDialogWindows, WithoutAFolderItOpensWhereTheFilesAreOrInTheHomeFolder) {
  sandbox().writeFile("Home/mine.txt", "");
  sandbox().setEnv("HOME", sandbox().native("Home"));
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\Work"));
  std::vector<std::string> shown;
  Drive({[&](HWND d) {
           shown.push_back(ItemText(d, cmb2));
           zui::PressDialogButton(d, IDCANCEL);
         },
         [&](HWND d) {
           shown.push_back(ItemText(d, cmb2));
           zui::PressDialogButton(d, IDCANCEL);
         }});
  OPENFILENAMEA ofn = Ofn();
  ofn.lpstrInitialDir = nullptr;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));  // the current folder holds sources
  ofn.lpstrFilter = "Pictures\0*.png\0\0";
  EXPECT_FALSE(GetOpenFileNameA(&ofn));  // but no pictures
  EXPECT_EQ(shown, (std::vector<std::string>{"C:\\Work", "C:\\Home"}));
}

TEST_F(CommonDialogWindows, SeveralFilesComeAsTheFolderAndTheirNames) {
  std::string edit;
  Drive({[&](HWND d) {
    HWND list = GetDlgItem(d, lst1);
    ClickRow(list, "a.c");
    ClickRow(list, "b.h", true);
    edit = ItemText(d, edt1);
    zui::PressDialogButton(d, IDOK);
  }});
  OPENFILENAMEA ofn = Ofn(OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(edit, "\"a.c\" \"b.h\"");
  EXPECT_EQ(std::string(file_, 17), std::string("C:\\Work\0a.c\0b.h\0\0", 17));
  EXPECT_EQ(ofn.nFileOffset, 8);
}

TEST_F(CommonDialogWindows, QuestionsKeepTheDialogOpenUntilAnswered) {
  // Save: the overwrite question, No then Yes.
  zt::AnswerMessageBoxes({IDNO, IDYES});
  bool stayed = false;
  Drive({[&](HWND d) {
    EXPECT_EQ(ItemText(d, IDOK), "&Save");
    Type(d, edt1, "a.c");
    zui::PressDialogButton(d, IDOK);
    stayed = IsWindowVisible(d) != FALSE;
    zui::PressDialogButton(d, IDOK);
  }});
  OPENFILENAMEA save = Ofn(OFN_OVERWRITEPROMPT);
  ASSERT_TRUE(GetSaveFileNameA(&save));
  EXPECT_TRUE(stayed);
  EXPECT_STREQ(file_, "C:\\Work\\a.c");
  auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "C:\\Work\\a.c already exists.\nDo you want to replace it?");
  EXPECT_EQ(boxes[0].caption, "Save As");
  EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));

  // Open: a missing file is refused, a missing folder too, the create
  // question may refuse it, and Cancel ends the dialog.
  zt::AnswerMessageBoxes({IDOK, IDOK, IDNO});
  Drive({[&](HWND d) {
    Type(d, edt1, "missing.c");
    zui::PressDialogButton(d, IDOK);
    Type(d, edt1, "nowhere\\x.c");
    zui::PressDialogButton(d, IDOK);
    zui::PressDialogButton(d, IDCANCEL);
  }});
  OPENFILENAMEA open = Ofn(OFN_FILEMUSTEXIST);
  std::strcpy(file_, "start.c");
  EXPECT_FALSE(GetOpenFileNameA(&open));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(file_, "start.c");
  boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "missing.c\nFile not found.\nCheck the file name and try again.");
  EXPECT_EQ(boxes[1].text, "C:\\Work\\nowhere\\\nPath does not exist.\nCheck the path and try again.");

  Drive({[&](HWND d) {
    Type(d, edt1, "new.c");
    zui::PressDialogButton(d, IDOK);  // No: not created
    zui::PressDialogButton(d, IDCANCEL);
  }});
  open = Ofn(OFN_CREATEPROMPT);
  EXPECT_FALSE(GetOpenFileNameA(&open));
  boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].text, "C:\\Work\\new.c\nThis file does not exist.\nDo you want to create it?");
}

TEST_F(CommonDialogWindows, NamesNoWindowsFileHoldsAreRefused) {
  zt::AnswerMessageBoxes({IDOK, IDOK});
  Drive({[&](HWND d) {
    Type(d, edt1, "out|put.c");
    zui::PressDialogButton(d, IDOK);
    Type(d, edt1, "a:b.c");
    zui::PressDialogButton(d, IDOK);
    zui::PressDialogButton(d, IDCANCEL);
  }});
  OPENFILENAMEA ofn = Ofn();
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "out|put.c\nThe file name is not valid.");
  EXPECT_EQ(boxes[1].text, "a:b.c\nThe file name is not valid.");
}

TEST_F(CommonDialogWindows, TooSmallABufferFailsTheDialog) {
  Drive({[&](HWND d) {
    Type(d, edt1, "a.c");
    zui::PressDialogButton(d, IDOK);
  }});
  OPENFILENAMEA ofn = Ofn();
  ofn.nMaxFile = 8;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  WORD need;
  std::memcpy(&need, file_, 2);
  EXPECT_EQ(need, 12);
}

// The caller's child dialog: below the standard controls, told of the
// dialog's events, and it may refuse the chosen name.
TEST_F(CommonDialogWindows, TheChildTemplateLiesInsideAndHearsTheNotices) {
  const zui::DialogTemplateLoader before = zui::GetDialogTemplateLoader();
  zui::SetDialogTemplateLoader(&shelltest::ChildTemplate);
  shelltest::ChildHookLog log;
  log.refuse = 1;
  shelltest::g_childLog = &log;
  RECT list{}, check{};
  HWND parent = HWND();
  Drive({[&](HWND d) {
    ASSERT_TRUE(log.child);
    parent = GetParent(log.child);
    GetWindowRect(GetDlgItem(d, lst1), &list);
    GetWindowRect(GetDlgItem(log.child, 500), &check);
    ClickRow(GetDlgItem(d, lst1), "a.c");
    Choose(d, cmb1, "All Files (*.*)");
    zui::PressDialogButton(d, IDOK);  // refused by the child
    DoubleClickRow(GetDlgItem(d, lst1), "b.h");
  }});
  OPENFILENAMEA ofn = Ofn(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
  ofn.lpfnHook = &shelltest::ChildHook;
  ofn.lpTemplateName = MAKEINTRESOURCEA(42);
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_STREQ(file_, "C:\\Work\\b.h");
  EXPECT_EQ(ofn.nFilterIndex, 3u);
  EXPECT_NE(parent, HWND());
  EXPECT_GE(check.top, list.bottom) << "the child's controls lie below the dialog's own";
  EXPECT_EQ(log.notices, (std::vector<UINT>{CDN_INITDONE, CDN_FOLDERCHANGE, CDN_SELCHANGE, CDN_TYPECHANGE, CDN_FILEOK,
                                            CDN_SELCHANGE, CDN_FILEOK}));
  EXPECT_EQ(log.offered, (std::vector<std::string>{"C:\\Work\\a.c", "C:\\Work\\b.h"}));
  EXPECT_FALSE(IsWindow(log.child));
  shelltest::g_childLog = nullptr;
  zui::SetDialogTemplateLoader(before);
}

int BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

TEST_F(CommonDialogWindows, FolderBrowserOpensToTheFolderAndTakesTheChoice) {
  std::string shown;
  Drive({[&](HWND d) {
    HWND tree = GetDlgItem(d, IDC_BROWSE_TREE);
    const HTREEITEM item(static_cast<std::uint32_t>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)));
    char text[64] = {};
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = text;
    it.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    shown = text;
    // Up to its parent with the keyboard, then OK.
    SendMessageA(tree, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(tree, WM_KEYDOWN, VK_LEFT, 0);
    zui::PressDialogButton(d, IDOK);
  }});
  char display[MAX_PATH] = {};
  BROWSEINFOA bi{};
  bi.pszDisplayName = display;
  bi.lpszTitle = "Choose the output folder";
  bi.lpfn = &BrowseCallback;
  bi.lParam = reinterpret_cast<LPARAM>("C:\\Work\\sub");
  LPITEMIDLIST pidl = SHBrowseForFolderA(&bi);
  ASSERT_NE(pidl, nullptr);
  char path[MAX_PATH] = {};
  ASSERT_TRUE(SHGetPathFromIDListA(pidl, path));
  CoTaskMemFree(pidl);
  EXPECT_EQ(shown, "sub");
  EXPECT_STREQ(path, "C:\\Work");
  EXPECT_STREQ(display, "Work");

  Drive({[&](HWND d) { zui::PressDialogButton(d, IDCANCEL); }});
  EXPECT_EQ(SHBrowseForFolderA(&bi), nullptr);
}

// A click in the middle of swatch `index` of a colour grid (8 columns).
void ClickSwatch(HWND dialog, int id, int index, int rows) {
  HWND grid = GetDlgItem(dialog, id);
  RECT r;
  GetClientRect(grid, &r);
  const int w = r.right / 8, h = r.bottom / rows;
  SendMessageA(grid, WM_LBUTTONDOWN, 0, MAKELPARAM((index % 8) * w + w / 2, (index / 8) * h + h / 2));
}

TEST_F(CommonDialogWindows, ColourFromTheSwatchesOrDefinedByNumbers) {
  COLORREF custom[16] = {};
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  std::string red;
  bool mixShown = true;
  Drive({[&](HWND d) {
    mixShown = IsWindowVisible(GetDlgItem(d, COLOR_RED)) != FALSE;
    ClickSwatch(d, COLOR_BOX1, 8, 6);  // row 2, column 1: pure red
    red = ItemText(d, COLOR_RED);
    zui::PressDialogButton(d, IDOK);
  }});
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_FALSE(mixShown);
  EXPECT_EQ(red, "255");
  EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));

  std::string hue, sat, lum;
  Drive({[&](HWND d) {
    Click(d, COLOR_MIX);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, COLOR_RED)));
    Type(d, COLOR_RED, "10");
    Type(d, COLOR_GREEN, "20");
    Type(d, COLOR_BLUE, "30");
    hue = ItemText(d, COLOR_HUE);
    sat = ItemText(d, COLOR_SAT);
    lum = ItemText(d, COLOR_LUM);
    Click(d, COLOR_ADD);
    zui::PressDialogButton(d, IDOK);
  }});
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  EXPECT_EQ(custom[0], RGB(10, 20, 30));
  EXPECT_EQ(hue, "140");
  EXPECT_EQ(sat, "120");
  EXPECT_EQ(lum, "19");

  // Hue, saturation and luminosity give the colour back; Cancel keeps it.
  Drive({[&](HWND d) {
    Click(d, COLOR_MIX);
    Type(d, COLOR_HUE, "0");
    Type(d, COLOR_SAT, "240");
    Type(d, COLOR_LUM, "120");
    red = ItemText(d, COLOR_RED);
    zui::PressDialogButton(d, IDCANCEL);
  }});
  cc.Flags = CC_RGBINIT;
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_EQ(red, "255");
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
}

TEST_F(CommonDialogWindows, FontFromTheListsWithEffects) {
  LOGFONTA lf{};
  std::strcpy(lf.lfFaceName, "Zelt Sans");
  lf.lfHeight = -13;
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  std::string face, size;
  std::vector<std::string> rasterSizes;
  Drive({[&](HWND d) {
    face = ItemText(d, edt1);
    size = ItemText(d, edt3);
    ClickRow(GetDlgItem(d, lst1), "MS Sans Serif");
    rasterSizes = Rows(GetDlgItem(d, lst3));
    ClickRow(GetDlgItem(d, lst1), "Courier New");
    ClickRow(GetDlgItem(d, lst2), "Bold Italic");
    Type(d, edt3, "13");
    Click(d, chx2);
    Choose(d, cmb4, "Navy");
    zui::PressDialogButton(d, IDOK);
  }});
  ASSERT_TRUE(ChooseFontA(&cf));
  EXPECT_EQ(face, "Zelt Sans");
  EXPECT_EQ(size, "10");
  EXPECT_EQ(rasterSizes, (std::vector<std::string>{"8", "10", "12", "14", "18", "24"}));
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_EQ(cf.iPointSize, 130);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_FALSE(lf.lfStrikeOut);
  EXPECT_EQ(cf.rgbColors, RGB(0, 0, 128));
  EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);

  // A size outside the limits is refused with a message.
  zt::AnswerMessageBoxes({IDOK});
  cf.Flags = CF_SCREENFONTS | CF_LIMITSIZE;
  cf.nSizeMin = 8;
  cf.nSizeMax = 12;
  Drive({[&](HWND d) {
    Type(d, edt3, "20");
    zui::PressDialogButton(d, IDOK);
    zui::PressDialogButton(d, IDCANCEL);
  }});
  EXPECT_FALSE(ChooseFontA(&cf));
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "Size must be between 8 and 12 points.");
}

TEST_F(CommonDialogWindows, PrintWritesThePdfFileChosenInTheDialog) {
  std::string where;
  Drive({[&](HWND d) {
           EXPECT_EQ(ItemText(d, cmb4), zsh::kPrinterName);
           Click(d, psh4);  // Browse: the file-name chooser
           where = ItemText(d, edt4);
           Type(d, edt1, "2");
           Type(d, edt2, "3");
           Type(d, edt3, "2");
           zui::PressDialogButton(d, IDOK);
         },
         [&](HWND save) {
           EXPECT_EQ(Text(save), "Print to PDF File");
           Type(save, edt1, "C:\\Work\\listing");
           zui::PressDialogButton(save, IDOK);
         }});
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDC | PD_NOSELECTION;
  pd.nFromPage = pd.nToPage = pd.nMinPage = 1;
  pd.nMaxPage = 5;
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_EQ(where, "C:\\Work\\listing.pdf");
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 3);
  EXPECT_EQ(pd.nCopies, 2);
  auto* names = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
  EXPECT_STREQ(reinterpret_cast<char*>(names) + names->wOutputOffset, "C:\\Work\\listing.pdf");
  GlobalUnlock(pd.hDevNames);

  // The printer context writes there.
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = "listing";
  ASSERT_GT(StartDocA(pd.hDC, &doc), 0);
  for (const char* page : {"first page", "second page"}) {
    StartPage(pd.hDC);
    TextOutA(pd.hDC, 300, 300, page, static_cast<int>(std::strlen(page)));
    EndPage(pd.hDC);
  }
  ASSERT_GT(EndDoc(pd.hDC), 0);
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  const std::string pdf = sandbox().native("Work\\listing.pdf");
  EXPECT_EQ(zt::PdfPageCount(pdf), 2);
  EXPECT_NE(zt::PdfPageText(pdf, 2).find("second page"), std::string::npos);
}

// Printing needs the PDF's file: OK without one asks for it; cancelling
// that keeps the print dialog, a name given prints there.
TEST_F(CommonDialogWindows, PrintWithoutAFileAsksForIt) {
  int asked = 0;
  Drive({[&](HWND d) {
           Type(d, edt4, "");
           zui::PressDialogButton(d, IDOK);
           EXPECT_TRUE(IsWindow(d)) << "the print dialog stays when no file is named";
           EXPECT_EQ(ItemText(d, edt4), "");
           zui::PressDialogButton(d, IDOK);
         },
         [&](HWND save) {
           ++asked;
           EXPECT_EQ(Text(save), "Print to PDF File");
           zui::PressDialogButton(save, IDCANCEL);
         },
         [&](HWND save) {
           ++asked;
           Type(save, edt1, "C:\\Work\\asked");
           zui::PressDialogButton(save, IDOK);
         }});
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_NOSELECTION;
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_EQ(asked, 2);
  auto* names = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
  EXPECT_STREQ(reinterpret_cast<char*>(names) + names->wOutputOffset, "C:\\Work\\asked.pdf");
  GlobalUnlock(pd.hDevNames);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(CommonDialogWindows, PrintSetupTakesABareFileNameInTheHomeFolder) {
  sandbox().writeFile("Home/keep", "");
  sandbox().setEnv("HOME", sandbox().native("Home"));
  Drive({[&](HWND d) {
    EXPECT_EQ(Text(d), "Print Setup");
    Type(d, edt4, "report.pdf");
    Click(d, rad2);
    zui::PressDialogButton(d, IDOK);
  }});
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_PRINTSETUP;
  ASSERT_TRUE(PrintDlgA(&pd));
  auto* names = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
  EXPECT_STREQ(reinterpret_cast<char*>(names) + names->wOutputOffset, "C:\\Home\\report.pdf");
  GlobalUnlock(pd.hDevNames);
  auto* mode = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
  EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
  GlobalUnlock(pd.hDevMode);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

// The caller's setup hook: WM_INITDIALOG once the dialog has filled its
// controls, with the caller's structure; every other message before the
// dialog, which leaves alone what the hook answered.  A help request the
// hook lets through is the dialog's own "What's This?" help.
struct SetupHookSeen {
  int inits = 0;
  bool filledFirst = false, ownStructure = false, swallowOk = true;
  int oksSwallowed = 0;
} g_setupHook;
PRINTDLGA* g_hookedPd = nullptr;

UINT_PTR SetupHook(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    ++g_setupHook.inits;
    g_setupHook.filledFirst = SendDlgItemMessageA(d, cmb2, CB_GETCOUNT, 0, 0) > 0;
    g_setupHook.ownStructure = reinterpret_cast<PRINTDLGA*>(lParam) == g_hookedPd;
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && g_setupHook.swallowOk) {
    ++g_setupHook.oksSwallowed;
    return TRUE;
  }
  return FALSE;
}

TEST_F(CommonDialogWindows, TheSetupHookHearsTheDialogAndHelpIsTheDialogsOwn) {
  g_setupHook = {};
  bool openAfterSwallowedOk = false;
  std::vector<zsh::WinHelpCall> help;
  HWND size{};
  Drive({[&](HWND d) {
    zui::PressDialogButton(d, IDOK);
    openAfterSwallowedOk = IsWindow(d) && IsWindowVisible(d);
    size = GetDlgItem(d, cmb2);
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = 1;
    info.iCtrlId = cmb2;
    info.hItemHandle = HANDLE(static_cast<std::uint32_t>(size));
    zsh::ClearWinHelpLog();
    SendMessageA(size, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    help = zsh::WinHelpLog();
    g_setupHook.swallowOk = false;
    zui::PressDialogButton(d, IDOK);
  }});
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_PRINTSETUP | PD_ENABLESETUPHOOK | PD_ENABLEPRINTHOOK;
  pd.lpfnSetupHook = &SetupHook;
  g_hookedPd = &pd;
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_EQ(g_setupHook.inits, 1);
  EXPECT_TRUE(g_setupHook.filledFirst) << "after the dialog's own WM_INITDIALOG";
  EXPECT_TRUE(g_setupHook.ownStructure);
  EXPECT_EQ(g_setupHook.oksSwallowed, 1);
  EXPECT_TRUE(openAfterSwallowedOk);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].command, static_cast<UINT>(HELP_WM_HELP));
  EXPECT_EQ(help[0].owner, size);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);

  // Without its flag the hook is not called.
  g_setupHook = {};
  Drive({[&](HWND d) { zui::PressDialogButton(d, IDOK); }});
  PRINTDLGA plain{};
  plain.lStructSize = sizeof plain;
  plain.Flags = PD_PRINTSETUP | PD_ENABLEPRINTHOOK;
  plain.lpfnSetupHook = &SetupHook;
  ASSERT_TRUE(PrintDlgA(&plain));
  EXPECT_EQ(g_setupHook.inits, 0);
  GlobalFree(plain.hDevMode);
  GlobalFree(plain.hDevNames);
}

TEST_F(CommonDialogWindows, PrintRefusesPagesOutsideTheRange) {
  zt::AnswerMessageBoxes({IDOK});
  Drive({[&](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, rad3)));
    Type(d, edt1, "7");
    zui::PressDialogButton(d, IDOK);
    zui::PressDialogButton(d, IDCANCEL);
  }});
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_NOSELECTION;
  pd.nFromPage = pd.nToPage = pd.nMinPage = 1;
  pd.nMaxPage = 5;
  EXPECT_FALSE(PrintDlgA(&pd));
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "This value is not within the page range.\nEnter a number between 1 and 5.");
}

TEST_F(CommonDialogWindows, PageSetupPaperOrientationAndMargins) {
  Drive({[&](HWND d) {
    EXPECT_EQ(ItemText(d, edt4), "1");
    Choose(d, cmb2, "A4");
    Click(d, rad2);
    Type(d, edt4, "0.5");
    Type(d, edt5, "0.75");
    zui::PressDialogButton(d, IDOK);
  }});
  PAGESETUPDLGA psd{};
  psd.lStructSize = sizeof psd;
  psd.Flags = PSD_INTHOUSANDTHSOFINCHES;
  ASSERT_TRUE(PageSetupDlgA(&psd));
  EXPECT_EQ(psd.ptPaperSize.x, 11693);
  EXPECT_EQ(psd.ptPaperSize.y, 8268);
  EXPECT_EQ(psd.rtMargin.left, 500);
  EXPECT_EQ(psd.rtMargin.top, 750);
  EXPECT_EQ(psd.rtMargin.right, 1000);
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(psd.hDevMode));
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
  GlobalUnlock(psd.hDevMode);
  GlobalFree(psd.hDevMode);
  GlobalFree(psd.hDevNames);

  // Margins that overlap are refused.
  zt::AnswerMessageBoxes({IDOK});
  Drive({[&](HWND d) {
    Type(d, edt4, "150");
    Type(d, edt6, "100");
    zui::PressDialogButton(d, IDOK);
    zui::PressDialogButton(d, IDCANCEL);
  }});
  psd = PAGESETUPDLGA{};
  psd.lStructSize = sizeof psd;
  psd.Flags = PSD_INHUNDREDTHSOFMILLIMETERS | PSD_MARGINS;
  psd.rtMargin = RECT{2000, 2000, 2000, 2000};
  EXPECT_FALSE(PageSetupDlgA(&psd));
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "The margins overlap.\nEnter smaller margins.");
}

}  // namespace
}  // namespace commdlg_window
