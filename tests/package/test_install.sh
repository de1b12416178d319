#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: exactly the files a player needs, a desktop
# entry and metainfo that their validators accept and that agree with each other, icons at
# every size that show something, manual pages that render without warnings.
# Environment: SPACEBATTLE_BUILD (the build folder), SPACEBATTLE_SOURCE, SPACEBATTLE_VERSION,
# SPACEBATTLE_APP_ID.
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$tmp/prefix"
cmake --install "$SPACEBATTLE_BUILD" --prefix "$prefix" >/dev/null
cd "$prefix"

id=$SPACEBATTLE_APP_ID
sizes=(16 32 48 64 128 256)
expected=(
    bin/spacebattle bin/spacebattle-replay bin/spacebattle-setup
    "share/applications/$id.desktop" "share/applications/$id.setup.desktop"
    "share/metainfo/$id.metainfo.xml"
    share/man/man6/spacebattle.6.gz share/man/man6/spacebattle-replay.6.gz
    share/man/man6/spacebattle-setup.6.gz
    share/doc/spacebattle/copyright share/doc/spacebattle/changelog.gz
)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(find . -type f -printf '%P\n' | sort) ||
    fail "the installed files differ from the list above (< missing, > unexpected)"

desktop="share/applications/$id.desktop"
setup_desktop="share/applications/$id.setup.desktop"
# Valid, and without so much as a hint (two main menu categories would be one).
for entry in "$desktop" "$setup_desktop"; do
    said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $entry: $said"
    [ -z "$said" ] || fail "desktop-file-validate on $entry: $said"
done
appstreamcli validate --no-net "share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli rejects the metainfo"

grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "categories"
grep -qx 'Categories=Game;ArcadeGame;' "$setup_desktop" || fail "the setup entry's categories"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
# The class the game gives its window, from its source, against the entry.
wm_class=$(sed -n 's/^#define SPACEBATTLE_WM_CLASS "\(.*\)"$/\1/p' \
    "$SPACEBATTLE_BUILD/generated/version/app/Version.h")
[ -n "$wm_class" ] || fail "no window class in Version.h"
grep -qx "StartupWMClass=$wm_class" "$desktop" || fail "StartupWMClass is not '$wm_class'"
# The setup program's own entry: its own name, the game's icon, the class its window has.
grep -qx 'Name=Space Battle Setup' "$setup_desktop" || fail "the setup entry's name"
grep -qx 'Exec=spacebattle-setup' "$setup_desktop" || fail "the setup entry starts another program"
grep -qx "Icon=$id" "$setup_desktop" || fail "the setup entry names another icon"
grep -qx 'StartupWMClass=spacebattle-setup' "$setup_desktop" || fail "the setup entry's window class"
grep -qF "<release version=\"$SPACEBATTLE_VERSION\"" "share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo's release is not $SPACEBATTLE_VERSION"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "share/metainfo/$id.metainfo.xml" || fail "the metainfo launches another desktop entry"

# Each icon: its size, a picture rather than an empty or flat square, and sharp.
for size in "${sizes[@]}"; do
    icon="share/icons/hicolor/${size}x${size}/apps/$id.png"
    read -r w h spread <<<"$(convert "$icon" -format '%w %h %[fx:standard_deviation]' info:)"
    opaque=$(convert "$icon" -alpha extract -format '%[fx:mean]' info:)
    [ "$w x $h" = "$size x $size" ] || fail "$icon is $w x $h"
    awk -v s="$spread" -v a="$opaque" 'BEGIN { exit !(s > 0.08 && a > 0.5) }' ||
        fail "$icon looks blank (colour spread $spread, mean opacity $opaque)"
    # Drawn at its own size, an icon has hard edges: some neighbours differ by far more than
    # in an enlarged smaller picture (a 32 px icon stretched to 256 px reaches about 0.08).
    step=$(convert "$icon" -background black -alpha remove \( +clone -roll +1+0 \) \
        -compose difference -composite -colorspace gray -format '%[fx:maxima]' info:)
    awk -v s="$step" 'BEGIN { exit !(s > 0.3) }' ||
        fail "$icon looks blurred (largest step between neighbours $step)"
done

# The manual pages render, and groff finds nothing to warn about.
for page in spacebattle spacebattle-replay spacebattle-setup; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "share/man/man6/$page.6.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.6: $warnings"
    man -l "share/man/man6/$page.6.gz" 2>/dev/null | grep -q "^NAME" || fail "$page.6 is empty"
done
# The copyright and the changelog are debian/'s.
cmp share/doc/spacebattle/copyright "$SPACEBATTLE_SOURCE/debian/copyright" ||
    fail "the installed copyright is not debian/copyright"
cmp <(gzip -dc share/doc/spacebattle/changelog.gz) "$SPACEBATTLE_SOURCE/debian/changelog" ||
    fail "the installed changelog is not debian/changelog"
grep -q "^License: Expat" share/doc/spacebattle/copyright || fail "copyright has no licence"
grep -qx "Files: assets/DejaVuSans.ttf" share/doc/spacebattle/copyright ||
    fail "copyright does not name the embedded font"
echo "passed"
