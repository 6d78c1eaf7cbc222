// The ids of the application bar's resources.
#pragma once

#define IDD_BAR 102
#define IDR_BAR_MENU 103
#define IDI_BAR 152

#define IDB_LOGO_ACROSS 130
#define IDB_LOGO_UPRIGHT 138
#define IDB_SPLASH 148
#define IDB_CLOSE 158
#define IDB_LOGO_FLOATING 9918

#define IDC_ABOUT_TEXT 101
#define IDC_LAUNCH 1001
#define IDC_CLOSE 2645

#define ID_EXIT 32771
#define ID_ALWAYS_ON_TOP 32772
#define ID_AUTO_HIDE 32773
#define ID_ABOUT 32774
#define ID_BAR_HELP 32775

#define IDS_OLE_FAILED 100
#define IDS_SUITE_VERSION 114
#define IDS_BAR_VERSION 115
#define IDS_TITLE 116
#define IDS_ABOUT_TITLE 117
#define IDS_AUTO_HIDE_REFUSED 118
