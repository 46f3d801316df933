#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz_* target it produced for a bounded time, each
# on a scratch copy of its seeds in corpus/<target>/ so that the checked-in corpus stays as
# it is. Fails when any target finds a crash; the crashing input is kept under
# <build>/artifacts/<target>/.
#
#   tests/fuzz/run_fuzzers.sh [seconds per target, default 30]
#
# QUIVERNA_FUZZ_BUILD_DIR builds somewhere other than the preset's own folder.
set -euo pipefail

seconds="${1:-30}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [seconds per target]" >&2
    exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

if [[ -n "${QUIVERNA_FUZZ_BUILD_DIR:-}" ]]; then
    build="$QUIVERNA_FUZZ_BUILD_DIR"
    cmake --preset fuzz -B "$build"
    cmake --build "$build"
else
    build="$root/build/fuzz"
    cmake --preset fuzz
    cmake --build --preset fuzz
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

targets=()
for binary in "$build"/tests/fuzz/fuzz_*; do
    [[ -f "$binary" && -x "$binary" ]] && targets+=("$binary")
done
if [[ ${#targets[@]} -eq 0 ]]; then
    echo "no fuzz_* targets in $build/tests/fuzz" >&2
    exit 1
fi

failed=()
for binary in "${targets[@]}"; do
    name="$(basename "$binary")"
    corpus="$scratch/$name"
    mkdir -p "$corpus"
    if [[ -d "$root/tests/fuzz/corpus/$name" ]]; then
        cp -R "$root/tests/fuzz/corpus/$name/." "$corpus/"
    else
        echo "warning: $name has no seeds in tests/fuzz/corpus/$name" >&2
    fi
    artifacts="$build/artifacts/$name"
    mkdir -p "$artifacts"

    echo "== $name, ${seconds} s"
    if "$binary" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" >"$scratch/$name.log" 2>&1; then
        tail -n 12 "$scratch/$name.log"
    else
        tail -n 60 "$scratch/$name.log"
        echo "== $name FAILED; inputs kept in $artifacts" >&2
        failed+=("$name")
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzzers that found a fault: ${failed[*]}" >&2
    exit 1
fi
echo "all ${#targets[@]} fuzz targets ran ${seconds} s each without a finding"
