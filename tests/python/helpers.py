"""Small builders shared by the Python tests."""


def mv(module, entries):
    """A DynMV of `module` holding the {id: coefficient} entries."""
    m = module.DynMV()
    m.from_dict(entries)
    return m
