#include "common/suite/chooser_client.h"

#include "common/base/clock.h"
#include "common/base/text.h"
#include "common/suite/programs.h"
#include "win/dispatch.h"

namespace qarv::suite {
namespace {

constexpr Milliseconds kRegistrationLimit = 30s;

// The chooser registers itself when it is run, which a suite that was only unpacked or moved has not done yet.
win::ComPtr<IDispatch> CreateChooser() {
    if (auto chooser = win::CreateDispatch(kChooserProgId)) return chooser;
    const auto registration = Start(Program::Chooser);
    if (!registration || !registration->Wait(kRegistrationLimit)) return {};
    return win::CreateDispatch(kChooserProgId);
}

}  // namespace

std::optional<std::vector<std::string>> SelectDataFiles(const ChooserRequest& request) {
    const win::OleApartment apartment;
    const auto chooser = CreateChooser();
    const auto method = chooser ? win::FindMethod(*chooser, kChooserMethod) : std::nullopt;
    if (!method) return std::vector<std::string>{};

    AllowSetForegroundWindow(ASFW_ANY);  // Or the dialog opens behind our windows.
    const std::int32_t owner = HandleToLong(request.owner);
    const std::int16_t mode = request.severalFiles ? kChooserSeveralFiles : 0;
    const auto answer =
        win::CallMethod(*chooser, *method, {kChooserLastTab, request.folder, request.file, owner, mode});
    if (!answer) return std::nullopt;

    std::vector<std::string> paths = Split(answer->Text(), "\r\n");
    std::erase(paths, "");
    return paths;
}

}  // namespace qarv::suite
