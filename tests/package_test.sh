#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks it:
#   bash package_test.sh <build-dir> <tolvane-binary> <sample capture>
#                        <tolvane.1> <LICENSE> [<cpack>]
#
# The package is made by CPack into a scratch directory (the build tree is
# left as it is), its metadata and contents are checked (the copyright
# file against LICENSE), lintian checks it when it is installed, it is
# unpacked into a scratch root with dpkg -x, the installed program is
# checked for the hardening that Debian builds with (fortified calls, the
# stack protector, full RELRO, PIE) and for the .comment section that its
# strip removes, and it is run on the sample capture with several option
# sets: console output, output files and exit statuses must be those of
# the build tree's program, byte for byte.
#
# lintian -I --pedantic may report one thing only: the placeholder maintainer
# address that the build sets unless TOLVANE_PACKAGE_MAINTAINER names a
# real one (in the Maintainer field and the changelog).  A check that a
# missing tool leaves out is named in a line "skipped: ...", which
# report_skipped.sh lists after the run.
#
# Exit status 77 (skipped) when dpkg-deb or dpkg-shlibdeps is missing.
set -u
export LC_ALL=C

if (($# < 5 || $# > 6)); then
  echo "usage: $0 <build-dir> <tolvane-binary> <sample capture> <tolvane.1> <LICENSE> [<cpack>]" >&2
  exit 2
fi
build=$(realpath -e -- "$1") || exit 2
binary=$(realpath -e -- "$2") || exit 2
sample=$(realpath -e -- "$3") || exit 2
page=$(realpath -e -- "$4") || exit 2
licence=$(realpath -e -- "$5") || exit 2
cpack=${6:-cpack}

# The address that the build puts in when no maintainer is configured.
placeholder_address=tolvane@localhost

for tool in dpkg-deb dpkg-shlibdeps "$cpack"; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (package dpkg-dev)"
    exit 77
  fi
done

scratch=$(mktemp -d) || exit 2
trap 'rm -rf -- "$scratch"' EXIT
failed=0
fail() {
  echo "  $*"
  failed=1
}

# ---- Build ----

if ! (cd -- "$build" && "$cpack" -G DEB -B "$scratch/out" --config CPackConfig.cmake) \
  >"$scratch/cpack.log" 2>&1; then
  echo "FAIL cpack"
  sed 's/^/  /' "$scratch/cpack.log"
  exit 1
fi
shopt -s nullglob
debs=("$scratch"/out/*.deb)
if ((${#debs[@]} != 1)); then
  echo "FAIL cpack made ${#debs[@]} packages, not one"
  ls -l "$scratch/out" | sed 's/^/  /'
  exit 1
fi
deb=${debs[0]}
arch=$(dpkg --print-architecture)
echo "built ${deb##*/}"
[[ ${deb##*/} == "tolvane_1.0.0_$arch.deb" ]] || fail "file name ${deb##*/}, expected tolvane_1.0.0_$arch.deb"

# ---- Metadata ----

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tolvane ]] || fail "Package: $(field Package)"
[[ $(field Version) == 1.0.0 ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ $(field Priority) == optional ]] || fail "Priority: $(field Priority)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^\>]+@[^\>]+\>$ ]] ||
  fail "Maintainer is not 'name <address>': $(field Maintainer)"
description=$(field Description)
[[ ${description%%$'\n'*} == *"J&P HOTLINE"* ]] || fail "Description's summary: ${description%%$'\n'*}"
(($(wc -l <<<"$description") > 2)) || fail "Description has no long text"
long_first=$(sed -n '2{s/^ //;p}' <<<"$description")
[[ $long_first != "${description%%$'\n'*}" ]] || fail "Description repeats its summary: $long_first"
# Computed by dpkg-shlibdeps from what the program links: the C library and,
# for a dynamically linked C++ runtime, libstdc++.
depends=$(field Depends)
[[ $depends == *"libc6 (>="* ]] || fail "Depends lacks libc6 with a version: $depends"
if objdump -p "$binary" 2>/dev/null | grep -q 'NEEDED.*libstdc++'; then
  [[ $depends == *"libstdc++6 (>="* ]] || fail "Depends lacks libstdc++6: $depends"
fi

# ---- Contents: the program, its manual page, the record schema, the viewer, the sample, the completion, copyright, changelog and lintian overrides ----

dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | sort -k3 >"$scratch/contents"
files=$(awk '$1 !~ /^d/ { print $3 }' "$scratch/contents")
expected_files=$'./usr/bin/tolvane
./usr/share/bash-completion/completions/tolvane
./usr/share/doc/tolvane/changelog.gz
./usr/share/doc/tolvane/copyright
./usr/share/doc/tolvane/examples/sample.log
./usr/share/lintian/overrides/tolvane
./usr/share/man/man1/tolvane.1.gz
./usr/share/tolvane/tolvane-record.schema.json
./usr/share/tolvane/viewer/core.js
./usr/share/tolvane/viewer/index.html
./usr/share/tolvane/viewer/texts.js
./usr/share/tolvane/viewer/viewer.css
./usr/share/tolvane/viewer/viewer.js'
if [[ $files != "$expected_files" ]]; then
  fail "files in the package (expected the program, the manual page, the record schema, the viewer, the sample capture, the bash completion, copyright, changelog and lintian overrides; no record of an installation):"
  sed 's/^/    /' <<<"$files"
fi
while read -r mode owner path; do
  case $path in
    ./usr/bin/tolvane) want=-rwxr-xr-x ;;
    */) want=drwxr-xr-x ;;
    *) want=-rw-r--r-- ;;
  esac
  [[ $mode == "$want" ]] || fail "$path has mode $mode, expected $want"
  [[ $owner == root/root ]] || fail "$path belongs to $owner"
done <"$scratch/contents"

# ---- Installed into a scratch root ----

root=$scratch/root
dpkg -x "$deb" "$root" || { echo "FAIL dpkg -x"; exit 1; }
installed=$root/usr/bin/tolvane
if [[ ! -x $installed ]]; then
  echo "FAIL no executable usr/bin/tolvane in the package"
  exit 1
fi
if ! cmp -s <(zcat -- "$root/usr/share/man/man1/tolvane.1.gz") "$page"; then
  fail "the installed manual page is not doc/tolvane.1"
fi
if ! command -v man >/dev/null; then
  echo "skipped: man is not installed (package man-db): the installed page is not shown"
elif ! MANWIDTH=80 man -l "$root/usr/share/man/man1/tolvane.1.gz" 2>&1 | grep -q '^NAME'; then
  fail "man cannot show the installed page"
fi

# Hardened as Debian builds: an executable that is position independent,
# binds every symbol at start-up (BIND_NOW) under a read-only relocation
# segment, calls the checked variants of the C library's functions
# (__*_chk) and the stack protector's check, and carries no .comment.
if command -v readelf >/dev/null; then
  readelf -h -l -d -S --dyn-syms -W -- "$installed" >"$scratch/elf" 2>&1
  grep -q 'Type: *DYN' "$scratch/elf" || fail "usr/bin/tolvane is not a position-independent executable"
  grep -q 'GNU_RELRO' "$scratch/elf" || fail "usr/bin/tolvane has no RELRO segment"
  grep -q '(FLAGS).*BIND_NOW' "$scratch/elf" || fail "usr/bin/tolvane is not linked with -z now"
  grep -q ' UND __[a-z]*_chk' "$scratch/elf" || fail "usr/bin/tolvane calls no fortified function"
  grep -q ' UND __stack_chk_fail' "$scratch/elf" || fail "usr/bin/tolvane has no stack protector"
  ! grep -q ' \.comment ' "$scratch/elf" || fail "usr/bin/tolvane has a .comment section"
  echo "ok   hardened: PIE, full RELRO, fortified calls, stack protector, no .comment"
else
  echo "skipped: readelf is not installed (package binutils): the hardening is not checked"
fi

# The copyright file, in Debian's machine-readable format: its header, one
# paragraph for all files with LICENSE's copyright line, and LICENSE's
# text (from "Permission") as the licence, indented, empty lines as " .".
copyright=$root/usr/share/doc/tolvane/copyright
if [[ -f $copyright ]]; then
  [[ $(head -n 1 -- "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "copyright: first line is not the format's: $(head -n 1 -- "$copyright")"
  grep -qx 'Upstream-Name: tolvane' -- "$copyright" || fail "copyright: no Upstream-Name: tolvane"
  grep -qx 'Files: \*' -- "$copyright" || fail "copyright: no Files: * paragraph"
  holder=$(sed -n 's/^Copyright (c) //p' -- "$licence")
  grep -qxF "Copyright: $holder" -- "$copyright" || fail "copyright: no 'Copyright: $holder'"
  grep -qx 'License: Expat' -- "$copyright" || fail "copyright: no License: Expat"
  if ! cmp -s <(sed -n '/^License: Expat$/,${/^License:/d;s/^ \.$//;s/^ //;p}' -- "$copyright") \
    <(sed -n '/^Permission/,$p' -- "$licence"); then
    fail "copyright: the licence text is not the one in LICENSE"
  fi
fi
changelog=$root/usr/share/doc/tolvane/changelog.gz
if [[ -f $changelog ]]; then
  [[ $(zcat -- "$changelog" | head -n 1) == "tolvane (1.0.0) "* ]] ||
    fail "changelog.gz does not begin with the entry for tolvane (1.0.0)"
fi

# Debian's own checks, the informational and pedantic ones too: every tag
# that lintian reports is an error, a warning, a note or a pedantic note
# ("E: ", "W: ", "I: ", "P: ").  The package's overrides
# (dist/tolvane.lintian-overrides) say why a tag does not apply; one that
# no longer matches is reported itself (unused-override).
# Without lintian, only this part is left out.
if command -v lintian >/dev/null; then
  lintian -I --pedantic --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1
  status=$?
  tags=$(grep -E '^[A-Z]: ' "$scratch/lintian")
  others=$(grep -v -E "^E: tolvane: bogus-mail-host(-in-debian-changelog)? (Maintainer )?$placeholder_address( |\$)" <<<"$tags")
  if ((status != 0)) && [[ -z $tags ]]; then
    fail "lintian ended with status $status:"
    sed 's/^/    /' "$scratch/lintian" | head -n 20
  elif [[ -n $others ]]; then
    fail "lintian -I --pedantic reports:"
    sed 's/^/    /' <<<"$others"
  else
    echo "ok   lintian -I --pedantic: nothing$([[ -n $tags ]] && echo " but the placeholder maintainer address")"
  fi
else
  echo "skipped: lintian is not installed (package lintian): its checks are left out"
fi

# Runs one program with the arguments in its own directory holding the
# capture as day1.log; leaves stdout, status and the directory's files.
run_in() {
  local dir=$1 program=$2
  shift 2
  rm -rf -- "$dir" && mkdir -p -- "$dir/files" && cp -- "$sample" "$dir/files/day1.log"
  (cd -- "$dir/files" && exec "$program" "$@" >"$dir/stdout" 2>"$dir/stderr" </dev/null)
  echo $? >"$dir/status"
}

option_sets=(
  "day1.log"
  "day1.log -A"
  "day1.log -V -A"
  "day1.log -R -A"
  "day1.log -F"
  "day1.log -V -F -S"
  "day1.log -Fall.txt -A"
  "--version"
  "-?"
)
for options in "${option_sets[@]}"; do
  read -ra args <<<"$options"
  run_in "$scratch/built" "$binary" "${args[@]}"
  run_in "$scratch/installed" "$installed" "${args[@]}"
  report=$(diff -r "$scratch/built" "$scratch/installed" 2>&1)
  if [[ -n $report ]]; then
    fail "tolvane $options: the installed program differs from the build tree's:"
    sed 's/^/    /' <<<"$report" | head -n 20
  elif [[ $options == day1.log* && $(cat "$scratch/built/status") != 0 ]]; then
    fail "tolvane $options: exit status $(cat "$scratch/built/status")"
  elif [[ $options == day1.log* && ! -s $scratch/built/stdout && $options != *-S* ]]; then
    fail "tolvane $options: no output at all"
  else
    echo "ok   tolvane $options"
  fi
done
# The runs that write files wrote them: the comparison above is not of two
# empty directories.
run_in "$scratch/installed" "$installed" day1.log -V -F -S
[[ -s $scratch/installed/files/day1.vf ]] || fail "the installed program wrote no day1.vf"

if ((failed)); then
  echo "FAIL the package"
  exit 1
fi
echo "ok   the package"
