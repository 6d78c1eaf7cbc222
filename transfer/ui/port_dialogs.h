// The choice of connection at a client's start, and of the port on which a server listens.
#pragma once

#include "transfer/core/source_tree.h"
#include "win/dialog.h"

namespace qarv::transfer {

// Port Settings, and the server's own port dialog: the listed ports, with the chosen one selected.
class PortSettingsPage : public win::Dialog {
public:
    enum class Purpose { SerialClient, Server, ServerPort };

    PortSettingsPage(int templateId, Purpose purpose, std::string& port);

protected:
    void OnCreate() override;
    void OnOk() override;

private:
    Purpose purpose_;
    std::string& port_;
};

class ServerPortDialog final : public PortSettingsPage {
public:
    explicit ServerPortDialog(std::string& port);
};

// The last answer, which the wizard starts from, and where it is kept.
struct Connection {
    ConnectionMode mode = ConnectionMode::Serial;
    std::string port;  // Empty for a local connection.
};
[[nodiscard]] Connection ReadLastConnection();

// Connection Type, then Port Settings for the cable. False when the user cancelled. The answer is stored.
[[nodiscard]] bool RunConnectionWizard(HWND owner, bool offerServer, Connection& connection);

}  // namespace qarv::transfer
