# Sourced by test.sh: starts a Firebird server on 127.0.0.1 for the test run and stops it.
# The server's SYSDBA password is the one the Debian installer generated; the tests get it
# through TALLWERK_TEST_SERVER_PASSWORD, it is never written into the repository.

TEST_SERVER_PID=""

start_test_server() {
    pwfile=/etc/firebird/3.0/SYSDBA.password
    if [ ! -r "$pwfile" ]; then
        echo "Firebird-Server: $pwfile nicht lesbar, Server-Tests werden fehlschlagen" >&2
        return 0
    fi
    TALLWERK_TEST_SERVER_PASSWORD="$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$pwfile")"
    TALLWERK_TEST_SERVER=localhost
    export TALLWERK_TEST_SERVER TALLWERK_TEST_SERVER_PASSWORD
    if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
        return 0   # a server already listens there; use it
    fi
    /usr/sbin/firebird >/dev/null 2>&1 &
    TEST_SERVER_PID=$!
    i=0
    while [ $i -lt 50 ]; do
        if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then return 0; fi
        sleep 0.1; i=$((i + 1))
    done
    echo "Firebird-Server startet nicht" >&2
}

stop_test_server() {
    if [ -n "$TEST_SERVER_PID" ]; then
        kill "$TEST_SERVER_PID" 2>/dev/null || true
        wait "$TEST_SERVER_PID" 2>/dev/null || true
        TEST_SERVER_PID=""
    fi
}
