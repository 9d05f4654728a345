"""Small builders shared by the Python tests."""


def mv(module, entries):
    """A DynMV of `module` holding the {id: coefficient} entries."""
    m = module.DynMV()
    m.from_dict(entries)
    return m


def docstring(fn):
    """The text pybind11 shows after a function's signature line."""
    return fn.__doc__.split("\n\n", 1)[1].strip("\n")


def assert_docstrings(modules, expected):
    """Every {name: text} of `expected` is exactly that function's docstring in each module."""
    for module in modules:
        for name, text in expected.items():
            assert docstring(getattr(module, name)) == text, (module.__name__, name)
