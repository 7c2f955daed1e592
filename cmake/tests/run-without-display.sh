#!/usr/bin/env bash
# scripts/run without a display stops at once with the xvfb-run hint: no install, no build.
# Every tool a build or an install would call is a stand-in that records its use.
set -uo pipefail
source_dir=$1
shims=$(mktemp -d)
trap 'rm -rf "$shims"' EXIT
for tool in cmake ninja apt-get dpkg-query sudo make c++ g++; do
  printf '#!/bin/sh\necho %s >> "%s/used"\n' "$tool" "$shims" > "$shims/$tool"
  chmod +x "$shims/$tool"
done
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$shims:/usr/bin:/bin" \
         "$source_dir/scripts/run" 2>&1)
status=$?
if [ $status -ne 1 ]; then echo "exit status $status, expected 1"; exit 1; fi
if ! grep -q "xvfb-run -a" <<<"$output"; then echo "no xvfb-run hint in: $output"; exit 1; fi
if [ -e "$shims/used" ]; then echo "scripts/run called: $(tr '\n' ' ' < "$shims/used")"; exit 1; fi
echo "exits at once with: $output"
