// The window of a panel library: the MDI child that edits one table of the editor's image in place. Each panel
// derives from it, builds its controls when it is created and binds them to its table's view.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panels/contract/panel_contract.h"
#include "win/handles.h"
#include "win/window.h"

namespace qarv::panels {

// A rectangle in the panel's layout unit.
struct Place {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

enum class LabelAlign { Left, Centre, Right };

enum class LayoutUnit {
    DialogUnits,     // A quarter of the dialog base width, an eighth of its height.
    CharacterCells,  // The average width and the height of the system font.
};

class PanelWindow : public win::Window {
public:
    ~PanelWindow() override;

    // Whoever creates the window: called by the library's window procedure when the system creates it.
    void Created(HWND handle);

protected:
    explicit PanelWindow(LayoutUnit unit = LayoutUnit::DialogUnits);

    // Finds the panel's table and builds its controls; false when the panel has nothing to show, and the window then
    // goes. The table is found by the creation block's number unless the panel says otherwise.
    [[nodiscard]] virtual bool Build() = 0;
    [[nodiscard]] virtual std::string StrategyName() const = 0;
    [[nodiscard]] virtual std::string TableName() const { return Text(); }
    virtual void Paste(const LoggerImage& clipboard, int sourceTable) = 0;

    LRESULT Default(const win::Message& message) override;

    [[nodiscard]] LoggerImage& Image() const { return *image_; }
    // The creation block's number, unless the panel's windows share one table.
    [[nodiscard]] virtual int OwnTableNumber() const { return createNumber_; }
    [[nodiscard]] LoggerTable* OwnTable() const;
    [[nodiscard]] int CreateNumber() const { return createNumber_; }
    [[nodiscard]] bool IsLocal() const { return local_; }
    [[nodiscard]] bool IsFresh() const { return fresh_; }
    [[nodiscard]] bool IsLoggerRunning() const { return loggerRunning_; }

    // Layout, in the panel's unit.
    [[nodiscard]] RECT Pixels(const Place& place) const;
    [[nodiscard]] int PixelsX(double units) const;
    [[nodiscard]] int PixelsY(double units) const;
    void SetClientSize(double width, double height) const;
    // Of the whole window, its frame and caption included.
    void SetWindowSize(double width, double height) const;

    // Any control, in the panels' font.
    win::WindowRef AddControl(const char* className, int id, const Place& place, const std::string& text, DWORD style,
                              DWORD extendedStyle = 0);
    win::WindowRef AddEdit(int id, const Place& place, const std::string& text, DWORD style = ES_AUTOHSCROLL);
    win::WindowRef AddStatic(int id, const Place& place, const std::string& text, DWORD style = SS_LEFT);
    win::WindowRef AddCheckBox(int id, const Place& place, const std::string& text = "", bool checked = false,
                               DWORD style = BS_CHECKBOX);
    win::WindowRef AddGroup(const Place& place, const std::string& text);
    win::WindowRef AddDropDown(int id, const Place& place, const std::vector<std::string>& entries,
                               std::optional<int> selected);

    // An extended combo box that drops down a list of choices; the entries are matched by their index.
    win::WindowRef AddChoiceList(int id, const Place& place, const std::vector<std::string>& entries,
                                 std::optional<int> selected);
    void FillChoiceList(int id, const std::vector<std::string>& entries, std::optional<int> selected) const;
    [[nodiscard]] std::optional<int> ChosenIndex(int id) const;

    // A text painted at a place: it starts there, is centred on it, or ends there.
    // A dimmed one is in the grey of what cannot be used now.
    void AddLabel(double x, double y, std::string text, LabelAlign align = LabelAlign::Left, bool dimmed = false);
    // The label of a field: the letter that its text marks with & is underlined, and Alt with that letter puts the
    // focus on the field, as a dialog's label does (&& shows an ampersand).
    void AddFieldLabel(double x, double y, int field, std::string text, LabelAlign align = LabelAlign::Left,
                       bool dimmed = false);
    // A text in the smaller font of headings.
    void AddSmallLabel(double x, double y, std::string text);
    // Replaces the texts that were painted, as a panel's state changes.
    void ClearLabels() { labels_.clear(); }

    // The user left a field whose text is no longer the one that the panel showed: filling a field from code, or
    // visiting it, is no change.
    void OnFieldLeft(int id, std::function<void(const std::string& typed)> commit);
    // A field whose every change of text is committed.
    void OnFieldChanged(int id, std::function<void(const std::string& typed)> commit);
    // Shows a text in a field without making it look typed.
    void ShowInField(int id, const std::string& text);

    // A table that the image lacks, of that number and size, for a panel whose fields need it: the window is built on
    // this stand-in as on the table, and the fields that need it are then withheld, so that nothing of it is shown
    // and nothing reaches the image.
    [[nodiscard]] LoggerTable& StandIn(int number, std::size_t size);
    [[nodiscard]] bool HasStandIn() const { return standIn_.has_value(); }
    // Empties the controls and disables them.
    void Withhold(std::initializer_list<int> ids) const;

    // A check box that the panel toggles itself: the action flips the table's bit and returns the new state.
    void OnToggle(int id, std::function<std::optional<bool>()> toggle);

private:
    void Paint() const;
    struct Label;
    [[nodiscard]] bool LeadsToField(const Label& label) const;
    [[nodiscard]] bool GoToFieldOfKey(WPARAM letter) const;
    void ActivateMenu() const;
    void SetRestoredSize() const;
    void SetOuterSize(SIZE size) const;
    [[nodiscard]] LRESULT AnswerName(const std::string& text) const;

    struct Label {
        double x, y;
        std::string text;
        LabelAlign align;
        bool dimmed;
        bool small;
        int field;  // The control that the label's access key reaches, or 0 for a label of no field.
    };

    LayoutUnit unit_;
    LoggerImage* image_ = nullptr;
    int createNumber_ = 0;
    bool local_ = true;
    bool fresh_ = true;
    bool loggerRunning_ = false;
    win::OwnedFont font_;
    win::OwnedFont smallFont_;
    SIZE base_{};
    std::vector<Label> labels_;
    std::map<int, std::string> shown_;  // The text that each field had from the panel.
    mutable SIZE restoredSize_{};
    std::optional<LoggerTable> standIn_;  // Of the whole window, as SetClientSize last asked.
};

// What each panel library gives the skeleton.
struct PanelLibrary {
    int menu = 0;
    int icon = 0;
    std::function<std::unique_ptr<PanelWindow>()> make;
    const char* iconName = nullptr;  // In place of `icon`.
};

// Defined once in each library.
[[nodiscard]] const PanelLibrary& ThisPanelLibrary();

// The menu that the library loaded, for its windows.
[[nodiscard]] HMENU PanelMenu();

// Whether a table is long enough for a view; views say so by giving none.
template <typename View>
[[nodiscard]] bool Fits(LoggerTable* table) {
    return table != nullptr && View::Of(*table).has_value();
}

}  // namespace qarv::panels
