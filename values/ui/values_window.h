// The main window: the two header rows, the time pane on the left and the value pane with its scroll bar.
#pragma once

#include "values/core/value_table.h"
#include "values/ui/values_app.h"
#include "win/window.h"

namespace qarv::values {

class ValuesWindow : public win::Window {
public:
    ValuesWindow(ValuesApp& app, ValueTable& table);

    [[nodiscard]] bool Create(int show);
    [[nodiscard]] std::string Title() const;

private:
    class Pane : public win::Window {
    public:
        Pane(ValuesWindow& owner, bool showsValues);
        [[nodiscard]] bool Create(HWND parent);

    private:
        void Paint();
        ValuesWindow& owner_;
        bool showsValues_;
    };

    void Layout();
    void PaintHeader();
    void ScrollRows(std::int64_t rows);
    void UpdateScrollBar() const;
    void Repaint() const;
    [[nodiscard]] int VisibleLines() const;
    void OnKey(UINT key);
    void OnScroll(WPARAM request);
    void OnWheel(WPARAM wParam);

    // The menu
    void ShowOptions();
    void Export();
    void Print();
    void StartGraph() const;

    // The suite's commands, which wait while a print is sent.
    void Reload(std::uint32_t dataChange);
    void RunWhenIdle(std::function<void()> action);

    ValuesApp& app_;
    ValueTable& table_;
    win::OwnedFont font_;
    win::OwnedPen pen_;
    int charWidth_ = 8;
    int lineHeight_ = 16;
    Pane timePane_;
    Pane valuePane_;
    bool printing_ = false;
    std::vector<std::function<void()>> waiting_;
};

// Opens the data as it is now; none when the library cannot open it.
[[nodiscard]] std::optional<std::pair<datafiles::DataSeries, std::optional<EventList>>> OpenShownData(ValuesApp& app);

}  // namespace qarv::values
