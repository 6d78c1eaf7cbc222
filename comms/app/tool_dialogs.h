// The dialogs of the logger tools that the setup menus open: start/stop, "Logger Information", and the reset of a
// packet logger with its request for the new ID. Each shows what its conversation (comms/tools) reports.
#pragma once

#include "comms/app/tool_runner.h"
#include "comms/link/link.h"
#include "comms/tools/channel_setup.h"
#include "comms/tools/config_file.h"
#include "comms/tools/event_log.h"
#include "comms/tools/logger_info.h"
#include "comms/tools/notepad_editor.h"

namespace qarv::comms {

// What every tool needs: the session's link, the feature table of VSK loggers, and the label of the logger ID in a
// notepad.
struct ToolContext {
    Link& link;
    FeatureLookup features;
    std::string idField = "QARV ID";
    std::atomic<HWND>* dialogInFront = nullptr;  // Hears the link's own notices.
    HWND setupOwner = nullptr;                   // The window that asked for the setup.
};

class StartStopDialog final : public ToolDialog {
public:
    explicit StartStopDialog(ToolContext& context);

private:
    void OnCreate() override;
    void OnCancel() override { End(IDCANCEL); }
    void OnCode(std::uint32_t code, std::int64_t detail) override;
    void ShowEnd(int text, bool succeeded);

    ToolContext& context_;
};

class LoggerInfoDialog final : public ToolDialog {
public:
    explicit LoggerInfoDialog(ToolContext& context);

private:
    void OnCreate() override;
    void OnCancel() override { End(IDCANCEL); }
    void OnCode(std::uint32_t code, std::int64_t detail) override;

    void ShowStatus();
    void ShowMemory();
    void ShowType();
    void EnableButtons();
    void ShowReadFailure(std::int64_t detail);
    void StartWork(ToolRunner::Work work);
    void Update();
    [[nodiscard]] std::uint8_t IntervalFlags() const;

    ToolContext& context_;
    LoggerInfo info_;
};

class ResetDialog final : public ToolDialog {
public:
    explicit ResetDialog(ToolContext& context);

private:
    void OnCreate() override;
    void OnCancel() override { End(IDCANCEL); }
    void OnCode(std::uint32_t code, std::int64_t detail) override;

    ToolContext& context_;
};

// "Ombrel Event Log Viewer": the log, one line per entry, and its clearing.
class EventLogDialog final : public ToolDialog {
public:
    explicit EventLogDialog(ToolContext& context);

private:
    void OnCreate() override;
    void OnCancel() override { End(IDCANCEL); }
    void OnCode(std::uint32_t code, std::int64_t detail) override;
    void Read();
    void ShowLines();

    ToolContext& context_;
    EventLogLines lines_;
    std::string shown_;  // The row text that the list was last given.
    std::wstring shownWide_;
};

// "Logger Configuration": one pass of the chosen file on the logger on the cable, and another on demand.
class ConfigSendDialog final : public ToolDialog {
public:
    // Each pass, "Configure Another" too, reads the file afresh.
    ConfigSendDialog(ToolContext& context, std::string path);

private:
    void OnCreate() override;
    void OnCancel() override { End(IDCANCEL); }
    void OnCode(std::uint32_t code, std::int64_t detail) override;
    void StartPass();
    void ShowLineProgress(std::int64_t line) const;

    ToolContext& context_;
    std::string path_;
    std::optional<ConfigFile> file_;  // As the pass that runs read it.
};

// "Setup VSK Notepad": the notepad's values, each edited within its length, and written back whole.
class NotepadDialog final : public ToolDialog {
public:
    explicit NotepadDialog(ToolContext& context);

private:
    void OnCreate() override;
    void OnCancel() override { End(IDCANCEL); }
    void OnCode(std::uint32_t code, std::int64_t detail) override;
    void ShowRows(bool rebuild);
    void Select(int row);
    void Leave();
    bool StoreTyped();
    void EndEdit();
    void Write();
    void EnableEditor(bool enabled);

    ToolContext& context_;
    NotepadEditorState found_;
    std::vector<NotepadRow> rows_;
    NotepadFieldEdit edit_;
};

// "Channel Setup": a row per channel, the logger's timebase, and the editor of the selected channel.
class ChannelSetupDialog final : public ToolDialog {
public:
    explicit ChannelSetupDialog(ToolContext& context);

private:
    void OnCreate() override;
    void OnCancel() override { End(IDCANCEL); }
    void OnCode(std::uint32_t code, std::int64_t detail) override;
    void FillList();
    void RefreshRow(int row);
    void Select(int row);
    void SaveEdits();
    void EnableControls();
    void ChangeTimebase();
    void AllowUpdate();
    [[nodiscard]] ChannelWords Words() const;

    ToolContext& context_;
    ChannelSetupModel model_;
    int selected_ = -1;  // The channel being edited.
    bool thresholdChosen_ = false;
};

// The questions of a configuration pass, each a dialog of two buttons: true for the first.
[[nodiscard]] bool AskConfigChoice(HWND owner, ToolQuestion question);

// The whole tool: the file is chosen, then sent.
void SendConfigFile(ToolContext& context, HWND menu);

// "Logger Reset Request": the new ID, from 1 to 9999; 0 when the user gives up.
class ResetIdDialog final : public win::Dialog {
public:
    [[nodiscard]] static std::uint16_t Ask(HWND owner, std::uint16_t current);

private:
    explicit ResetIdDialog(std::uint16_t current);
    void OnCreate() override;
    void OnOk() override { UseTyped(); }
    void OnCancel() override { Choose(0); }
    void UseTyped();
    void Choose(std::uint16_t id);

    std::uint16_t current_;
    std::uint16_t chosen_ = 0;
};

// After a tool: the next job starts from scratch.
void ForgetToolSession(CommsState& state);

}  // namespace qarv::comms
