#include "transfer/ui/port_dialogs.h"

#include "common/base/text.h"
#include "common/suite/help.h"
#include "common/suite/settings.h"
#include "transfer/res/ids.h"
#include "transfer/ui/system.h"
#include "win/controls.h"
#include "win/module.h"

namespace qarv::transfer {

namespace {

suite::Settings ExportImport() {
    return suite::Settings::Lite("ExportImport");
}

class ConnectionTypePage final : public win::Dialog {
public:
    ConnectionTypePage(bool offerServer, ConnectionMode& mode)
        : Dialog(IDD_CONNECTION_TYPE), offerServer_(offerServer), mode_(mode) {
        OnClick(IDC_TYPE_HELP, [this] { suite::ShowHelp(Handle(), suite::Program::Transfer); });
    }

protected:
    void OnCreate() override {
        ShowItems({IDC_SERVER, IDC_SERVER_TEXT, IDC_SERVER_ICON}, offerServer_);
        ConnectionMode shown = mode_;
        if (shown == ConnectionMode::Server && !offerServer_) shown = ConnectionMode::Serial;
        CheckRadioButton(Handle(), IDC_SERIAL, IDC_SERVER, ButtonOf(shown));
    }

    void OnOk() override {
        if (IsDlgButtonChecked(Handle(), IDC_LOCAL) == BST_CHECKED) {
            mode_ = ConnectionMode::Local;
        } else if (offerServer_ && IsDlgButtonChecked(Handle(), IDC_SERVER) == BST_CHECKED) {
            mode_ = ConnectionMode::Server;
        } else {
            mode_ = ConnectionMode::Serial;
        }
        Close(IDOK);
    }

private:
    static int ButtonOf(ConnectionMode mode) {
        switch (mode) {
            case ConnectionMode::Local: return IDC_LOCAL;
            case ConnectionMode::Server: return IDC_SERVER;
            case ConnectionMode::Serial: break;
        }
        return IDC_SERIAL;
    }

    bool offerServer_;
    ConnectionMode& mode_;
};

}  // namespace

PortSettingsPage::PortSettingsPage(int templateId, Purpose purpose, std::string& port)
    : Dialog(templateId), purpose_(purpose), port_(port) {
    OnClick(IDC_BACK, [this] { Close(IDC_BACK); });
}

void PortSettingsPage::OnCreate() {
    const win::ComboBox list(Item(IDC_PORT_LIST));
    const std::vector<std::string> ports = ListSerialPorts();
    list.SetEntries(ports);
    int selected = 0;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (EqualNoCase(ports[i], port_)) {
            selected = static_cast<int>(i);
            break;
        }
    }
    if (!ports.empty()) list.Select(selected);
    if (purpose_ == Purpose::SerialClient) {
        ShowItems({IDC_SERIAL_ICON}, true);
        ShowItems({IDC_SERVER_PORT_ICON}, false);
        SetDlgItemTextA(Handle(), IDOK, (win::LoadText(IDS_CONNECT) + " >").c_str());
    } else if (purpose_ == Purpose::Server) {
        ShowItems({IDC_SERIAL_ICON}, false);
        ShowItems({IDC_SERVER_PORT_ICON}, true);
        SetDlgItemTextA(Handle(), IDOK, (win::LoadText(IDS_NEXT) + " >").c_str());
    }
}

void PortSettingsPage::OnOk() {
    port_ = Item(IDC_PORT_LIST).Text();
    Close(IDOK);
}

ServerPortDialog::ServerPortDialog(std::string& port) : PortSettingsPage(IDD_SERVER_PORT, Purpose::ServerPort, port) {}

Connection ReadLastConnection() {
    const suite::Settings settings = ExportImport();
    Connection connection;
    const std::uint32_t mode = settings.Number("ClientMode").value_or(0);
    if (mode <= 2) connection.mode = static_cast<ConnectionMode>(mode);
    connection.port = settings.Text("ClientPort").value_or("");
    return connection;
}

bool RunConnectionWizard(HWND owner, bool offerServer, Connection& connection) {
    for (;;) {
        ConnectionMode mode = connection.mode;
        if (ConnectionTypePage(offerServer, mode).RunModal(owner) != IDOK) return false;
        std::string port;
        if (mode != ConnectionMode::Local) {
            port = connection.port;
            const auto purpose = mode == ConnectionMode::Server ? PortSettingsPage::Purpose::Server
                                                                : PortSettingsPage::Purpose::SerialClient;
            const int result = PortSettingsPage(IDD_PORT_SETTINGS, purpose, port).RunModal(owner);
            if (result == IDC_BACK) continue;  // The first page shows the stored answer again.
            if (result != IDOK) return false;
        }
        connection = {mode, port};
        const suite::Settings settings = ExportImport();
        settings.SetText("ClientPort", port);
        settings.SetNumber("ClientMode", static_cast<std::uint32_t>(mode));
        return true;
    }
}

}  // namespace qarv::transfer
