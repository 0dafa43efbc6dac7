#!/usr/bin/env bash
# Installs from a build tree and uninstalls again, in scratch folders:
#   bash uninstall_test.sh <source-dir> <build-dir> [<cmake> [<cpack>]]
#
# An uninstall must remove exactly what the installation into that prefix
# wrote and that is still as it wrote it, and the folders it made, when
# empty; nothing of another installation or of a package.  In one scratch
# root (DESTDIR) stand a prefix's earlier files, an installation into
# usr/local, the Debian package made after it (which rewrites the build
# tree's install_manifest.txt) unpacked with dpkg -x, and a second
# installation into opt/tolvane; one installed file is then edited.
# `make uninstall` of usr/local must leave the package's files, the other
# installation, the edited file and the earlier files as they were, and
# nothing else of its own; an uninstall of usr, where no installation was
# made, must refuse and remove nothing.  Then the build tree's target
# `uninstall` after two installations into one prefix, and an
# uninstall that keeps a file that dpkg says a package owns.
#
# Everything is written under a scratch folder: it runs as root in CI
# without touching the system.  The package part is left out (a line
# "skipped: ") without dpkg-deb and dpkg-shlibdeps (package dpkg-dev).
set -u
export LC_ALL=C

if (($# < 2 || $# > 4)); then
  echo "usage: $0 <source-dir> <build-dir> [<cmake> [<cpack>]]" >&2
  exit 2
fi
source_dir=$(realpath -e -- "$1") || exit 2
build=$(realpath -e -- "$2") || exit 2
cmake=${3:-cmake}
cpack=${4:-cpack}

. "$(dirname -- "${BASH_SOURCE[0]}")/scratch.sh" || exit 2

# Installs the build tree under DESTDIR=$1 into the prefix $2.
install_into() {
  DESTDIR=$1 "$cmake" --install "$build" --prefix "$2" >>"$scratch/install.log" 2>&1 ||
    { fail "cmake --install --prefix $2 (DESTDIR $1):"; sed 's/^/  /' "$scratch/install.log"; exit 1; }
}
# `make uninstall` from the source tree, run as from a shell; its output
# in $scratch/uninstall.out, its status returned.
make_uninstall() {
  (cd -- "$source_dir" && exec env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS \
    make --no-print-directory uninstall "$@") >"$scratch/uninstall.out" 2>&1
}
# Every file and folder under $1, with each file's checksum.
listing() {
  (cd -- "$1" && find . -mindepth 1 \( -type d -printf 'dir %p\n' \) -o \
    \( -type f -exec sha256sum {} + \) | sort)
}

# The files of the root outside the two installations (the package's),
# with their checksums.
outside_installations() {
  (cd -- "$root" && find . -path ./usr/local -prune -o -path ./opt -prune -o \
    -type f -exec sha256sum {} + | sort)
}

if ! command -v make >/dev/null; then
  echo "skipped: make is not installed (package make)"
  exit 77
fi

# ---- One root: earlier files, two installations and the package ----

root=$scratch/root
mkdir -p "$root/usr/local/bin" "$root/usr/local/share/man/man1" "$root/usr/local/share/doc/other"
echo 'another program' >"$root/usr/local/bin/other-tool"
echo 'another package' >"$root/usr/local/share/doc/other/README"
earlier=$(listing "$root/usr/local")

install_into "$root" /usr/local

package=0
if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null &&
  command -v "$cpack" >/dev/null; then
  if ! (cd -- "$build" && "$cpack" -G DEB -B "$scratch/out" --config CPackConfig.cmake) \
    >"$scratch/cpack.log" 2>&1; then
    fail "cpack:"
    sed 's/^/  /' "$scratch/cpack.log"
    exit 1
  fi
  dpkg -x "$scratch"/out/*.deb "$root" || { fail "dpkg -x"; exit 1; }
  [[ -x $root/usr/bin/tolvane ]] || fail "the package holds no usr/bin/tolvane"
  package=1
else
  echo "skipped: dpkg-deb or dpkg-shlibdeps is not installed (package dpkg-dev): no package beside the installation"
fi
package_files=$(outside_installations)

install_into "$root" /opt/tolvane
other_installation=$(listing "$root/opt")

# An installed file that was edited since is no longer the installation's.
edited=usr/local/share/tolvane/viewer/viewer.css
echo '/* mine */' >>"$root/$edited"
edited_sum=$(sha256sum <"$root/$edited")

if ! make_uninstall DESTDIR="$root" PREFIX=/usr/local; then
  fail "make uninstall DESTDIR=... PREFIX=/usr/local:"
  sed 's/^/  /' "$scratch/uninstall.out"
fi
grep -q "Keeping: $root/$edited" "$scratch/uninstall.out" || fail "the uninstall does not name the edited file it kept"

# What is left under usr/local: the earlier files and folders, and the
# edited file in the folders above it.
left=$(listing "$root/usr/local")
expected=$(sort <<EOF
$earlier
dir ./share/tolvane
dir ./share/tolvane/viewer
${edited_sum%% *}  ./share/tolvane/viewer/viewer.css
EOF
)
if [[ $left != "$expected" ]]; then
  fail "usr/local after the uninstall (< expected, > found):"
  diff <(echo "$expected") <(echo "$left") | sed 's/^/  /'
fi
now=$(outside_installations)
[[ $now == "$package_files" ]] || fail "the uninstall changed the package's files:" \
  "$(diff <(echo "$package_files") <(echo "$now") | sed 's/^/  /')"
[[ $(listing "$root/opt") == "$other_installation" ]] ||
  fail "the uninstall of usr/local changed the installation in opt/tolvane"

# No installation was made into usr, the package's prefix: the uninstall
# refuses, saying so, and removes nothing.
if make_uninstall DESTDIR="$root" PREFIX=/usr; then
  fail "make uninstall PREFIX=/usr, where nothing was installed, succeeded"
fi
grep -q 'No installation of tolvane is recorded' "$scratch/uninstall.out" ||
  fail "make uninstall PREFIX=/usr does not say that nothing is recorded there:" \
    "$(sed 's/^/  /' "$scratch/uninstall.out")"
now=$(outside_installations)
[[ $now == "$package_files" ]] || fail "make uninstall PREFIX=/usr changed the package's files"
((package)) && [[ -x $root/usr/bin/tolvane ]] && echo "ok   make uninstall keeps the package, the other installation and the edited file"
((package)) || echo "ok   make uninstall keeps the other installation and the edited file"

# ---- The build tree's target, after two installations into one prefix ----

# The second installation finds the first one's folders and still counts
# them as its own.  The prefix is the build's (CMAKE_INSTALL_PREFIX),
# under DESTDIR.
second=$scratch/second
mkdir -p "$second"
DESTDIR=$second "$cmake" --install "$build" >>"$scratch/install.log" 2>&1 || fail "cmake --install (DESTDIR)"
DESTDIR=$second "$cmake" --install "$build" >>"$scratch/install.log" 2>&1 || fail "cmake --install again (DESTDIR)"
[[ -n $(find "$second" -name tolvane -path '*/bin/*') ]] || fail "the installation into DESTDIR wrote no bin/tolvane"
if ! DESTDIR=$second "$cmake" --build "$build" --target uninstall >"$scratch/target.out" 2>&1; then
  fail "the target uninstall:"
  sed 's/^/  /' "$scratch/target.out"
fi
# Left: only the folders of the prefix itself, which were there before
# the first installation made the rest.
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
left=$(cd -- "$second" && find . -mindepth 1 | sort)
expected=$(p=$prefix; while [[ $p != / && -n $p ]]; do echo ".$p"; p=$(dirname -- "$p"); done | sort)
if [[ $left != "$expected" ]]; then
  fail "after two installations and the target uninstall (< expected, > found):"
  diff <(echo "$expected") <(echo "$left") | sed 's/^/  /'
else
  echo "ok   the target uninstall after two installations removes them whole"
fi

# ---- A file that a package owns ----

# With no DESTDIR, dpkg's database is asked; here a stand-in for
# dpkg-query says that the package tolvane owns bin/tolvane.
third=$scratch/third
mkdir -p "$third/stub"
install_into "" "$third/prefix"
cat >"$third/stub/dpkg-query" <<EOF
#!/bin/sh
[ "\$1" = -S ] && [ "\$2" = "$third/prefix/bin/tolvane" ] && { echo "tolvane: \$2"; exit 0; }
exit 1
EOF
chmod +x "$third/stub/dpkg-query"
if ! PATH=$third/stub:$PATH make_uninstall PREFIX="$third/prefix"; then
  fail "make uninstall PREFIX=$third/prefix:"
  sed 's/^/  /' "$scratch/uninstall.out"
fi
left=$(cd -- "$third/prefix" && find . -type f | sort)
if [[ $left != ./bin/tolvane ]]; then
  fail "with bin/tolvane owned by a package, the uninstall left: $left"
elif ! grep -q "Keeping: $third/prefix/bin/tolvane (the package tolvane owns it)" "$scratch/uninstall.out"; then
  fail "the uninstall does not say that it kept the package's file"
else
  echo "ok   the uninstall keeps a file that a package owns"
fi

if ((failed)); then
  echo "FAIL install and uninstall"
  exit 1
fi
echo "ok   install and uninstall"
