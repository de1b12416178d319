#!/usr/bin/env bash
# Builds the Debian package from debian/ the way Debian builds packages: dpkg-buildpackage on a
# clean copy of the sources (the files git tracks or would add, as they are in the working
# tree) in FOLDER/spacebattle, FOLDER being build-package/ unless given. The package and its
# build records land in FOLDER; with no FOLDER given, spacebattle_<version>_<arch>.deb is also
# copied to the top of the source tree. Prints the package's path.
# Install it with: sudo apt install ./spacebattle_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
out=${1:-build-package}
mkdir -p "$out"
out=$(cd "$out" && pwd)
src=$out/spacebattle

rm -rf "$src"
mkdir -p "$src"
# Files deleted in the working tree but not yet in git stay out.
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar -c --null -T - | tar -x -C "$src"

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
rm -f "$out"/spacebattle_"$version"_* "$out"/spacebattle-dbgsym_"$version"_*

# The same objects again when only a few sources changed: ccache in front of the compiler, the
# copy always in the same place, so that the paths in the compiler's flags stay the same. The
# cache is named, since debhelper gives the build a HOME of its own.
if [ -d /usr/lib/ccache ] && command -v ccache >/dev/null; then
    CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
    export PATH="/usr/lib/ccache:$PATH" CCACHE_DIR CCACHE_BASEDIR="$src" CCACHE_NOHASHDIR=1
fi
(cd "$src" && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$out/build.log" 2>&1 || {
    tail -n 40 "$out/build.log" >&2
    echo "package.sh: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
}

deb="$out/spacebattle_${version}_$arch.deb"
[ -f "$deb" ] || { echo "package.sh: no $deb" >&2; exit 1; }
if [ $# -eq 0 ]; then
    cp "$deb" "$top/"
    deb="$top/$(basename "$deb")"
fi
echo "$deb"
