#!/usr/bin/env bash
# Runs tests of an engine test binary on an emulated processor:
#   run-emulated.sh <qemu cpu model> <library that refuses memfd_create> <test binary> <gtest filter>
# qemu-x86_64 runs the binary as the model (its vector instructions and what cpuid tells), with the
# library preloaded into the emulated process alone. Without qemu, or with a qemu that does not
# emulate the model's vector instructions, the step says so and skips (exit 77); under CI
# (CI=true), where scripts/setup-checks has installed qemu-user, it fails.
set -uo pipefail
model=${1:?usage: run-emulated.sh <cpu model> <library> <test binary> <gtest filter>}
library=${2:?}
binary=${3:?}
filter=${4:?}

not_here() {
  if [ "${CI:-}" = true ]; then
    echo "emulated $model: $1 (CI needs it: scripts/setup-checks)" >&2
    exit 1
  fi
  # As GoogleTest words a skip, so that scripts/skipped-tests finds the reason.
  printf 'emulated %s: Skipped\n%s\n[  SKIPPED ]\n' "$model" "$1"
  exit 77
}

command -v qemu-x86_64 >/dev/null || not_here "qemu-x86_64 is not installed (Debian package qemu-user)"
# qemu names each feature of the model that it does not emulate, once per thread of the program.
# Those of the vectors would make the run test a narrower processor than it says; the others
# (speculation controls, APIC timers) touch no test.
warnings=$(qemu-x86_64 -cpu "$model" /bin/true 2>&1) || not_here "qemu-x86_64 does not know the model $model"
missing=$(grep -oiE "\.(sse[0-9_.]*|ssse3|avx[0-9a-z_]*|fma|f16c|bmi[12])( |$)" <<<"$warnings" | tr -d ' .' | sort -u | xargs)
[ -z "$missing" ] || not_here "$(qemu-x86_64 --version | head -1) does not emulate $missing of $model"

qemu-x86_64 -cpu "$model" -E LD_PRELOAD="$library" "$binary" --gtest_filter="$filter" 2>&1 |
  grep -v "TCG doesn't support requested feature"
exit "${PIPESTATUS[0]}"
