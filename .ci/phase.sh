# Sourced by the CI scripts: runs one phase of the run between a line that
# names it and a line that tells how long it took, so that a person can
# find in the log where the time went and which phase failed.
#   phase "<name>" <command> [<argument>..]
# The phase's status is the command's.  Each phase is also noted in the
# file $CI_PHASES, from which phase_table prints the closing table.  The command runs in a subshell
# with errexit on, so that a shell function given as the command stops at
# its first failing step, as the script around it would (in "cmd || ..."
# bash would ignore errexit inside it).
phase() {
  local name=$1 start=$SECONDS status=0 errexit=0
  shift
  [[ $- == *e* ]] && errexit=1
  echo "==== $name"
  set +e
  (
    set -e
    "$@"
  )
  status=$?
  if ((errexit)); then set -e; fi
  local took=$((SECONDS - start))
  local duration="$((took / 60))m$((took % 60))s"
  local outcome=ok
  ((status == 0)) || outcome="FAILED ($status)"
  if ((status == 0)); then
    echo "==== $name: done in $duration"
  else
    echo "==== $name: FAILED (status $status) after $duration"
  fi
  if [[ -n ${CI_PHASES:-} ]]; then
    printf '%s\t%s\t%s\n' "$name" "$duration" "$outcome" >>"$CI_PHASES"
  fi
  return "$status"
}

# The phases noted so far, one line each: name, time taken, outcome.
phase_table() {
  [[ -s ${CI_PHASES:-} ]] || return 0
  echo "==== phases"
  awk -F '\t' '
    { name[NR] = $1; took[NR] = $2; outcome[NR] = $3; if (length($1) > width) width = length($1) }
    END { for (i = 1; i <= NR; i++) printf "  %-*s  %7s  %s\n", width, name[i], took[i], outcome[i] }
  ' "$CI_PHASES"
}

# Called by a CI script at its start: unless a script that runs it has
# done so already (CI_PHASES is set), the phases of this script and of the
# scripts it runs are noted, and their table printed when it exits,
# whether it succeeded or not.
phase_table_at_exit() {
  [[ -z ${CI_PHASES:-} ]] || return 0
  CI_PHASES=$(mktemp)
  export CI_PHASES
  trap 'status=$?; phase_table; rm -f -- "$CI_PHASES"; exit $status' EXIT
}
