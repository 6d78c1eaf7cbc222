// The data file library as portable code sees it:
//
//     if (auto series = DataSeries::Open(library, path, {.offerDownload = false}, caption)) {
//         if (const auto raw = series->Read(0)) Show(series->Info().EngineeringValue(*raw));
//     }
//
// Its date functions need no library: they are those of common/formats/dates.h.
#pragma once

#include <optional>
#include <string>

#include "datafiles/api/data_info.h"

namespace qarv::datafiles {

// What reading gives where there is no sample.
inline constexpr double kMissingSample = 2147483647.0;

struct OpenOptions {
    bool inferFlow = false;     // Present statistics as inferred flow.
    bool offerDownload = true;  // Ask whether to fetch a data file that is not there.
};

// Which value of a statistics record is read. Other series have only one.
enum class Statistic : std::uint8_t { Maximum, Minimum, Mean, Deviation };

// What reading the deviation gives: itself, or the mean plus or minus half of it.
enum class DeviationMode : std::uint8_t { Alone, AboveMean, BelowMean };

struct SampleRequest {
    Statistic statistic = Statistic::Mean;
    DeviationMode mode = DeviationMode::Alone;

    // In: which of the time-stamped values at the index is wanted, from 0; without this, the last one is read.
    // Out: how many there are. That is 1 for an ordinary sample, and 0 between records and for plain events.
    std::uint16_t* records = nullptr;

    // Out: between time-stamped records, the index of the next one; otherwise 0.
    std::int32_t* nextIndex = nullptr;
};

// Each function is the export of the same name. Most callers want DataSeries instead.
class DataLibrary {
public:
    virtual ~DataLibrary() = default;

    // The text is a path, a bare file name or a sum. The library shows its own messages, under the caption.
    [[nodiscard]] virtual DataHandle OpenData(const std::string& text, OpenOptions options,
                                              const std::string& caption) = 0;
    virtual bool CloseData(DataHandle handle) = 0;
    [[nodiscard]] virtual std::optional<DataInfo> GetDataInfo(DataHandle handle) = 0;

    // dbGetDataEx: a raw value or kMissingSample.
    [[nodiscard]] virtual double GetSample(DataHandle handle, std::int32_t index, const SampleRequest& request) = 0;

    [[nodiscard]] virtual std::int16_t GetDataSum(DataHandle handle) = 0;
    virtual bool SetDataSum(DataHandle handle, std::int16_t value) = 0;
    [[nodiscard]] virtual bool IsDataMine(DataHandle handle, std::uint32_t dataChange) = 0;
    [[nodiscard]] virtual bool SaveDatFromZKJ(DataHandle handle, const std::string& path) = 0;
};

// Owns an open handle. The library must outlive it.
class DataSeries {
public:
    [[nodiscard]] static std::optional<DataSeries> Open(DataLibrary& library, const std::string& text,
                                                        OpenOptions options, const std::string& caption);

    DataSeries(DataSeries&& other) noexcept;
    DataSeries& operator=(DataSeries&& other) noexcept;
    ~DataSeries();

    // As it was on opening.
    [[nodiscard]] const DataInfo& Info() const { return info_; }

    // The raw value, or kMissingSample; so too for an index outside the series.
    [[nodiscard]] double Sample(std::int32_t index, const SampleRequest& request = {}) const {
        return library_->GetSample(info_.handle, index, request);
    }

    [[nodiscard]] std::optional<double> Read(std::int32_t index, const SampleRequest& request = {}) const {
        const double raw = Sample(index, request);
        if (raw == kMissingSample) return std::nullopt;
        return raw;
    }

    // The total of inferred flow so far. Whoever reads out of order saves and restores it.
    [[nodiscard]] std::int16_t RunningValue() const { return library_->GetDataSum(info_.handle); }
    void SetRunningValue(std::int16_t value) const { library_->SetDataSum(info_.handle, value); }

    // Whether a notice of changed data (logger id << 16 | channel) concerns this series.
    [[nodiscard]] bool IsDataMine(std::uint32_t dataChange) const {
        return library_->IsDataMine(info_.handle, dataChange);
    }

    // Writes a handheld-route file's recording as a channel data file.
    [[nodiscard]] bool SaveDatFromZKJ(const std::string& path) const {
        return library_->SaveDatFromZKJ(info_.handle, path);
    }

private:
    DataSeries(DataLibrary& library, DataInfo info) : library_(&library), info_(std::move(info)) {}

    DataLibrary* library_;
    DataInfo info_;
};

}  // namespace qarv::datafiles
