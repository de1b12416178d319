#!/usr/bin/env bash
# The Debian package as scripts/package.sh builds it (dpkg-buildpackage from debian/, on a clean
# copy of the sources in the build folder, so that ccache finds the same paths each time): its
# name, its dependencies (run-time libraries only), lintian --pedantic with no error and no
# warning, the autopkgtest's replay on the programs unpacked from it, and the game from it
# starting under Xvfb and drawing its menu, captions included, with no font that fontconfig
# could find.
# Environment: SPACEBATTLE_BUILD, SPACEBATTLE_SOURCE, SPACEBATTLE_VERSION, and what
# tests/e2e/lib.sh reads.
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"

package_dir="$SPACEBATTLE_BUILD/package"
deb=$("$SPACEBATTLE_SOURCE/scripts/package.sh" "$package_dir") || e2e_fail "package.sh failed"
[ "$deb" = "$package_dir/spacebattle_${SPACEBATTLE_VERSION}_$(dpkg --print-architecture).deb" ] ||
    e2e_fail "package.sh made $deb"

depends=$(dpkg-deb -f "$deb" Depends)
e2e_log "Depends: $depends"
for library in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libfontconfig1; do
    [[ ", $depends," == *", $library "* ]] || e2e_fail "Depends lacks $library"
done
[[ "$depends" != *-dev* ]] || e2e_fail "Depends names a development package"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || e2e_fail "section is not games"

# lintian, pedantic: errors and warnings fail, the rest is shown. As root it needs --allow-root.
lintian_flags=(--pedantic --display-level ">=pedantic" --fail-on "error,warning")
[ "$(id -u)" -ne 0 ] || lintian_flags+=(--allow-root)
changes="${deb%.deb}.changes"
lintian "${lintian_flags[@]}" "$changes" >"$E2E_TMP/lintian" 2>&1 || {
    cat "$E2E_TMP/lintian" >&2
    e2e_fail "lintian finds errors or warnings (above)"
}
sed 's/^/    /' "$E2E_TMP/lintian" >&2
# Built with Debian's hardening: not one hardening tag, even among the pedantic ones.
! grep hardening- "$E2E_TMP/lintian" >&2 || e2e_fail "lintian finds the programs unhardened (above)"

root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root"
# The embedded font's licence has its own stanza beside the game's.
copyright="$root/usr/share/doc/spacebattle/copyright"
grep -q "^Files: assets/DejaVuSans.ttf" "$copyright" || e2e_fail "copyright lacks the font's stanza"
grep -q "^License: bitstream-vera" "$copyright" || e2e_fail "copyright lacks the font's licence"
export SPACEBATTLE="$root/usr/games/spacebattle"
# The autopkgtest, on the programs unpacked here rather than installed.
(cd "$SPACEBATTLE_SOURCE" && SPACEBATTLE_REPLAY="$root/usr/games/spacebattle-replay" \
    AUTOPKGTEST_TMP="$E2E_TMP" debian/tests/replay) >&2 || e2e_fail "debian/tests/replay failed"
file "$SPACEBATTLE" | grep -q ", stripped" || e2e_fail "the packaged game is not stripped"
setup_program="$root/usr/games/spacebattle-setup"
file "$setup_program" | grep -q ", stripped" || e2e_fail "no stripped spacebattle-setup in usr/games"

# A fontconfig that knows no font at all.
mkdir -p "$E2E_TMP/fontcache"
cat >"$E2E_TMP/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><cachedir>$E2E_TMP/fontcache</cachedir></fontconfig>
CONF
export FONTCONFIG_FILE="$E2E_TMP/fonts.conf"
[ -z "$(fc-list 2>/dev/null)" ] || e2e_fail "fontconfig still finds fonts"

e2e_start_xvfb 800x600x16
e2e_start_game
e2e_move 600 500
read -r fill_x fill_y <<<"$(e2e_button_fill Exit)"
e2e_wait_rgb "$fill_x" "$fill_y" 192 192 192 menu # "Exit" in its silver box
shot="$E2E_SHOTS/menu.png"
for caption in Exit Start Settings; do
    read -r left top <<<"$(e2e_button_corner "$caption")"
    box="$caption at $left $top"
    ink=$(e2e_dark_share "$shot" $((left + 5)) $((top + 5)) 60 14)
    e2e_greater "$ink" 0.03 || e2e_fail "the button at $box has no caption (dark share $ink)"
done

# The window's class is the one the desktop entry names.
wm_class=$(xprop -id "$GAME_WINDOW" WM_CLASS | sed 's/.*= //')
entry_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$SPACEBATTLE_APP_ID.desktop")
[ "$wm_class" = "\"$entry_class\", \"$entry_class\"" ] ||
    e2e_fail "window class $wm_class, desktop entry $entry_class"

e2e_click_button Exit
e2e_expect_exit 0

# The packaged setup program opens its window on the game's blue, with its own class.
"$setup_program" --settings "$E2E_TMP/setup.toml" >"$E2E_TMP/setup.out" 2>&1 &
GAME_PID=$!
deadline=$((SECONDS + 20))
until setup_window=$(xdotool search --onlyvisible --name '^Space Battle Setup$' 2>/dev/null | tail -n 1) &&
    [ -n "$setup_window" ]; do
    e2e_game_running || e2e_fail "the setup program ended: $(cat "$E2E_TMP/setup.out")"
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no setup window"
    sleep 0.1
done
sleep 0.5
shot="$E2E_SHOTS/setup.png"
import -window "$setup_window" "$shot"
blue=$(convert "$shot" -crop 1x1+400+450 -depth 8 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
e2e_near "$blue" "0 28 255" || e2e_fail "the setup window is $blue, not the game's blue"
setup_class=$(xprop -id "$setup_window" WM_CLASS | sed 's/.*= //')
setup_entry_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$SPACEBATTLE_APP_ID.setup.desktop")
[ "$setup_class" = "\"$setup_entry_class\", \"$setup_entry_class\"" ] ||
    e2e_fail "setup window class $setup_class, its desktop entry $setup_entry_class"
kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=""
e2e_log "passed"
