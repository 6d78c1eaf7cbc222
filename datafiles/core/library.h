// The data file library behind its exports.
#pragma once

#include <vector>

#include "datafiles/api/data_library.h"
#include "datafiles/core/opener.h"

namespace qarv::datafiles {

class Library : public DataLibrary {
public:
    Library(Environment& environment, Edition edition) : state_(environment, edition) {}

    DataHandle OpenData(const std::string& text, OpenOptions options, const std::string& caption) override;
    bool CloseData(DataHandle handle) override { return state_.items.Close(handle); }
    std::optional<DataInfo> GetDataInfo(DataHandle handle) override;
    [[nodiscard]] bool IsOpen(DataHandle handle) const { return state_.items.Find(handle) != nullptr; }

    double GetSample(DataHandle handle, std::int32_t index, const SampleRequest& request) final {
        return state_.items.Read(handle, index, request);
    }

    // The sample in 16 bits, where event rates become events to an interval.
    [[nodiscard]] std::int16_t GetData(DataHandle handle, std::int32_t index, const SampleRequest& request);

    std::int16_t GetDataSum(DataHandle handle) override;
    bool SetDataSum(DataHandle handle, std::int16_t value) override;

    bool IsDataMine(DataHandle handle, std::uint32_t dataChange) override;

    // The logger of each file behind the handle, from left to right, and the same with each logger once.
    [[nodiscard]] std::vector<std::uint16_t> LoggerOfEachFile(DataHandle handle) const;
    [[nodiscard]] std::vector<std::uint16_t> DistinctLoggers(DataHandle handle) const;

    // On failure, a file that was at the path is as it was.
    bool SaveDatFromZKJ(DataHandle handle, const std::string& path) override;
    [[nodiscard]] bool SaveDat(DataHandle handle, const std::string& path);

private:
    LibraryState state_;
};

}  // namespace qarv::datafiles
