// Wirehand, the comms handler: the one program that talks to loggers.
#include "comms/app/main_window.h"
#include "comms/app/stored_settings.h"
#include "win/disk.h"
#include "win/guard.h"
#include "win/message_loop.h"
#include "win/module.h"
#include "win/single_instance.h"
#include "win/system_clock.h"

namespace qarv::comms {
namespace {

int Serve(DebugLog& log) {
    log.Write(fmt::format("********  Comms Driver Ver {} Initialisation Starting ***********",
                          suite::BuildVersionTexts(suite::VersionCut::AtSecondSeparator).program),
              Importance::Always);
    log.Write("Module directory: " + win::ModuleFolder(), Importance::Always);

    const CommsSettings settings = ReadCommsSettings(log);
    log.SetVerbose(settings.writeDebugInfo);

    MainWindow window(log, settings);
    if (!window.Open()) {
        log.Write("FAILED to create window!!.", Importance::Always);
        return 0;
    }
    log.Write("********  Comms Driver Initialisation Complete ***********", Importance::Always);
    return win::RunMessageLoop();
}

int Run() {
    win::Disk disk;
    win::SystemClock clock;
    DebugLog log(disk, clock, win::ModuleFolder() + "QARVDbg.txt");

    using enum win::SingleInstance::Outcome;
    const win::SingleInstance instance("LTWirehand_TEST");
    if (instance.Result() == First) return Serve(log);

    log.Write(instance.Result() == AlreadyRunning ? "Cannot start Comms Handler.  Previous instance."
                                                  : "Cannot start Comms Handler.  Registration Failure.",
              Importance::Always);
    return 0;
}

}  // namespace
}  // namespace qarv::comms

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return qarv::win::Guarded(0, qarv::comms::Run);
}
