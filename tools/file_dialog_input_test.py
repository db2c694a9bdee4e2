#!/usr/bin/env python3
"""The file dialogs of a running game as a person meets them: korvan.exe from
the ready-to-run tree, on its own virtual display, played with real input
(mouse and keys through XTest, by xdotool), as tools/window_input_test.py
does:

  file_dialog_input_test.py --tree DIST --probe korvan_probe.exe [--source DIR]
                            [--shots FOLDER] [--work NEW_FOLDER] [--keep]
                            [--steps STEP,...]

The test scenario is opened from the map folder (Ctrl+O), so that the Save
As dialog starts there, among the scenarios. Then:

  save-enter     Shift+Ctrl+S; a name typed into the file name box, the
                 keyboard left there or moved by a click on the file list, a
                 thumbnail choice, a page button or the comment list of the
                 preview pane, and Enter: the game is saved under that name
                 in the map folder (each place in turn)
  save-enter-after-click
                 Shift+Ctrl+S; a scenario clicked in the file list (the
                 preview shows it), the name box clicked, a new name typed
                 and Enter: saved under the new name
  save-enter-after-browse
                 Shift+Ctrl+S; up to the tree's folder ("..", Enter) and
                 back into the map folder by a double click on it in the
                 file list, a name typed and Enter: saved there
  open-corner    the frame dragged by its caption to the lower right of the
                 screen; Ctrl+O: the Open dialog lies on the screen, whole

Exit code 0 when every step passed, 1 on a failure, 2 when Wine, Xvfb,
xdotool or the tree is missing.
"""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from net_program_test import Failure  # noqa: E402
from window_input_test import (DIALOG, FRAME, ID_DONT_SAVE, ID_FILE_NAME, SCREEN_WIDTH,  # noqa: E402
                               Program, Run, open_program_test, program_test_arguments,
                               remembered, wait_until)

SCREEN_HEIGHT = 768  # the virtual display's (start_display)
STEPS = ["save-enter", "save-enter-after-click", "save-enter-after-browse", "open-corner"]
ID_FOLDER_COMBO = 1137  # the dialog's "save in" folder box
LIST_VIEW = "SysListView32"
# Where the keyboard is when Enter is pressed, after the name was typed: the
# name box itself, or a click (on the dialog: from its top left corner; on
# the file list: from its bottom left corner) and the class of the window
# that has the keyboard then. The preview pane's controls lie at the same
# place from the dialog's corner in every Save As dialog of the test.
FOCUS_PLACES = [
    ("name box", None, "Edit"),
    ("file list", (LIST_VIEW, 300, -20), LIST_VIEW),
    ("thumbnail choice", (DIALOG, 225, 423), "Button"),
    ("page button", (DIALOG, 176, 536), "Button"),
    ("comment list", (DIALOG, 247, 483), "ListBox"),
]


class DialogRun(Run):
    def map_file(self, name):
        return os.path.join(self.p.root, "map", name)

    def open_save_as(self):
        p = self.p
        p.click_hex(12, 8)  # the frame has the keyboard
        p.key("shift+ctrl+s")
        p.probe("wait-dialog", "*", 20000, ID_FILE_NAME, wait_ms=20000)
        wait_until("the Save As dialog with the keyboard",
                   remembered(lambda: (p.active()["active"], p.active()["active"] == DIALOG)))

    def type_name(self, name):
        p = self.p
        p.click(DIALOG, ID_FILE_NAME)
        p.key("ctrl+a")
        p.xdotool("type", "--delay", 60, name)
        wait_until("the name typed",
                   remembered(lambda: (p.probe("text", ID_FILE_NAME),
                                       p.probe("text", ID_FILE_NAME) == [name])))

    def type_name_and_enter(self, name):
        self.type_name(name)
        self.shot("typed-" + name)
        self.p.key("Return")

    def saved(self, name):
        p = self.p
        path = self.map_file(name + ".qeg")
        wait_until("Enter saved the game as %s" % path,
                   remembered(lambda: (p.probe("dialogs"), os.path.exists(path) and
                                       p.where(DIALOG, ID_FILE_NAME, check=False) is None)))

    def save_enter(self):
        """The name typed, the keyboard then left in the name box or moved by
        a click elsewhere in the dialog, and Enter."""
        p = self.p
        for where, place, focus in FOCUS_PLACES:
            name = "enter-" + where.replace(" ", "-")
            if os.path.exists(self.map_file(name + ".qeg")):
                raise Failure("%s.qeg is there before it was saved" % name)
            self.open_save_as()
            self.type_name(name)
            if place:
                box = p.where(DIALOG) if place[0] == DIALOG else p.where(LIST_VIEW)
                p.click_at(box.left + place[1], (box.top if place[2] >= 0 else box.bottom) +
                           place[2])
            wait_until("the keyboard in the %s" % where,
                       remembered(lambda: (p.active()["focus"], p.active()["focus"] == focus)))
            self.shot("typed-" + name)
            p.key("Return")
            self.saved(name)

    def save_enter_after_click(self):
        p = self.p
        self.open_save_as()
        listed = p.where(LIST_VIEW)
        # The first scenario of the list (its first row).
        p.click_at(listed.left + 40, listed.top + 10)
        wait_until("a scenario selected in the list",
                   remembered(lambda: (p.probe("text", ID_FILE_NAME),
                                       p.probe("text", ID_FILE_NAME) != [""])))
        self.type_name_and_enter("after-click")
        self.saved("after-click")

    def save_enter_after_browse(self):
        p = self.p
        self.open_save_as()
        # Up to the tree's folder ("..", Enter), then the map folder
        # entered again by a double click on it in the file list.
        p.click(DIALOG, ID_FILE_NAME)
        p.key("ctrl+a")
        p.xdotool("type", "--delay", 60, "..")
        p.key("Return")
        wait_until("the tree's folder shown",
                   remembered(lambda: (p.probe("text", ID_FOLDER_COMBO, check=False),
                                       p.probe("text", ID_FOLDER_COMBO, check=False) == ["tree"])))
        self.shot("browsed-up")
        listed = p.where(LIST_VIEW)
        row = int(os.environ.get("KORVAN_MAP_ROW", "3"))
        p.xdotool("mousemove", listed.left + 30, listed.top + 9 + 17 * row,
                  "click", "--repeat", 2, "--delay", 80, 1)
        wait_until("the map folder shown again",
                   remembered(lambda: (p.probe("text", ID_FOLDER_COMBO, check=False),
                                       p.probe("text", ID_FOLDER_COMBO, check=False) == ["map"])))
        self.shot("browsed-into-map")
        self.type_name_and_enter("after-browse")
        self.saved("after-browse")

    def open_corner(self):
        p = self.p
        frame = p.where(FRAME)
        x, y = (frame.left + frame.right) // 2, frame.top + 8
        to_x, to_y = SCREEN_WIDTH - 260 + (x - frame.left), SCREEN_HEIGHT - 200 + (y - frame.top)
        p.xdotool("mousemove", x, y, "mousedown", 1, "sleep", 0.2, "mousemove", x + 10, y + 10,
                  "sleep", 0.2, "mousemove", to_x, to_y, "sleep", 0.2, "mouseup", 1)
        wait_until("the frame dragged to the lower right",
                   remembered(lambda: (p.where(FRAME), p.where(FRAME).top > SCREEN_HEIGHT - 300)))
        p.key("ctrl+o")
        p.probe("wait-dialog", "*", 20000, ID_DONT_SAVE, wait_ms=20000)
        p.click(DIALOG, ID_DONT_SAVE)
        p.probe("wait-dialog", "*", 20000, ID_FILE_NAME, wait_ms=20000)

        def on_screen():
            shown = p.where(DIALOG)
            return shown, (shown.left >= 0 and shown.top >= 0 and
                           shown.right <= SCREEN_WIDTH and shown.bottom <= SCREEN_HEIGHT)
        wait_until("the Open dialog whole on the screen", remembered(on_screen), 5)
        self.shot("open-corner")
        p.click(DIALOG, ID_FILE_NAME)
        p.key("Escape")
        p.probe("wait-gone", "*", 20000, ID_FILE_NAME, wait_ms=20000)


def main():
    args = program_test_arguments(__doc__.split("\n\n")[0], STEPS)
    opened = open_program_test("file_dialog_input_test", args)
    if opened is None:
        return 2
    wine, work, xlog, display_proc, display = opened
    program = Program(args, wine, work, display)
    run = DialogRun(args, program)
    code = 1
    started = time.monotonic()
    try:
        program.prepare()
        chosen = args.steps.split(",")
        steps = [("start", run.start_game)] + [(name, getattr(run, name.replace("-", "_")))
                                               for name in STEPS if name in chosen]
        for name, step in steps:
            print("step %s" % name, flush=True)
            step()
            print("step %s passed (%.1f s)" % (name, time.monotonic() - started), flush=True)
        exit_code = run.quit()
        print("exit code: %s" % exit_code, flush=True)
        code = 0 if exit_code == 0 else 1
    except Failure as failure:
        print("FAILED: %s" % failure, flush=True)
        run.shot("failure")
    finally:
        program.end()
        display_proc.terminate()
        display_proc.wait()
        xlog.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("file_dialog_input_test: %s (%.1f s)" % ("passed" if code == 0 else "FAILED",
                                                    time.monotonic() - started), flush=True)
    return code


if __name__ == "__main__":
    sys.exit(main())
