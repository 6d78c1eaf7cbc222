#include "tests/rig/cable.h"

#include "common/formats/byte_reader.h"
#include "win/registry.h"

namespace qarv::rig {
namespace {

constexpr std::size_t kChunkHeaderSize = 6;

win::RegistryKey PortMap() {
    constexpr char kPath[] = R"(HARDWARE\DEVICEMAP\SERIALCOMM)";
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, kPath, 0, nullptr, REG_OPTION_VOLATILE, KEY_READ, nullptr, &key, nullptr);
    RegCloseKey(key);
    return win::RegistryKey::OpenToWrite(HKEY_LOCAL_MACHINE, kPath);
}

}  // namespace

Cable::Cable(int portNumber) : portNumber_(portNumber), link_("cable", std::to_string(portNumber)) {
    ReceiveChunk();  // An empty one says that the port is there.
    SetPortListed(portNumber_, true);
}

Cable::~Cable() {
    SetPortListed(portNumber_, false);
    link_.HangUp();
}

Bytes Cable::Read(Milliseconds within) {
    return link_.HasData(within) ? ReceiveChunk() : Bytes{};
}

Bytes Cable::ReceiveChunk() {
    const Bytes header = link_.Receive(kChunkHeaderSize);
    ByteReader in(header);
    baud_ = in.U32();
    return link_.Receive(in.U16());
}

void SetPortListed(int portNumber, bool listed) {
    const std::string device = fmt::format(R"(\Device\Cable{})", portNumber);
    if (listed) {
        std::ignore = PortMap().WriteText(device, fmt::format("COM{}", portNumber));
    } else {
        PortMap().Remove(device);
    }
}

void RemoveAllPorts() {
    const win::RegistryKey map = PortMap();
    for (const std::string& device : map.ValueNames()) {
        DefineDosDeviceA(DDD_REMOVE_DEFINITION, map.ReadText(device).value_or("").c_str(), nullptr);
        map.Remove(device);
    }
    SessionLink("unplug", "").HangUp();
}

}  // namespace qarv::rig
