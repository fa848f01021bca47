#!/usr/bin/env bash
# Synthesises the sample sounds listed in resources/audio/sources.txt into resources/audio/*/NAME.mp3.
# Needs sox and lame (scripts/bootstrap installs both). Outputs are committed; run after editing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)/resources/audio"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
while read -r name args; do
  case "$name" in ''|'#'*) continue ;; esac
  mkdir -p "$root/$(dirname "$name")"
  # shellcheck disable=SC2086
  sox -q -n -r 22050 -c 1 -b 16 "$tmp/out.wav" $args norm -3
  lame --quiet -m m -b 48 --resample 22.05 "$tmp/out.wav" "$root/$name.mp3"
done < "$root/sources.txt"
echo "soundgen: wrote $(grep -cvE '^(#|$)' "$root/sources.txt") files under resources/audio"
