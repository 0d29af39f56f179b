#!/bin/sh
# A release archive as a player gets it: made twice, in other time zones,
# under other umasks and a second apart, it is the same bytes; it holds
# one folder with exactly the files it should, programs stripped of every
# trace of the build folder and, in the zip, texts with CR LF line breaks;
# and unpacked into a folder whose path holds a space and a "!", it plays
# the transcripts' games.
#
#   release_archive_test.sh BUILD_DIR TARGET ARCHIVE TRANSCRIPTS [EMULATOR...]
#
# TARGET is release_tarball (the static Linux game, played directly) or
# release_zip (the Windows game, played through its launcher play.exe
# under EMULATOR, the wine command).
set -eu
build=$1 target=$2 archive=$3 transcripts=$4
shift 4
work=$build/archive-test
rm -rf "$work"
mkdir -p "$work"

fail() { echo "$*"; exit 1; }

(umask 022 && TZ=UTC cmake --build "$build" --target "$target" >/dev/null)
cp "$build/$archive" "$work/first"
sleep 1
(umask 077 && TZ=Asia/Tokyo cmake --build "$build" --target "$target" >/dev/null)
cmp "$work/first" "$build/$archive" || fail "$archive differs when made again"

folder=${archive%.tar.gz}
folder=${folder%.zip}
played="$work/a game's folder!/$folder"
mkdir -p "$work/a game's folder!"
case $archive in
  *.tar.gz)
    tar -tzvf "$build/$archive" | awk '{ print $1, $2, $6 }' >"$work/listing"
    cat >"$work/expected" <<EOF
drwxr-xr-x 0/0 $folder/
-rw-r--r-- 0/0 $folder/LICENSE
-rw-r--r-- 0/0 $folder/README.md
-rwxr-xr-x 0/0 $folder/gravemoor
-rw-r--r-- 0/0 $folder/gravemoor.6
EOF
    tar -xzf "$build/$archive" -C "$work/a game's folder!"
    game=$played/gravemoor
    ;;
  *.zip)
    unzip -Z1 "$build/$archive" >"$work/listing"
    printf "$folder/%s\n" LICENSE README.md gravemoor.exe how-to-play.txt manual.txt play.exe \
      >"$work/expected"
    unzip -q "$build/$archive" -d "$work/a game's folder!"
    game=$played/gravemoor.exe
    for text in LICENSE README.md how-to-play.txt manual.txt; do
      sed 's/\r$//; s/$/\r/' "$played/$text" | cmp -s - "$played/$text" ||
        fail "$text has a line without CR LF"
    done
    ;;
esac
diff -u "$work/expected" "$work/listing" || fail "$archive holds other files"
for program in "$game" "$played/play.exe"; do
  [ ! -e "$program" ] || ! grep -qF "$build" "$program" || fail "$program names the build folder"
done

# What the player sees, in the transcripts' bytes.
case $archive in
  *.tar.gz)
    echo Ann | "$game" 5 >"$work/played"
    cmp "$transcripts/seed-5.txt" "$work/played" || fail "the unpacked game plays another game"
    ;;
  *.zip)
    # What a player hands play.exe is data: an argument that cmd.exe would
    # run commands from plays the game of 5 and creates no pwned.txt; a
    # typed seed with blanks and quotes inside reaches the game as one
    # argument, as typed (the game of 5), and the name piped after it on
    # the same pipe stays the game's. After the game, an empty line and
    # the wait for a key.
    crlf() { sed 's/$/\r/' "$@"; }
    pause='\r\nPress any key to continue . . . \r\n'
    { crlf "$transcripts/seed-5.txt"; printf "$pause"; } >"$work/expected"
    { printf 'Seed (a number; the same seed plays the same game): \r\n'
      cat "$work/expected"; } >"$work/expected-prompt"
    run=0
    for case in 'argument:5' 'argument:5"&echo PWNED>pwned.txt&"' 'argument:5^&echo PWNED^>pwned.txt' \
      'typed:5" "6' 'typed:5 "6" 7'; do
      run=$((run + 1))
      text=${case#*:}
      status=0
      if [ "${case%%:*}" = argument ]; then
        (cd "$played" && printf 'Ann\r\n' | "$@" play.exe "$text" >"$work/run-$run" 2>"$work/errors") ||
          status=$?
        expected=$work/expected
      else
        (cd "$played" && printf '%s\r\nAnn\r\n' "$text" | "$@" play.exe >"$work/run-$run" 2>"$work/errors") ||
          status=$?
        expected=$work/expected-prompt
      fi
      [ "$status" = 0 ] || fail "play.exe, $case: exit status $status"
      cmp "$expected" "$work/run-$run" ||
        fail "play.exe, $case: other output than the game's:" "$(cat "$work/run-$run")"
      [ ! -s "$work/errors" ] || fail "play.exe, $case: errors:" "$(cat "$work/errors")"
    done
    [ -z "$(find "$work" -name pwned.txt)" ] || fail "an argument of play.exe ran a command"
    ;;
esac
echo "$archive: reproducible, $(wc -l <"$work/listing") entries, plays"
