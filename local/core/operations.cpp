#include "local/core/operations.h"

#include "common/base/text.h"

namespace qarv::local {
namespace {

// The error of a copy that was not tried because a path would not fit the engine's record.
constexpr std::uint32_t kPathTooLong = 0xFFFF'0001;

constexpr std::size_t kZkjDrivePrefix = 2;  // "C:"

std::string DrivePrefix(const std::string& drive) {
    return drive.substr(0, kZkjDrivePrefix);
}
std::string WithoutDrive(const std::string& name) {
    return name.substr(std::min(kZkjDrivePrefix, name.size()));
}
std::string ImageName(std::uint16_t loggerId) {
    return Sprintf("%04d.LGR", loggerId);
}

int SpreadProgress(std::size_t current, std::size_t entries, std::size_t files, std::size_t file) {
    const int perEntry = kFullProgress / static_cast<int>(entries);
    return static_cast<int>(current) * kFullProgress / static_cast<int>(entries) +
           (files == 0 ? 0 : perEntry / static_cast<int>(files) * static_cast<int>(file));
}

}  // namespace

int PortNumberOf(const std::string& portName) {
    constexpr std::size_t kRoom = 10;  // Bytes, with the terminating zero.
    if (portName.size() >= kRoom || !portName.starts_with("COM")) return 0;
    const auto number = LeadingInteger(std::string_view(portName).substr(3));
    return number ? static_cast<int>(*number) : 0;
}

// ---- The opening

Operation::Operation(StatusModel& model, OperationHost& host, EngineFactory factory, int port)
    : host_(host), model_(model), factory_(std::move(factory)), port_(port) {}

void Operation::Start() {
    if (step_ != 0 || engine_ || closed_) return;
    engine_ = factory_ ? factory_() : nullptr;
    if (!engine_) {
        step_ = -1;
        CommunicationFailure();
        return;
    }
    step_ = 1;
    SetStatus(OperationStatus::Initialising);
    host_.Refresh();
    engine_->Init();
}

void Operation::OnEvent(const EngineEvent& event) {
    if (closed_ || !engine_ || CommunicationFailed()) return;
    switch (step_) {
        case 1:
            if (event.code != EngineEventCode::Init) return;
            if (event.error != 0) return CommunicationFailure();
            engine_->SetConfiguration(port_);
            step_ = 2;
            SetStatus(OperationStatus::Connecting);
            host_.Refresh();
            engine_->Connect(kConnectTimeoutMs);
            return;
        case 2:
            if (event.code != EngineEventCode::Connect) return;
            if (event.error != 0) return CommunicationFailure();
            SetStatus(OperationStatus::Interrogating);
            host_.Refresh();
            step_ = 3;
            OnConnected();
            return;
        default:
            if (step_ >= 3) OnOwnStep(event);
    }
}

void Operation::Close() {
    closed_ = true;
    if (!engine_) return;
    engine_->Disconnect();
    engine_.reset();
}

void Operation::SetStatus(OperationStatus status) {
    model_.SetStatus(status);
}

void Operation::Finish(bool completed) {
    host_.Finished(completed);
}

void Operation::CommunicationFailure() {
    switch (step_) {
        case -1: failure_ = LinkFailure::NoEngine; break;
        case 1: failure_ = LinkFailure::NotOpened; break;
        case 2: failure_ = LinkFailure::NoHandheld; break;
        default: failure_ = LinkFailure::Lost; break;
    }
    SetStatus(OperationStatus::CommunicationError);
    host_.Refresh();
    OnCommunicationFailure();
}

void Operation::OnCommunicationFailure() {
    Finish(true);
}

// ---- Interrogation

Interrogation::Interrogation(StatusModel& model, OperationHost& host, EngineFactory factory, int port,
                             std::string dataFolder)
    : Operation(model, host, std::move(factory), port), list_(std::move(dataFolder)) {}

void Interrogation::OnConnected() {
    Engine().GetDrives();
}

void Interrogation::OnCommunicationFailure() {
    Finish(false);
}

void Interrogation::ListNextFolder() {
    static constexpr const char* kPatterns[] = {"%sBRINDMOR\\LGR\\*.LGR", "%sBRINDMOR\\DAT\\*.DAT",
                                                "%sBRINDMOR\\DAT\\*.ZKJ"};
    step_ = 4;
    Engine().GetDirectory({Machine::Handheld, Sprintf(kPatterns[kind_], drives_[drive_])});
}

void Interrogation::OnOwnStep(const EngineEvent& event) {
    if (step_ == 3) {
        if (event.code != EngineEventCode::GetDrives) return;
        if (event.error != 0) return CommunicationFailure();
        drives_ = event.names;
    } else {
        if (event.code != EngineEventCode::GetDirectory) return;
        if (event.error == 0) {
            for (const auto& name : event.names) list_.Add(ClassifyListedName(drives_[drive_], name));
        }
        // Each drive in the order .DAT, ZKJ, .LGR.
        kind_ = kind_ == 1 ? 2 : kind_ == 2 ? 0 : 1;
        if (kind_ == 1) ++drive_;
    }
    if (drive_ < drives_.size()) return ListNextFolder();
    SetStatus(OperationStatus::CompletedOk);
    Model().Entries() = list_.Entries();
    host_.Refresh();
    Finish(!list_.Entries().empty());
}

// ---- Read

WorkaboutRead::WorkaboutRead(StatusModel& model, OperationHost& host, EngineFactory factory, int port,
                             ReadServices services, std::string temporaryFolder)
    : Operation(model, host, std::move(factory), port),
      services_(std::move(services)),
      temporaryFolder_(std::move(temporaryFolder)),
      list_(model.Entries(), model.OwnsEntries(), FileList::NameMatch::Exact, services_.dataFolder) {}

void WorkaboutRead::OnConnected() {
    Engine().GetDrives();
}

void WorkaboutRead::OnCommunicationFailure() {
    Finish(true);
}

void WorkaboutRead::ListNextFolder() {
    step_ = Listing;
    folder_ = drives_[drive_] + (listDat_ ? kDatFolder : kLgrFolder);
    Engine().GetDirectory({Machine::Handheld, folder_ + "*.*"});
}

void WorkaboutRead::OnOwnStep(const EngineEvent& event) {
    switch (step_) {
        case 3:
            if (event.code != EngineEventCode::GetDrives) return;
            if (event.error != 0) return CommunicationFailure();
            drives_ = event.names;
            if (drives_.empty()) return StartEntry();
            return ListNextFolder();
        case Listing:
            if (event.code != EngineEventCode::GetDirectory) return;
            if (event.error == 0) {
                for (const auto& name : event.names) {
                    list_.Add(ClassifyListedName(drives_[drive_], name), folder_, name);
                }
            }
            host_.Refresh();
            if (!(listDat_ = !listDat_)) {
                // The LGR folder of the same drive is next.
            } else {
                ++drive_;
            }
            if (drive_ < drives_.size()) return ListNextFolder();
            Model().Entries() = list_.Entries();
            return StartEntry();
        case CopyingImage:
            if (event.code != EngineEventCode::CopyFile) return;
            if (event.error != 0) {
                CopyFailed();
            } else if (!StoreLoggerImage()) {
                errorsHere_ = true;
            }
            return FinishEntry();
        case CopyingDat:
        case CopyingZkj: {
            if (event.code != EngineEventCode::CopyFile) return;
            const bool zkj = step_ == CopyingZkj;
            if (event.error != 0) {
                if (event.error == kPathTooLong) AddDetail(Texts()(text::kCannotReadData));
                CopyFailed();
            } else {
                Merge();
                if (mergeState_.cancelled) return Finish(false);
            }
            if (!zkj) {
                ++datIndex_;
                return Continue(CopyNextFile());
            }
            ++zkjIndex_;
            if (const int next = CopyNextZkjFile()) {
                step_ = next;
                return;
            }
            WriteSiteImage();
            return FinishEntry();
        }
        default: return;
    }
}

void WorkaboutRead::StartEntry() {
    errorsHere_ = gapsHere_ = false;
    Model().SetCurrent(0);
    datIndex_ = zkjIndex_ = 0;
    notepad_.Clear();
    mergeState_ = {};
    Progress(0, ProgressBar::Overall);
    if (Model().Entries().empty()) {
        SetStatus(OperationStatus::CompletedOk);
        Progress(kFullProgress, ProgressBar::Overall);
        host_.Refresh();
        return Finish(true);
    }
    Continue(CopyNextFile());
}

void WorkaboutRead::Continue(int step) {
    if (step == 0) return FinishEntry();
    step_ = step;
}

int WorkaboutRead::Copy(const std::string& from, const std::string& to, int step) {
    step_ = step;
    Progress(0, ProgressBar::File);
    if (!FitsMachinePath(from) || !FitsMachinePath(to)) {
        OnOwnStep({.code = EngineEventCode::CopyFile, .error = kPathTooLong});
        return step_;
    }
    Engine().Copy({Machine::Handheld, from}, {Machine::Pc, to});
    return step;
}

int WorkaboutRead::CopyNextFile() {
    auto& model = Model();
    auto& entry = model.CurrentEntry();
    model.SetCurrentImage(EntryImage::Working);
    host_.Refresh();
    if (entry.isZkjSite) return CopyNextZkjFile();
    if (!entry.hasDat) return CopyLoggerImage();
    if (datIndex_ == 0) entry.details.clear();
    if (entry.datFolder.empty() || datIndex_ >= entry.datFiles.size()) return CopyLoggerImage();
    const std::string& name = entry.datFiles[datIndex_];
    SetStatus(OperationStatus::Downloading);
    AddDetail(Texts()(text::kReadingData) + name);
    Progress(SpreadProgress(model.Current(), model.Entries().size(), entry.datFiles.size(), datIndex_),
             ProgressBar::Overall);
    return Copy(entry.datFolder + name, temporaryFolder_ + "\\" + name, CopyingDat);
}

int WorkaboutRead::CopyNextZkjFile() {
    auto& entry = Model().CurrentEntry();
    if (zkjIndex_ == 0) entry.details.clear();
    if (zkjIndex_ >= entry.zkjFiles.size()) return 0;
    const std::string name = entry.zkjFiles[zkjIndex_];
    SetStatus(OperationStatus::Downloading);
    AddDetail(Texts()(text::kReadingData) + name);
    return Copy(DrivePrefix(name) + "\\" + kDatFolder + WithoutDrive(name),
                temporaryFolder_ + "\\" + WithoutDrive(name), CopyingZkj);
}

int WorkaboutRead::CopyLoggerImage() {
    auto& entry = Model().CurrentEntry();
    SetStatus(OperationStatus::ReadingSettings);
    host_.Refresh();
    if (!entry.hasLgr || entry.lgrFolder.empty()) return 0;
    const std::string name = ImageName(entry.loggerId);
    AddDetail(Texts()(text::kReadingSettingsOf) + name);
    return Copy(entry.lgrFolder + name, temporaryFolder_ + "\\" + name, CopyingImage);
}

void WorkaboutRead::CopyFailed() {
    errorsHere_ = true;
    Model().SetCurrentImage(EntryImage::Failed);
    AddDetail(Texts()(text::kCommunicationError));
    host_.Refresh();
}

void WorkaboutRead::Merge() {
    auto& entry = Model().CurrentEntry();
    MergeContext context{services_.files, services_.library, services_.questions, *this, Texts()};
    const std::size_t index = entry.isZkjSite ? zkjIndex_ : datIndex_;
    if (MergeDownloadedSite(context, entry, mergeState_, index, temporaryFolder_, gapsHere_) == MergeResult::Failed) {
        errorsHere_ = true;
    }
}

bool WorkaboutRead::StoreLoggerImage() {
    const auto& entry = Model().CurrentEntry();
    const std::string source = Sprintf("%s\\%s", temporaryFolder_, ImageName(entry.loggerId));
    std::string name = entry.fileStem.empty() ? entry.siteName : entry.fileStem;
    // Without a name, each such logger would take the place of the last.
    if (name.empty()) name = Sprintf("%04d", entry.loggerId);
    const std::string target = AsFolder(entry.dataFolder) + name + ".lgr";
    const auto bytes = ReadWholeFile(services_.files, source, Sharing::None);
    if (!bytes) {
        AddDetail(Texts()(text::kErrorReadingSettings));
        return false;
    }
    if (!WriteWholeFile(services_.files, target, *bytes)) {
        AddDetail(Texts()(text::kErrorSavingSettings));
        return false;
    }
    AddDetail(Texts()(text::kSettingsReadOk));
    return true;
}

void WorkaboutRead::WriteSiteImage() {
    const auto& entry = Model().CurrentEntry();
    std::string name = entry.fileStem.empty() ? entry.siteName : entry.fileStem;
    if (name.empty()) name = "0001";
    const std::string path = AsFolder(entry.dataFolder) + name + ".lgr";
    SetStatus(OperationStatus::ReadingSettings);
    AddDetail(Texts()(text::kReadingSettingsOf) + path);
    // A failure here leaves the entry's result as it is.
    if (!WriteWholeFile(services_.files, path, EncodeSiteImage(entry.siteName, notepad_.Lines()))) {
        AddDetail(Texts()(text::kErrorSavingSettings));
        return;
    }
    AddDetail(Texts()(text::kSettingsReadOk));
}

void WorkaboutRead::FinishEntry() {
    auto& model = Model();
    int result = text::kCompletedOk;
    if (errorsHere_) {
        errorsAny_ = true;
        result = gapsHere_ ? text::kCompletedWithErrorsAndGaps : text::kCompletedWithErrors;
        model.SetCurrentImage(EntryImage::Failed);
    } else if (gapsHere_) {
        result = text::kCompletedWithGaps;
        model.SetCurrentImage(EntryImage::Gaps);
    } else {
        model.SetCurrentImage(EntryImage::Done);
    }
    gapsAny_ = gapsAny_ || gapsHere_;
    AddDetail(Texts()(result));
    host_.Refresh();

    if (model.Current() + 1 < model.Entries().size()) {
        errorsHere_ = gapsHere_ = false;
        model.SetCurrent(model.Current() + 1);
        Progress(static_cast<int>(model.Current() * kFullProgress / model.Entries().size()), ProgressBar::Overall);
        datIndex_ = zkjIndex_ = 0;
        notepad_.Clear();
        mergeState_ = {};
        return Continue(CopyNextFile());
    }
    using enum OperationStatus;
    SetStatus(errorsAny_ && gapsAny_ ? CompletedWithErrorsAndGaps
              : errorsAny_           ? CompletedWithErrors
              : gapsAny_             ? CompletedWithGaps
                                     : CompletedOk);
    Progress(kFullProgress, ProgressBar::Overall);
    host_.Refresh();
    Finish(true);
}

void WorkaboutRead::AddDetail(const std::string& line) {
    Model().AddCurrentDetail(line);
}
void WorkaboutRead::AddNotepadLines(const std::string& textHeader, int channel) {
    notepad_.Add(textHeader, channel);
}
void WorkaboutRead::DataSaved(std::uint32_t param) {
    if (services_.dataSaved) services_.dataSaved(param);
}

// ---- Delete

WorkaboutDelete::WorkaboutDelete(StatusModel& model, OperationHost& host, EngineFactory factory, int port,
                                 std::string dataFolder)
    : Operation(model, host, std::move(factory), port),
      list_(model.Entries(), model.OwnsEntries(), FileList::NameMatch::IgnoreCase, std::move(dataFolder)) {}

void WorkaboutDelete::OnConnected() {
    Engine().GetDrives();
}

void WorkaboutDelete::ListNextFolder() {
    step_ = Listing;
    folder_ = drives_[drive_] + (listDat_ ? kDatFolder : kLgrFolder);
    Engine().GetDirectory({Machine::Handheld, folder_ + "*.*"});
}

void WorkaboutDelete::OnOwnStep(const EngineEvent& event) {
    if (step_ == 3) {
        if (event.code != EngineEventCode::GetDrives) return;
        if (event.error != 0) return CommunicationFailure();
        drives_ = event.names;
        if (!drives_.empty()) return ListNextFolder();
    } else if (step_ == Listing) {
        if (event.code != EngineEventCode::GetDirectory) return;
        if (event.error == 0) {
            for (const auto& name : event.names) list_.Add(ClassifyListedName(drives_[drive_], name), folder_, name);
        }
        host_.Refresh();
        listDat_ = !listDat_;
        if (listDat_) ++drive_;
        if (drive_ < drives_.size()) return ListNextFolder();
    } else {
        if (event.code != EngineEventCode::DeleteFile) return;
        if (event.error != 0) {
            errorHere_ = true;
            Model().SetCurrentImage(EntryImage::Failed);
            Model().AddCurrentDetailText(text::kCommunicationError);
            host_.Refresh();
        }
        if (step_ == DeletingImage) return DeleteNextDat();
        if (step_ == DeletingDat) {
            ++datIndex_;
            return DeleteNextDat();
        }
        ++zkjIndex_;
        return DeleteNextZkj();
    }
    // Every drive is listed.
    Model().Entries() = list_.Entries();
    errorHere_ = false;
    Model().SetCurrent(0);
    datIndex_ = zkjIndex_ = 0;
    Progress(0, ProgressBar::Overall);
    if (Model().Entries().empty()) {
        SetStatus(OperationStatus::CompletedOk);
        Progress(kFullProgress, ProgressBar::Overall);
        host_.Refresh();
        return Finish(true);
    }
    StartEntry();
}

void WorkaboutDelete::Delete(const std::string& path, int step) {
    step_ = step;
    Progress(0, ProgressBar::File);
    if (!FitsMachinePath(path)) {
        OnOwnStep({.code = EngineEventCode::DeleteFile, .error = kPathTooLong});
        return;
    }
    Engine().Delete({Machine::Handheld, path});
}

void WorkaboutDelete::StartEntry() {
    auto& model = Model();
    auto& entry = model.CurrentEntry();
    model.SetCurrentImage(EntryImage::Working);
    host_.Refresh();
    entry.details.clear();
    if (entry.isZkjSite) return DeleteNextZkj();
    if (entry.hasLgr && !entry.lgrFolder.empty()) {
        SetStatus(OperationStatus::DeletingSettings);
        model.AddCurrentDetail(Texts()(text::kDeletingSettingsOf) + ImageName(entry.loggerId));
        return Delete(entry.lgrFolder + ImageName(entry.loggerId), DeletingImage);
    }
    DeleteNextDat();
}

void WorkaboutDelete::DeleteNextDat() {
    auto& model = Model();
    auto& entry = model.CurrentEntry();
    if (!entry.hasDat || entry.datFolder.empty() || datIndex_ >= entry.datFiles.size()) return EntryDone();
    SetStatus(OperationStatus::DeletingData);
    model.AddCurrentDetail(Texts()(text::kDeletingDataOf) + entry.datFiles[datIndex_]);
    Progress(SpreadProgress(model.Current(), model.Entries().size(), entry.datFiles.size(), datIndex_),
             ProgressBar::Overall);
    Delete(entry.datFolder + entry.datFiles[datIndex_], DeletingDat);
}

void WorkaboutDelete::DeleteNextZkj() {
    auto& model = Model();
    auto& entry = model.CurrentEntry();
    if (zkjIndex_ >= entry.zkjFiles.size()) return EntryDone();
    const std::string& name = entry.zkjFiles[zkjIndex_];
    SetStatus(OperationStatus::DeletingData);
    model.AddCurrentDetail(Texts()(text::kDeletingZkjOf) + name);
    Delete(DrivePrefix(entry.zkjKey) + "\\" + kDatFolder + WithoutDrive(name), DeletingZkj);
}

void WorkaboutDelete::EntryDone() {
    auto& model = Model();
    if (errorHere_) {
        errorAny_ = true;
        model.SetCurrentImage(EntryImage::Failed);
        model.AddCurrentDetailText(text::kErrorDeleting);
    } else {
        model.SetCurrentImage(EntryImage::Done);
        model.AddCurrentDetailText(text::kDeletedOk);
    }
    host_.Refresh();
    if (model.Current() + 1 < model.Entries().size()) {
        errorHere_ = false;
        model.SetCurrent(model.Current() + 1);
        datIndex_ = zkjIndex_ = 0;
        return StartEntry();
    }
    SetStatus(errorAny_ ? OperationStatus::CompletedWithErrors : OperationStatus::CompletedOk);
    Progress(kFullProgress, ProgressBar::Overall);
    host_.Refresh();
    Finish(true);
}

// ---- Send configuration

SendConfiguration::SendConfiguration(StatusModel& model, OperationHost& host, EngineFactory factory, int port,
                                     std::string configPath, char drive)
    : Operation(model, host, std::move(factory), port),
      configPath_(std::move(configPath)),
      targetFolder_(Sprintf("%c:\\brindmor\\configs", drive)) {}

void SendConfiguration::OnConnected() {
    Engine().CreateFolder({Machine::Handheld, targetFolder_});
}

void SendConfiguration::OnOwnStep(const EngineEvent& event) {
    if (step_ == 3) {
        // The folder may be there already: the copy is tried whatever the answer.
        if (event.code != EngineEventCode::CreateDirectory) return;
        const auto slash = configPath_.rfind('\\');
        const std::string name = slash == std::string::npos ? configPath_ : configPath_.substr(slash + 1);
        const std::string target = targetFolder_ + "\\" + name;
        step_ = 4;
        SetStatus(OperationStatus::CopyingConfig);
        host_.Refresh();
        if (!FitsMachinePath(target) || !FitsMachinePath(configPath_)) {
            return OnOwnStep({.code = EngineEventCode::CopyFile, .error = kPathTooLong});
        }
        Engine().Copy({Machine::Pc, configPath_}, {Machine::Handheld, target});
        return;
    }
    if (step_ != 4 || event.code != EngineEventCode::CopyFile) return;
    SetStatus(event.error == 0 ? OperationStatus::CompletedOk : OperationStatus::CompletedWithErrors);
    Progress(kFullProgress, ProgressBar::File);
    host_.Refresh();
    Finish(true);
}

}  // namespace qarv::local
