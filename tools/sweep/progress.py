"""The sweep's progress on the terminal: runs done, running and failed, and the time left.
On a terminal one line is rewritten in place; otherwise a line is printed at each change."""

import sys
import time

REFRESH_SECONDS = 0.5


def clock_text(seconds: float) -> str:
    seconds = int(round(seconds))
    hours, rest = divmod(seconds, 3600)
    return f"{hours}:{rest // 60:02d}:{rest % 60:02d}" if hours else f"{rest // 60}:{rest % 60:02d}"


class Progress:
    def __init__(self, total: int, already_done: int, stream=sys.stdout):
        self.total, self.done, self.running, self.failed = total, already_done, 0, 0
        self.finished_here = 0  # runs that ended in this sweep, for the rate
        self.begun = time.monotonic()
        self.stream = stream
        self.on_terminal = stream.isatty()
        self.shown_at = 0.0
        self.shown = None  # the counts last shown

    def run_started(self) -> None:
        self.running += 1
        self.show()

    def run_ended(self, succeeded: bool) -> None:
        self.running = max(0, self.running - 1)
        self.finished_here += 1
        if succeeded:
            self.done += 1
        else:
            self.failed += 1
        self.show()

    def seconds_left(self):
        """From the rate of this sweep's runs so far; None before the first has ended."""
        left = self.total - self.done - self.failed
        if left == 0:
            return 0.0
        if self.finished_here == 0:
            return None
        return left * (time.monotonic() - self.begun) / self.finished_here

    def line(self) -> str:
        left = self.seconds_left()
        estimate = "time left unknown yet" if left is None else f"about {clock_text(left)} left"
        return (f"runs: {self.done} of {self.total} done, {self.running} running, "
                f"{self.failed} failed, {estimate}")

    def show(self, now_and_then: bool = False) -> None:
        """Shows the line; with `now_and_then`, only to move the time left on a terminal."""
        if now_and_then and (not self.on_terminal or time.monotonic() - self.shown_at < REFRESH_SECONDS):
            return
        counts = (self.done, self.running, self.failed)
        if self.on_terminal:
            self.stream.write(f"\r{self.line()}\033[K")
        elif counts != self.shown:
            self.stream.write(self.line() + "\n")
        self.shown, self.shown_at = counts, time.monotonic()
        self.stream.flush()

    def note(self, text: str) -> None:
        """A line of its own above the progress line."""
        if self.on_terminal:
            self.stream.write(f"\r\033[K{text}\n")
            self.shown_at = 0.0
            self.show()
        else:
            self.stream.write(text + "\n")
            self.stream.flush()

    def close(self) -> None:
        if self.on_terminal and self.shown is not None:
            self.stream.write(f"\r{self.line()}\033[K\n")
            self.stream.flush()
