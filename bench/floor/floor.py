"""Builds dict_floor.c for the running interpreter, in a temporary folder, and imports it.

The module gives the benchmark the interpreter's own floor for emoji_list's output (see
the C file). It needs a C compiler (`cc`, or $CC); without one the benchmark says so and
shows no floor.
"""

import importlib.util
import os
import shlex
import shutil
import subprocess
import sysconfig
import tempfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parent / "dict_floor.c"


def load():
    """(the module, None) or (None, why it could not be built)."""
    folder = Path(tempfile.mkdtemp(prefix="scan-floor-"))
    target = folder / f"dict_floor{sysconfig.get_config_var('EXT_SUFFIX')}"
    compiler = shlex.split(os.environ.get("CC", "cc"))
    command = [
        *compiler,
        "-O2",
        "-shared",
        "-fPIC",
        f"-I{sysconfig.get_paths()['include']}",
        str(SOURCE),
        "-o",
        str(target),
    ]
    try:
        done = subprocess.run(command, capture_output=True, text=True)
    except OSError as error:
        shutil.rmtree(folder)
        return None, f"no C compiler ({error})"
    if done.returncode != 0:
        shutil.rmtree(folder)
        return None, f"the floor module did not build: {done.stderr.strip().splitlines()[-1:]}"
    spec = importlib.util.spec_from_file_location("dict_floor", target)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    shutil.rmtree(folder)  # the loaded library stays mapped
    return module, None
