#include "transfer/ui/site_list.h"

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include "common/base/text.h"
#include "common/suite/settings.h"
#include "win/module.h"
#include "win/unicode.h"

namespace qarv::transfer {

namespace {

// The entry points, bound when the library loads.
struct Odbc {
    HMODULE library = nullptr;
    decltype(&SQLAllocHandle) allocHandle = nullptr;
    decltype(&SQLFreeHandle) freeHandle = nullptr;
    decltype(&SQLSetEnvAttr) setEnvAttr = nullptr;
    decltype(&SQLDriverConnectW) driverConnect = nullptr;
    decltype(&SQLDisconnect) disconnect = nullptr;
    decltype(&SQLPrepareW) prepare = nullptr;
    decltype(&SQLBindParameter) bindParameter = nullptr;
    decltype(&SQLExecute) execute = nullptr;
    decltype(&SQLFetch) fetch = nullptr;
    decltype(&SQLGetData) getData = nullptr;

    [[nodiscard]] bool Load() {
        library = LoadLibraryA("odbc32.dll");
        if (library == nullptr) return false;
        return win::BindExport(library, "SQLAllocHandle", allocHandle) &&
               win::BindExport(library, "SQLFreeHandle", freeHandle) &&
               win::BindExport(library, "SQLSetEnvAttr", setEnvAttr) &&
               win::BindExport(library, "SQLDriverConnectW", driverConnect) &&
               win::BindExport(library, "SQLDisconnect", disconnect) &&
               win::BindExport(library, "SQLPrepareW", prepare) &&
               win::BindExport(library, "SQLBindParameter", bindParameter) &&
               win::BindExport(library, "SQLExecute", execute) && win::BindExport(library, "SQLFetch", fetch) &&
               win::BindExport(library, "SQLGetData", getData);
    }
};

bool Succeeded(SQLRETURN result) {
    return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

// A value in braces, as connection strings quote one.
std::string Braced(std::string_view value) {
    return "{" + ReplaceAll(value, "}", "}}") + "}";
}

std::vector<std::string> ConnectionStrings(const std::string& database) {
    if (StartsWithNoCase(database, "DRIVER=")) return {database};
    return {"DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + Braced(database),
            "DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=" + Braced(database)};
}

}  // namespace

struct SiteList::Connection {
    Odbc odbc;
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC database = SQL_NULL_HDBC;
    bool connected = false;

    ~Connection() {
        if (connected) odbc.disconnect(database);
        if (database != SQL_NULL_HDBC) odbc.freeHandle(SQL_HANDLE_DBC, database);
        if (environment != SQL_NULL_HENV) odbc.freeHandle(SQL_HANDLE_ENV, environment);
        if (odbc.library != nullptr) FreeLibrary(odbc.library);
    }

    bool Connect(const std::string& text) {
        std::wstring wide = win::Widen(text);
        SQLWCHAR out[1024];
        SQLSMALLINT outLength = 0;
        connected = Succeeded(odbc.driverConnect(database, nullptr, reinterpret_cast<SQLWCHAR*>(wide.data()),
                                                 static_cast<SQLSMALLINT>(wide.size()), out, 1024, &outLength,
                                                 SQL_DRIVER_NOPROMPT));
        return connected;
    }

    // A statement with its parameters bound, executed; null when any step fails.
    struct Statement {
        Connection& owner;
        SQLHSTMT handle = SQL_NULL_HSTMT;
        ~Statement() {
            if (handle != SQL_NULL_HSTMT) owner.odbc.freeHandle(SQL_HANDLE_STMT, handle);
        }
    };

    struct Parameter {
        std::optional<SQLINTEGER> number;
        std::wstring text;
        SQLLEN length = 0;
    };

    std::unique_ptr<Statement> Run(const std::string& sql, std::vector<Parameter>& parameters) {
        auto statement = std::make_unique<Statement>(Statement{*this});
        if (!Succeeded(odbc.allocHandle(SQL_HANDLE_STMT, database, &statement->handle))) return nullptr;
        std::wstring wide = win::Widen(sql);
        if (!Succeeded(odbc.prepare(statement->handle, reinterpret_cast<SQLWCHAR*>(wide.data()), SQL_NTS))) {
            return nullptr;
        }
        SQLUSMALLINT index = 1;
        for (Parameter& parameter : parameters) {
            SQLRETURN bound = SQL_ERROR;
            if (parameter.number) {
                bound = odbc.bindParameter(statement->handle, index++, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                           &*parameter.number, 0, nullptr);
            } else {
                parameter.length = static_cast<SQLLEN>(parameter.text.size() * sizeof(wchar_t));
                const SQLULEN size = std::max<SQLULEN>(parameter.text.size(), 1);
                bound = odbc.bindParameter(statement->handle, index++, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, size,
                                           0, parameter.text.data(), parameter.length, &parameter.length);
            }
            if (!Succeeded(bound)) return nullptr;
        }
        if (!Succeeded(odbc.execute(statement->handle))) return nullptr;
        return statement;
    }
};

SiteList::SiteList(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
SiteList::~SiteList() = default;

std::unique_ptr<SiteList> SiteList::Open() {
    const std::optional<std::string> database = suite::Settings::Plus("").Text("DataBase");
    if (!database || database->empty()) return nullptr;
    return Connect(*database);
}

std::unique_ptr<SiteList> SiteList::Connect(const std::string& database) {
    auto connection = std::make_unique<Connection>();
    Odbc& odbc = connection->odbc;
    if (!odbc.Load()) return nullptr;
    if (!Succeeded(odbc.allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &connection->environment))) return nullptr;
    odbc.setEnvAttr(connection->environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!Succeeded(odbc.allocHandle(SQL_HANDLE_DBC, connection->environment, &connection->database))) return nullptr;
    bool connected = false;
    for (const std::string& text : ConnectionStrings(database)) {
        if ((connected = connection->Connect(text))) break;
    }
    if (!connected) return nullptr;
    std::unique_ptr<SiteList> sites(new SiteList(std::move(connection)));
    if (sites->Find(1).failed) return nullptr;  // The table must be there.
    return sites;
}

SiteList::Lookup SiteList::Find(int id) {
    std::vector<Connection::Parameter> parameters{{.number = id}};
    const auto statement = connection_->Run("SELECT [Name] FROM [SITELIST] WHERE [Id]=?", parameters);
    if (statement == nullptr) return {.failed = true};
    const SQLRETURN fetched = connection_->odbc.fetch(statement->handle);
    if (fetched == SQL_NO_DATA) return {};
    if (!Succeeded(fetched)) return {.failed = true};
    wchar_t name[256] = {};
    SQLLEN length = 0;
    if (!Succeeded(connection_->odbc.getData(statement->handle, 1, SQL_C_WCHAR, name, sizeof name, &length))) {
        return {.failed = true};
    }
    return {.name = length == SQL_NULL_DATA ? std::string() : win::Narrow(name)};
}

bool SiteList::Add(int id, const std::string& name, const std::string& protocol) {
    std::vector<Connection::Parameter> parameters{{.number = id}, {.text = win::Widen(name)}, {.text = L"Permanent"}};
    std::string sql = "INSERT INTO [SITELIST] ([Id], [Name], [Type]) VALUES (?, ?, ?)";
    if (!protocol.empty()) {
        sql = "INSERT INTO [SITELIST] ([Id], [Name], [Type], [Protocol]) VALUES (?, ?, ?, ?)";
        parameters.push_back({.text = win::Widen(protocol)});
    }
    return connection_->Run(sql, parameters) != nullptr;
}

}  // namespace qarv::transfer
