"""A shell's job control, just enough for stop-and-resume tests.

    python3 job_shell.py PROGRAM [ARGS...]

Runs the program as a foreground job of its own process group on this
terminal, the way an interactive shell does (a program run straight under
tmux is in an orphaned process group, where a stop signal is discarded).
When the program stops, the terminal goes back to this process, as a shell
takes it back; SIGUSR1 to this process is `fg`: the program gets the terminal
again and SIGCONT. Ends with the program's status (128 + n after signal n).
"""

import os
import signal
import sys


def main():
    argv = sys.argv[1:]
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)  # to hand the terminal on
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpgrp())
        for sig in (signal.SIGTTOU, signal.SIGUSR1):
            signal.signal(sig, signal.SIG_DFL)
        os.execv(argv[0], argv)
    os.setpgid(pid, pid)

    def fg(_sig, _frame):
        os.tcsetpgrp(0, pid)
        os.killpg(pid, signal.SIGCONT)

    signal.signal(signal.SIGUSR1, fg)
    while True:
        try:
            _, status = os.waitpid(pid, os.WUNTRACED)
        except InterruptedError:
            continue
        if os.WIFSTOPPED(status):
            os.tcsetpgrp(0, os.getpgrp())
            continue
        os.tcsetpgrp(0, os.getpgrp())
        sys.exit(128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status))


if __name__ == "__main__":
    main()
