#!/usr/bin/env python3
"""The options `vyr --help` lists against those the README's «Command line» block names:
each one of the program's options is told in the README, and the README tells of no option
the program lacks. Usage: check_readme_options.py README.md path/to/vyr"""
import os
import re
import subprocess
import sys

OPTION = re.compile(r"--[a-z0-9][a-z0-9-]*")
# Qt's own option, which the parser adds beside --help.
QT_OPTIONS = {"--help-all"}


def help_options(program):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", LANG="C.UTF-8")
    text = subprocess.run([program, "--help"], capture_output=True, text=True, env=environment, check=True).stdout
    options = set()
    for line in text.splitlines():
        match = re.match(r"\s+(?:-\w, )?(--[a-z0-9][a-z0-9-]*)", line)
        if match:
            options.add(match.group(1))
    return options - QT_OPTIONS


def readme_options(readme):
    with open(readme, encoding="utf-8") as file:
        text = file.read()
    section = text.split("\n## Command line\n", 1)[1].split("\n## ", 1)[0]
    block = [line for line in section.splitlines() if line.startswith("    ")]
    return set(OPTION.findall("\n".join(block)))


def main():
    readme, program = sys.argv[1], sys.argv[2]
    program_options, told = help_options(program), readme_options(readme)
    faults = [f"{option}: in vyr --help, not in the README's «Command line»" for option in sorted(program_options - told)]
    faults += [f"{option}: in the README's «Command line», not in vyr --help" for option in sorted(told - program_options)]
    for fault in faults:
        print(fault)
    if not program_options:
        print("vyr --help listed no option")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
