// The ids that the about boxes share.
#pragma once

#define IDD_ABOUT 121

#define IDC_ABOUT_PROGRAM_VERSION 1027
#define IDC_ABOUT_PRODUCT_VERSION 1028
#define IDC_ABOUT_LEGAL_NOTICE 1029
