// Standard dialog command ids and button check states, shared by dialogs,
// message boxes and button controls.
#pragma once

// Standard dialog command ids (also the answers of MessageBox).
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// Check states of CheckDlgButton/IsDlgButtonChecked and BM_GETCHECK.
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
