#!/usr/bin/env bash
# The manual pages as a reader sees them (rendered by man) against the programs' own tables:
# every option in its page's SYNOPSIS and OPTIONS, every script line spacebattle-replay reads
# in its page's SCRIPT LINES, and each page naming the other two under SEE ALSO.
# Environment: SPACEBATTLE_BUILD (the build folder), MAKE_MANUAL (tools/manual's program).
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

programs=(spacebattle spacebattle-replay spacebattle-setup)
for program in "${programs[@]}"; do
    page="$SPACEBATTLE_BUILD/dist/$program.6"
    [ -s "$page" ] || fail "no $page"
    # Wide enough that nothing wraps; plain ASCII, so that \- is a hyphen.
    LC_ALL=C MANWIDTH=1000 MAN_KEEP_FORMATTING='' man -l "$page" 2>/dev/null | col -bx \
        >"$tmp/$program.txt"
    # Each section's text on one line, under its heading's name: "SYNOPSIS<tab>...".
    awk '/^[A-Z][A-Z ]*[A-Z]$/ { if (name) print name "\t" text; name = $0; text = ""; next }
         { gsub(/^ +| +$/, ""); gsub(/  +/, " "); if ($0 != "") text = text " " $0 }
         END { if (name) print name "\t" text }' "$tmp/$program.txt" >"$tmp/$program.sections"
    section() { awk -F'\t' -v name="$1" '$1 == name { print $2 }' "$tmp/$program.sections"; }

    "$MAKE_MANUAL" --list "$program" >"$tmp/$program.list"
    [ -s "$tmp/$program.list" ] || fail "make_manual lists nothing for $program"
    while IFS=$'\t' read -r name text; do
        [[ " $(section "$name") " == *" $text "* ]] ||
            fail "$program(6): '$text' is not under $name; the section reads: $(section "$name")"
    done <"$tmp/$program.list"

    for other in "${programs[@]}"; do
        [ "$other" != "$program" ] || continue
        [[ "$(section "SEE ALSO")" == *"$other(6)"* ]] ||
            fail "$program(6) does not name $other(6) under SEE ALSO"
    done
done
# The replay's page lists its script lines at all (the list above holds them).
grep -q "^SCRIPT LINES" "$tmp/spacebattle-replay.list" || fail "no script lines listed"
echo "passed"
