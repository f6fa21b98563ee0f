#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs BUILD_DIR into PREFIX and checks what a desktop and a packager look at: the manual
# pages, the AppStream data and the desktop entries, with the validators that are on the machine.
# Usage: check_install.sh BUILD_DIR PREFIX VERSION
set -u
build_dir="$1"
prefix="$2"
version="$3"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null || {
    echo "FAIL: cmake --install"
    exit 1
}
share="$prefix/share"
id=io.github.marquelle.Marquelle
editor_entry="$share/applications/$id.desktop"
metainfo="$share/metainfo/$id.metainfo.xml"
for file in bin/marquelle bin/present share/man/man1/marquelle.1.gz share/man/man1/present.1.gz \
    "share/metainfo/$id.metainfo.xml" "share/applications/$id.desktop" \
    share/applications/marquelle-present.desktop share/mime/packages/marquelle-presentation.xml \
    share/marquelle/demo/PRES.DEF share/marquelle/demo/demo.PRS; do
    [ -f "$prefix/$file" ] || fail "$file not installed"
done
[ "$failures" -eq 0 ] || exit 1

# One version everywhere: the programs, the manual pages, the AppStream release.
"$prefix/bin/marquelle" --version | grep -qxF "marquelle (Marquelle) $version" ||
    fail "the installed marquelle does not say version $version"
for page in marquelle present; do
    zcat "$share/man/man1/$page.1.gz" | grep -q "^\.TH .*\"Marquelle $version\"" ||
        fail "$page.1 does not name version $version"
done
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version in the metainfo"

# The editor tells the desktop the entry's name as its application id, and the metainfo
# launches that entry.
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
grep -qE '^Exec=marquelle --own-folder -- %f$' "$editor_entry" ||
    fail "the editor's entry does not take a file in its own folder"
type="$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/marquelle-presentation.xml")"
for entry in "$editor_entry" "$share/applications/marquelle-present.desktop"; do
    grep -qE "^MimeType=(.*;)?$type;" "$entry" || fail "$(basename "$entry") does not declare $type"
done

# What the README tells a desktop to run teaches it the type and the programs for it.
if command -v update-mime-database >/dev/null; then
    update-mime-database "$share/mime" >/dev/null &&
        grep -qF "$type:*.prs" "$share/mime/globs" || fail "update-mime-database does not map *.prs"
fi
if command -v update-desktop-database >/dev/null; then
    update-desktop-database "$share/applications" &&
        grep -qE "^$type=.*$id\.desktop" "$share/applications/mimeinfo.cache" ||
        fail "update-desktop-database does not offer the editor for $type"
fi

# The validators, where the machine has them; their warnings count as faults.
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >/dev/null || {
        appstreamcli validate --no-net "$metainfo"
        fail "appstreamcli validate"
    }
fi
if command -v desktop-file-validate >/dev/null; then
    for entry in "$share"/applications/*.desktop; do
        problems="$(desktop-file-validate "$entry" 2>&1)"
        [ -z "$problems" ] || fail "desktop-file-validate $(basename "$entry"): $problems"
    done
fi
if command -v groff >/dev/null; then
    for page in marquelle present; do
        warnings="$(zcat "$share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)"
        [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
        # Every option the program's help lists is in its page.
        text="$(zcat "$share/man/man1/$page.1.gz" | groff -man -Tascii -P-c -P-b -P-u 2>/dev/null)"
        for option in $("$prefix/bin/$page" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
            grep -qF -- "$option" <<<"$text" || fail "$page.1 does not describe $option"
        done
    done
fi

[ "$failures" -eq 0 ] && echo "the install holds what a desktop and a packager need"
exit $((failures != 0))
