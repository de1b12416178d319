#!/usr/bin/env bash
# The Debian source package as lintian judges it (--pedantic: no error, no warning), a copyright
# file whose licences are the project's and the font's own words, and no placeholder address
# (the documentation domains, forwards or reversed) anywhere in the sources.
# Environment: SPACEBATTLE_SOURCE (the source tree).
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$SPACEBATTLE_SOURCE"

# The files git tracks or would add, as they are in the working tree.
sources() {
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done
}

placeholders=$(sources | xargs -0 grep -il -e 'example[.]org' -e 'org[.]example' || true)
[ -z "$placeholders" ] || fail "placeholder addresses in: $placeholders"

# debian/copyright: the Expat text is LICENSE's, the font's stanza is its licence file's.
stanza() { # file, first line: the stanza that begins with that line
    awk -v first="$2" 'on && $0 == "" { exit } $0 == first && last == "" { on = 1 } on; { last = $0 }' "$1"
}
expat=$(stanza debian/copyright "License: Expat" | tail -n +2 | sed 's/^ //; s/^\.$//')
[ "$expat" = "$(sed -n '/^Permission is hereby/,$p' LICENSE)" ] ||
    fail "debian/copyright's Expat text differs from LICENSE"
font=$(stanza debian/copyright "Files: assets/DejaVuSans.ttf" | tail -n +2)
[ "$font" = "$(stanza assets/DejaVuSans.LICENSE "Files: *" | tail -n +2 | sed 's/ *$//')" ] ||
    fail "debian/copyright's font stanza differs from assets/DejaVuSans.LICENSE"
# Only our own code is in the tree, beside the font and the metainfo's licence: no stanza for
# anyone else's files.
[ "$(grep '^Files:' debian/copyright | tr '\n' ' ')" = "Files: * Files: dist/metainfo.xml.in Files: assets/DejaVuSans.ttf " ] ||
    fail "debian/copyright names other files: $(grep '^Files:' debian/copyright | tr '\n' ' ')"

mkdir "$tmp/spacebattle"
sources | tar -c --null -T - | tar -x -C "$tmp/spacebattle"
(cd "$tmp" && dpkg-source --build spacebattle >/dev/null) || fail "dpkg-source cannot build the source"
dsc=$(ls "$tmp"/spacebattle_*.dsc)
lintian_flags=(--pedantic --display-level ">=pedantic" --fail-on "error,warning")
[ "$(id -u)" -ne 0 ] || lintian_flags+=(--allow-root)
lintian "${lintian_flags[@]}" "$dsc" >"$tmp/lintian" 2>&1 || {
    cat "$tmp/lintian" >&2
    fail "lintian finds errors or warnings in the source package (above)"
}
cat "$tmp/lintian"
echo "passed"
