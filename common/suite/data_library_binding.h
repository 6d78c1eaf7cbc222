// The data file library as programs get it: qvdata_ex.dll from their own folder, bound by name.
#pragma once

#include "datafiles/api/data_library.h"
#include "datafiles/api/exports.h"
#include "win/module.h"

namespace qarv::suite {

struct DataLibraryExports {
    decltype(&datafiles::exports::OpenData) openData;
    decltype(&datafiles::exports::CloseData) closeData;
    decltype(&datafiles::exports::GetDataInfo) getDataInfo;
    decltype(&datafiles::exports::GetDataEx) getDataEx;
    decltype(&datafiles::exports::dbGetDataEx) dbGetDataEx;
    decltype(&datafiles::exports::GetData) getData;
    decltype(&datafiles::exports::SetDataSum) setDataSum;
    decltype(&datafiles::exports::GetDataSum) getDataSum;
    decltype(&datafiles::exports::NoOfDaysIn) noOfDaysIn;
    decltype(&datafiles::exports::TimeFrom) timeFrom;
    decltype(&datafiles::exports::DateFactor) dateFactor;
    decltype(&datafiles::exports::DTSub) dtSub;
    decltype(&datafiles::exports::DayOfWeek) dayOfWeek;
    decltype(&datafiles::exports::WeekOfYear) weekOfYear;
    decltype(&datafiles::exports::UpdateData) updateData;
    decltype(&datafiles::exports::IsDataMine) isDataMine;
    decltype(&datafiles::exports::SendFinishSite) sendFinishSite;
    decltype(&datafiles::exports::CountSites) countSites;
    decltype(&datafiles::exports::DataFileRequester) dataFileRequester;
    decltype(&datafiles::exports::SaveDatFromZKJ) saveDatFromZkj;
    decltype(&datafiles::exports::SaveDat) saveDat;
};

enum class Rebinding { Never, BeforeEachCall };

// Without the DLL, or with one that lacks an export, nothing is shown and every call fails.
class DataLibraryBinding final : public datafiles::DataLibrary {
public:
    using DataHandle = datafiles::DataHandle;

    explicit DataLibraryBinding(Rebinding rebinding = Rebinding::Never, std::string folder = win::ProgramFolder());

    [[nodiscard]] bool IsBound() const { return module_ != nullptr; }

    // Null when the library is not bound.
    [[nodiscard]] const DataLibraryExports* Exports();

    DataHandle OpenData(const std::string& text, datafiles::OpenOptions options, const std::string& caption) override;
    bool CloseData(DataHandle handle) override;
    std::optional<datafiles::DataInfo> GetDataInfo(DataHandle handle) override;
    double GetSample(DataHandle handle, std::int32_t index, const datafiles::SampleRequest& request) override;
    std::int16_t GetDataSum(DataHandle handle) override;
    bool SetDataSum(DataHandle handle, std::int16_t value) override;
    bool IsDataMine(DataHandle handle, std::uint32_t dataChange) override;
    bool SaveDatFromZKJ(DataHandle handle, const std::string& path) override;

private:
    void Bind();
    void KeepLoadedUnbound();

    Rebinding rebinding_;
    std::string folder_;
    win::OwnedModule module_;
    DataLibraryExports exports_{};
};

}  // namespace qarv::suite
