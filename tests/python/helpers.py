"""Small builders and checks shared by the Python tests."""

import re


def mv(module, entries):
    """A DynMV of `module` holding the {id: coefficient} entries."""
    m = module.DynMV()
    m.from_dict(entries)
    return m


def random_mv(module, rng, blades, size=9, real=False):
    """A DynMV of `module` with a coefficient drawn from `rng` for each blade, in order.

    `blades` is a list of ids, or a count of distinct ids sampled from the whole
    algebra first. The coefficients are whole numbers in [-size, size], or with
    `real` uniform reals in [-1, 1] times size.
    """
    ids = rng.sample(range(module.ALGEBRA_DIM), blades) if isinstance(blades, int) else blades
    m = module.DynMV()
    for i in ids:
        m.set(i, rng.uniform(-1, 1) * size if real else rng.randint(-size, size))
    return m


def docstring(fn):
    """pybind11's docstring of `fn` in its two parts: the signature line and the text below it."""
    signature, text = fn.__doc__.split("\n\n", 1)
    return signature, text.strip("\n")


def assert_docstrings(modules, texts, arguments=None):
    """In each module, every {name: text} of `texts` is exactly the text below that
    function's signature, and every {name: "a, b"} of `arguments` its argument names."""
    for module in modules:
        for name, text in texts.items():
            assert docstring(getattr(module, name))[1] == text, (module.__name__, name)
        for name, names in (arguments or {}).items():
            signature = docstring(getattr(module, name))[0].split(" -> ")[0]
            assert ", ".join(re.findall(r"[(,] ?(\w+):", signature)) == names, (module.__name__, name, signature)
