// The numbers of the alarm control outputs panel's resources.
#pragma once

#define IDM_KIVODS43 101
#define IDI_KIVODS43 102

#define IDC_OUTPUT_BOX_FIRST 1  // 8 r + 2 j + 1 "Lo/Ex", 8 r + 2 j + 2 "Hi/In"
#define IDC_OUTPUT_MODE_FIRST 101
#define IDC_WARM_UP_FIRST 111

#define IDS_ALARM_OUTPUTS_NAME 1
#define IDS_ALARM_OUTPUTS_STRATEGY 2
#define IDS_MODE_ALARM 3
#define IDS_MODE_WARM_UP 4
#define IDS_OUTPUTS_GROUP 5
#define IDS_OUTPUT_FIRST 6
#define IDS_LOW_OR_EXTERNAL 10
#define IDS_HIGH_OR_INTERNAL 11
#define IDS_WARM_UP_SECONDS 12
#define IDS_MODE 13
#define IDS_OUTPUTS_MASTER 14
#define IDS_OUTPUTS_FREEING 15
