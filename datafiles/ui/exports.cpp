// The exports of both DLLs. The build names the edition, and its .def file picks the functions.
#include "datafiles/api/exports.h"

#include "datafiles/core/raw_values.h"
#include "datafiles/ui/loaded_library.h"
#include "datafiles/ui/site_messages.h"
#include "win/guard.h"

namespace qarv::datafiles::exports {
namespace {

using win::Guarded;

LoadedLibrary library(Edition::QARV_EDITION);

DataHandle HandleOf(uint32_t word) {
    return static_cast<DataHandle>(LOWORD(word));
}

std::string TextOf(const char* text) {
    return text != nullptr ? text : "";
}

DateTime DateOf(uint32_t yearMonth, uint32_t dayHour, uint32_t minuteSecond) {
    return {LOWORD(yearMonth), HIWORD(yearMonth),    LOWORD(dayHour),
            HIWORD(dayHour),   LOWORD(minuteSecond), HIWORD(minuteSecond)};
}

SampleRequest RequestOf(uint32_t part, uint32_t mode, uint16_t* records = nullptr, int32_t* nextIndex = nullptr) {
    return {Statistic{LowByte(part)}, DeviationMode{LowByte(mode)}, records, nextIndex};
}

}  // namespace

uint32_t WINAPI OpenData(const char* text, uint32_t flags, const char* caption) {
    const OpenOptions options{.inferFlow = (flags & kInferFlow) != 0, .offerDownload = (flags & kNoDownloadOffer) == 0};
    return static_cast<uint32_t>(
        Guarded(DataHandle::None, [&] { return library.Core().OpenData(TextOf(text), options, TextOf(caption)); }));
}

BOOL WINAPI CloseData(uint32_t handle) {
    return library.Close(HandleOf(handle));
}

BOOL WINAPI GetDataInfo(uint32_t handle, std::uint8_t* record) {
    return Guarded(false, [&] {
        const auto bytes = library.InfoRecord(HandleOf(handle));
        if (bytes) std::ranges::copy(*bytes, record);
        return bytes.has_value();
    });
}

// Viewers call this for every sample, so all that can be is inlined.
[[gnu::flatten]] double* WINAPI dbGetDataEx(double* result, int32_t index, uint32_t part, uint32_t mode,
                                            uint32_t handle, uint16_t* records, int32_t* nextIndex) {
    *result = Guarded(kMissingSample, [=] {
        return library.Core().GetSample(HandleOf(handle), index, RequestOf(part, mode, records, nextIndex));
    });
    return result;
}

int32_t WINAPI GetDataEx(int32_t index, uint32_t part, uint32_t mode, uint32_t handle, uint16_t* records,
                         int32_t* nextIndex) {
    double value = 0;
    return WholeValue(*dbGetDataEx(&value, index, part, mode, handle, records, nextIndex));
}

int16_t WINAPI GetData(int32_t index, uint32_t part, uint32_t mode, uint32_t handle) {
    return Guarded(kMissingShort,
                   [&] { return library.Core().GetData(HandleOf(handle), index, RequestOf(part, mode)); });
}

BOOL WINAPI SetDataSum(uint32_t handle, int32_t value) {
    return library.Core().SetDataSum(HandleOf(handle), static_cast<int16_t>(value));
}

int16_t WINAPI GetDataSum(uint32_t handle) {
    return library.Core().GetDataSum(HandleOf(handle));
}

int32_t WINAPI NoOfDaysIn(uint32_t month, uint32_t year) {
    return qarv::NoOfDaysIn(LOWORD(month), LOWORD(year));
}

void WINAPI TimeFrom(uint32_t yearMonth, uint32_t dayHour, uint32_t minuteSecond, int32_t seconds, DateTime* result) {
    *result = qarv::TimeFrom(DateOf(yearMonth, dayHour, minuteSecond), Seconds(seconds));
}

int32_t WINAPI DateFactor(uint32_t yearMonth, uint32_t dayHour, uint32_t minuteSecond) {
    return qarv::DateFactor(DateOf(yearMonth, dayHour, minuteSecond));
}

int32_t WINAPI DTSub(uint32_t yearMonthA, uint32_t dayHourA, uint32_t minuteSecondA, uint32_t yearMonthB,
                     uint32_t dayHourB, uint32_t minuteSecondB) {
    return qarv::DTSub(DateOf(yearMonthA, dayHourA, minuteSecondA), DateOf(yearMonthB, dayHourB, minuteSecondB));
}

int32_t WINAPI DayOfWeek(uint32_t yearMonth, uint32_t dayHour, uint32_t minuteSecond) {
    return qarv::DayOfWeek(DateOf(yearMonth, dayHour, minuteSecond));
}

int32_t WINAPI WeekOfYear(uint32_t yearMonth, uint32_t dayHour, uint32_t minuteSecond) {
    return qarv::WeekOfYear(DateOf(yearMonth, dayHour, minuteSecond));
}

int32_t WINAPI UpdateData(uint32_t handle, uint32_t value, uint32_t codeBits) {
    const auto request = static_cast<SiteRequest>(static_cast<uint16_t>(SiteRequest::UpdateData) | LOWORD(codeBits));
    return Guarded(0, [&] {
        const std::vector<uint16_t> loggers = library.Core().DistinctLoggers(HandleOf(handle));
        for (const uint16_t logger : loggers) PostSiteRequest(request, LOWORD(value), logger);
        return static_cast<int32_t>(loggers.size());
    });
}

BOOL WINAPI IsDataMine(uint32_t handle, uint32_t dataChange) {
    return Guarded(false, [&] { return library.Core().IsDataMine(HandleOf(handle), dataChange); });
}

void WINAPI SendFinishSite(uint32_t handle, uint32_t value) {
    Guarded([&] {
        for (const uint16_t logger : library.Core().LoggerOfEachFile(HandleOf(handle))) {
            PostSiteRequest(SiteRequest::FinishSite, LOWORD(value), logger);
        }
    });
}

int32_t WINAPI CountSites(uint32_t handle) {
    return Guarded(0, [&] { return static_cast<int32_t>(library.Core().DistinctLoggers(HandleOf(handle)).size()); });
}

BOOL WINAPI DataFileRequester(uint32_t temporarySites, uint32_t permanentSites, HWND owner, const char* title,
                              char* chosenName, const char* measurandPrefix) {
    return Guarded(false, [&] {
        const auto name = library.RunRequester(
            {temporarySites != 0, permanentSites != 0, owner, TextOf(title), TextOf(measurandPrefix)});
        if (name) chosenName[name->copy(chosenName, kChosenNameSize - 1)] = '\0';
        return name.has_value();
    });
}

BOOL WINAPI SaveDatFromZKJ(uint32_t handle, const char* path) {
    return Guarded(false, [&] { return library.Core().SaveDatFromZKJ(HandleOf(handle), TextOf(path)); });
}

BOOL WINAPI SaveDat(uint32_t handle, const char* path) {
    return Guarded(false, [&] { return library.Core().SaveDat(HandleOf(handle), TextOf(path)); });
}

}  // namespace qarv::datafiles::exports
