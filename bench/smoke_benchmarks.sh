#!/usr/bin/env bash
# Runs every benchmark once, briefly and in a random order, as CI does: a benchmark that
# crashes or reports an error fails the run. No timing is judged; run_benchmarks.sh measures.
#   bench/smoke_benchmarks.sh [build-dir]
# The benchmarks serve the plugin on the service's loopback port, so they run in a network
# of their own when the system allows one, where no other suite's plugin can reach them.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-${source_dir}/build/ci}"
bench="${build_dir}/bench/quiverna_bench"

json_out="$(mktemp)"
console_out="$(mktemp)"
trap 'rm -f "${json_out}" "${console_out}"' EXIT
run=("${bench}"
  --benchmark_min_time=0.001
  --benchmark_repetitions=2
  --benchmark_enable_random_interleaving=true
  --benchmark_out="${json_out}" --benchmark_out_format=json)

in_own_network() {
  local unshare_flags
  for unshare_flags in -n -rn; do
    if unshare "${unshare_flags}" true 2>/dev/null; then
      unshare "${unshare_flags}" bash -c 'ip link set lo up && exec "$@"' in-own-network "$@"
      return
    fi
  done
  echo "no network namespace to be had: running on the shared loopback device" >&2
  "$@"
}

status=0
in_own_network "${run[@]}" >"${console_out}" 2>&1 || status=$?
if [ "${status}" -ne 0 ] || grep -q '"error_occurred": true' "${json_out}"; then
  cat "${console_out}"
  echo "benchmark smoke run failed (exit status ${status}); the errors:" >&2
  grep -B8 -A1 '"error_occurred": true' "${json_out}" | grep -E '^ *"(name|error_message)"' | paste - - | sort -u >&2 || true
  exit 1
fi
echo "every benchmark ran, twice, without an error"
