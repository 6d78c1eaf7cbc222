// The operations on a Workabout: interrogate, read, delete and send a configuration file. Each drives the handheld's
// engine one step at a time: it makes a call, and the engine's completion brings the next step.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/file_system.h"
#include "local/core/merge.h"
#include "local/core/site_image.h"
#include "local/core/status_model.h"

namespace qarv::local {

enum class Machine : std::uint16_t { Pc = 1, Handheld = 2 };

struct MachinePath {
    Machine machine = Machine::Handheld;
    std::string path;
};

// Which call an event completes.
enum class EngineEventCode : std::uint32_t {
    Init = 1,
    Connect = 2,
    Disconnect = 3,
    GetDrives = 4,
    GetDirectory = 5,
    CopyFile = 6,
    DeleteFile = 7,
    CreateDirectory = 8,
};

struct EngineEvent {
    EngineEventCode code{};
    std::uint32_t error = 0;         // 0 for success.
    std::vector<std::string> names;  // The drives of GetDrives, or the files of GetDirectory.
};

// The handheld's engine. Each call but SetConfiguration and Disconnect completes later with one event.
class HandheldEngine {
public:
    virtual ~HandheldEngine() = default;
    virtual void Init() = 0;
    virtual void SetConfiguration(int port) = 0;
    virtual void Connect(int timeoutMs) = 0;
    virtual void Disconnect() = 0;
    virtual void GetDrives() = 0;
    virtual void GetDirectory(const MachinePath& pattern) = 0;
    virtual void Copy(const MachinePath& from, const MachinePath& to) = 0;
    virtual void Delete(const MachinePath& path) = 0;
    virtual void CreateFolder(const MachinePath& path) = 0;
};

// None when the engine cannot be created.
using EngineFactory = std::function<std::unique_ptr<HandheldEngine>()>;

// The operation dialog, as the operations see it. Both calls only post: the dialog acts on them later.
class OperationHost {
public:
    virtual ~OperationHost() = default;
    virtual void Refresh() = 0;
    virtual void Finished(bool completed) = 0;
    [[nodiscard]] virtual DateTime Now() = 0;  // UTC.
};

inline constexpr int kConnectTimeoutMs = 25000;

// Where the link failed, so that the user is told what to look at.
enum class LinkFailure {
    None,
    NoEngine,    // The link engine could not be had on this PC.
    NotOpened,   // The engine could not open the link.
    NoHandheld,  // The link opened, but no handheld answered.
    Lost,        // The handheld answered and the link went later.
};

// The opening that all four share: engine, Init, SetConfiguration, Connect.
class Operation {
public:
    Operation(StatusModel& model, OperationHost& host, EngineFactory factory, int port);
    virtual ~Operation() = default;

    // The first timer tick. Later ticks do nothing.
    void Start();

    // A completion of the engine. Ignored once the operation has finished or been cancelled.
    void OnEvent(const EngineEvent& event);

    // The user closed the dialog: no completion counts any more, and the link is let go.
    void Close();

    [[nodiscard]] int Step() const { return step_; }
    [[nodiscard]] bool CommunicationFailed() const { return failure_ != LinkFailure::None; }
    [[nodiscard]] LinkFailure Failure() const { return failure_; }
    [[nodiscard]] StatusModel& Model() { return model_; }

protected:
    virtual void OnConnected() = 0;
    virtual void OnOwnStep(const EngineEvent& event) = 0;
    virtual void OnCommunicationFailure();

    void SetStatus(OperationStatus status);
    void Finish(bool completed);
    void CommunicationFailure();
    void Progress(int value, ProgressBar bar) { model_.SetProgress(value, bar, host_.Now()); }
    [[nodiscard]] HandheldEngine& Engine() { return *engine_; }
    [[nodiscard]] const TextSource& Texts() const { return model_.Texts(); }

    int step_ = 0;
    OperationHost& host_;

private:
    StatusModel& model_;
    EngineFactory factory_;
    std::unique_ptr<HandheldEngine> engine_;
    int port_;
    LinkFailure failure_ = LinkFailure::None;
    bool closed_ = false;
};

// Interrogation: lists every drive's .DAT, ZKJ and .LGR files and sorts them into entries.
class Interrogation final : public Operation {
public:
    Interrogation(StatusModel& model, OperationHost& host, EngineFactory factory, int port, std::string dataFolder);

    [[nodiscard]] EntryList TakeEntries() { return list_.Take(); }

private:
    void OnConnected() override;
    void OnOwnStep(const EngineEvent& event) override;
    void OnCommunicationFailure() override;
    void ListNextFolder();

    InterrogationList list_;
    std::vector<std::string> drives_;
    std::size_t drive_ = 0;
    int kind_ = 1;  // 1 .DAT, 2 ZKJ, 0 .LGR.
};

// What the read needs beyond the engine.
struct ReadServices {
    FileSystem& files;
    datafiles::DataLibrary& library;
    MergeQuestions& questions;
    std::function<void(std::uint32_t)> dataSaved;
    std::string dataFolder;  // Of new entries.
};

// Read: copies each entry's files into the temporary folder and merges them into the PC's files.
class WorkaboutRead final : public Operation, private MergeReport {
public:
    WorkaboutRead(StatusModel& model, OperationHost& host, EngineFactory factory, int port, ReadServices services,
                  std::string temporaryFolder);

private:
    enum ReadStep { Listing = 4, CopyingImage = 5, CopyingDat = 6, CopyingZkj = 7 };

    void OnConnected() override;
    void OnOwnStep(const EngineEvent& event) override;
    void OnCommunicationFailure() override;

    void ListNextFolder();
    void StartEntry();
    int CopyNextFile();
    int CopyNextZkjFile();
    int CopyLoggerImage();
    int Copy(const std::string& from, const std::string& to, int step);
    void CopyFailed();
    void Merge();
    [[nodiscard]] bool StoreLoggerImage();
    void WriteSiteImage();
    void FinishEntry();
    void Continue(int step);

    void AddDetail(const std::string& line) override;
    void AddNotepadLines(const std::string& textHeader, int channel) override;
    void DataSaved(std::uint32_t param) override;

    ReadServices services_;
    std::string temporaryFolder_;
    FileList list_;
    std::vector<std::string> drives_;
    std::size_t drive_ = 0;
    bool listDat_ = true;
    std::string folder_;
    std::size_t datIndex_ = 0;
    std::size_t zkjIndex_ = 0;
    NotepadLines notepad_;
    EntryMergeState mergeState_;
    bool gapsHere_ = false;
    bool errorsHere_ = false;
    bool gapsAny_ = false;
    bool errorsAny_ = false;
};

// Delete: each entry's .LGR image, then its .DAT files; each site's ZKJ files.
class WorkaboutDelete final : public Operation {
public:
    WorkaboutDelete(StatusModel& model, OperationHost& host, EngineFactory factory, int port, std::string dataFolder);

private:
    enum DeleteStep { Listing = 4, DeletingImage = 5, DeletingDat = 6, DeletingZkj = 9 };

    void OnConnected() override;
    void OnOwnStep(const EngineEvent& event) override;
    void ListNextFolder();
    void StartEntry();
    void DeleteNextDat();
    void DeleteNextZkj();
    void Delete(const std::string& path, int step);
    void EntryDone();

    FileList list_;
    std::vector<std::string> drives_;
    std::size_t drive_ = 0;
    bool listDat_ = true;
    std::string folder_;
    std::size_t datIndex_ = 0;
    std::size_t zkjIndex_ = 0;
    bool errorHere_ = false;
    bool errorAny_ = false;
};

// Send configuration: makes the folder \brindmor\configs on the chosen drive and copies the file into it.
class SendConfiguration final : public Operation {
public:
    SendConfiguration(StatusModel& model, OperationHost& host, EngineFactory factory, int port, std::string configPath,
                      char drive);

private:
    void OnConnected() override;
    void OnOwnStep(const EngineEvent& event) override;

    std::string configPath_;
    std::string targetFolder_;
};

// The handheld's COM port from the "PortName" setting: 0 unless it is "COM" and a number.
[[nodiscard]] int PortNumberOf(const std::string& portName);

}  // namespace qarv::local
