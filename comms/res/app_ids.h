// The ids of the tray icon and the about box.
#pragma once

#include "common/suite/res/about_ids.h"

#define IDI_IDLE 101
#define IDI_SENDING 113
#define IDI_RECEIVING 115

#define IDS_TRAY_PORTS_USED 49
#define IDS_TRAY_NO_PORTS 50

#define IDC_ABOUT_OK 302
#define IDC_HANDLER_VERSION 1052
#define IDC_LEGAL_NOTICE 1216
#define IDC_SUITE_VERSION 1217
