"""What the loopback network tests share: a node process driven through its
standard input, whose output lines are read one at a time, and a work folder
that is removed with every node ended when the test ends."""
import queue
import re
import shutil
import subprocess
import tempfile
import threading
import time

WAIT = 20.0  # seconds any one expected line may take


class NodeProcess:
    """A node driver: commands go to its input, its lines are matched in
    order. quit_command is the line that asks it to end cleanly."""

    def __init__(self, name, args, quit_command):
        self.name = name
        self.quit_command = quit_command
        self.lines = queue.Queue()
        self.seen = []
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, encoding="latin-1", bufsize=1)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def command(self, text):
        """Sends a line; a node that has ended takes nothing."""
        try:
            self.proc.stdin.write(text + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError, ValueError):
            pass

    def expect(self, pattern, wait=WAIT):
        """The first line from now on that matches pattern (a regex)."""
        end = time.monotonic() + wait
        while True:
            left = end - time.monotonic()
            line = None
            if left > 0:
                try:
                    line = self.lines.get(timeout=left)
                except queue.Empty:
                    line = None
            if line is None:
                raise AssertionError("%s: no line like %r; seen: %s"
                                     % (self.name, pattern, self.seen[-12:]))
            self.seen.append(line)
            found = re.search(pattern, line)
            if found:
                return found

    def finish(self, wait=10):
        if self.proc.poll() is None:
            self.command(self.quit_command)
            try:
                self.proc.wait(timeout=wait)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def run_in_work_folder(prefix, run):
    """run(work, nodes) with a fresh work folder; every node it appended to
    nodes is ended and the folder removed afterwards, whatever happened."""
    work = tempfile.mkdtemp(prefix=prefix)
    nodes = []
    try:
        return run(work, nodes)
    finally:
        for node in nodes:
            node.finish()
        shutil.rmtree(work, ignore_errors=True)
