// The numbers of the scratch pad panel's resources.
#pragma once

#define IDI_KIVODS21 101
#define IDM_KIVODS21 102

#define IDC_SCRATCH_TEXT 1

#define IDS_SCRATCH_TABLE_NAME 1
#define IDS_SCRATCH_STRATEGY_NAME 2
