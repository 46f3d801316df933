#!/usr/bin/env bash
# Builds the ci preset and runs every benchmark briefly (about a minute), printing the
# table of medians, the ratios of each measurement to its floor and, last, the hot path's
# ratios and counts against the bounds it is held to.
#   bench/run_benchmarks.sh [build-dir] [extra benchmark flags...]
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-${source_dir}/build/ci}"
shift || true

cmake --preset ci -S "${source_dir}" -B "${build_dir}" >/dev/null
cmake --build "${build_dir}" --target quiverna_bench

echo "machine: $(nproc) CPUs, $(uname -sr)"
json_out="$(mktemp)"
trap 'rm -f "${json_out}"' EXIT
# Repetitions give a median that a busy machine disturbs less than a single run, and
# interleaving them puts a measurement and its floor in the same moments of that machine.
"${build_dir}/bench/quiverna_bench" \
  --benchmark_min_time=0.1 \
  --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true \
  --benchmark_display_aggregates_only=true \
  --benchmark_out="${json_out}" --benchmark_out_format=json \
  "$@"

if command -v python3 >/dev/null 2>&1; then
  python3 - "${json_out}" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
# The fastest repetition: what the code costs when the machine leaves it alone.
fastest = {}
for r in runs:
    if r.get("run_type") == "iteration" and not r.get("error_occurred"):
        name = r["run_name"]
        fastest[name] = min(fastest.get(name, r["cpu_time"]), r["cpu_time"])

def fastest_ratio(name, floor):
    if name in fastest and floor in fastest and fastest[floor] > 0:
        return fastest[name] / fastest[floor]
    return None

def ratio(name, floor):
    if name in median and floor in median and median[floor]["cpu_time"] > 0:
        return median[name]["cpu_time"] / median[floor]["cpu_time"]
    return None

def counter(name, key):
    return median.get(name, {}).get(key)

pairs = [
    ("BM_SendRequest", "BM_PlainTcpSendFloor"),
    ("BM_SendRequest_LogOff", "BM_PlainTcpSendFloor"),
    ("BM_Base64Encode/100", "BM_MemcpyFloor/100"),
    ("BM_Base64Encode/65536", "BM_MemcpyFloor/65536"),
    ("BM_Base64Decode/100", "BM_MemcpyFloor/100"),
    ("BM_Base64Decode/65536", "BM_MemcpyFloor/65536"),
    ("BM_PlayEffect", "BM_EffectToJsonDump"),
    ("BM_PlayAngleEffect", "BM_EffectToJsonDump"),
    ("BM_PlayAngleEffect_LogOff", "BM_EffectToJsonDump"),
    ("BM_PlayEffect", "BM_PlayEffect_LogOff"),
    ("BM_PlayAngleEffect", "BM_PlayAngleEffect_LogOff"),
    ("BM_ClassifyWeapon_LastKeywordRow", "BM_PlayAngleEffect_Unconnected_LogOff"),
    ("BM_ComputeHitAngle_LogOff", "BM_PlayAngleEffect_Unconnected_LogOff"),
    ("BM_ComputeHitAngle", "BM_PlayAngleEffect_Unconnected"),
    ("BM_ComputeHitAngle", "BM_PlayAngleEffect"),
    ("BM_HitSink_PlayerHit_LogOff", "BM_HitSink_PlayAlone_LogOff"),
    ("BM_HitSink_PlayerHit", "BM_HitSink_PlayAlone"),
    ("BM_HitSink_PlayerHit_Unconnected_LogOff", "BM_HitSink_PlayAlone_Unconnected_LogOff"),
]
print("\nratios of median CPU time:")
for name, floor in pairs:
    value = ratio(name, floor)
    if value is not None:
        print(f"  {name:<34} / {floor:<38} {value:10.3f}x")

# The hit sink's log lines: what the log adds to a hit beyond what it adds to the play
# alone, per line the sink writes for the typical hit.
hit_lines = 7
names = ["BM_HitSink_PlayerHit", "BM_HitSink_PlayerHit_LogOff", "BM_HitSink_PlayAlone", "BM_HitSink_PlayAlone_LogOff"]
if all(n in median for n in names):
    on, off, alone_on, alone_off = (median[n]["cpu_time"] for n in names)
    print(f"\nhit sink, log off: {off - alone_off:.0f} ns of its own beside a play of {alone_off:.0f} ns "
          f"(+{(off - alone_off) / alone_off * 100:.1f}%)")
    if "BM_HitSink_VerticalOffsetDraw" in median:
        draw = median["BM_HitSink_VerticalOffsetDraw"]["cpu_time"]
        print(f"  of which the vertical offset's draw: {draw:.0f} ns; the rest: {off - alone_off - draw:.0f} ns "
              f"(+{(off - alone_off - draw) / alone_off * 100:.1f}%)")
    unconnected = ("BM_HitSink_PlayerHit_Unconnected_LogOff", "BM_HitSink_PlayAlone_Unconnected_LogOff")
    if all(n in median for n in unconnected):
        print(f"  without the send: {median[unconnected[0]]['cpu_time'] - median[unconnected[1]]['cpu_time']:.0f} ns of its own")
    print(f"hit sink, log on:  {on - alone_on:.0f} ns of its own; its {hit_lines} lines cost "
          f"{((on - alone_on) - (off - alone_off)) / hit_lines:.0f} ns each")

# The game thread's hot path against its floors, with the bound each is held to: a
# ratio of medians and of the fastest repetitions, or a count per call.
rows = [
    ("SendRequest, log off / plain send()", ("BM_SendRequest_LogOff", "BM_PlainTcpSendFloor"), "<= 1.5"),
    ("SendRequest, log on / plain send()", ("BM_SendRequest", "BM_PlainTcpSendFloor"), ""),
    ("  allocations per SendRequest (1 is the caller's copy)", ("BM_SendRequest_LogOff", "allocs_per_op"), ""),
    ("  system calls per SendRequest", ("BM_SendRequest_LogOff", "syscalls_per_op"), ""),
    ("  system calls per plain send()", ("BM_PlainTcpSendFloor", "syscalls_per_op"), ""),
    ("base64 encode 100 B / Beast", ("BM_Base64Encode/100", "BM_BeastBase64Encode/100"), "<= 1.0"),
    ("base64 encode 64 KiB / Beast", ("BM_Base64Encode/65536", "BM_BeastBase64Encode/65536"), "<= 1.0"),
    ("base64 decode 100 B / Beast", ("BM_Base64Decode/100", "BM_BeastBase64Decode/100"), "<= 1.0"),
    ("base64 decode 64 KiB / Beast", ("BM_Base64Decode/65536", "BM_BeastBase64Decode/65536"), "<= 1.0"),
    ("PlayAngleEffect without the send / one dump", ("BM_PlayAngleEffect_Unconnected_LogOff", "BM_EffectToJsonDump"), "<= 1.5"),
    ("system calls per log line", ("BM_LogMessageLine", "write_syscalls_per_op"), "= 1"),
]

def shown(value):
    return "n/a" if value is None else f"{value:.2f}"

print("\nhot path (CPU time ratios of the medians and of the fastest repetitions; counts per call):")
print(f"  {'':<56} {'median':>8} {'fastest':>8}  bound")
for label, (name, other), bound in rows:
    if other.startswith("BM_"):
        print(f"  {label:<56} {shown(ratio(name, other)):>8} {shown(fastest_ratio(name, other)):>8}  {bound}")
    else:
        print(f"  {label:<56} {shown(counter(name, other)):>8} {'':>8}  {bound}")
PY
fi
