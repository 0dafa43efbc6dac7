# Sourced by the test scripts that need it: a scratch folder, removed when
# the script exits, and `fail`, which prints a failed check and marks the
# run as failed (the script ends with `((failed))`).
scratch=$(mktemp -d) || exit 2
trap 'rm -rf -- "$scratch"' EXIT
failed=0
fail() {
  echo "FAIL $*"
  failed=1
}
