#!/usr/bin/env bash
# Checks the output format and the error handling of sudoku-answers. Usage: sudoku_answers_test.sh BINARY
set -u
bin=$1
fails=0
check() {  # name, expected, actual
  if [ "$2" != "$3" ]; then
    echo "FAIL $1"; echo "  expected: $(printf '%s' "$2" | head -c 300)"; echo "  actual:   $(printf '%s' "$3" | head -c 300)"
    fails=$((fails + 1))
  fi
}

solved=534678912672195348198342567859761423426853791713924856961537284287419635345286179
# The cells of a solved grid in row-major order, "rcv" each, from position $1 on.
cells_from() {
  local out="" i
  for ((i = $1; i < 81; i++)); do out+=" $((i / 9))$((i % 9))${solved:i:1}"; done
  printf '%s' "${out# }"
}

# One cell cleared: one answer, the placed cell first, then the givens in position order.
got=$(printf '.%s\n' "${solved:1}" | "$bin"); status=$?
check "one answer" "00${solved:0:1} $(cells_from 1)" "$got"
check "one answer: status" 0 "$status"

# '0' counts as empty, a CR line end is ignored, and each puzzle's answers end with an empty line.
got=$(printf '0%s\r\n.%s\n' "${solved:1}" "${solved:1}" | "$bin" | grep -c '^$')
check "an empty line after each puzzle" 2 "$got"

# A cell whose peers use all nine digits: no answer, only the empty line.
got=$(printf '.%s\n' "${solved:1:7}5${solved:9}" | "$bin" | wc -l)
check "no answer" 1 "$got"

# The limit caps the answers of a puzzle with many (the empty board).
got=$(printf '%081d\n' 0 | "$bin" 7 | grep -c .)
check "limit 7" 7 "$got"
got=$(printf '%081d\n' 0 | "$bin" 0 | grep -c .)
check "limit 0" 0 "$got"

# A malformed line is reported with its number, skipped, and makes the status 1; later lines still count.
err=$( { printf 'abc\n.%s\n' "${solved:1}" | "$bin" >/tmp/sudoku_answers_out.$$; } 2>&1); status=$?
check "malformed: message" "line 1: not a puzzle (81 characters of 1-9, '.' or '0')" "$err"
check "malformed: status" 1 "$status"
check "malformed: later puzzle answered" 1 "$(grep -c . /tmp/sudoku_answers_out.$$)"
rm -f /tmp/sudoku_answers_out.$$

# A bad limit: exit status 2.
for limit in x -1 1.5 ""; do
  "$bin" "$limit" </dev/null 2>/dev/null; check "bad limit '$limit'" 2 "$?"
done

[ "$fails" = 0 ] && echo "all sudoku-answers checks passed"
exit $((fails > 0))
