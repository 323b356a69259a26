"""Prints the unittest classes with tests that a test script defines, one a
line, so that CMake can give each its own CTest entry:
    python3 list_test_classes.py tests/e2e/probe_test.py
"""

import importlib.util
import os
import sys
import unittest

sys.dont_write_bytecode = True  # nothing left in the source tree

path = sys.argv[1]
sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
spec = importlib.util.spec_from_file_location("script_under_listing", path)
module = importlib.util.module_from_spec(spec)
spec.loader.exec_module(module)
loader = unittest.TestLoader()
for name, value in vars(module).items():
    if (isinstance(value, type) and issubclass(value, unittest.TestCase)
            and value.__module__ == module.__name__ and loader.getTestCaseNames(value)):
        print(name)
