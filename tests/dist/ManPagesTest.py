"""A manual page renders without a warning of man's, as lintian renders it, and its options are
the ones the program's --help prints, neither more nor fewer; each command of --help has an
entry of its own.
    ManPagesTest.py PROGRAM PAGE"""
import os
import re
import subprocess
import sys

from HelpText import OPTION, commands, help_text, option_descriptions

program, page = sys.argv[1], sys.argv[2]
failures = []

render = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                        capture_output=True, text=True,
                        env=dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80"))
if render.returncode != 0 or render.stderr:
    failures.append(f"man --warnings on {page} (exit {render.returncode}):\n{render.stderr}")


def plain(roff):
    """A line of the page without its macro, quotes and font changes: `.BR \\-o ", " \\-\\-output`
    reads `-o , --output`."""
    roff = re.sub(r"^\.[A-Z]{1,2}\s+", "", roff)
    roff = re.sub(r"\\f[BIRP]|\\f\(\w\w|\\&", "", roff)
    return roff.replace("\\-", "-").replace('"', "")


lines = subprocess.run(["zcat", "-f", page], capture_output=True, text=True).stdout.splitlines()
tags = [plain(lines[i + 1]) for i, line in enumerate(lines[:-1]) if line.startswith(".TP")]
documented = {name for tag in tags for name in OPTION.findall(tag)}

text = help_text(program)
printed = set(option_descriptions(text))
for name in sorted(printed - documented):
    failures.append(f"{program} --help prints {name}, which {page} does not describe")
for name in sorted(documented - printed):
    failures.append(f"{page} describes {name}, which {program} --help does not print")
for command in commands(text, os.path.basename(program)):
    if command not in tags:
        failures.append(f"{page} has no entry for the command {command}")

print("\n".join(failures) or f"{page}: {len(printed)} options, as --help prints them")
sys.exit(1 if failures else 0)
