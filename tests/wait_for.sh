# Sourced by the shell tests. wait_for SECONDS COMMAND...: runs the command until
# it succeeds, for at most SECONDS; fails if it never did.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
