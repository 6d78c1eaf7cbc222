#include "win/com_port.h"

#include <algorithm>

#include "common/base/text.h"
#include "win/handles.h"
#include "win/registry.h"

namespace qarv::win {
namespace {

constexpr std::string_view kPortPrefix = "COM";

DWORD ToDword(Milliseconds time) {
    return static_cast<DWORD>(time.count());
}

class ComPort final : public SerialPort {
public:
    explicit ComPort(OwnedHandle handle) : handle_(std::move(handle)) {}

    bool Configure(unsigned baud, Handshake handshake) override {
        const bool hardware = handshake == Handshake::Hardware;
        return ChangeState([&](DCB& state) {
            state.BaudRate = baud;
            state.ByteSize = 8;
            state.Parity = NOPARITY;
            state.StopBits = ONESTOPBIT;
            state.fOutxCtsFlow = state.fOutxDsrFlow = state.fDsrSensitivity = hardware;
            state.fDtrControl = hardware ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
            state.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
            state.fOutX = state.fInX = state.fNull = FALSE;
            if (hardware) state.fParity = state.fTXContinueOnXoff = state.fAbortOnError = FALSE;
        });
    }

    bool SetBaud(unsigned baud) override {
        return ChangeState([&](DCB& state) { state.BaudRate = baud; });
    }

    SerialTimeouts Timeouts() const override { return timeouts_; }

    bool SetTimeouts(const SerialTimeouts& timeouts) override {
        COMMTIMEOUTS values{.ReadIntervalTimeout = ToDword(timeouts.readInterval),
                            .ReadTotalTimeoutConstant = ToDword(timeouts.readTotal),
                            .WriteTotalTimeoutMultiplier = ToDword(timeouts.writePerByte),
                            .WriteTotalTimeoutConstant = ToDword(timeouts.writeTotal)};
        if (!SetCommTimeouts(handle_.get(), &values)) return false;
        timeouts_ = timeouts;
        return true;
    }

    std::optional<std::size_t> Read(ByteSpan buffer) override {
        DWORD count = 0;
        const bool read = ReadFile(handle_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr);
        if (!read && GetLastError() != ERROR_TIMEOUT) return std::nullopt;
        return count;
    }

    bool Write(ByteView bytes) override {
        DWORD count = 0;
        return WriteFile(handle_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) &&
               count == bytes.size();
    }

    void Purge() override { PurgeComm(handle_.get(), PURGE_RXCLEAR | PURGE_TXCLEAR); }

    void ClearErrors() override {
        DWORD errors = 0;
        COMSTAT status{};
        ClearCommError(handle_.get(), &errors, &status);
    }

    // A port whose device was pulled out, or a pseudo-terminal whose other end was closed, cannot give its status.
    bool LineIsThere() override {
        DWORD errors = 0;
        COMSTAT status{};
        return ClearCommError(handle_.get(), &errors, &status) != FALSE;
    }

    void SetRts(bool on) override { EscapeCommFunction(handle_.get(), on ? SETRTS : CLRRTS); }
    void SetDtr(bool on) override { EscapeCommFunction(handle_.get(), on ? SETDTR : CLRDTR); }

private:
    template <typename Change>
    bool ChangeState(Change change) {
        DCB state{.DCBlength = sizeof state};
        if (!GetCommState(handle_.get(), &state)) return false;
        change(state);
        return SetCommState(handle_.get(), &state) != FALSE;
    }

    OwnedHandle handle_;
    SerialTimeouts timeouts_;
};

// A system without the device map describes its ports in a tree of devices.
void CollectPortDevices(const RegistryKey& device, std::vector<ComPortEntry>& ports) {
    const std::string deviceClass = device.ReadText("Class").value_or("");
    const std::string portName = device.ReadText("PortName").value_or("");
    if ((EqualNoCase(deviceClass, "Ports") || EqualNoCase(deviceClass, "Modem")) && portName.starts_with(kPortPrefix)) {
        ports.push_back({ComPortNumberOf(portName), device.ReadText("FRIENDLYNAME").value_or(portName)});
    }
    for (const std::string& name : device.SubkeyNames()) {
        CollectPortDevices(RegistryKey::Open(device.Handle(), name), ports);
    }
}

}  // namespace

std::unique_ptr<SerialPort> ComPorts::Open(int number) {
    return OpenNamed(fmt::format("COM{}", number));
}

std::unique_ptr<SerialPort> ComPorts::OpenNamed(const std::string& name) {
    // A device's name holds no folder, so that no name can reach a file instead.
    if (name.empty() || name.find_first_of(R"(\/:)") != std::string::npos) return nullptr;
    const std::string device = R"(\\.\)" + name;
    OwnedHandle handle =
        OwnFile(CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    return handle ? std::make_unique<ComPort>(std::move(handle)) : nullptr;
}

std::uint32_t ComPorts::LastError() const {
    return GetLastError();
}

std::vector<ComPortEntry> EnumerateComPorts() {
    std::vector<ComPortEntry> ports;
    if (const auto map = RegistryKey::Open(HKEY_LOCAL_MACHINE, R"(HARDWARE\DEVICEMAP\SERIALCOMM)")) {
        for (const std::string& device : map.ValueNames()) {
            if (const auto name = map.ReadText(device)) ports.push_back({ComPortNumberOf(*name), *name});
        }
    } else {
        CollectPortDevices(RegistryKey::Open(HKEY_LOCAL_MACHINE, "Enum"), ports);
    }
    std::ranges::stable_sort(ports, {}, &ComPortEntry::number);
    return ports;
}

int ComPortNumberOf(std::string_view name) {
    constexpr std::size_t kMostDigits = 3;
    if (name.size() <= kPortPrefix.size() || !IsDigit(name[kPortPrefix.size()])) return 0;
    return static_cast<int>(*LeadingInteger(name.substr(kPortPrefix.size(), kMostDigits)));
}

}  // namespace qarv::win
