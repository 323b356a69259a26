"""Runs one unittest class of an end-to-end script for CTest and tells CTest
the truth: exit status 0 when its tests passed, 1 when one failed, and 77
(the tests' SKIP_RETURN_CODE) when every one of them was skipped, as they
are where tmux or the program under test is missing.
    python3 run_class.py tests/e2e/demo_test.py DemoTest
"""

import importlib.util
import os
import sys
import unittest

SKIPPED = 77

sys.dont_write_bytecode = True  # nothing left in the source tree


def main(path, class_name):
    sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
    spec = importlib.util.spec_from_file_location("script_under_test", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    loader = unittest.TestLoader()
    suite = loader.loadTestsFromTestCase(getattr(module, class_name)) if class_name \
        else loader.loadTestsFromModule(module)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    if result.testsRun > 0 and len(result.skipped) == result.testsRun:
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None))
