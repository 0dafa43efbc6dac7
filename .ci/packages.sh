# Sourced by the CI scripts: installs the Debian packages that are
# missing, quietly.  apt-get and dpkg write a line for every package and
# progress lines hundreds of characters wide; all of it goes to a log in
# build/ (shown in part only when the installation fails), and the CI
# output gets one line naming what was installed.
#   install_packages [--no-install-recommends] <package>..
# Runs apt-get update once per script, before the first installation.
install_packages() {
  local options=() missing=() p
  if [[ ${1:-} == --no-install-recommends ]]; then
    options+=("$1")
    shift
  fi
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if ((${#missing[@]} == 0)); then
    echo "all installed: $*"
    return 0
  fi
  local sudo=() log=build/ci-apt.log
  [[ $(id -u) == 0 ]] || sudo=(sudo)
  mkdir -p build
  export DEBIAN_FRONTEND=noninteractive
  if [[ -z ${packages_updated:-} ]]; then
    echo "apt-get update"
    "${sudo[@]}" apt-get update -qq >>"$log" 2>&1 || { tail -n 20 -- "$log"; return 1; }
    packages_updated=1
  fi
  echo "installing ${missing[*]} (apt-get's output: $log)"
  if ! "${sudo[@]}" apt-get install -y -qq -o Dpkg::Use-Pty=0 "${options[@]}" "${missing[@]}" \
    >>"$log" 2>&1; then
    tail -n 40 -- "$log" | cut -c 1-200
    return 1
  fi
}
