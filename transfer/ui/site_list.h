// The sibling product's site database, reached through ODBC, which is loaded only when a database is named: a server
// needs none. Only look-ups by id and the addition of a missing site are made; nothing is changed or removed.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace qarv::transfer {

class SiteList {
public:
    // The database that the registry value "DataBase" names; none when there is none, or it cannot be queried. A
    // value that begins "DRIVER=" is a whole connection string.
    [[nodiscard]] static std::unique_ptr<SiteList> Open();
    [[nodiscard]] static std::unique_ptr<SiteList> Connect(const std::string& database);

    ~SiteList();
    SiteList(const SiteList&) = delete;
    SiteList& operator=(const SiteList&) = delete;

    struct Lookup {
        bool failed = false;
        std::optional<std::string> name;  // None: no such site.
    };
    [[nodiscard]] Lookup Find(int id);

    // A row of Type "Permanent"; the protocol only when it is known.
    bool Add(int id, const std::string& name, const std::string& protocol);

private:
    struct Connection;
    explicit SiteList(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

}  // namespace qarv::transfer
