// Control ids of the common dialogs: the numbers hooks, child templates and
// tests use to reach the controls of the file, colour, font, print and
// page-setup dialogs and of the folder browser.
#pragma once

// Push buttons, check boxes, radio buttons, group boxes, frames,
// rectangles, icons, static texts, lists, combo boxes, edits, scroll bars.
#define ctl1 0x04A0
#define psh1 0x0400
#define psh2 0x0401
#define psh3 0x0402
#define psh4 0x0403
#define psh5 0x0404
#define psh14 0x040D
#define psh15 0x040E
#define psh16 0x040F
#define pshHelp psh15
#define chx1 0x0410
#define chx2 0x0411
#define chx3 0x0412
#define chx4 0x0413
#define rad1 0x0420
#define rad2 0x0421
#define rad3 0x0422
#define rad4 0x0423
#define grp1 0x0430
#define grp2 0x0431
#define grp3 0x0432
#define grp4 0x0433
#define frm1 0x0434
#define rct1 0x0438
#define ico1 0x043C
#define stc1 0x0440
#define stc2 0x0441
#define stc3 0x0442
#define stc4 0x0443
#define stc5 0x0444
#define stc6 0x0445
#define stc7 0x0446
#define stc8 0x0447
#define stc9 0x0448
#define stc10 0x0449
#define stc11 0x044A
#define stc12 0x044B
#define stc13 0x044C
#define stc14 0x044D
#define stc15 0x044E
#define stc16 0x044F
#define stc17 0x0450
#define stc18 0x0451
#define stc32 0x045F
#define lst1 0x0460
#define lst2 0x0461
#define lst3 0x0462
#define cmb1 0x0470
#define cmb2 0x0471
#define cmb3 0x0472
#define cmb4 0x0473
#define cmb5 0x0474
#define edt1 0x0480
#define edt2 0x0481
#define edt3 0x0482
#define edt4 0x0483
#define edt5 0x0484
#define edt6 0x0485
#define edt7 0x0486
#define edt8 0x0487

// The colour dialog's own controls.
#define COLOR_HUE 703
#define COLOR_SAT 704
#define COLOR_LUM 705
#define COLOR_RED 706
#define COLOR_GREEN 707
#define COLOR_BLUE 708
#define COLOR_CURRENT 709
#define COLOR_ADD 712
#define COLOR_MIX 719
#define COLOR_BOX1 720
#define COLOR_CUSTOM1 721

// The folder browser's.
#define IDC_BROWSE_TITLE 0x3742
#define IDC_BROWSE_STATUS 0x3743
#define IDC_BROWSE_TREE 0x3741
#define IDC_BROWSE_EDIT 0x3744
