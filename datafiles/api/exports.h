// The functions that qvdata_ex.dll exports, under their decorated names ("_OpenData@12") from both the 32-bit and the
// 64-bit build. QVDATA32.dll has all but dbGetDataEx.
//
// Only the low 16 bits of a handle count, and the low 8 of a part or a mode. A date-time is three words:
// year | month << 16, day | hour << 16, minute | second << 16. The library is for one thread at a time.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/formats/dates.h"

namespace qarv::datafiles::exports {

using std::int16_t, std::int32_t, std::uint16_t, std::uint32_t;

inline constexpr uint32_t kInferFlow = 0x1;
inline constexpr uint32_t kNoDownloadOffer = 0x2;

inline constexpr int32_t kMissingLong = 0x7FFF'FFFF;
inline constexpr int16_t kMissingShort = 0x7FFF;

// The room that DataFileRequester needs for its answer.
inline constexpr std::size_t kChosenNameSize = 260;

constexpr uint32_t DateWord(uint16_t low, uint16_t high) {
    return low | uint32_t{high} << 16;
}

extern "C" {

// A handle, or 0.
uint32_t WINAPI OpenData(const char* text, uint32_t flags, const char* caption);
BOOL WINAPI CloseData(uint32_t handle);

// Fills a record that ReadDataInfo reads.
BOOL WINAPI GetDataInfo(uint32_t handle, std::uint8_t* record);

// One raw sample in three widths. The pointers for the records and the next index may be null.
int32_t WINAPI GetDataEx(int32_t index, uint32_t part, uint32_t mode, uint32_t handle, uint16_t* records,
                         int32_t* nextIndex);
double* WINAPI dbGetDataEx(double* result, int32_t index, uint32_t part, uint32_t mode, uint32_t handle,
                           uint16_t* records, int32_t* nextIndex);
int16_t WINAPI GetData(int32_t index, uint32_t part, uint32_t mode, uint32_t handle);

BOOL WINAPI SetDataSum(uint32_t handle, int32_t value);
int16_t WINAPI GetDataSum(uint32_t handle);

int32_t WINAPI NoOfDaysIn(uint32_t month, uint32_t year);
void WINAPI TimeFrom(uint32_t yearMonth, uint32_t dayHour, uint32_t minuteSecond, int32_t seconds, DateTime* result);
int32_t WINAPI DateFactor(uint32_t yearMonth, uint32_t dayHour, uint32_t minuteSecond);
int32_t WINAPI DTSub(uint32_t yearMonthA, uint32_t dayHourA, uint32_t minuteSecondA, uint32_t yearMonthB,
                     uint32_t dayHourB, uint32_t minuteSecondB);
int32_t WINAPI DayOfWeek(uint32_t yearMonth, uint32_t dayHour, uint32_t minuteSecond);
int32_t WINAPI WeekOfYear(uint32_t yearMonth, uint32_t dayHour, uint32_t minuteSecond);

// Asks the programs that fetch data for news of each logger behind the handle; gives the number of requests.
int32_t WINAPI UpdateData(uint32_t handle, uint32_t value, uint32_t codeBits);
BOOL WINAPI IsDataMine(uint32_t handle, uint32_t dataChange);
void WINAPI SendFinishSite(uint32_t handle, uint32_t value);
int32_t WINAPI CountSites(uint32_t handle);

// Lets the user choose from the data folder. The prefix may be null; the name is untouched unless one was chosen.
BOOL WINAPI DataFileRequester(uint32_t temporarySites, uint32_t permanentSites, HWND owner, const char* title,
                              char* chosenName, const char* measurandPrefix);

BOOL WINAPI SaveDatFromZKJ(uint32_t handle, const char* path);
BOOL WINAPI SaveDat(uint32_t handle, const char* path);

}  // extern "C"

}  // namespace qarv::datafiles::exports
