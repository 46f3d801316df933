#!/usr/bin/env bash
# Starts the emulated haptics service, then the demo against it; both end by themselves.
set -euo pipefail
build="${1:-build/ci}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
documents="$root/$build/demo-documents"
mkdir -p "$documents"

"$root/$build/sim/haptics_emulator" --seconds 60 &
emulator=$!
trap 'kill "$emulator" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/18233) 2>/dev/null && break
    sleep 0.1
done

XDG_DOCUMENTS_DIR="$documents" "$root/$build/sim/quiverna_demo"
echo
echo "The plugin's log: $documents/My Games/Fallout4VR/F4SE/F4VR_Quiverna.log"
