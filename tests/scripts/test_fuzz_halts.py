#!/usr/bin/env python3
"""A report of the undefined-behaviour checks ends a fuzz run: a small program with a signed
overflow, built as the fuzz build compiles (its flags alone, whatever the run's options say)
and run under the fuzz runs' options (with recoverable checks), ends with a non-zero status.

  test_fuzz_halts.py CLANG++ OPTIONS-FILE "COMPILE FLAGS" "LINK FLAGS"
Exits 77 (skipped) when the compiler is not there."""
import os
import shutil
import subprocess
import sys
import tempfile

PROGRAM = r"""
#include <climits>
#include <cstdio>
int main(int argc, char**)
{
    volatile int big = INT_MAX;
    int sum = big + argc;  // argc is 1: overflows
    std::printf("after the report %d\n", sum);
    return 0;
}
"""


def build(compiler, work, name, flags):
    src = os.path.join(work, "ub.cpp")
    with open(src, "w") as f:
        f.write(PROGRAM)
    exe = os.path.join(work, name)
    subprocess.run([compiler, *flags, src, "-o", exe], check=True)
    return exe


def run(exe, env):
    p = subprocess.run([exe], env=env, capture_output=True, text=True)
    reported = "signed integer overflow" in p.stderr
    return p.returncode, reported, p.stdout


def main():
    compiler, options, compile_flags, link_flags = sys.argv[1:5]
    if not shutil.which(compiler):
        print("no", compiler, "- skipped")
        return 77
    compile_flags = [f for f in compile_flags.split(";") if f]
    link_flags = [f for f in link_flags.split(";") if f]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        base = {k: v for k, v in os.environ.items() if not k.endswith("SAN_OPTIONS")}
        base["ASAN_OPTIONS"] = "detect_leaks=0"
        # the fuzz build's flags: the report ends the program even where the options let
        # it go on
        exe = build(compiler, work, "fuzz_flags", compile_flags + link_flags)
        status, reported, out = run(exe, dict(base, UBSAN_OPTIONS="halt_on_error=0"))
        if not reported:
            failures.append("the fuzz build's program gave no report")
        if status == 0 or "after the report" in out:
            failures.append("the fuzz build's flags let the program go on after a report")
        # the fuzz runs' options: a recoverable check's report ends the program
        exe = build(compiler, work, "recoverable", ["-fsanitize=undefined", "-fsanitize-recover=undefined"])
        got = subprocess.run(["bash", "-c", '. "$1" && env -0', "-", options], env=base, check=True,
                             capture_output=True, text=True).stdout
        env = dict(kv.split("=", 1) for kv in got.split("\0") if "=" in kv)
        status, reported, out = run(exe, env)
        if not reported:
            failures.append("the recoverable program gave no report")
        if status == 0 or "after the report" in out:
            failures.append("the fuzz runs' options let a recoverable report go on")
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
