// The numbers of local's resources: dialogs, controls, menus, pictures and texts.
#pragma once

// Texts that have no number of their own in the string table above 200
#define IDS_TAB_LOGGERS 201
#define IDS_TAB_SITES 202
#define IDS_UNEXPECTED_STEP 203
#define IDS_NO_SITE_NAMES 204
#define IDS_HOURS_LEFT 205
#define IDS_MINUTES_LEFT 206
#define IDS_SECONDS_LEFT 207
#define IDS_PORT_ENTRY 208

// Icons, pictures, animations and menus
#define IDI_LOCAL 128
#define IDB_ROUTES 132
#define IDB_LOGGER 144
#define IDB_PSION 146
#define IDB_STATUS_IMAGES 148
#define IDR_DETAILS_MENU 150
#define IDR_ANIMATION_HANDHELD 153
#define IDB_STACK 155
#define IDB_PAGE 156
#define IDI_EXISTING_FILE 157
#define IDR_ANIMATION_SEND 158
#define IDR_ENTRY_MENU 166
#define IDR_HISTORY_MENU 167
#define IDI_NEW_FILE 231

// Dialogs
#define IDD_LOCAL 102
#define IDD_LOGGER_PAGE 129
#define IDD_PSION_PAGE 131
#define IDD_WORKABOUT_PAGE 134
#define IDD_DETAILS 147
#define IDD_OPERATION 163
#define IDD_SITE_DETAILS 221
#define IDD_SELECT_NAME 223
#define IDD_EXISTING_FILE 224
#define IDD_NEW_FILE 230
#define IDD_CONFIG_PREVIEW 1547
#define IDD_CONFIG_PREVIEW_WORKABOUT 1548

// The main dialog
#define IDC_ROUTE_TABS 1000
#define IDC_ABOUT 1001

// The pages
#define IDC_DELETE 1003
#define IDC_READ_ALL 1004
#define IDC_RECEIVE 1008
#define IDC_READ_DATA 1009
#define IDC_SETUP_LOGGER 1010
#define IDC_MONITOR 1011
#define IDC_SELECT_LOGGERS 1011
#define IDC_LOGGER_LIST 1014
#define IDC_REFRESH_LIST 1015
#define IDC_SELECT_ALL 1019
#define IDC_SEND_CONFIG 1032
#define IDC_INNER_TABS 1038
#define IDC_PORTS 1039
#define IDC_BAUD 1040
#define IDC_SWITCH_9600 1042
#define IDC_LIMIT 1043
#define IDC_DAYS 1046
#define IDC_SITE_LIST 989

// The operation dialog
#define IDC_CLOSE_BUTTON 2
#define IDC_FILE_BAR 1008
#define IDC_OVERALL_BAR 1009
#define IDC_FILE_ICON 1025
#define IDC_OVERALL_ICON 1029
#define IDC_ANIMATION 1057
#define IDC_ENTRY_LINE 1058
#define IDC_OPERATION_LINE 1059
#define IDC_TIME_LEFT 1060
#define IDC_DETAILS_TOGGLE 1062
#define IDC_HISTORY 1063
#define IDC_HISTORY_CAPTION 1064
#define ID_MORE_DETAILS 32774

// The details dialog
#define IDC_DETAIL_LINES 1020
#define IDC_VIEW 1021
#define ID_VIEW 32775

// The merge's dialogs
#define IDC_SITE_NAME 1142
#define IDC_FILE_BASE 1143
#define IDC_BROWSE_SITE 1146
#define IDC_NAMES 1148
#define IDC_BROWSE_FILE 1149
#define IDC_NO_NAMES 1150
#define IDC_EXAMPLE 1151
#define IDC_FILE_NAME 1152
#define IDC_APPEND_FILE 1153
#define IDC_ADVANCED 1158
#define IDC_OVERWRITE_FILE 4
#define IDC_OVERWRITE_ALL 5

// The configuration file chooser
#define IDC_PREVIEW 999
#define IDC_DRIVE_INTERNAL 1026
#define IDC_DRIVE_A 1034
#define IDC_DRIVE_B 1035

// Menus of the lists
#define ID_VIEW_SETTINGS 32771
#define ID_READ_ENTRY 32772
#define ID_DELETE_ENTRY 32773
