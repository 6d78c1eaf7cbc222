#include "comms/handheld/handheld_session.h"

namespace qarv::comms {
namespace {

// Passes every event on, and lists each MANUAL channel that arrived whole.
class Listing final : public HandheldEvents {
public:
    Listing(HandheldSessionHooks& hooks, ReceivedFiles& received, HandheldFlow flow)
        : hooks_(hooks), received_(received), flow_(flow) {}

    void OnStage(HandheldStage stage) override { hooks_.OnStage(stage); }
    void OnBlock(std::uint32_t received, std::uint32_t length) override { hooks_.OnBlock(received, length); }
    void OnFileNamed(const HandheldFile& file) override { hooks_.OnFileNamed(file); }
    void OnThresholdRefused() override { hooks_.OnThresholdRefused(); }
    void OnDataSaved(unsigned siteId) override { hooks_.OnDataSaved(siteId); }
    void OnFileEnded(const HandheldFile& file) override {
        if (flow_ == HandheldFlow::Manual && file.status == HandheldStatus::Finished &&
            received_.AddPsionFileEntry(file.handheldName, file.folder, file.siteName, file.notes, file.measurand)) {
            hooks_.OnFileListed();
        }
        hooks_.OnFileEnded(file);
    }

private:
    HandheldSessionHooks& hooks_;
    ReceivedFiles& received_;
    HandheldFlow flow_;
};

}  // namespace

HandheldSessionEnd RunHandheldSession(SerialPorts& ports, HandheldPort port, Clock& clock, FileSystem& files,
                                      DebugLog& log, const std::atomic<bool>& cancel, HandheldSessionHooks& hooks,
                                      ReceivedFiles& received, HandheldOptions options) {
    const auto serial = ports.Open(port.number);
    if (!serial || !serial->Configure(port.baud, Handshake::None)) return HandheldSessionEnd::PortNotOpened;
    const auto flow = hooks.ChooseFlow(options.dataFolder);
    if (!flow) return HandheldSessionEnd::Cancelled;
    options.flow = *flow;
    Listing listing(hooks, received, *flow);
    HandheldReceiver(*serial, clock, files, log, cancel, listing, options).Run();
    return HandheldSessionEnd::Ended;
}

}  // namespace qarv::comms
