// Resource numbers of TextDesk's resource library and the ids of its
// commands, panes and controls.
#pragma once

// Strings.
constexpr unsigned IDS_TD_OPTION_CAPTION = 11273;
constexpr unsigned IDS_TD_PANE_OVERWRITE = 11276;
constexpr unsigned IDS_TD_PANE_READONLY = 11277;
constexpr unsigned IDS_TD_PANE_CARET = 11278;
constexpr unsigned IDS_TD_OPEN_FAILED = 11280;
constexpr unsigned IDS_TD_EDITOR_FAILED = 11281;
constexpr unsigned IDS_TD_DEFAULT_FONT = 11325;
constexpr unsigned IDS_TD_COLOR_NAMES = 11326;
constexpr unsigned IDS_TD_INSERT_FILE = 11350;
constexpr unsigned IDS_TD_READ_ERROR = 11362;
constexpr unsigned IDS_TD_FILE_READONLY = 22575;

// Message codes of the profile's section "MESSAGE".
constexpr unsigned long MSG_TD_OPTION_CAPTION = 0x10060004;
constexpr unsigned long MSG_TD_PANE_OVERWRITE = 0x10060006;
constexpr unsigned long MSG_TD_PANE_READONLY = 0x10060007;
constexpr unsigned long MSG_TD_PANE_CARET = 0x10060008;
constexpr unsigned long MSG_TD_OPEN_FAILED = 0x80060001;
constexpr unsigned long MSG_TD_EDITOR_FAILED = 0x80060003;

// The mixed line-end dialog.
constexpr unsigned IDD_TD_MULTI_CRLF = 9261;
constexpr int IDC_TD_CRLF_ICON = 10397;
constexpr int IDC_TD_CRLF_TEXT = 10398;

// Commands and status-bar panes of the editor windows.
constexpr unsigned ID_TD_INSERT_FILE = 39207;
constexpr unsigned ID_TD_PANE_CARET = 39209;
constexpr unsigned ID_TD_PANE_OVERWRITE = 39210;
constexpr unsigned ID_TD_PANE_READONLY = 39211;
