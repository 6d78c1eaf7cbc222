#!/usr/bin/python3
"""Times rrdtool on the samples that Graph's benchmark draws, and prints the times as environment settings:

    QARV_RRDTOOL_GRAPH_SECONDS=0.131 QARV_RRDTOOL_XPORT_SECONDS=0.652
"""
import math
import subprocess
import tempfile
import time
from pathlib import Path

SAMPLES = 1_000_000
STEP = 60
START = 946684800  # 1 January 2000, as the benchmark's data file starts.
RUNS = 5
SECONDS = 5  # At least, for each figure: the machine has slower spells of some seconds, and the best run counts.


def restore(folder):
    """An archive of one-minute samples of a daily curve, like the benchmark's data file."""
    rows = "".join(f"<row><v>{2 + math.sin(i * 2 * math.pi / 1440):.4f}</v></row>" for i in range(SAMPLES))
    dump = folder / "curve.xml"
    dump.write_text(
        f"<rrd><version>0003</version><step>{STEP}</step><lastupdate>{START + SAMPLES * STEP}</lastupdate>"
        f"<ds><name>v</name><type>GAUGE</type><minimal_heartbeat>{2 * STEP}</minimal_heartbeat><min>NaN</min>"
        "<max>NaN</max><last_ds>UNKN</last_ds><value>0.0</value><unknown_sec>0</unknown_sec></ds>"
        "<rra><cf>AVERAGE</cf><pdp_per_row>1</pdp_per_row><params><xff>0.5</xff></params><cdp_prep><ds>"
        "<primary_value>NaN</primary_value><secondary_value>NaN</secondary_value><value>NaN</value>"
        f"<unknown_datapoints>0</unknown_datapoints></ds></cdp_prep><database>{rows}</database></rra></rrd>")
    archive = folder / "curve.rrd"
    subprocess.run(["rrdtool", "restore", "-f", str(dump), str(archive)], check=True, stdout=subprocess.DEVNULL)
    return archive


def best_time(command):
    best = math.inf
    begun = time.perf_counter()
    runs = 0
    while runs < RUNS or time.perf_counter() - begun < SECONDS:
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        best = min(best, time.perf_counter() - start)
        runs += 1
    return best


def main():
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        archive = restore(folder)
        span = ["--start", str(START), "--end", str(START + SAMPLES * STEP)]
        values = f"DEF:v={archive}:v:AVERAGE:step={STEP}"
        graph = best_time(["rrdtool", "graph", str(folder / "curve.png"), "--width", "1200", "--height", "600",
                           *span, values, "LINE1:v#0000ff"])
        # The sum of two archives, every row written out.
        xport = best_time(["rrdtool", "xport", "--maxrows", str(2 * SAMPLES), "--step", str(STEP), *span,
                           values, f"DEF:w={archive}:v:AVERAGE:step={STEP}", "CDEF:s=v,w,+", "XPORT:s"])
    print(f"QARV_RRDTOOL_GRAPH_SECONDS={graph:.4f} QARV_RRDTOOL_XPORT_SECONDS={xport:.4f}")


if __name__ == "__main__":
    main()
