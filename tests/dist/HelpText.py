"""What a program's --help names: its options, each option's description and the commands of
kelvane-cli. The manual pages and the bash completion are checked against it, so that they
name what the program takes."""
import re
import subprocess

OPTION = re.compile(r"(?<![\w-])--?[A-Za-z][\w-]*")


def help_text(program):
    run = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60)
    if run.returncode != 0 or not run.stdout:
        raise SystemExit(f"{program} --help ended with {run.returncode}: {run.stderr}")
    return run.stdout


def option_descriptions(text):
    """{'--key-size': 'Key size in bits: ...', '-h': 'Show this help.', ...} from the
    "Options:" block, an option's wrapped lines joined."""
    found = {}
    names = []
    in_block = False
    for line in text.splitlines():
        if line == "Options:":
            in_block = True
        elif in_block and not line.strip():
            in_block = False
        elif in_block:
            entry = re.match(r" {1,4}(-\S.*?)(?: {2,}(.*)|$)", line)
            if entry:
                names = OPTION.findall(entry.group(1))
                for name in names:
                    found[name] = entry.group(2) or ""
            else:  # a wrapped line of the description above
                for name in names:
                    found[name] += " " + line.strip()
    if not found:
        raise SystemExit("--help lists no options:\n" + text)
    return found


def commands(text, program_name):
    """The commands of the usage lines "  kelvane-cli encrypt ...", "  kelvane-cli pack|unpack"."""
    found = []
    for line in text.splitlines():
        usage = re.match(r"\s+" + re.escape(program_name) + r" (\S+)", line)
        if usage:
            found += [c for c in usage.group(1).split("|") if not c.startswith("-")]
    return found
