// "Ashby Road", logger 318: a packet logger at the pressure-reducing valve below the demo's reservoir, which has logged
// the main's pressure on both sides of the valve every 15 minutes for a week, with the rest of its memory as such a
// logger holds it: its identity, clock, power alarms and dial-out numbers, each table's range, unit and alarms, and a
// note on its scratch pad.
#pragma once

#include "simulators/packet/packet_logger.h"

namespace qarv::sim {

// Logging since midnight on the 7th of December 2026, as the demo's VSK logger is; its clock, when the line's time is
// 0, reads 23:55 on the 13th, ten minutes after its last sample. Table 1 is the pressure before the valve, up to 100 m
// of head, table 2 the pressure after it, up to 50 m; both are 8-bit analogue inputs. Table 3 is its scratch pad.
[[nodiscard]] PacketLoggerConfig AshbyRoadValve();

}  // namespace qarv::sim
