// The profile table of a packet logger that controls a pressure (kind 65): three named daily profiles, which one runs
// now and next, when they switch, the controller's mode, its alarms and the inference of flow.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "panels/core/table_view.h"

namespace qarv::panels {

// What the profile table takes from the data table of channel 2, whose pressure it controls.
struct PressureChannel {
    float range = 0;
    int unit = 0;
    int intervalMinutes = 0;
};

// None when the image has no data table numbered 2 that holds them.
[[nodiscard]] std::optional<PressureChannel> PressureChannelOf(LoggerImage& image);

// "h:m" as minutes, in 16 bits; a text without a colon is 0.
[[nodiscard]] int TypedMinutes(std::string_view typed);
// "%u:%02u".
[[nodiscard]] std::string MinutesText(int minutes);

enum class ProfileList { CurrentNext, Current, DesiredNext };
enum class Pressure { Offset, Control };

enum class ProfilePaste { Pasted, Refused };

class ProfileTable {
public:
    static constexpr std::size_t kTrailerSize = 78;
    static constexpr std::size_t kSmallestSize = 34 + kTrailerSize;
    static constexpr int kProfiles = 3;
    static constexpr std::size_t kNameSize = 18;
    static constexpr int kAlarmRows = 7;

    [[nodiscard]] static std::optional<ProfileTable> Of(LoggerTable& table);

    [[nodiscard]] int Step() const { return view_.U8(0); }
    // Profile steps in a day; zero while the step is.
    [[nodiscard]] int StepsPerDay() const { return Step() == 0 ? 0 : 1440 / Step(); }

    [[nodiscard]] std::string Name(int profile) const;
    void FillEmptyName(int profile, std::string_view defaultName);
    void SetName(int profile, std::string_view typed);

    // The profile that a list shows; reading writes the exact pointer of that profile back, unmarked.
    [[nodiscard]] int SelectedProfile(ProfileList list);
    void SelectProfile(ProfileList list, int profile);

    [[nodiscard]] int SwitchMinutes() const { return view_.U8(1) * Step(); }
    // Ignored while the step is zero.
    void EnterSwitchTime(std::string_view typed);

    [[nodiscard]] std::string PressureText(Pressure which, const PressureChannel& channel, int digits) const;
    void EnterPressure(Pressure which, const PressureChannel& channel, std::string_view typed);

    [[nodiscard]] bool IsControlling() const { return (view_.U8(kMode) & 0x01) != 0; }
    [[nodiscard]] bool IsProfiling() const { return (view_.U8(kMode) & 0x02) != 0; }
    void ToggleControlling();
    void ToggleProfiling();

    [[nodiscard]] int FlowValue() const { return view_.U16BigEndian(28); }
    [[nodiscard]] int FlowThreshold() const { return view_.U16BigEndian(30); }
    void EnterFlowThreshold(std::string_view typed);
    // In channel 2's logging intervals; ignored while those are shorter than a minute.
    [[nodiscard]] int FlowStartMinutes(const PressureChannel& channel) const;
    [[nodiscard]] int FlowEndMinutes(const PressureChannel& channel) const;
    void EnterFlowStart(const PressureChannel& channel, std::string_view typed);
    void EnterFlowEnd(const PressureChannel& channel, std::string_view typed);

    [[nodiscard]] bool AlarmMask(int row) const { return (view_.U8(16) >> row & 1) != 0; }
    [[nodiscard]] bool DialMask(int row) const { return (view_.U8(17) >> row & 1) != 0; }
    [[nodiscard]] bool Status(int row) const { return (view_.U8(15) >> row & 1) != 0; }
    [[nodiscard]] bool IsLowPriority(int row) const;
    void ToggleAlarmMask(int row);
    void ToggleDialMask(int row);
    void ToggleStatus(int row, std::uint8_t statusWhenOpened);
    void TogglePriority(int row);

    // Refused when this table is shorter, or its profiles are laid out for another step: the logger receives only
    // the profiles, never the step.
    [[nodiscard]] ProfilePaste PasteFrom(const ProfileTable& source, bool fresh);

private:
    static constexpr std::size_t kMode = 14;

    explicit ProfileTable(LoggerTable& table) : view_(table) {}

    [[nodiscard]] std::size_t Trailer(std::size_t k) const { return view_.FromEnd(kTrailerSize, k); }
    [[nodiscard]] std::size_t NameAt(int profile) const;
    [[nodiscard]] std::size_t PointerAt(ProfileList list) const;
    [[nodiscard]] std::uint16_t PointerOf(int profile) const;
    void Change(std::size_t offset, std::uint8_t value);

    TableView view_;
};

}  // namespace qarv::panels
