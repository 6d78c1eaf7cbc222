// "Hilltop Reservoir", logger 42: a VSK logger that has logged the pressure and the flow of a water main every 15
// minutes for a week, with the rest of its memory as such a logger holds it: its channel table and timebase, the
// memory areas of its channels, a labelled notepad, its alarms and dial-out settings, and the readings of its inputs.
#pragma once

#include "simulators/vsk/vsk_logger.h"

namespace qarv::sim {

// Logging since midnight on the 7th of December 2026; its clock, when the line's time is 0, reads 23:55 on the 13th,
// ten minutes after its last sample. Channel 1 is the pressure in metres of head, channel 2 the flow in litres a
// second; both are analogue inputs.
[[nodiscard]] VskLoggerConfig HilltopReservoir();

}  // namespace qarv::sim
