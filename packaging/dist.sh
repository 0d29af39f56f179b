#!/usr/bin/env bash
# Makes every file a player downloads, from the last commit, into one
# folder with their SHA256SUMS:
#
#   packaging/dist.sh [FOLDER]
#
# FOLDER is read from where you stand, and is build/dist of the checkout
# when none is given. It must be new, empty, or hold an earlier output of
# this script and nothing else (its SHA256SUMS and the files that names):
# any other folder is refused untouched. Those earlier files are replaced
# only once every new one is made; nothing else is ever removed.
#
# - gravemoor-VERSION.tar.gz, the source release (git archive);
# - the Debian source package (.dsc, .debian.tar.xz and the source release
#   as .orig.tar.gz) and the binary package (.deb);
# - gravemoor-VERSION-linux-x86_64.tar.gz, the static Linux game;
# - gravemoor-VERSION-windows-x86_64.zip, the Windows game;
# - gravemoor.html, the page that plays the game in a browser.
#
# Everything but the source release is built from the source release
# itself, unpacked in a work folder, so that every file comes from the
# commit and not from the checkout's other changes. Two runs, wherever they
# run and whoever runs them, give the same SHA256SUMS. The builds leave the
# tests out: CI runs them (bash .ci/run). It needs a git clone and the
# packages of the group dist of .ci/packages (docs/packaging.md).
set -euo pipefail
me=packaging/dist.sh
die() { printf '%s: %s\n' "$me" "$*" >&2; exit 1; }

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m -- "${1:-$root/build/dist}")

# The files of an earlier output, which it may replace; any other file in
# the folder is refused before the first thing is built. (realpath has
# resolved every link.)
earlier=()
if [ -e "$out" ]; then
  [ -d "$out" ] || die "$out is not a folder; name a new or empty one"
  if [ -f "$out/SHA256SUMS" ]; then
    mapfile -t earlier < <({ sed -n 's/^[0-9a-f]\{64\}  //p' "$out/SHA256SUMS"; echo SHA256SUMS; } |
      LC_ALL=C sort -u)
  fi
  stranger=$(cd "$out" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort |
    LC_ALL=C comm -23 - <(printf '%s\n' "${earlier[@]}") | head -n 1)
  [ -z "$stranger" ] || die "$out holds $stranger, which it did not make; name a new or empty folder"
fi

cd "$root"
git rev-parse --verify -q HEAD >/dev/null 2>&1 ||
  die "needs a git clone of gravemoor: the source release is cut from its last commit"
missing=()
for package in $(sed -n 's/^dist://p' .ci/packages); do
  dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii' || missing+=("$package")
done
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] ||
  die "missing packages: ${missing[*]} (the install line in docs/packaging.md has them all)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
made=$work/out
mkdir "$made"

step() { printf '=== %s\n' "$*"; }
quietly() { "$@" >"$work/log" 2>&1 || { tail -n 40 "$work/log"; exit 1; }; }

step "the source release"
quietly cmake -S . -B "$work/cut" -G Ninja -DBUILD_TESTING=OFF
quietly cmake --build "$work/cut" --target source_release
release=$(ls "$work"/cut/gravemoor-*.tar.gz)
name=$(basename "$release" .tar.gz)
version=${name#gravemoor-}
cp "$release" "$made/"
tar -xzf "$release" -C "$work"
sources=$work/$name

# Each build of the release in a folder of its own, without its tests.
build() {
  local preset=$1 target=$2
  step "$preset: $target"
  quietly cmake -S "$sources" -B "$work/$preset" --preset "$preset" -DBUILD_TESTING=OFF
  quietly cmake --build "$work/$preset" --target "$target"
}
build static release_tarball
cp "$work/static/$name-linux-x86_64.tar.gz" "$made/"
build mingw release_zip
cp "$work/mingw/$name-windows-x86_64.zip" "$made/"
build wasm page
cp "$work/wasm/gravemoor.html" "$made/"

step "the Debian packages"
# The release with the packaging of the same commit, which the release
# leaves out; the release is the orig tarball
mkdir "$work/debian"
cp "$release" "$work/debian/gravemoor_$version.orig.tar.gz"
tar -xzf "$release" -C "$work/debian"
# (the folder's own tree: git archive of the commit would leave it out).
git archive --prefix=debian/ HEAD:debian | tar -x -C "$work/debian/$name"
# dpkg-source keeps the packaging's modes: those git records, whatever the
# umask.
chmod -R a+rX,go-w "$work/debian/$name/debian"
(cd "$work/debian/$name" && quietly env DEB_BUILD_OPTIONS=nocheck \
  dpkg-buildpackage -us -uc -Pnocheck -J"$(nproc)")
# Not the .buildinfo and .changes, which record the build's own machine
# and time, nor the debug symbols.
cp "$work"/debian/gravemoor_*.dsc "$work"/debian/gravemoor_*.debian.tar.xz \
  "$work"/debian/gravemoor_*.orig.tar.gz "$work"/debian/gravemoor_*_*.deb "$made/"
(cd "$made" && LC_ALL=C sha256sum -- * >SHA256SUMS)

# Only now is the earlier output replaced, so that a failed run leaves it
# whole.
mkdir -p "$out"
for file in "${earlier[@]}"; do rm -f -- "${out:?}/$file"; done
cp -- "$made"/* "$out/"
step "$out"
cat "$out/SHA256SUMS"
