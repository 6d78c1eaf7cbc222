#include "comms/app/stored_settings.h"

#include "common/suite/settings.h"
#include "win/com_port.h"
#include "win/registry.h"

namespace qarv::comms {
namespace {

using suite::Settings;

LocalSettings ReadLocalSettings(DebugLog& log) {
    const Settings stored = Settings::Lite("Local");
    LocalSettings settings;
    if (const auto port = stored.Number("PortNumber")) {
        settings.lastPort = *port != 0 ? static_cast<int>(*port) : 1;
        if (*port != 0) log.Write(fmt::format("Local port = COM{}", *port), Importance::Always);
    }
    if (const std::uint32_t port = stored.Number("MonitorPort").value_or(0)) {
        settings.monitorPort = static_cast<int>(port);
        log.Write(fmt::format("Monitor port = COM{}", port), Importance::Always);
    }
    settings.lastProtocol = LowByte(stored.Number("LastProtocol").value_or(0));
    settings.dataDirectory = stored.Text("DataDirectory").value_or("");
    return settings;
}

void ReadHandlerSettings(CommsSettings& settings) {
    const Settings stored = Settings::Lite("CommsHandler");
    settings.writeDebugInfo = stored.Number("WriteDebugInfo").value_or(settings.writeDebugInfo) != 0;
    settings.useNewDialogs = stored.Number("UseNewDialogs").value_or(settings.useNewDialogs) != 0;
    settings.interPacketTimeout = Milliseconds(LOWORD(stored.Number("InterPacketTimeout").value_or(0)));
    settings.kestrogHighFlow = stored.Number("KestrogHighFlow").value_or(settings.kestrogHighFlow) != 0;
}

void ReadWinIniSettings(CommsSettings& settings) {
    constexpr std::size_t kLongestIdField = 20;
    const auto ini = suite::IniSettings::WinIni();
    settings.vskIdField = ini.Text("qarv", "vskidfield").value_or(settings.vskIdField).substr(0, kLongestIdField);
    settings.maxTable = LOWORD(ini.Number("qarv", "maxtable").value_or(settings.maxTable));
    settings.ambritIndex = ini.Number("qarv", "ambritindex") == 1;
}

}  // namespace

CommsSettings ReadCommsSettings(DebugLog& log) {
    CommsSettings settings{.local = ReadLocalSettings(log)};
    ReadHandlerSettings(settings);
    ReadWinIniSettings(settings);
    return settings;
}

PsionIISettings ReadPsionIISettings() {
    const Settings stored = Settings::Lite("PsionII");
    if (!stored.Exists()) return {};
    const auto baud = static_cast<std::int32_t>(stored.Number("BaudRate").value_or(CBR_9600));
    return {win::ComPortNumberOf(stored.Text("PortName").value_or("COM1")), static_cast<unsigned>(std::max(baud, 0))};
}

std::uint32_t ReadMaxDaysToDownload() {
    return Settings::Plus("LocalComms").Number("MaxDaysToDownload").value_or(0);
}

bool SaveLocalSettings(const LocalSettings& settings) {
    const Settings stored = Settings::Lite("Local");
    return stored.SetNumber("PortNumber", settings.lastPort != 0 ? settings.lastPort : 1) &&
           stored.SetNumber("MonitorPort", settings.monitorPort) &&
           stored.SetNumber("LastProtocol", settings.lastProtocol) &&
           (settings.dataDirectory.empty() || stored.SetText("DataDirectory", settings.dataDirectory));
}

namespace {
constexpr std::string_view kMakerKey = "Software\\BrindmoorLtd";
}  // namespace

std::string ReadConfigDirectory() {
    const win::RegistryKey key = win::RegistryKey::Open(HKEY_CURRENT_USER, std::string(kMakerKey));
    if (!key) return {};
    return key.ReadText("ConfigDirectory").value_or("");
}

// A folder that is not stored only means that the next file chooser opens where the last stored one was.
void SaveConfigDirectory(const std::string& folder) {
    const win::RegistryKey key = win::RegistryKey::OpenToWrite(HKEY_CURRENT_USER, std::string(kMakerKey));
    if (key) std::ignore = key.WriteText("ConfigDirectory", folder);
}

}  // namespace qarv::comms
