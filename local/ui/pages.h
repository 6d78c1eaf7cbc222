// The route pages of the main dialog: a logger on a cable and a Psion II on a cable, both driven through the comms
// handler, and the Workabout, which local drives itself.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "common/formats/commands.h"
#include "datafiles/api/data_library.h"
#include "local/core/entries.h"
#include "local/ui/operation_dialog.h"
#include "win/dialog.h"
#include "win/handles.h"
#include "win/window.h"

namespace qarv::local {

// What the pages need of the main dialog.
class RouteHost {
public:
    virtual ~RouteHost() = default;
    [[nodiscard]] virtual HWND MainWindow() const = 0;
    virtual void SelectRouteByLetter(char letter) = 0;
    // Grows the main dialog for the Workabout page's lists (false), or shrinks it back; true after growing.
    virtual bool ResizeForSelectionList(bool shrink) = 0;
    virtual void SetLoggerBaud(int choice) = 0;
    [[nodiscard]] virtual int LoggerBaud() const = 0;
    [[nodiscard]] virtual datafiles::DataLibrary& Library() = 0;
};

class RoutePage;

// A button that passes typed letters to its page, or to the main dialog to switch routes.
class KeyButton final : public win::Subclass {
public:
    KeyButton(RoutePage& page, RouteHost& host);

private:
    RoutePage& page_;
    RouteHost& host_;
};

class RoutePage : public win::Dialog {
public:
    RoutePage(int templateId, RouteHost& host) : Dialog(templateId), host_(host) {}

    virtual void OnHotKey(char) {}
    virtual void OnPageShown() {}
    virtual void OnPageHidden() {}

protected:
    void OnCancel() override {}  // Escape never closes a page.

    // Shows the button pressed for a moment, before the command that its letter runs.
    void FlashButton(int id) const;
    void ForwardKeys(std::initializer_list<int> ids);

    RouteHost& host_;

private:
    std::vector<std::unique_ptr<KeyButton>> keyButtons_;
};

class CLoggerTab final : public RoutePage {
public:
    explicit CLoggerTab(RouteHost& host);
    void OnHotKey(char letter) override;

private:
    void OnCreate() override;
    void LoggerCommand(std::uint32_t command);
    void LoggerCommand(Command command) { LoggerCommand(static_cast<std::uint32_t>(command)); }
    void DebugMessageCommand();
    void SendConfigFile();
    void BaudChanged();
    void SaveLimit();
    void ReadLinkChoices();
    void PostLinkSetUp();

    int baud_ = 0;
    bool switchTo9600_ = false;
    bool limit_ = false;
    int days_ = -1;
};

class CPsionTab final : public RoutePage {
public:
    explicit CPsionTab(RouteHost& host);
    void OnHotKey(char letter) override;
    void OnPageShown() override { LoadLinkSettings(); }

private:
    void OnCreate() override;
    void LoadLinkSettings();
    void SaveLinkSettings();
    void SendConfigFile();
    void Receive();
};

class CWorkaboutTab final : public RoutePage {
public:
    explicit CWorkaboutTab(RouteHost& host);
    ~CWorkaboutTab() override;
    void OnHotKey(char letter) override;
    void OnPageShown() override;
    void OnPageHidden() override;

private:
    void OnCreate() override;
    void ToggleLists();
    void ShowLists();
    void FillLists();
    void ShowCurrentList();
    void RefreshList();
    void SelectAll();
    void UpdateButtons();
    [[nodiscard]] std::optional<OperationRequest> RequestOnEntries(OperationKind kind) const;
    void ReadCommand();
    void DeleteCommand();
    void SendConfigFile();
    void ShowListMenu();
    void SortList(int listId, int column);
    [[nodiscard]] EntryList Selection() const;
    void InterrogateAndShow();
    void InterrogateQuietly();
    int Run(OperationRequest request, EntryList* found = nullptr);
    void TellLinkFailed() const;
    int Tell(const std::string& text, UINT style) const;
    void SizePage(int height);

    EntryList entries_;
    int currentList_ = 0;
    bool listsOpen_ = false;
    bool buttonsEnabled_ = false;
    bool engineUsed_ = false;
    LinkFailure linkFailure_ = LinkFailure::None;  // Of the last run.
};

}  // namespace qarv::local
