// The ids of the GSM logger's diagnostics and of the serial monitor with its modem information.
#pragma once

#define IDD_OMBREL_DIAGNOSTICS 3050
#define IDC_DIAG_ANIMATION 1258
#define IDC_DIAG_STATUS 1259
#define IDC_DIAG_TEXT 1390
#define IDC_DIAG_GET_MESSAGES 1391
#define IDC_DIAG_SEND_DATA 1392
#define IDC_DIAG_DETAILS 1393
#define IDC_DIAG_EXIT 1394
#define IDC_DIAG_WATCH 1396

#define IDD_MONITOR 3051
#define IDC_MONITOR_BAUD_LABEL 1163
#define IDC_MONITOR_BAUD 1164
#define IDC_MONITOR_PORT 1165
#define IDC_MONITOR_EXIT 1161
#define IDC_MONITOR_DISPLAY 1200
#define IDC_MONITOR_PORT_NAME 1202
#define IDC_MONITOR_MODEM_INFO 1205
#define IDC_MONITOR_RTS 1207
#define IDC_MONITOR_HEX 1208
// The command that chooses a rate of the monitor's list, by its index in lParam.
#define IDC_MONITOR_CHOOSE_BAUD 1788

// Texts: those of the diagnostics at 7691-7960 (comms/tools/ombrel_diagnostics.h), of the modem information at
// 7770-7860 (comms/tools/modem_info.h), and these.
#define IDS_MONITOR_PORT_FAILED 7600
#define IDS_MONITOR_NO_MEMORY 7936
#define IDS_COMMS_ERROR 7937
#define IDS_MONITOR_BAUD 7938
#define IDS_MONITOR_NO_PORTS 7939
#define IDS_MONITOR_NO_THREAD 7940
#define IDS_MONITOR_NO_WINDOW 7941
#define IDS_MONITOR_CANCEL 7944
#define IDS_MONITOR_EXIT 7945
#define IDS_DIAG_CANCEL 7885
#define IDS_DIAG_EXIT 7886
#define IDS_DIAG_DOING_COMMS 7902
#define IDS_DIAG_CANCEL_QUESTION 7930
#define IDS_DIAG_EXIT_CAPTION 7931
#define IDS_DIAG_READING 7932
#define IDS_DIAG_FINISHED 7933
#define IDS_DIAG_FAILED 7934
#define IDS_DIAG_NOT_OMBREL 7935
