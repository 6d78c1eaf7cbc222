// The numbers of the global settings panel's resources.
#pragma once

#define IDI_KIVOGX00 102
#define IDM_KIVOGX00 102

#define IDC_STORE_MODE 1
#define IDC_TIME_BASE 2
#define IDC_TIME_RESOLUTION 3
#define IDC_ROW_VALUE_FIRST 10
#define IDC_ROW_LABEL_FIRST 20

#define IDS_GLOBAL_MONTH_FIRST 26
#define IDS_SEC 38
#define IDS_MIN 39
#define IDS_HR 40
#define IDS_UNTIL_FULL 41
#define IDS_ROTATING 42
#define IDS_GLOBAL_TABLE_NAME 43
#define IDS_GLOBAL_STRATEGY_NAME 44
#define IDS_LOGGER_TYPE_INFO 45
#define IDS_GLOBAL_STATUS 46
#define IDS_CONFIGURATION 47
#define IDS_GLOBAL_SETTINGS 48
#define IDS_LOGGER_VERSION 49
#define IDS_DATE 50
#define IDS_TIME 51
#define IDS_STATE 52
#define IDS_STORE_MODE 53
#define IDS_TIME_BASE 54
#define IDS_TIME_RESOLUTION 55
#define IDS_VER 56
#define IDS_ACTIVE_STATE 57
#define IDS_STANDBY_STATE 58
#define IDS_DIFFERENCE_UNIT_FIRST 59  // years, days, hours, minutes, seconds
#define IDS_SAME_AS_PC 64
#define IDS_INVALID 65
#define IDS_RECORDING_WARNING 66
#define IDS_WARNING_CAPTION 67
