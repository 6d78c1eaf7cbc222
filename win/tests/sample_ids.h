// The ids of the sample program.
#pragma once

#define IDD_SAMPLE 100
#define IDR_SAMPLE_MENU 101

#define IDC_NAME 1000
#define IDC_DECIMALS 1001
#define IDC_WITH_TIME 1002
#define IDC_UNITS 1003
#define IDC_TABS 1004
#define IDC_ROWS 1005
#define IDC_TREE 1006

#define ID_OPTIONS 2000
#define ID_OPEN 2001
#define ID_UNHANDLED 2002
