// What the data file requester lists: the files of the data folder, with what their headers say.
#pragma once

#include <string>
#include <vector>

#include "datafiles/api/data_library.h"
#include "datafiles/core/environment.h"

namespace qarv::datafiles {

// Sum files count as permanent sites.
enum class SiteKind { Temporary, Permanent };

enum class SortKey { LoggerId, Site, Measurand, Start, End };

struct RequesterLine {
    std::string fileName;
    std::string text;  // Columns separated by tabs.
};

class RequesterList {
public:
    RequesterList(DataLibrary& library, Environment& environment, std::string measurandPrefix)
        : library_(library), environment_(environment), measurandPrefix_(std::move(measurandPrefix)) {}

    // Shows the kinds asked for, and the other one too when there are no such files. False when there are none at all.
    [[nodiscard]] bool Start(bool temporary, bool permanent);

    // A kind is scanned the first time that it is shown.
    void Toggle(SiteKind kind);
    [[nodiscard]] bool IsShown(SiteKind kind) const { return kinds_[static_cast<int>(kind)].isShown; }

    // Dates sort newest first. Files that tie keep their order.
    void SortBy(SortKey key);

    [[nodiscard]] std::vector<RequesterLine> Lines() const;

private:
    struct Entry {
        std::string fileName;
        SiteKind kind{};
        bool isSum = false;
        std::uint16_t loggerId = 0;
        DataFileHeader header;
        DateTime end;
    };

    struct KindState {
        bool isShown = false;
        bool isScanned = false;
    };

    void Scan(SiteKind kind);
    void Add(const std::string& fileName);
    [[nodiscard]] std::string Describe(const Entry& entry) const;
    [[nodiscard]] std::string DateText(const DateTime& date) const;

    DataLibrary& library_;
    Environment& environment_;
    std::string measurandPrefix_;
    KindState kinds_[2];
    SortKey sortKey_ = SortKey::LoggerId;
    std::vector<Entry> entries_;
};

}  // namespace qarv::datafiles
