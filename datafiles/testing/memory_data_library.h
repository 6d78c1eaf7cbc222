// The real library over files in memory, for the native tests of the library and of its callers:
//
//     MemoryFileSystem files;
//     MemoryDataLibrary library(files);
//     files.Put("C:\\data\\a.dat", DataFileBuilder(Strategy::Count).Samples({1, 2}).Build());
//     auto series = datafiles::DataSeries::Open(library, "C:\\data\\a.dat", {}, "Caption");
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "datafiles/core/library.h"

namespace qarv::test {

// The settings, and a user who reads the library's messages.
class FakeDataEnvironment : public datafiles::Environment {
public:
    explicit FakeDataEnvironment(FileSystem& files) : files_(files) {}

    std::map<datafiles::Folder, std::string> folders;

    // Every message and question so far.
    std::vector<std::string> messages;

    // When set, the user accepts the offer of a download, and this is the download.
    std::function<bool(std::uint16_t loggerId)> download;

    FileSystem& Files() override { return files_; }
    std::string FolderPrefix(datafiles::Folder folder) override { return folders[folder]; }
    std::string LoggerIdLabel() override { return "QARV ID"; }
    std::string Text(int id) override;
    void Tell(const std::string& text, const std::string&, datafiles::MessageIcon) override {
        messages.push_back(text);
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    bool WaitForDownload(std::uint16_t loggerId, const std::string&) override { return download(loggerId); }

private:
    FileSystem& files_;
};

class MemoryDataLibrary : public FakeDataEnvironment, public datafiles::Library {
public:
    explicit MemoryDataLibrary(FileSystem& files, datafiles::Edition edition = datafiles::Edition::Current)
        : FakeDataEnvironment(files), Library(*this, edition) {}
};

}  // namespace qarv::test
