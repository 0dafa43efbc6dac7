# Sourced by the CI scripts: runs one phase of the run between a line that
# names it and a line that tells how long it took, so that a person can
# find in the log where the time went and which phase failed.
#   phase "<name>" <command> [<argument>..]
# The phase's status is the command's.  The command runs in a subshell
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
  if ((status == 0)); then
    echo "==== $name: done in $duration"
  else
    echo "==== $name: FAILED (status $status) after $duration"
  fi
  return "$status"
}
