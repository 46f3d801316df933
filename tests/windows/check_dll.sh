#!/usr/bin/env bash
# Checks what the host and Windows see of the DLL before anything runs it:
#  - it exports exactly F4SEPlugin_Query and F4SEPlugin_Load, undecorated, and nothing
#    else (not even by ordinal), since F4SE VR looks them up by those names;
#  - it imports only DLLs that every Windows installation has, so that a player needs
#    no mingw runtime (libstdc++, libgcc, winpthread must be linked in statically);
#  - it holds the button handler, which nothing in the DLL calls and so only its own
#    definition keeps from being left out by the linker;
#  - it ships without symbols or debug sections, which lie in the debug file beside it
#    (F4VR_Quiverna.debug), the file its debug link names, with that file's CRC.
# Usage: check_dll.sh <path to F4VR_Quiverna.dll>
# Prints one "PASS"/"FAIL" line per check and exits non-zero on any failure.
set -u

dll=${1:?usage: check_dll.sh <dll>}
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
objcopy=${OBJCOPY:-x86_64-w64-mingw32-objcopy}
nm=${NM:-x86_64-w64-mingw32-nm}

if [[ ! -f $dll ]]; then
  echo "FAIL: $dll does not exist"
  exit 1
fi
if ! dump=$("$objdump" -p "$dll" 2>&1); then
  echo "FAIL: $objdump -p $dll: $dump"
  exit 1
fi

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Anything outside this list would have to be shipped with the DLL or may be missing
# on a player's machine. Names are compared case-insensitively.
allowed_imports=(
  kernel32.dll
  user32.dll
  gdi32.dll
  advapi32.dll
  shell32.dll
  ole32.dll
  oleaut32.dll
  ws2_32.dll
  mswsock.dll
  msvcrt.dll
  ucrtbase.dll
  ntdll.dll
  bcrypt.dll
  crypt32.dll
  secur32.dll
  iphlpapi.dll
)

is_allowed_import() {
  local name=${1,,}
  [[ $name == api-ms-win-*.dll ]] && return 0
  local allowed
  for allowed in "${allowed_imports[@]}"; do
    [[ $name == "$allowed" ]] && return 0
  done
  return 1
}

# --- exports ---------------------------------------------------------------------
if ! grep -q '^The Export Tables' <<<"$dump"; then
  fail "no export table"
else
  address_count=$(sed -n 's/^[[:space:]]*Export Address Table[[:space:]]\+\([0-9a-fA-F]\+\)$/\1/p' <<<"$dump" | head -n1)
  name_count=$(sed -n 's/^[[:space:]]*\[Name Pointer\/Ordinal\] Table[[:space:]]\+\([0-9a-fA-F]\+\)$/\1/p' <<<"$dump" | head -n1)
  mapfile -t exported < <(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/{s/^[[:space:]]*\[[[:space:]]*[0-9]\+\][[:space:]]\+\([^[:space:]]\+\).*/\1/p}' <<<"$dump" | sort)
  expected=$(printf '%s\n' F4SEPlugin_Load F4SEPlugin_Query)
  actual=$(printf '%s\n' "${exported[@]}")
  if [[ $actual == "$expected" ]]; then
    pass "exports by name: ${exported[*]}"
  else
    shown=$(printf "%s " "${exported[@]:0:10}")
    [[ ${#exported[@]} -gt 10 ]] && shown+="... (${#exported[@]} in all)"
    fail "exports by name are [${shown% }], expected exactly [F4SEPlugin_Load F4SEPlugin_Query]"
  fi
  if [[ -n $address_count && $((16#$address_count)) -eq 2 && -n $name_count && $((16#$name_count)) -eq 2 ]]; then
    pass "export table holds 2 entries, all named"
  else
    fail "export table holds ${address_count:-?} addresses and ${name_count:-?} names, expected 2 and 2"
  fi
fi

# --- imports ---------------------------------------------------------------------
# objdump lists delay-loaded DLLs with a "DLL Name:" line as well.
mapfile -t imported < <(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*\([^[:space:]]\+\).*/\1/p' <<<"$dump" | sort -fu)
if [[ ${#imported[@]} -eq 0 ]]; then
  fail "no imported DLL found (unexpected objdump output?)"
fi
for name in "${imported[@]}"; do
  if is_allowed_import "$name"; then
    pass "imports $name (Windows system DLL)"
  else
    fail "imports $name, which is not a Windows system DLL"
  fi
done

# --- what the DLL holds ------------------------------------------------------------
# The handler's code comes with its object; its log line's format is the trace of it.
if LC_ALL=C grep -qaF 'Button event: %s  -  %s' "$dll"; then
  pass "holds the button handler (its \"Button event\" line)"
else
  fail "holds no button handler: no \"Button event\" line in the DLL"
fi

# --- the debug file beside it -------------------------------------------------------
debug_file=${dll%.dll}.debug
if ! sections=$("$objdump" -h "$dll" 2>&1); then
  fail "$objdump -h $dll: $sections"
else
  if grep -qE '^[[:space:]]*[0-9]+[[:space:]]+\.debug_' <<<"$sections"; then
    fail "ships with debug sections: $(grep -oE '\.debug_[a-z_]+' <<<"$sections" | tr '\n' ' ')"
  else
    pass "ships without debug sections"
  fi
fi
if LC_ALL=C "$objdump" -t "$dll" 2>&1 | grep -q '^\[ *[0-9]*\]'; then
  fail "ships with its symbol table"
else
  pass "ships without its symbol table"
fi

# The link's contents: the file's name, a zero, padding to four bytes, its CRC-32.
# Given no output file objcopy would rewrite the DLL itself: it writes a copy, thrown away.
link=$(mktemp)
copy=$(mktemp)
if "$objcopy" --dump-section .gnu_debuglink="$link" "$dll" "$copy" 2>/dev/null && [[ -s $link ]]; then
  IFS= read -r -d '' link_name <"$link"
  crc_at=$(( (${#link_name} + 1 + 3) / 4 * 4 ))
  link_crc=$(od -An -tx4 -j "$crc_at" -N 4 "$link" | tr -d ' ')
  if [[ $link_name != "$(basename "$debug_file")" ]]; then
    fail "its debug link names [$link_name], expected $(basename "$debug_file")"
  elif [[ ! -f $debug_file ]]; then
    fail "its debug file $debug_file does not exist"
  else
    # gzip's trailer holds the CRC-32 of what it packed, the same CRC as the link's.
    file_crc=$(gzip -c "$debug_file" | tail -c 8 | od -An -tx4 -N 4 | tr -d ' ')
    if [[ $file_crc == "$link_crc" ]]; then
      pass "its debug link names $(basename "$debug_file") beside it, with that file's CRC $link_crc"
    else
      fail "its debug link's CRC is $link_crc, $debug_file has $file_crc: the two are not of one build"
    fi
  fi
else
  fail "no debug link (.gnu_debuglink section)"
fi
rm -f "$link" "$copy"

# The handler's object lies where the debug file says, in data the shipped DLL holds.
in_data_section() {
  local at=$1 index name size vma rest
  while read -r index name size vma rest; do
    [[ $index =~ ^[0-9]+$ && $name =~ ^\.(data|bss)$ ]] || continue
    (( at >= 16#$vma && at < 16#$vma + 16#$size )) && return 0
  done <<<"$sections"
  return 1
}
handler_symbol=_ZN13F4VR_Quiverna14g_inputHandlerE
if [[ -f $debug_file ]]; then
  handler_address=$("$nm" "$debug_file" 2>/dev/null | awk -v s="$handler_symbol" '$3 == s {print $1; exit}')
  if [[ -z $handler_address ]]; then
    fail "the debug file has no symbol $handler_symbol (the button handler)"
  elif in_data_section $((16#$handler_address)); then
    pass "holds the button handler's object at 0x$handler_address, in its data (from the debug file's symbols)"
  else
    fail "the button handler's symbol in the debug file, at 0x$handler_address, lies in none of the DLL's data sections"
  fi
fi

if [[ $failures -ne 0 ]]; then
  echo "check_dll: $failures check(s) failed for $dll"
  exit 1
fi
echo "check_dll: $dll is fine"
exit 0
