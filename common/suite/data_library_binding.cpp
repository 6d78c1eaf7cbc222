#include "common/suite/data_library_binding.h"

namespace qarv::suite {
namespace {

using namespace datafiles;

bool BindAll(HMODULE library, DataLibraryExports& to) {
    bool complete = true;
    const auto bind = [&](const char* name, auto& function) {
        complete = complete && win::BindExport(library, name, function);
    };
    bind("_OpenData@12", to.openData);
    bind("_CloseData@4", to.closeData);
    bind("_GetDataInfo@8", to.getDataInfo);
    bind("_GetDataEx@24", to.getDataEx);
    bind("_dbGetDataEx@28", to.dbGetDataEx);
    bind("_GetData@16", to.getData);
    bind("_SetDataSum@8", to.setDataSum);
    bind("_GetDataSum@4", to.getDataSum);
    bind("_NoOfDaysIn@8", to.noOfDaysIn);
    bind("_TimeFrom@20", to.timeFrom);
    bind("_DateFactor@12", to.dateFactor);
    bind("_DTSub@24", to.dtSub);
    bind("_DayOfWeek@12", to.dayOfWeek);
    bind("_WeekOfYear@12", to.weekOfYear);
    bind("_UpdateData@12", to.updateData);
    bind("_IsDataMine@8", to.isDataMine);
    bind("_SendFinishSite@8", to.sendFinishSite);
    bind("_CountSites@4", to.countSites);
    bind("_DataFileRequester@24", to.dataFileRequester);
    bind("_SaveDatFromZKJ@8", to.saveDatFromZkj);
    bind("_SaveDat@8", to.saveDat);
    return complete;
}

std::uint32_t Word(auto value) {
    return static_cast<std::uint32_t>(value);
}

std::string TextOfBlock(std::uint64_t handle) {
    const auto block = reinterpret_cast<HGLOBAL>(static_cast<std::uintptr_t>(handle));
    const auto* characters = static_cast<const char*>(GlobalLock(block));
    if (characters == nullptr) return {};
    std::string text(UpToNul({characters, GlobalSize(block)}));
    GlobalUnlock(block);
    return text;
}

}  // namespace

DataLibraryBinding::DataLibraryBinding(Rebinding rebinding, std::string folder)
    : rebinding_(rebinding), folder_(std::move(folder)) {
    Bind();
}

void DataLibraryBinding::Bind() {
    if (folder_.empty()) return;  // A bare name would be looked for in other folders.
    module_.reset(LoadLibraryA((folder_ + "qvdata_ex.dll").c_str()));
    if (module_ && !BindAll(module_.get(), exports_)) {
        // A binding that is tried again lets the file go, so that a library replaced meanwhile binds at the next call.
        if (rebinding_ == Rebinding::BeforeEachCall) {
            module_.reset();
        } else {
            KeepLoadedUnbound();
        }
    }
}

// A library that lacks an entry point leaves a binding that is never tried again incomplete, and stays loaded until
// the program ends.
void DataLibraryBinding::KeepLoadedUnbound() {
    const HMODULE kept = module_.release();
    static_cast<void>(kept);
}

const DataLibraryExports* DataLibraryBinding::Exports() {
    if (!IsBound() && rebinding_ == Rebinding::BeforeEachCall) Bind();
    return IsBound() ? &exports_ : nullptr;
}

DataHandle DataLibraryBinding::OpenData(const std::string& text, OpenOptions options, const std::string& caption) {
    if (!Exports()) return DataHandle::None;
    const std::uint32_t flags =
        (options.inferFlow ? exports::kInferFlow : 0) | (options.offerDownload ? 0 : exports::kNoDownloadOffer);
    return static_cast<DataHandle>(exports_.openData(text.c_str(), flags, caption.c_str()));
}

bool DataLibraryBinding::CloseData(DataHandle handle) {
    return Exports() && exports_.closeData(Word(handle));
}

std::optional<DataInfo> DataLibraryBinding::GetDataInfo(DataHandle handle) {
    Bytes record(kDataInfoRecord.size);
    if (!Exports() || !exports_.getDataInfo(Word(handle), record.data())) return std::nullopt;
    auto info = ReadDataInfo(record);
    if (info) info->definition = TextOfBlock(info->definitionBlock);
    return info;
}

double DataLibraryBinding::GetSample(DataHandle handle, std::int32_t index, const SampleRequest& request) {
    double value = kMissingSample;
    if (!Exports()) return value;
    return *exports_.dbGetDataEx(&value, index, Word(request.statistic), Word(request.mode), Word(handle),
                                 request.records, request.nextIndex);
}

std::int16_t DataLibraryBinding::GetDataSum(DataHandle handle) {
    return Exports() ? exports_.getDataSum(Word(handle)) : 0;
}

bool DataLibraryBinding::SetDataSum(DataHandle handle, std::int16_t value) {
    return Exports() && exports_.setDataSum(Word(handle), value);
}

bool DataLibraryBinding::IsDataMine(DataHandle handle, std::uint32_t dataChange) {
    return Exports() && exports_.isDataMine(Word(handle), dataChange);
}

bool DataLibraryBinding::SaveDatFromZKJ(DataHandle handle, const std::string& path) {
    return Exports() && exports_.saveDatFromZkj(Word(handle), path.c_str());
}

}  // namespace qarv::suite
