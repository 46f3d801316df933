#!/usr/bin/env bash
# Fails when a floor's library leaves undefined a symbol that a floor above it defines: a
# call up the floors. The include check cannot see one whose callee is declared by hand, and
# the link lets it through whenever something above has already pulled the callee in.
# Usage: check_floor_links.sh NM FLOOR=ARCHIVE... (the floors lowest first)
# Prints one line per such call, naming the object that makes it, and exits non-zero on any.
set -u

nm=${1:?usage: check_floor_links.sh NM FLOOR=ARCHIVE...}
shift
if [[ $# -lt 2 ]]; then
  echo "check_floor_links: give two floors or more, lowest first"
  exit 2
fi
demangle() { if command -v c++filt >/dev/null; then c++filt "$1"; else echo "$1"; fi; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

floors=()
for pair in "$@"; do
  floor=${pair%%=*}
  archive=${pair#*=}
  floors+=("$floor")
  if ! "$nm" -P -g "$archive" >"$work/$floor.nm" 2>"$work/$floor.err"; then
    echo "$archive: $nm failed: $(cat "$work/$floor.err")"
    exit 1
  fi
  # Defined for good: code, data, read-only and zeroed data. Weak definitions are left out:
  # they are the inline functions and templates that every object using one carries.
  awk '$2 ~ /^[TDBR]$/ { print $1 }' "$work/$floor.nm" | sort -u >"$work/$floor.defined"
  # Left undefined, each with the object that wants it.
  awk '/\]:$/ { member = $0; sub(/^.*\[/, "", member); sub(/\]:$/, "", member); next }
       $2 == "U" { print $1, member }' "$work/$floor.nm" | sort -u >"$work/$floor.undefined"
  if [[ ! -s $work/$floor.defined || ! -s $work/$floor.undefined ]]; then
    echo "$archive: nm found nothing defined or nothing undefined in it: is it $floor's library?"
    exit 1
  fi
done

calls=0
for ((low = 0; low < ${#floors[@]} - 1; ++low)); do
  for ((high = low + 1; high < ${#floors[@]}; ++high)); do
    while read -r symbol member; do
      echo "${floors[low]}: $member calls $(demangle "$symbol"), which ${floors[high]} defines, a floor above ${floors[low]}"
      calls=$((calls + 1))
    done < <(awk 'FNR == NR { above[$1]; next } $1 in above' "$work/${floors[high]}.defined" "$work/${floors[low]}.undefined")
  done
done

order=$(IFS='<'; echo "${floors[*]}" | sed 's/</ < /g')
if [[ $calls -gt 0 ]]; then
  [[ $calls -eq 1 ]] && said="1 call" || said="$calls calls"
  echo "$said up the floors ($order: each may call only its own code and that of the floors below it)"
  exit 1
fi
echo "no floor calls into one above it ($order)"
