// A small program for the tests of this layer and of the rig. Its title shows what it has been told.
#include "win/commands.h"
#include "win/dialog.h"
#include "win/file_dialogs.h"
#include "win/list_view.h"
#include "win/message_loop.h"
#include "win/tests/sample_ids.h"
#include "win/tree_view.h"
#include "win/window.h"

namespace qarv::win {
namespace {

struct Options {
    std::string name = "none";
    int decimals = 2;
    bool withTime = false;
    int units = 0;
};

class OptionsDialog : public Dialog {
public:
    explicit OptionsDialog(Options& options) : Dialog(IDD_SAMPLE) {
        Bind(IDC_NAME, options.name, MaxLength{5});
        Bind(IDC_DECIMALS, options.decimals, Range{0, 9});
        Bind(IDC_WITH_TIME, options.withTime);
        BindSelection(IDC_UNITS, options.units);
        OnEdit(IDC_NAME, [this] { SetText("Options (edited)"); });
    }

private:
    void OnCreate() override {
        Item<ComboBox>(IDC_UNITS).SetEntries({"m", "bar"});
        for (const char* tab : {"One", "Two"}) Item<TabControl>(IDC_TABS).Add(tab);

        const auto rows = Item<ListView>(IDC_ROWS);
        for (const char* heading : {"Site", "Id"}) rows.AddColumn(heading, 60);
        rows.AddRow({"Hill", "42"});

        const auto tree = Item<TreeView>(IDC_TREE);
        tree.Add(tree.Add(nullptr, {"C:"}), {"data"});
    }
};

class MainWindow : public Window {
public:
    MainWindow() {
        commands_.Add(ID_OPEN, [this] { SetText(AskFileToOpen(*this, {.title = "Open"}).value_or("")); });
        commands_.Add(
            ID_OPTIONS, [this] { EditOptions(); }, [this] { return CommandState{.checked = options_.withTime}; });
        RouteCommands(*this, [this] { return CommandChain{&commands_}; });
        On(WM_DESTROY, [] { PostQuitMessage(0); });
    }

private:
    void EditOptions() {
        OptionsDialog(options_).RunModal(*this);
        SetText(fmt::format("{} {} {} {}", options_.name, options_.decimals, options_.withTime, options_.units));
    }

    CommandTable commands_;
    Options options_;
};

}  // namespace
}  // namespace qarv::win

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    qarv::win::MainWindow window;
    if (!window.Create({"Sample"},
                       {.title = "Sample", .style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, .menu = IDR_SAMPLE_MENU}))
        return 1;
    return qarv::win::RunMessageLoop();
}
