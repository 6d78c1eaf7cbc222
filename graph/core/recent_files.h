// The graph documents that were last opened or saved, newest first.
#pragma once

#include "common/base/profile.h"

namespace qarv::graph {

class RecentFiles {
public:
    static constexpr std::size_t kMost = 4;

    explicit RecentFiles(const Profile& profile);
    void Write(Profile& profile) const;

    [[nodiscard]] const std::vector<std::string>& Paths() const { return paths_; }
    void Add(const std::string& path);
    void Remove(const std::string& path);

private:
    std::vector<std::string> paths_;
};

}  // namespace qarv::graph
