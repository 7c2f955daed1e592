#!/usr/bin/env bash
# scripts/setup-checks against a stand-in apt-get (on PATH, with its lock in a scratch folder): it
# waits while another process holds the lock, and fails naming the packages it could not install.
set -uo pipefail
script=${1:?usage: setup-checks-test.sh <path of scripts/setup-checks>}
scratch=$(mktemp -d)
holder=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir "$scratch/bin"
cat >"$scratch/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_APT_CALLS"
exec 9>>"$FAKE_APT_LOCK"
flock -n 9 || { : >"$FAKE_APT_REFUSED"; echo "E: Could not get lock $FAKE_APT_LOCK. It is held by process 1 (apt-get)" >&2; exit 100; }
for word in "$@"; do
  [ "$word" = "$FAKE_APT_UNAVAILABLE" ] && { echo "E: Unable to locate package $word" >&2; exit 100; }
done
exit 0
FAKE
printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch/bin/"*

export PATH="$scratch/bin:$PATH" FAKE_APT_LOCK="$scratch/lock" FAKE_APT_CALLS="$scratch/calls" FAKE_APT_UNAVAILABLE=""
export FAKE_APT_REFUSED="$scratch/refused"
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

# Runs the script with the given wait; sets status, elapsed and err.
run_script() {
  : >"$FAKE_APT_CALLS"
  local start=$SECONDS
  status=0
  SETUP_CHECKS_LOCK_WAIT=$1 "$script" 2>"$scratch/err" || status=$?
  elapsed=$((SECONDS - start))
  err=$(cat "$scratch/err")
}

# Returns once the holder has the lock, however long a busy machine takes to start it.
wait_until_held() {
  while flock -n "$FAKE_APT_LOCK" true; do sleep 0.05; done
}

hold_lock() {
  # The sleeping process itself holds the lock, so that killing it frees the lock.
  (exec 9>>"$FAKE_APT_LOCK"; flock 9; exec sleep "$1") &
  holder=$!
  wait_until_held
}

# Holds the lock until apt-get has been refused once (at most 30 s), then for one more second.
hold_lock_until_refused() {
  rm -f "$FAKE_APT_REFUSED"
  (exec 9>>"$FAKE_APT_LOCK"; flock 9
   for _ in $(seq 600); do [ -f "$FAKE_APT_REFUSED" ] && break; sleep 0.05; done
   exec sleep 1) &
  holder=$!
  wait_until_held
}

hold_lock 30
run_script 3
check "lock held throughout: fails" '[ "$status" -ne 0 ]'
check "lock held throughout: waits the given time" '[ "$elapsed" -ge 3 ] && [ "$elapsed" -lt 20 ]'
check "lock held throughout: names the packages and the lock" \
  'grep -q "could not install default-jdk-headless .*libreoffice-calc-nogui.*: another installation held the package lock" <<<"$err"'
kill "$holder"; wait "$holder" 2>/dev/null; holder=""

hold_lock_until_refused
run_script 20
check "lock freed while waiting: installs" '[ "$status" -eq 0 ] && grep -q "install .*gfortran" "$FAKE_APT_CALLS"'
check "lock freed while waiting: says it waits" 'grep -q "waiting" <<<"$err"'
wait "$holder" 2>/dev/null; holder=""

FAKE_APT_UNAVAILABLE=octave
run_script 3
check "one package missing: fails" '[ "$status" -ne 0 ]'
check "one package missing: names it alone" 'grep -q "could not install octave: the installation failed" <<<"$err"'
check "one package missing: the others are installed" 'grep -q "install .* gfortran$" "$FAKE_APT_CALLS"'

exit $((failures > 0))
