#!/usr/bin/env bash
# Runs a Windows program under Wine, for at most SECONDS, and passes only when
# the last line it prints matches COMPLETION (an extended regular expression
# for the whole line) and Wine reports no crash: after a crash Wine's exit
# status is 0 as often as not, so it is never trusted.
# Usage: run_under_wine.sh WINE_ROOT SECONDS COMPLETION PROGRAM.exe [ARGUMENT...]
set -euo pipefail
root="$1" seconds="$2" completion="$3" program="$4"
shift 4
source "$(dirname "$0")/wine.sh"
use_wine "$root"
needs_windows_build "$program"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
timeout -k 10 "$seconds" "$wine" "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
tr -d '\r' <"$work/out"
tr -d '\r' <"$work/err" >&2

[ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "$(basename "$program") still ran after $seconds s"
crash="$(crash_report "$work/err")"
[ -z "$crash" ] || fail "$(basename "$program") crashed: $crash"
last="$(tr -d '\r' <"$work/out" | grep -v '^$' | tail -1 || true)"
[[ "$last" =~ ^($completion)$ ]] || fail "$(basename "$program") ended (status $status) without its completion line; its last line: ${last:-none}"
