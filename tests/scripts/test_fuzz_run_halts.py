#!/usr/bin/env python3
"""A fuzz run started by scripts/fuzz halts on a report of the undefined-behaviour checks:
scripts/fuzz and scripts/fuzz-options, as they stand, are run in a small tree of this
test's making (a stand-in for scripts/setup, a project of one harness whose every input
overflows a signed integer, built with recoverable checks so that only the run's options
can end it). The run must end early with a non-zero status, the report and the finding
told; a run that went on after the report would last its seconds and end with status 0.

  test_fuzz_run_halts.py CLANG++ SCRIPTS-FOLDER
Exits 77 (skipped) when the compiler, cmake or ninja is not there."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HARNESS = r"""
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t size)
{
    volatile int big = INT_MAX;
    int sum = big + int(size % 2) + 1;  // overflows on every input
    std::printf("after the report %d\n", sum);
    return 0;
}
"""

PROJECT = r"""
cmake_minimum_required(VERSION 3.16)
project(fuzzhalt CXX)
option(PRT_FUZZ "" OFF)
option(PRT_BUILD_BENCH "" OFF)
# recoverable checks: the report ends the run only through the run's options
add_executable(fuzz_ub tests/fuzz/fuzz_ub.cpp)
target_compile_options(fuzz_ub PRIVATE -fsanitize=fuzzer,undefined -fsanitize-recover=undefined)
target_link_options(fuzz_ub PRIVATE -fsanitize=fuzzer,undefined)
set_target_properties(fuzz_ub PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fuzz)
add_custom_target(prt_fuzzers)
add_dependencies(prt_fuzzers fuzz_ub)
"""

SECONDS = 10  # a run that does not halt lasts this long


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)


def main():
    compiler, scripts = sys.argv[1:3]
    for tool in (compiler, "cmake", "ninja"):
        if not shutil.which(tool):
            print("no", tool, "- skipped")
            return 77
    failures = []
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "scripts"))
        for name in ("fuzz", "fuzz-options"):
            shutil.copy(os.path.join(scripts, name), os.path.join(root, "scripts", name))
        write(os.path.join(root, "scripts", "setup"), "#!/bin/sh\nexit 0\n", 0o755)
        write(os.path.join(root, "CMakeLists.txt"), PROJECT)
        write(os.path.join(root, "tests", "fuzz", "fuzz_ub.cpp"), HARNESS)
        write(os.path.join(root, "tests", "fuzz", "corpus", "ub", "seed"), "x")
        env = {k: v for k, v in os.environ.items()
               if not k.endswith("SAN_OPTIONS") and not k.startswith("PRT_FUZZ")}
        env.update(PRT_JOBS="2", CCACHE_DISABLE="1")
        started = time.monotonic()
        p = subprocess.run(["bash", os.path.join(root, "scripts", "fuzz"), str(SECONDS)], env=env,
                           capture_output=True, text=True, timeout=600)
        took = time.monotonic() - started
        out = p.stdout + p.stderr
        if "== fuzz_ub for" not in out:
            failures.append("scripts/fuzz did not start the harness")
        else:
            if "signed integer overflow" not in out:
                failures.append("the run gave no report")
            if p.returncode == 0:
                failures.append("the run ended with status 0 after a report")
            if "findings in: ub" not in out:
                failures.append("scripts/fuzz did not tell the finding")
            if "after the report" in p.stdout:
                failures.append("the harness went on after the report")
            findings = os.path.join(root, "build-fuzz", "findings", "ub")
            if not (os.path.isdir(findings) and os.listdir(findings)):
                failures.append("no input kept in build-fuzz/findings/ub")
            print("run ended with", p.returncode, "after %.1f s" % took)
    if failures:
        print(out[-3000:])
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
