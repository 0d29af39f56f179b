#!/bin/sh
# packaging/dist.sh keeps what it did not make: handed a folder that holds
# a file of the user's, by an absolute path or a relative one, or the
# checkout itself, it refuses, and that file and the checkout survive; an
# earlier output of its own survives a run that stops before it is done.
# The script runs from a copy of its checkout, with a git and a cmake that
# fail at once ahead on the PATH, so that it builds nothing whatever it
# decides, and calls no real git (a source release has none).
#
#   dist_test.sh SOURCE_DIR
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checkout=$work/checkout
mkdir -p "$checkout/packaging" "$checkout/.git" "$work/bin" "$work/mine" "$work/earlier"
cp "$source_dir/packaging/dist.sh" "$checkout/packaging/"
echo "ref: refs/heads/main" >"$checkout/.git/HEAD"
echo "work not yet committed" >"$checkout/NOTES"
for tool in git cmake; do
  printf '#!/bin/sh\necho "%s was called" >&2\nexit 1\n' "$tool" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
echo "the user's own" >"$work/mine/letter.txt"
echo "an earlier game" >"$work/earlier/gravemoor.html"
(cd "$work/earlier" && sha256sum gravemoor.html >SHA256SUMS)
dist=$checkout/packaging/dist.sh

fail() { echo "$*"; exit 1; }
snapshot() { (cd "$work" && find checkout mine earlier -type f -exec sha256sum {} + | sort); }
snapshot >"$work/before"

# Runs dist.sh in FOLDER with ARGUMENTS; it must fail, and when REFUSAL is
# given, with that line before it builds anything.
expect_failure() {
  refusal=$1 folder=$2
  shift 2
  if (cd "$folder" && PATH="$work/bin:$PATH" "$dist" "$@") >"$work/out" 2>"$work/err"; then
    fail "dist.sh $* in $folder succeeded"
  fi
  if [ -z "$refusal" ]; then
    ! grep -q "which it did not make" "$work/err" || { cat "$work/err"; fail "dist.sh $* in $folder: refused"; }
  else
    grep -qF "$refusal" "$work/err" || { cat "$work/err"; fail "dist.sh $* in $folder: not refused"; }
    [ "$(wc -l <"$work/err")" -eq 1 ] || { cat "$work/err"; fail "dist.sh $* in $folder: more than one line"; }
  fi
  snapshot | diff "$work/before" - || fail "dist.sh $* in $folder changed what it did not make"
}

expect_failure "holds letter.txt, which it did not make" / "$work/mine"
expect_failure "holds letter.txt, which it did not make" "$work/mine" .
expect_failure "holds letter.txt, which it did not make" "$work" mine
expect_failure "holds .git, which it did not make" "$checkout" .
expect_failure "holds .git, which it did not make" "$checkout/packaging" ..
# Its own earlier output is taken, and kept while the run has not ended.
expect_failure "" "$work" earlier
echo "dist.sh refused every folder with a file of the user's, and kept every file"
