#!/bin/sh
# The game's whole text through a pipe that another program left in
# non-blocking mode and reads late (wide_run.exe --nowait-named): the
# same bytes as the same game writes to a file, status 0, no error.
#
#   late_reader_test.sh WIDE_RUN GAME SEED INPUT EMULATOR...
set -u
wide_run=$1 game=$2 seed=$3 input=$4
shift 4
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$@" "$game" "$seed" <"$input" >"$work/whole" 2>/dev/null
"$@" "$wide_run" --nowait-named "$game" "$seed" <"$input" >"$work/piped" 2>"$work/err"
status=$?
failed=0
[ -s "$work/whole" ] || { echo "the game wrote nothing to a file"; failed=1; }
cmp "$work/whole" "$work/piped" ||
  { echo "through the pipe: $(wc -c <"$work/piped") of $(wc -c <"$work/whole") bytes"; failed=1; }
[ ! -s "$work/err" ] || { echo "standard error:"; cat "$work/err"; failed=1; }
[ "$status" = 0 ] || { echo "exit status $status"; failed=1; }
exit $failed
