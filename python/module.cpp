// Module start-up: the four attributes, DynMV, then every module function in
// its fixed registration order.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "bodies_products.h"
#include "config.h"
#include "dynmv.h"

namespace py = pybind11;
using namespace Kiv::Module;
namespace GA = Kiv::GA;

PYBIND11_MODULE(KIV_MODULE_NAME, m)
{
    m.attr("VECTOR_SPACE_DIM") = Blade::N;
    m.attr("ALGEBRA_DIM") = Blade::AlgebraDim;
    m.attr("SIGNATURE") = Blade::S;
    m.attr("PSEUDOSCALAR_ID") = Blade::PseudoscalarId;

    RegisterDynMV(m);

    const auto a = py::arg("a"), b = py::arg("b");

    m.def("gp", &PlainProduct<&GA::GeometricProduct<T, Blade>>, a, b,
          "Geometric product: a * b" KIV_ARITHMETIC_NOTE);
#if KIV_INTEGER_BUILD
    m.def("gp_mod", &GpMod, a, b, py::arg("mod"), "Geometric product modulo mod");
#endif
    m.def("op", &PlainProduct<&GA::OuterProduct<T, Blade>>, a, b,
          "Outer (wedge) product: a ^ b" KIV_ARITHMETIC_NOTE);
#if KIV_INTEGER_BUILD
    m.def("op_mod", &ProductIgnoringModulus<&GA::OuterProduct<T, Blade>>, a, b, py::arg("mod"),
          "Outer product (mod applied post-hoc via Python)");
#endif
    m.def("ip", &PlainProduct<&GA::InnerProduct<T, Blade>>, a, b,
          "Inner product: a | b" KIV_ARITHMETIC_NOTE);
#if KIV_INTEGER_BUILD
    m.def("ip_mod", &ProductIgnoringModulus<&GA::InnerProduct<T, Blade>>, a, b, py::arg("mod"),
          "Inner product (mod applied post-hoc via Python)");
#endif

    const auto rev_a = py::arg("rev_a"), rev_b = py::arg("rev_b");
    const auto conj_a = py::arg("conj_a"), conj_b = py::arg("conj_b");
    m.def("gp_rev", &InvolutionProduct<&GA::GeometricProductRev<T, Blade>>, a, rev_a, b, rev_b,
          "Geometric product with optional reverse on operands.");
    m.def("gp_conj", &InvolutionProduct<&GA::GeometricProductConj<T, Blade>>, a, conj_a, b, conj_b,
          "Geometric product with optional conjugate on operands.");
    m.def("ip_rev", &InvolutionProduct<&GA::InnerProductRev<T, Blade>>, a, rev_a, b, rev_b,
          "Inner product with optional reverse on operands.");
    m.def("ip_conj", &InvolutionProduct<&GA::InnerProductConj<T, Blade>>, a, conj_a, b, conj_b,
          "Inner product with optional conjugate on operands.");
    m.def("op_rev", &InvolutionProduct<&GA::OuterProductRev<T, Blade>>, a, rev_a, b, rev_b,
          "Outer product with optional reverse on operands.");
    m.def("op_conj", &InvolutionProduct<&GA::OuterProductConj<T, Blade>>, a, conj_a, b, conj_b,
          "Outer product with optional conjugate on operands.");
}
