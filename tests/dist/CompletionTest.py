"""The bash completion of kelvane-cli, as bash runs it for a Tab at the end of a line: the
commands, each command's options without those already given, the key sizes and rules, file
names; and the options it offers over all commands are the ones --help prints.
    CompletionTest.py KELVANE_CLI COMPLETION"""
import os
import re
import subprocess
import sys
import tempfile

from HelpText import commands, help_text, option_descriptions

program, completion = (os.path.abspath(path) for path in sys.argv[1:3])
failures = []
folder = tempfile.mkdtemp()
open(os.path.join(folder, "letter.txt"), "w").close()
os.mkdir(os.path.join(folder, "notes"))

SIZES = {"64", "128", "256", "512", "1024", "1600", "2048"}
ENCRYPT = {"--key-size", "--pack", "--password-file", "--password-fd", "--fallback", "--output",
           "--force"}
DECRYPT = {"--key-size", "--packed", "--unpacked", "--password-file", "--password-fd",
           "--fallback", "--output", "--force"}


def complete(line):
    """What a Tab at the end of `line` offers. `=` is a word of its own, as readline splits it."""
    words = re.findall(r"=|[^\s=]+", line) + ([""] if line.endswith((" ", "=")) else [])
    script = f"""
source /usr/share/bash-completion/bash_completion
source {completion!r}
COMP_WORDS=({" ".join(repr(w) for w in words)})
COMP_CWORD={len(words) - 1}
COMP_LINE={line!r}
COMP_POINT=${{#COMP_LINE}}
_kelvane_cli kelvane-cli {words[-1]!r} {words[-2]!r}
printf '%s\\n' "${{COMPREPLY[@]}}"
"""
    run = subprocess.run(["bash", "-c", script], capture_output=True, text=True, cwd=folder,
                         timeout=60)
    if run.returncode != 0 or run.stderr:
        failures.append(f"completing {line!r}: exit {run.returncode}: {run.stderr}")
    return {word for word in run.stdout.splitlines() if word}


CASES = [
    # line before the Tab, what it offers
    ("kelvane-cli ", {"encrypt", "decrypt", "pack", "unpack", "scramble", "--help", "--version"}),
    ("kelvane-cli de", {"decrypt"}),
    ("kelvane-cli encrypt --", ENCRYPT),
    ("kelvane-cli decrypt --", DECRYPT),
    ("kelvane-cli pack --", {"--output", "--force"}),
    ("kelvane-cli unpack --", {"--output", "--force"}),
    ("kelvane-cli scramble --", {"--rule", "--output", "--force"}),
    ("kelvane-cli encrypt --key-size ", SIZES),
    ("kelvane-cli encrypt --key-size=", SIZES),
    ("kelvane-cli decrypt --key-size ", SIZES | {"auto"}),
    ("kelvane-cli encrypt --key-size 1", {"128", "1024", "1600"}),
    ("kelvane-cli scramble --rule ", {"reverse-1", "reverse-2", "switch"}),
    ("kelvane-cli encrypt --pack --key-size 64 --", ENCRYPT - {"--pack", "--key-size"}),
    ("kelvane-cli decrypt --packed --fallback --", DECRYPT - {
        "--packed", "--unpacked", "--password-file", "--password-fd", "--fallback"}),
    ("kelvane-cli decrypt -o x --", DECRYPT - {"--output"}),
    ("kelvane-cli decrypt le", {"letter.txt"}),
    ("kelvane-cli encrypt --password-file le", {"letter.txt"}),
    ("kelvane-cli pack -o no", {"notes"}),
    ("kelvane-cli encrypt --password-fd ", set()),
    ("kelvane-cli --help ", set()),
    ("kelvane-cli frobnicate --", set()),
]
for line, wanted in CASES:
    got = complete(line)
    if got != wanted:
        failures.append(f"{line!r} offers {sorted(got)}, not {sorted(wanted)}")

# Against --help: every long option, every command, the key sizes and the rules it names.
text = help_text(program)
described = option_descriptions(text)
printed = {name for name in described if name.startswith("--")} - {"--help", "--version"}
named = commands(text, "kelvane-cli")
offered = set().union(*(complete(f"kelvane-cli {command} --") for command in named))
if offered != printed:
    failures.append(f"the commands' options offered {sorted(offered)}, "
                    f"--help prints {sorted(printed)}")
if set(named) != complete("kelvane-cli ") - {"--help", "--version"}:
    failures.append(f"--help names the commands {named}")
sizes = set(re.findall(r"\b\d+\b", described.get("--key-size", "")))
if sizes != SIZES:
    failures.append(f"--help names the key sizes {sorted(sizes)}")
rules = set(re.findall(r"[a-z]+(?:-\d)?", described.get("--rule", "").partition(":")[2])) - {"or"}
if rules != complete("kelvane-cli scramble --rule "):
    failures.append(f"--help names the rules {sorted(rules)}")

print("\n".join(failures) or f"{len(CASES)} lines completed, {len(printed)} options as --help")
sys.exit(1 if failures else 0)
