// The profile control of a VSK logger with Pendrel profiles: the bytes of its setup block that say whether control
// runs, which profile runs and how the flow input is scaled for flow modulation.
#pragma once

#include <optional>
#include <string>

#include "panels/core/table_view.h"

namespace qarv::panels {

enum class RunningProfile { TimeProfile1, TimeProfile2, FlowModulation };

inline constexpr std::array<int, 6> kProfileStepMinutes{6, 10, 12, 15, 20, 30};

// The top of the flow range that the modulation input can use, and its unit with the rate: "m3/h".
struct FlowRange {
    std::optional<float> top;  // None when the time unit is 0, which leaves nothing to divide by.
    std::string unit;
};

class PendrelProfiles {
public:
    static constexpr std::size_t kSmallestSize = 272;

    // Over the setup block, the channel settings table numbered 2.
    [[nodiscard]] static std::optional<PendrelProfiles> Of(LoggerTable& setup);

    [[nodiscard]] bool IsControlEnabled() const { return (view_.U8(kControl) & 0x80) != 0; }
    void ToggleControl();
    // The control byte says which kind of profile runs; opening the panel writes it so, unmarked.
    void NormaliseControl();

    [[nodiscard]] std::optional<RunningProfile> Running() const;
    void Choose(RunningProfile profile);

    [[nodiscard]] int StepMinutes() const { return view_.U8(kStep); }
    void ChooseStep(int minutes);

    [[nodiscard]] int Pulses() const { return view_.U8(kPulses); }
    [[nodiscard]] int TimeUnitTenths() const { return view_.U8(kTimeUnit); }
    // Held to 1-255.
    void EnterPulses(std::string_view typed);
    // Seconds, rounded up to tenths, held to 1-255 tenths.
    void EnterTimeUnit(std::string_view typed);

    // From the flow channel's notepad record: its pulse value and unit in field 4 and its rate unit in field 8.
    [[nodiscard]] FlowRange Range(ByteView notepad) const;

private:
    static constexpr std::size_t kControl = 149;
    static constexpr std::size_t kStep = 259;
    static constexpr std::size_t kRunning = 261;
    static constexpr std::size_t kPulses = 270;
    static constexpr std::size_t kTimeUnit = 271;

    explicit PendrelProfiles(LoggerTable& setup) : view_(setup) {}
    [[nodiscard]] std::uint8_t EnabledControl() const;

    TableView view_;
};

}  // namespace qarv::panels
