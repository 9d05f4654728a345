import pytest

import ostrel
import quenby


@pytest.fixture(params=[ostrel, quenby], ids=["ostrel", "quenby"])
def ga(request):
    """Each test using this runs once per build."""
    return request.param

