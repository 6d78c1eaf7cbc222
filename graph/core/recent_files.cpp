#include "graph/core/recent_files.h"

#include "common/base/text.h"

namespace qarv::graph {
namespace {

constexpr const char* kSection = "Recent File List";

std::string KeyOf(std::size_t place) {
    return "File" + std::to_string(place + 1);
}

}  // namespace

RecentFiles::RecentFiles(const Profile& profile) {
    for (std::size_t place = kMost; place-- > 0;) {
        if (const std::string path = profile.Text(kSection, KeyOf(place)); !path.empty()) Add(path);
    }
}

void RecentFiles::Write(Profile& profile) const {
    for (std::size_t place = 0; place < kMost; ++place) {
        if (place < paths_.size()) {
            profile.SetText(kSection, KeyOf(place), paths_[place]);
        } else {
            profile.Remove(kSection, KeyOf(place));
        }
    }
}

void RecentFiles::Add(const std::string& path) {
    Remove(path);
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kMost) paths_.pop_back();
}

void RecentFiles::Remove(const std::string& path) {
    std::erase_if(paths_, [&](const std::string& each) { return EqualNoCase(each, path); });
}

}  // namespace qarv::graph
