#include "datafiles/api/data_library.h"

#include <utility>

namespace qarv::datafiles {

std::optional<DataSeries> DataSeries::Open(DataLibrary& library, const std::string& text, OpenOptions options,
                                           const std::string& caption) {
    const DataHandle handle = library.OpenData(text, options, caption);
    if (handle == DataHandle::None) return std::nullopt;
    if (auto info = library.GetDataInfo(handle)) return DataSeries(library, std::move(*info));
    library.CloseData(handle);
    return std::nullopt;
}

DataSeries::DataSeries(DataSeries&& other) noexcept : library_(other.library_), info_(std::move(other.info_)) {
    other.info_.handle = DataHandle::None;
}

DataSeries& DataSeries::operator=(DataSeries&& other) noexcept {
    DataSeries taken(std::move(other));
    std::swap(library_, taken.library_);
    std::swap(info_, taken.info_);
    return *this;
}

DataSeries::~DataSeries() {
    if (info_.handle != DataHandle::None) library_->CloseData(info_.handle);
}

}  // namespace qarv::datafiles
