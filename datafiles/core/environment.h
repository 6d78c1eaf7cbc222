// What the library needs of the machine and of the user.
#pragma once

#include <string>

#include "common/base/file_system.h"
#include "datafiles/api/data_info.h"

namespace qarv::datafiles {

// qvdata_ex, or QVDATA32 with the few rules in which it differs.
enum class Edition { Current, Older };

[[nodiscard]] constexpr const RecordLayout& LayoutOf(Edition edition) {
    return edition == Edition::Older ? kOlderDataInfoRecord : kDataInfoRecord;
}

enum class Folder { Data, Temporary, LoggerImages };

enum class MessageIcon { None, Warning, Error };

class Environment {
public:
    virtual ~Environment() = default;

    [[nodiscard]] virtual FileSystem& Files() = 0;

    // A prefix for file names; empty when no such folder is set.
    [[nodiscard]] virtual std::string FolderPrefix(Folder folder) = 0;

    // The label under which a logger's notepad holds its id.
    [[nodiscard]] virtual std::string LoggerIdLabel() = 0;

    [[nodiscard]] virtual std::string Text(int id) = 0;
    virtual void Tell(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
    [[nodiscard]] virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;

    // Asks whoever fetches data for that logger's. True once they report it done.
    [[nodiscard]] virtual bool WaitForDownload(std::uint16_t loggerId, const std::string& caption) = 0;
};

}  // namespace qarv::datafiles
