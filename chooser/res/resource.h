// The ids of the chooser's resources.
#pragma once

#define IDI_CHOOSER 128
#define IDB_FOLDERS 101
#define IDB_FILES 133

#define IDD_SELECT_DATA_FILE 130
#define IDD_SITES_PAGE 131
#define IDD_FILES_PAGE 132
#define IDD_DETAILS_PAGE 134

#define IDC_TABS 1000
#define IDC_FILE_NAME 1001
#define IDC_FILE_LIST 1002
#define IDC_SITE_TREE 1003
#define IDC_FOLDER_TREE 1004

// The months, the columns and the measurands of the input types each run in order.
#define IDS_JANUARY 26
#define IDS_FEBRUARY 27
#define IDS_MARCH 28
#define IDS_APRIL 29
#define IDS_MAY 30
#define IDS_JUNE 31
#define IDS_JULY 32
#define IDS_AUGUST 33
#define IDS_SEPTEMBER 34
#define IDS_OCTOBER 35
#define IDS_NOVEMBER 36
#define IDS_DECEMBER 37
#define IDS_COLUMN_FILE 40
#define IDS_COLUMN_SITE 41
#define IDS_COLUMN_MEASURAND 42
#define IDS_COLUMN_START 43
#define IDS_COLUMN_END 44
#define IDS_EVENT 50
#define IDS_STATE 51
#define IDS_COUNT 52
#define IDS_FREQUENCY 53
#define IDS_VOLTAGE 54
#define IDS_SHAFT_ENCODER 55
#define IDS_STATISTICAL 56
#define IDS_HI_RES_EVENT 57
#define IDS_OLE_FAILED 100
