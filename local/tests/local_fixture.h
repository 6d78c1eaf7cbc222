// A handheld in memory behind the engine interface, a PC in memory, and a user who answers from a script.
#pragma once

#include <gtest/gtest.h>

#include <deque>

#include "common/base/path.h"
#include "common/base/text.h"
#include "datafiles/testing/memory_data_library.h"
#include "local/core/operations.h"
#include "tests/fakes/memory_file_system.h"
#include "tests/fakes/resource_texts.h"

namespace qarv::local::test {

using qarv::test::MemoryFileSystem;

inline std::string Text(int id) {
    static const auto kTexts = qarv::test::ReadResourceTexts("local/res/strings.rc");
    return kTexts.at(id);
}

inline const TextSource kTexts = [](int id) { return Text(id); };

inline constexpr char kDataFolder[] = "C:\\data";
inline constexpr char kTemporaryFolder[] = "C:\\temp\\QARVWORKABOUTTEMPDIR";

class ScriptedQuestions final : public MergeQuestions {
public:
    std::deque<NewFileAnswer> newFile;
    std::deque<ExistingFileAnswer> existingFile;
    std::deque<std::optional<SiteDetails>> siteDetails;
    std::vector<std::string> asked;  // "new path", "existing path", "details".

    NewFileAnswer AskNewFile(const std::string& path, bool showAdvanced) override {
        asked.push_back("new " + path + (showAdvanced ? " +" : ""));
        return Next(newFile, NewFileAnswer::Create);
    }
    ExistingFileAnswer AskExistingFile(const std::string& path, bool showAdvanced) override {
        asked.push_back("existing " + path + (showAdvanced ? " +" : ""));
        return Next(existingFile, ExistingFileAnswer::AppendFile);
    }
    std::optional<SiteDetails> AskSiteDetails(const SiteDetails& proposed) override {
        asked.push_back("details " + proposed.siteName);
        return Next(siteDetails, std::optional<SiteDetails>());
    }

private:
    template <typename T>
    static T Next(std::deque<T>& answers, T otherwise) {
        if (answers.empty()) return otherwise;
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The handheld's files live in a file system of their own, under drive names such as "C:\".
class Handheld {
public:
    MemoryFileSystem files;
    std::vector<std::string> drives{"C:\\"};
    std::vector<std::string> calls;

    // The call whose name starts so fails with an error; "hold" keeps a call from completing.
    std::string failing;
    std::string holding;
};

class FakeEngine final : public HandheldEngine {
public:
    FakeEngine(Handheld& handheld, MemoryFileSystem& pc, std::deque<EngineEvent>& events)
        : handheld_(handheld), pc_(pc), events_(events) {}

    void Init() override { Complete("Init", EngineEventCode::Init); }
    void SetConfiguration(int port) override { handheld_.calls.push_back(Sprintf("SetConfiguration %d", port)); }
    void Connect(int) override { Complete("Connect", EngineEventCode::Connect); }
    void Disconnect() override { handheld_.calls.push_back("Disconnect"); }
    void GetDrives() override { Complete("GetDrives", EngineEventCode::GetDrives, handheld_.drives); }
    void GetDirectory(const MachinePath& pattern) override {
        const std::string folder = FolderOf(pattern.path);
        std::vector<std::string> names;
        for (const auto& file : handheld_.files.List(folder, FileNameOf(pattern.path))) {
            if (!file.isFolder) names.push_back(file.name);
        }
        // An empty or absent folder: the engine says that there is nothing to list.
        const std::uint32_t error = names.empty() ? 2 : 0;
        Complete("GetDirectory " + pattern.path, EngineEventCode::GetDirectory, names, error);
    }
    void Copy(const MachinePath& from, const MachinePath& to) override {
        auto& source = from.machine == Machine::Pc ? pc_ : handheld_.files;
        auto& target = to.machine == Machine::Pc ? pc_ : handheld_.files;
        const bool present = source.Exists(from.path);
        if (present && !IsFailing("CopyFile " + from.path)) target.Put(to.path, source.Contents(from.path));
        Complete("CopyFile " + from.path + " " + to.path, EngineEventCode::CopyFile, {}, present ? 0 : 2);
    }
    void Delete(const MachinePath& path) override {
        const bool present = handheld_.files.Exists(path.path);
        if (present && !IsFailing("DeleteFile " + path.path)) (void)handheld_.files.Remove(path.path);
        Complete("DeleteFile " + path.path, EngineEventCode::DeleteFile, {}, present ? 0 : 2);
    }
    void CreateFolder(const MachinePath& path) override {
        handheld_.files.PutFolder(path.path);
        Complete("CreateDirectory " + path.path, EngineEventCode::CreateDirectory);
    }

private:
    bool IsFailing(const std::string& call) const {
        return !handheld_.failing.empty() && call.starts_with(handheld_.failing);
    }

    void Complete(const std::string& call, EngineEventCode code, std::vector<std::string> names = {},
                  std::uint32_t error = 0) {
        handheld_.calls.push_back(call);
        if (!handheld_.holding.empty() && call.starts_with(handheld_.holding)) return;
        if (IsFailing(call) && error == 0) error = 5;
        events_.push_back({code, error, error == 0 ? std::move(names) : std::vector<std::string>{}});
    }

    Handheld& handheld_;
    MemoryFileSystem& pc_;
    std::deque<EngineEvent>& events_;
};

// Runs one operation to its end, delivering each completion after the call that caused it has returned.
class OperationRig : public OperationHost {
public:
    explicit OperationRig(MemoryFileSystem& pc) : library(pc), pc_(pc) {}

    Handheld handheld;
    qarv::test::MemoryDataLibrary library;
    ScriptedQuestions questions;
    std::vector<std::uint32_t> saved;
    std::optional<bool> completed;
    bool engineMissing = false;

    void Refresh() override {}
    void Finished(bool done) override { completed = done; }
    DateTime Now() override { return MakeDateTime(2026, 1, 1); }

    EngineFactory Factory() {
        return [this]() -> std::unique_ptr<HandheldEngine> {
            if (engineMissing) return nullptr;
            return std::make_unique<FakeEngine>(handheld, pc_, events_);
        };
    }

    ReadServices Services() {
        return {pc_, library, questions, [this](std::uint32_t param) { saved.push_back(param); }, kDataFolder};
    }

    void Run(Operation& operation) {
        operation.Start();
        while (!events_.empty() && !completed) {
            const EngineEvent event = events_.front();
            events_.pop_front();
            operation.OnEvent(event);
        }
    }

    // An interrogation, a read or a delete of everything, or of the given entries.
    EntryList Interrogate() {
        StatusModel model(kTexts, {}, true);
        Interrogation operation(model, *this, Factory(), 0, kDataFolder);
        Run(operation);
        return operation.TakeEntries();
    }
    StatusModel Read(EntryList selection = {}) {
        const bool all = selection.empty();
        StatusModel model(kTexts, std::move(selection), all);
        WorkaboutRead operation(model, *this, Factory(), 0, Services(), kTemporaryFolder);
        Run(operation);
        operation.Close();
        return model;
    }
    StatusModel Delete(EntryList selection = {}) {
        const bool all = selection.empty();
        StatusModel model(kTexts, std::move(selection), all);
        WorkaboutDelete operation(model, *this, Factory(), 0, kDataFolder);
        Run(operation);
        operation.Close();
        return model;
    }

    void Reset() {
        completed.reset();
        events_.clear();
    }

private:
    MemoryFileSystem& pc_;
    std::deque<EngineEvent> events_;
};

}  // namespace qarv::local::test
