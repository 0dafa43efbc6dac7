#!/usr/bin/env bash
# Checks the bash completion that is installed as
# share/bash-completion/completions/tolvane:
#   bash completion_test.sh <tolvane.bash-completion>
#
# The completion function is called as bash calls it, on words typed in a
# scratch folder: options, a log's name, and an output file's name written
# in one word with -F, quoted for the shell.
set -u
export LC_ALL=C

if (($# != 1)); then
  echo "usage: $0 <tolvane.bash-completion>" >&2
  exit 2
fi
completion=$(realpath -e -- "$1") || exit 2
scratch=$(mktemp -d) || exit 2
trap 'rm -rf -- "$scratch"' EXIT
cd -- "$scratch" || exit 2
mkdir logs
touch day1.log day2.log 'day1.j&p' logs/old.log

# shellcheck source=/dev/null
source "$completion"
[[ $(complete -p tolvane 2>/dev/null) == 'complete -F _tolvane tolvane' ]] ||
  { echo "FAIL the file does not make _tolvane the completion of tolvane"; exit 1; }
# Outside a completion that bash runs, compopt has nothing to set.
compopt() { :; }

failed=0
# The words of a command line, the last one being completed, and what the
# completion must offer, one per line, in order.
while IFS='|' read -r words expected; do
  read -ra COMP_WORDS <<<"$words"
  [[ $words == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _tolvane
  actual=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  expected=$(tr ' ' '\n' <<<"$expected" | sort)
  if [[ $actual != "$expected" ]]; then
    echo "FAIL '$words': offered $(tr '\n' ' ' <<<"$actual")instead of $(tr '\n' ' ' <<<"$expected")"
    failed=1
  fi
done <<'CASES'
tolvane --j|--json
tolvane day1.log --|--json --help --version
tolvane day1.log -|-F -S -T -A -R -V --json --help --version
tolvane da|day1.log day2.log day1.j&p
tolvane lo|logs
tolvane day1.log -Fday1.|-Fday1.log -Fday1.j\&p
tolvane day1.log -flo|-flogs/
tolvane day1.log -Flogs/|-Flogs/old.log
CASES

if ((failed)); then
  exit 1
fi
echo "ok   the bash completion"
