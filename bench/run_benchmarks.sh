#!/usr/bin/env bash
# Builds the ci preset and runs every benchmark briefly (well under a minute), printing
# the table of medians and the ratios of each measurement to its floor.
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
# Repetitions give a median that a busy machine disturbs less than a single run.
"${build_dir}/bench/quiverna_bench" \
  --benchmark_min_time=0.1 \
  --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="${json_out}" --benchmark_out_format=json \
  "$@"

if command -v python3 >/dev/null 2>&1; then
  python3 - "${json_out}" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r["cpu_time"] for r in runs if r.get("aggregate_name") == "median"}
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
]
print("\nratios of median CPU time:")
for name, floor in pairs:
    if name in median and floor in median and median[floor] > 0:
        print(f"  {name:<34} / {floor:<38} {median[name] / median[floor]:10.3f}x")
PY
fi
