// The ids of the resources that every program and DLL gets from this layer.
#pragma once

#define IDC_STATIC (-1)

#define IDS_ENTER_INTEGER 65008
#define IDS_ENTER_NUMBER 65009
#define IDS_ENTER_INTEGER_BETWEEN 65010
#define IDS_ENTER_NUMBER_BETWEEN 65011
#define IDS_HELP_NOT_OPENED 65012
#define IDS_HELP_PAGE_MISSING 65013

#define IDD_SHEET 30720
#define IDC_SHEET_TABS 12320
#define IDC_SHEET_THIRD 12321

#define IDD_PRINTING 30721
#define IDC_PRINTING_NAME 12322
