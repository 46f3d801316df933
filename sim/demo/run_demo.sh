#!/usr/bin/env bash
# Runs the demo, which serves the plugin with the emulated haptics service in its own
# process, with a documents folder of its own for the plugin's log.
set -euo pipefail
build="${1:-build/ci}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
documents="$root/$build/demo-documents"
mkdir -p "$documents"

XDG_DOCUMENTS_DIR="$documents" "$root/$build/sim/quiverna_demo"
echo
echo "The plugin's log: $documents/My Games/Fallout4VR/F4SE/F4VR_Quiverna.log"
