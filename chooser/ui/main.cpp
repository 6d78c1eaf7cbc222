// qvcommon32: serves the chooser's automation object when COM starts it, and otherwise only registers it.
#include "chooser/res/resource.h"
#include "chooser/ui/select_data_file.h"
#include "common/suite/chooser_client.h"
#include "win/com_server.h"
#include "win/dispatch.h"
#include "win/guard.h"
#include "win/message_box.h"
#include "win/message_loop.h"
#include "win/module.h"

namespace qarv::chooser {
namespace {

constexpr CLSID kClassId{0x2CE61DB3, 0x85DD, 0x11D1, {0xA5, 0x1D, 0x00, 0xA0, 0xC9, 0x92, 0x1F, 0x1F}};
constexpr IID kDispatchId{0x2CE61DB5, 0x85DD, 0x11D1, {0xA5, 0x1D, 0x00, 0xA0, 0xC9, 0x92, 0x1F, 0x1F}};

win::Variant CallSelectDataFileDialog(const std::vector<win::Variant>& arguments) {
    const auto parent = static_cast<HWND>(LongToHandle(arguments[3].Number()));
    return SelectDataFileDialog(arguments[0].Number(), arguments[1].Text(), arguments[2].Text(), parent,
                                arguments[4].Number());
}

win::ComPtr<IUnknown> CreateChooser(win::ComServer::Lock lock) {
    const win::DispatchObject::Method method{.id = suite::kChooserMethodId,
                                             .name = suite::kChooserMethod,
                                             .parameters = {VT_I2, VT_BSTR, VT_BSTR, VT_I4, VT_I2},
                                             .call = CallSelectDataFileDialog};
    return win::MakeCom<win::DispatchObject>(kDispatchId, std::vector{method}, std::move(lock));
}

int Run(std::string_view commandLine) {
    const win::OleApartment apartment;
    if (!apartment) {
        win::ShowWarning(nullptr, win::LoadText(IDS_OLE_FAILED), "qvcommon32");
        return EXIT_FAILURE;
    }
    if (!win::IsStartedByCom(commandLine)) {
        const auto entries = win::LocalServerEntries(kClassId, suite::kChooserProgId, suite::kChooserProgId);
        return win::RegisterClassEntries(entries) ? EXIT_SUCCESS : EXIT_FAILURE;
    }

    SetErrorMode(SEM_FAILCRITICALERRORS);  // A drive without a disk is to fail quietly.
    win::ComServer server(CreateChooser, [] { PostQuitMessage(EXIT_SUCCESS); });
    return server.Offer(kClassId) ? win::RunMessageLoop() : EXIT_FAILURE;
}

}  // namespace
}  // namespace qarv::chooser

// The parameters have the names that the system's declaration gives them.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
    return qarv::win::Guarded(EXIT_FAILURE, [=] { return qarv::chooser::Run(lpCmdLine); });
}
