// The GSM modem information: from the serial monitor, a GSM logger is asked to put its modem through to the cable,
// and the modem is questioned: its serial numbers, the SIM and its operator, the registration, the SIM's message
// reserve, and then, until the user stops it, the cells that it hears.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comms/link/link.h"
#include "comms/tools/gsm_texts.h"
#include "comms/tools/serial_monitor.h"

namespace qarv::comms {

// The run's texts, as string ids.
namespace modem_text {
inline constexpr int kWaking = 7770;
inline constexpr int kNoBattery = 7771;
inline constexpr int kNoModem = 7772;
inline constexpr int kNoResponse = 7773;
inline constexpr int kImei = 7774;
inline constexpr int kProductSerial = 7775;
inline constexpr int kUndefined = 7776;
inline constexpr int kImsi = 7777;
inline constexpr int kUnknownProvider = 7778;
inline constexpr int kTimeout = 7779;
inline constexpr int kNoSim = 7780;
inline constexpr int kPinEnabled = 7781;
inline constexpr int kSimCard = 7782;
inline constexpr int kFailed = 7783;
inline constexpr int kRegistering = 7784;
inline constexpr int kHome = 7785;
inline constexpr int kRoaming = 7786;
inline constexpr int kInitialising = 7787;
inline constexpr int kSimInitialised = 7788;
inline constexpr int kServiceCentre = 7789;
inline constexpr int kNoServiceCentre = 7790;
inline constexpr int kReserve = 7791;
inline constexpr int kTotalMessages = 7792;
inline constexpr int kMessageUpdate = 7793;
inline constexpr int kInvalid = 7794;
inline constexpr int kNoCellTable = 7795;
inline constexpr int kCellHeadings = 7796;
inline constexpr int kNoSignal = 7797;
inline constexpr int kBaseStations = 7798;
inline constexpr int kMainCell = 7799;
inline constexpr int kNeighbour = 7800;
inline constexpr int kNetworks = 7801;
inline constexpr int kAreaCodes = 7802;
inline constexpr int kCellIds = 7803;
inline constexpr int kBsics = 7804;
inline constexpr int kCarriers = 7805;
inline constexpr int kLevels = 7806;
inline constexpr int kScanning = 7807;
inline constexpr int kLongRegistration = 7808;
inline constexpr int kLongInit = 7809;
inline constexpr int kSeconds = 7810;
}  // namespace modem_text

// The fields of a cell that the modem hears; a neighbour has only the first seven.
struct CellInfo {
    std::uint32_t mcc = 0, mnc = 0, lac = 0, ci = 0, bsic = 0, carrier = 0, level = 0;
    std::uint32_t levelFull = 0, levelSub = 0, quality = 0, qualityFull = 0, qualitySub = 0, idleSlot = 0;
    bool operator==(const CellInfo&) const = default;
};
inline constexpr std::size_t kMostCells = 20;

// A "+CCED: " answer: the serving cell, then its neighbours.
[[nodiscard]] std::vector<CellInfo> ParseCellInfo(std::string_view answer);

// The SIM's message reserve record: four numbers with one character between them; the fourth may be empty.
[[nodiscard]] std::optional<std::array<std::uint16_t, 4>> ParseCbmRecord(std::string_view text);

// The operator of a network, by the first five characters of its code, in the list of service providers: the text
// after the fifth ';' that follows the code, to the end of its line. None without a list, or a name.
[[nodiscard]] std::optional<std::string> ServiceProviderName(std::string_view code,
                                                             const std::optional<std::string>& list);

// What the run needs of the monitor's window.
class ModemInfoHost : public MonitorHost {
public:
    // The monitor's rate label shows the entry of that index.
    virtual void ShowBaud(int index) = 0;
};

struct ModemInfoContext {
    Link& link;
    SerialPorts& ports;
    MonitorControl& control;
    MonitorDisplay& display;
    ModemInfoHost& host;
    const TextSource& texts;
    std::optional<std::string> providers;  // The list of service providers, when there is one.
};

// One run: it takes the port from the monitor's reader, and gives it back at the rate that it found.
void RunModemInfo(const ModemInfoContext& context);

}  // namespace qarv::comms
