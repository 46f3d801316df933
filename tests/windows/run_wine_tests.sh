#!/usr/bin/env bash
# Builds the Windows DLL with mingw-w64 and runs it under Wine against our own test host.
# Usage: tests/windows/run_wine_tests.sh [linux-build-dir]
#   linux-build-dir  where a Linux preset built sim/haptics_emulator (default build/ci).
#                    When the emulator is there it serves the DLL; otherwise the test
#                    host's own stand-in service does.
# Environment: QUIVERNA_WINEPREFIX overrides the private Wine prefix (default
# build/mingw/wineprefix, initialised once).
# Ends with the line "N passed, M failed"; exits non-zero on any failure.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
linux_build=${1:-$root/build/ci}
[[ $linux_build = /* ]] || linux_build=$root/$linux_build
build=$root/build/mingw
out=$build/wine-tests
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}

passed=0
failed=0
emulator_pid=

finish() {
  if [[ -n $emulator_pid ]] && kill -0 "$emulator_pid" 2>/dev/null; then
    kill "$emulator_pid" 2>/dev/null
    wait "$emulator_pid" 2>/dev/null
  fi
  echo "$passed passed, $failed failed"
  [[ $failed -eq 0 ]]
  exit
}

pass() { echo "PASS: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# Runs a command, shows its output and counts its PASS/FAIL lines. A command that fails
# without saying why counts as one failure.
run_counted() {
  local name=$1 log=$2
  shift 2
  "$@" >"$log" 2>&1
  local rc=$?
  cat "$log"
  local p f
  p=$(grep -c '^PASS: ' "$log")
  f=$(grep -c '^FAIL: ' "$log")
  passed=$((passed + p))
  failed=$((failed + f))
  if [[ $rc -ne 0 && $f -eq 0 ]]; then
    fail "$name exited with status $rc"
  fi
  return $rc
}

# Whether a play's motors are turned toward a hit from the player's left. Motor ids are
# the emulator's: front 0-19 and back 100-119, four to a row, id % 4 the column. Its
# library puts the right hand's effects on column 3 of both grids (RightHandPistolShoot
# drives 3, 7, 103 and 107), and vest_view has front column 0 and back column 0 meet
# round the body, so column 0 of either grid is the wearer's left side and column 3 the
# right. PlayerBulletDamage as the library describes it drives the middle columns 1 and
# 2 (a hit from the front). Turned a quarter round toward the left, its front tracks,
# where the bullet strikes, move onto column 0 of the front and the back, and its back
# track, where it leaves, onto column 3: so no motor is left in the middle columns and
# column 0 holds more than column 3. From the front the middle columns would stay, from
# behind too, and from the right column 3 would hold more.
turned_left() {
  local id column left=0 right=0 middle=0
  for id in "$@"; do
    column=$(( (id % 100) % 4 ))
    case $column in
      0) left=$((left + 1)) ;;
      3) right=$((right + 1)) ;;
      *) middle=$((middle + 1)) ;;
    esac
  done
  (( middle == 0 && left > right ))
}

# What the emulator received of the game-side run: registration and lookups first, each
# request id once, then heartbeats while VATS was open, the pistol shot by name and the
# hit by content, turned to the left.
check_game_side() {
  local log=$1 requests ids duplicates line
  mapfile -t requests < <(grep '^request ' "$log")
  if [[ ${requests[0]:-} == "request register_app #0 "* && ${requests[1]:-} == "request seek_by_uuid #1 "* &&
        ${requests[2]:-} == "request seek_by_uuid #2 "* && ${requests[3]:-} == "request seek_by_uuid #3 "* ]]; then
    pass "game side: haptics_emulator saw register_app #0, then seek_by_uuid #1 to #3"
  else
    fail "game side: haptics_emulator's first requests are [${requests[*]:0:4}] (see $log)"
  fi
  duplicates=$(grep '^request ' "$log" | awk '{print $3}' | sort | uniq -d | tr '\n' ' ')
  if [[ ${#requests[@]} -gt 4 && -z $duplicates ]]; then
    pass "game side: haptics_emulator received ${#requests[@]} requests, each with a request id of its own"
  else
    fail "game side: ${#requests[@]} requests, request ids given twice: [${duplicates}]"
  fi
  local beats
  beats=$(grep -c '^play play_effect_by_uuid HeartBeat ' "$log")
  if (( beats >= 2 )); then
    pass "game side: haptics_emulator played HeartBeat by name $beats times"
  else
    fail "game side: haptics_emulator played HeartBeat by name $beats times, expected at least 2"
  fi
  if grep -q '^play play_effect_by_uuid RightHandPistolShoot ' "$log"; then
    pass "game side: haptics_emulator played RightHandPistolShoot by name"
  else
    fail "game side: haptics_emulator never played RightHandPistolShoot by name (see $log)"
  fi
  # Every other kind the game side plays by name, with how often the emulator must have
  # received it: at least, and at most where it matters (- for no limit). Of the two quick
  # reloads only one is felt.
  local kind name least most count
  for kind in "RightDownReload 1 1" "Drinking 1 -" "CrippledLeftLeg 1 -" "Swimming 1 -" "EnterPowerArmor 1 -" \
              "PowerArmorLeftLegWalking 1 -" "PowerArmorRightLegWalking 1 -" "JetPack 1 -"; do
    read -r name least most <<<"$kind"
    count=$(grep -c "^play play_effect_by_uuid $name " "$log")
    if (( count >= least )) && [[ $most == - || $count -le $most ]]; then
      pass "game side: haptics_emulator played $name by name $count times"
    elif [[ $most == - ]]; then
      fail "game side: haptics_emulator played $name by name $count times, expected at least $least"
    else
      fail "game side: haptics_emulator played $name by name $count times, expected $least to $most"
    fi
  done
  # Low health beats the heart in a burst of four after the hit has played, long after
  # VATS, which may beat once more after it has closed.
  beats=$(sed -n '/^play play_effect_by_content PlayerBulletDamage /,$p' "$log" | grep -c '^play play_effect_by_uuid HeartBeat ')
  if (( beats >= 4 )); then
    pass "game side: haptics_emulator played HeartBeat $beats times after the hit (low health)"
  else
    fail "game side: haptics_emulator played HeartBeat $beats times after the hit, expected the low-health burst of 4"
  fi
  # The last one: the test host raises the hit again only while no reshaped description
  # has gone out.
  line=$(grep '^play play_effect_by_content PlayerBulletDamage motors ' "$log" | tail -n 1)
  if [[ -z $line ]]; then
    fail "game side: haptics_emulator never played PlayerBulletDamage by content (see $log)"
  elif [[ $line == *" motors none" ]]; then
    fail "game side: PlayerBulletDamage came by content without motors: [$line]"
  elif read -ra motors <<<"${line#* motors }" && turned_left "${motors[@]}"; then
    pass "game side: haptics_emulator played PlayerBulletDamage by content, turned to the left: ${motors[*]}"
  else
    fail "game side: PlayerBulletDamage by content is not turned to the left: [$line]"
  fi
}

# --- build -------------------------------------------------------------------------
cd "$root" || exit 1
mkdir -p "$out"
if [[ ! -f $build/build.ninja ]]; then
  if ! cmake --preset mingw >"$out/configure.log" 2>&1; then
    cat "$out/configure.log"
    fail "cmake --preset mingw"
    finish
  fi
fi
if cmake --build --preset mingw >"$out/build.log" 2>&1; then
  pass "mingw build"
else
  tail -n 60 "$out/build.log"
  fail "mingw build (see $out/build.log)"
  finish
fi
dll=$build/F4VR_Quiverna.dll
host=$build/quiverna_windows_test_host.exe

# --- the DLL as a file ---------------------------------------------------------------
run_counted check_dll.sh "$out/check_dll.log" "$here/check_dll.sh" "$dll"

# --- Wine -----------------------------------------------------------------------------
if [[ ! -x $wine ]]; then
  fail "$wine is missing (apt-get install wine64)"
  finish
fi
export WINEPREFIX=${QUIVERNA_WINEPREFIX:-$build/wineprefix}
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installers, no windows: the prefix is set up without asking.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$WINEPREFIX"
  if timeout 300 "$wine" wineboot -i </dev/null >"$out/wineboot.log" 2>&1 && timeout 60 "$wineserver" -w; then
    pass "Wine prefix initialised at $WINEPREFIX"
  else
    cat "$out/wineboot.log"
    fail "wineboot -i for $WINEPREFIX"
    finish
  fi
fi

# The Wine user's documents folder is a link to the machine user's own, where every run
# on the machine would write the same log: each run gets a folder of its own.
wine_user=${USER:-$(id -un)}
wine_documents=$WINEPREFIX/drive_c/users/$wine_user/Documents
run_documents=$out/documents
rm -rf "$run_documents"
mkdir -p "$run_documents" "$(dirname "$wine_documents")"
if [[ -L $wine_documents || -f $wine_documents ]]; then
  rm -f "$wine_documents"
elif [[ -d $wine_documents ]]; then
  rm -rf "$wine_documents"
fi
ln -s "$run_documents" "$wine_documents"
plugin_log="$run_documents/My Games/Fallout4VR/F4SE/F4VR_Quiverna.log"

# --- the haptics service ----------------------------------------------------------------
host_args=()
emulator=
for candidate in "$linux_build/sim/haptics_emulator" "$linux_build/sim/service/haptics_emulator"; do
  if [[ -x $candidate ]]; then
    emulator=$candidate
    break
  fi
done
if [[ -n $emulator ]]; then
  # Other suites use the same port now and then: try again for a bounded while when the
  # emulator cannot listen. Its own line says when it listens, and on which port, so
  # another program on the port is never taken for it.
  listening=false
  port=
  for _ in $(seq 1 20); do
    # Bounded twice over: by its own option and by timeout, should it ignore the option.
    timeout 150 "$emulator" --seconds 120 >"$out/emulator.log" 2>&1 &
    emulator_pid=$!
    for _ in $(seq 1 50); do
      port=$(sed -n 's/^haptics emulator listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$out/emulator.log")
      if [[ -n $port ]]; then
        listening=true
        break
      fi
      kill -0 "$emulator_pid" 2>/dev/null || break
      sleep 0.1
    done
    $listening && break
    kill "$emulator_pid" 2>/dev/null
    wait "$emulator_pid" 2>/dev/null
    emulator_pid=
    sleep 1
  done
  if $listening; then
    pass "haptics_emulator listens on 127.0.0.1:$port ($emulator)"
    host_args+=(--external-service)
  else
    cat "$out/emulator.log"
    fail "haptics_emulator did not start listening on the service's port"
    finish
  fi
else
  echo "note: no haptics_emulator under $linux_build/sim; the test host serves the DLL itself"
fi

# --- the test host under Wine ------------------------------------------------------------
run_counted "test host" "$out/test_host.log" timeout 120 "$wine" "$host" "${host_args[@]}"
host_rc=$?
if [[ $host_rc -eq 124 ]]; then
  fail "test host did not end within 120 s"
  timeout 10 "$wineserver" -k
fi

if [[ -f $plugin_log ]]; then
  pass "the DLL's log is in this run's own documents folder ($run_documents)"
else
  fail "no log at $plugin_log"
fi

if [[ -n $emulator ]]; then
  # The emulator prints one "request <method> #<id> <body>" line per request; the DLL
  # must have reached it over Winsock, registration first, then the three lookups.
  mapfile -t requests < <(grep '^request ' "$out/emulator.log")
  if [[ ${requests[0]:-} == "request register_app #0 "* ]]; then
    pass "haptics_emulator saw register_app #0 first"
  else
    fail "haptics_emulator's first request is [${requests[0]:-none}], expected register_app #0 (see $out/emulator.log)"
  fi
  index=1
  for name in BodyDamage DefaultDamage PlayerBulletDamage; do
    if [[ ${requests[index]:-} == "request seek_by_uuid #$index "*"$name"* ]]; then
      pass "haptics_emulator saw seek_by_uuid #$index for $name"
    else
      fail "haptics_emulator's request $((index + 1)) is [${requests[index]:-none}], expected seek_by_uuid #$index for $name"
    fi
    index=$((index + 1))
  done
fi

# --- the game side under Wine, against the emulator -----------------------------------------
# A second run of the test host starts the DLL in the whole simulated game, opens VATS,
# fires the player's pistol and has a raider shoot the player from the left; then the
# player reloads twice, drinks, is badly hurt with a crippled leg, swims, walks into the
# rain, walks in power armour and flies a jetpack burst, on the DLL's threads in real
# time. The emulator's lines from here on are this run's.
if [[ -n $emulator ]]; then
  game_side_from=$(($(wc -l <"$out/emulator.log") + 1))
  run_counted "test host, game side" "$out/game_side.log" timeout 90 "$wine" "$host" --external-service --game-side
  if [[ $? -eq 124 ]]; then
    fail "test host, game side, did not end within 90 s"
    timeout 10 "$wineserver" -k
  fi
  tail -n +"$game_side_from" "$out/emulator.log" >"$out/emulator_game_side.log"
  check_game_side "$out/emulator_game_side.log"
  # The weather plays nothing; the rain shows in the DLL's log, which the next runs replace.
  if grep -qx 'Enabling rain effects\.\.\.' "$plugin_log" 2>/dev/null; then
    pass "game side: the DLL's log says \"Enabling rain effects...\""
  else
    fail "game side: the DLL's log has no \"Enabling rain effects...\" (see $plugin_log)"
  fi
  if grep -q '^fault: ' "$out/emulator.log"; then
    grep '^fault: ' "$out/emulator.log"
    fail "haptics_emulator reported faults"
  else
    pass "haptics_emulator reported no faults"
  fi
fi

# --- ending the process at many moments around the first replies ------------------------
# The plugin's threads are never stopped: the process ends while they are inside the
# connection. Each exit, from before the first reply to well after it, with a service
# that floods replies, must end promptly. The test host's own stand-in serves these runs.
if [[ -n $emulator_pid ]] && kill -0 "$emulator_pid" 2>/dev/null; then
  kill "$emulator_pid" 2>/dev/null
  wait "$emulator_pid" 2>/dev/null
fi
emulator_pid=
slow_limit=${QUIVERNA_EXIT_LIMIT_SECONDS:-10}
exits_ok=0
exits_bad=0
for delay in $(seq 0 100 2400); do
  log=$out/exit_$delay.log
  begin=$(date +%s%N)
  timeout 60 "$wine" "$host" --exit-after "$delay" --flood >"$log" 2>&1
  rc=$?
  took_ms=$(( ($(date +%s%N) - begin) / 1000000 ))
  ending_ms=$(( took_ms - delay ))
  if [[ $rc -eq 124 ]]; then
    timeout 10 "$wineserver" -k
    fail "process ended $delay ms after the start message did not end within 60 s (see $log)"
    exits_bad=$((exits_bad + 1))
  elif [[ $rc -ne 0 ]] || grep -q '^FAIL: ' "$log"; then
    cat "$log"
    fail "process ended $delay ms after the start message: exit status $rc"
    exits_bad=$((exits_bad + 1))
  elif (( ending_ms > slow_limit * 1000 )); then
    fail "process ended $delay ms after the start message took $took_ms ms in all"
    exits_bad=$((exits_bad + 1))
  else
    exits_ok=$((exits_ok + 1))
  fi
  echo "exit after $delay ms: status $rc, $took_ms ms in all"
  # Wine's server can keep a socket of the ended process, the stand-in's listener among
  # them, for minutes: each exit starts from a server of its own.
  timeout 10 "$wineserver" -k >/dev/null 2>&1
  timeout 10 "$wineserver" -w >/dev/null 2>&1
done
if [[ $exits_bad -eq 0 ]]; then
  pass "all $exits_ok processes ended promptly, from 0 to 2400 ms after the start message, under a flood of replies"
fi

finish
