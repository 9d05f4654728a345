// Module start-up: the four attributes, DynMV, then every module function in
// its fixed registration order.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/bodies_algorithms.h"
#include "python/bodies_elementwise.h"
#include "python/bodies_matrices.h"
#include "python/bodies_modular.h"
#include "python/bodies_numpy.h"
#include "python/bodies_predictions.h"
#include "python/bodies_products.h"
#include "python/bodies_tensors.h"
#include "python/config.h"
#include "python/dynmv.h"
#if !KIV_INTEGER_BUILD
#include "inverse_real/register_inverse.h"
#endif

namespace py = pybind11;
using namespace Kiv::Module;
namespace GA = Kiv::GA;

// KIV_MODULE_NAME comes from the build; the body runs once at import and each m.def adds one
// function, so the order below is the order of registration.
PYBIND11_MODULE(KIV_MODULE_NAME, m)
{
    // The four attributes are plain ints copied from Blade at import; in the KIV_BUILD_OSTREL
    // build N is 10, so ALGEBRA_DIM is 2^10 = 1024, the bound that CheckBladeId enforces on every
    // id.
    m.attr("VECTOR_SPACE_DIM") = Blade::N;
    m.attr("ALGEBRA_DIM") = Blade::AlgebraDim;
    m.attr("SIGNATURE") = Blade::S;
    // PSEUDOSCALAR_ID is the id with which complement XORs every blade id.
    m.attr("PSEUDOSCALAR_ID") = Blade::PseudoscalarId;

    // DynMV is registered before any function that takes or returns MV, so the signatures built by
    // the defs below name DynMV.
    RegisterDynMV(m); // python/dynmv.h

    // These argument objects are reused by many defs; each fixes a keyword name, so gp(a=x, b=y)
    // works.
    const auto a = py::arg("a"), b = py::arg("b");

    // Products: python/bodies_products.h.
    m.def("gp", &PlainProduct<&GA::GeometricProduct<T, Blade>>, a, b,
          "Geometric product: a * b" KIV_ARITHMETIC_NOTE);
#if KIV_INTEGER_BUILD
    // gp_mod rejects mod == 0 with ValueError before any product runs, then passes the modulus to
    // the library as both of its modulus arguments.
    m.def("gp_mod", &GpMod, a, b, py::arg("mod"), "Geometric product modulo mod");
#endif
    m.def("op", &PlainProduct<&GA::OuterProduct<T, Blade>>, a, b,
          "Outer (wedge) product: a ^ b" KIV_ARITHMETIC_NOTE);
#if KIV_INTEGER_BUILD
    // op_mod and ip_mod accept mod without applying it: for any a and b their result equals that
    // of op and ip.
    m.def("op_mod", &ProductIgnoringModulus<&GA::OuterProduct<T, Blade>>, a, b, py::arg("mod"),
          "Outer product (mod applied post-hoc via Python)");
#endif
    m.def("ip", &PlainProduct<&GA::InnerProduct<T, Blade>>, a, b,
          "Inner product: a | b" KIV_ARITHMETIC_NOTE);
#if KIV_INTEGER_BUILD
    m.def("ip_mod", &ProductIgnoringModulus<&GA::InnerProduct<T, Blade>>, a, b, py::arg("mod"),
          "Inner product (mod applied post-hoc via Python)");
    // The inverse: python/bodies_modular.h here, inverse_real/ in the double build.
    m.def("inv", &Inv, a, py::arg("mod"), "Multiplicative inverse modulo mod");
#else
    // In the double build no inv is defined here; RegisterRealInverse adds the inverse functions
    // of inverse_real/ instead.
    RegisterRealInverse(m);
#endif

    // Element-wise functions: python/bodies_elementwise.h.
    m.def("add", &AddOrSubtract<false>, a, b, "Component-wise addition: a + b.");
    // The template flag picks the operation: true subtracts b from a, false, as for add, adds.
    m.def("sub", &AddOrSubtract<true>, a, b, "Component-wise subtraction: a - b.");
    m.def("neg", &Neg, a, "Unary negation: -a.");
    m.def("scale", &Scale, a, py::arg("s"), "Scalar scaling: s * a.");
    // Involutions and duals: python/bodies_algorithms.h.
    m.def("rev", &Rev, a,
          "Reverse of a: reverses the order of basis vectors in each blade (negates grades 2, 3 mod 4).");
    // vp names its first argument versor, so keyword callers write vp(versor=v, b=x).
    m.def("vp", &Vp, py::arg("versor"), b, "Versor product: versor * b * reverse(versor).");
    m.def("conj", &Conj, a,
          "Clifford conjugate: rev(a) * (-1)^r, where r is the number of negative-metric basis vectors in "
          "each blade.");
    m.def("grade_proj", &GradeProj, a, py::arg("grade"), "Extract grade-k part <A>_k.");
    // python/bodies_elementwise.h
    m.def("scalar", &Scalar, a, "Return the scalar coefficient of a.");
    // XOR with the same id twice cancels, which is why complement(complement(A)) restores every id
    // whatever the signature.
    m.def("complement", &Complement, a,
          "Compute the unsigned complement: blade mask is bitwise XOR with pseudoscalar; "
          "complement(complement(A))=A for all dimensions and signatures.  This is a purely "
          "combinatorial operation, NOT the Clifford dual.  Use dual() for the geometrically "
          "correct dual.");
    // python/bodies_algorithms.h
    m.def("dual", &FillFresh<&GA::GetDual<T, Blade>>, a,
          "Compute the signed dual *A = A . I^{-1}. The dual-of-dual may introduce a sign depending on "
          "dimension and signature.  In G(3,0): *(a^b) = a x b (cross product).");
    // dual and ldual share FillFresh and differ only in the library function it is instantiated
    // with.
    m.def("ldual", &FillFresh<&GA::GetLeftDual<T, Blade>>, a,
          "Compute the left dual I . A (left multiplication by the pseudoscalar, no inverse needed).  "
          "In G(3,0): I.(a^b) = -(a x b).");
    // python/bodies_elementwise.h; `grades` is the library's GetGrades.
    m.def("magnitude_sq", &MagnitudeSq, a, "Return sum of squared coefficients.");
    m.def("magnitude", &Magnitude, a, "Return sqrt(sum of squared coefficients).");
    m.def("is_zero", &IsZero, a, "Return True if all blades are zero.");
    m.def("is_scalar", &IsScalar, a, "Return True if only the scalar blade is non-zero.");
    // grades is bound straight to the library's GetGrades, with no body of this module in between.
    m.def("grades", &GA::GetGrades<T, Blade>, a,
          "Return the list of grades present in this multivector (0..dim), sorted ascending.");
    m.def("is_grade", &IsGrade, a, py::arg("grade"),
          "Return True if all non-zero blades of the multivector are of the given grade.");
    m.def("sp", &ScalarProduct, a, b, "Scalar product (scalar part of geometric product).");
    m.def("project_to", &ProjectTo, a, b,
          "Restrict a to the blade set of b (retain only blades present in b).");

    // Products with involutions: python/bodies_products.h.
    const auto rev_a = py::arg("rev_a"), rev_b = py::arg("rev_b");
    const auto conj_a = py::arg("conj_a"), conj_b = py::arg("conj_b");
    // Each involution product takes its flag right after the operand it applies to, matching
    // InvolutionProduct(a, flag_a, b, flag_b); the result is pruned before it returns, as for the
    // plain products.
    m.def("gp_rev", &InvolutionProduct<&GA::GeometricProductRev<T, Blade>>, a, rev_a, b, rev_b,
          "Geometric product with optional reverse on operands.");
    // gp_conj differs from gp_rev only in its kernel and in the keyword names conj_a and conj_b.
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

    // Blade algorithms: python/bodies_algorithms.h; the factorizations are the
    // library's own functions.
    const auto n = py::arg("n"), vec_a = py::arg("vec_a");
    m.def("blade_inverse", &BladeInverse, a,
          "Compute the inverse of a blade: A^{-1} = reverse(A) / IP(A, reverse(A)).");
    m.def("blade_pseudo_inverse", &BladePseudoInverse, a,
          "Compute the pseudo-inverse of a blade: A^{-1} = conjugate(A) / IP(A, conjugate(A)).");
    // blade_factorize and blade_factorize_versor are library functions bound directly;
    // pybind11/stl.h converts their container results to Python lists.
    m.def("blade_factorize", &GA::FactorizeBlade<T, Blade>, a,
          "Factorize a blade into k normalized grade-1 vectors. Returns a list of DynMV.");
    m.def("join", &Join, a, b,
          "Compute the join of two blades: the smallest-grade blade that contains both A and B.");
    m.def("meet", &Meet, a, b,
          "Compute the meet of two blades: the largest-grade blade contained in both A and B.");
    m.def("blade_factorize_versor", &GA::FactorizeVersor<T, Blade>, a,
          "Factorize a versor into (scale, [factor_vectors]).");
    m.def("blade_project", &BladeProject, a, n,
          "Project a multivector onto a blade N_l: proj_N(A) = (A . N) N^-1, where N^-1 = conj(N) / "
          "IP(N, conj(N)).");
    // The _vec forms take a list under vec_a and apply the same blade n to each element.
    m.def("blade_project_vec", &BladeProjectVec, vec_a, n, "Project each multivector in vec_a onto blade n.");
    m.def("blade_reject", &BladeReject, a, n,
          "Compute the rejection from a blade N_l: rej_N(A) = A - proj_N(A).");
    m.def("blade_reject_vec", &BladeRejectVec, vec_a, n,
          "Compute the rejection of each multivector in vec_a from blade n.");
    // Predictions from id lists: python/bodies_predictions.h.
    {
        // PredictFromIds checks both id lists with CheckBladeIds, so an id at or above ALGEBRA_DIM
        // raises ValueError before the library runs.
        const auto a_ids = py::arg("a_ids"), col_ids = py::arg("col_ids"), c_ids = py::arg("c_ids");
        // left_to_right defaults to True and complete to False; both reach the library unchanged.
        const auto left_to_right = py::arg_v("left_to_right", true), complete = py::arg_v("complete", false);
        m.def("product_blade_mask_gp_a", &PredictFromIds<&GA::EvalProductBladeMaskIds_GP<Blade>>, a_ids, col_ids,
              left_to_right, complete, "Predict output blade ids of GP from A-mask and B-mask.");
        m.def("product_blade_mask_ip_a", &PredictFromIds<&GA::EvalProductBladeMaskIds_IP<Blade>>, a_ids, col_ids,
              left_to_right, complete, "Predict output blade ids of IP from A-mask and B-mask.");
        m.def("product_blade_mask_op_a", &PredictFromIds<&GA::EvalProductBladeMaskIds_OP<Blade>>, a_ids, col_ids,
              left_to_right, complete, "Predict output blade ids of OP from A-mask and B-mask.");
        // The inverse predictions take no complete argument, and left_to_right is accepted but has
        // no effect. InversePrediction keeps, in ascending order, each j for which some a of A
        // admitted with j gives a ^ j in C: with A = [1] and C = [3], j = 2 is kept when the rule
        // admits the pair (1, 2), since 1 ^ 2 = 3.
        m.def("product_blade_mask_inv_gp", &InversePrediction<GA::GeometricRule>, a_ids, c_ids, left_to_right,
              "Predict maximal B-mask blade ids for A*X=C from A-mask and C-mask.");
        m.def("product_blade_mask_inv_ip", &InversePrediction<GA::InnerRule>, a_ids, c_ids, left_to_right,
              "Predict maximal B-mask blade ids for A|X=C from A-mask and C-mask.");
        m.def("product_blade_mask_inv_op", &InversePrediction<GA::OuterRule>, a_ids, c_ids, left_to_right,
              "Predict maximal B-mask blade ids for A^X=C from A-mask and C-mask.");
    }
    // python/bodies_elementwise.h
#if KIV_INTEGER_BUILD
    m.def("reduce", &Reduce, a, py::arg("mod"),
          "Apply half-space modular reduction: map all coefficients into [-mod/2, mod/2].");
#endif
    // only_nonzero defaults to True.
    m.def("blade_mask", &BladeMask, a, py::arg_v("only_nonzero", true),
          "Return sorted list of blade ids present in a.");
    // Predictions from a multivector: python/bodies_predictions.h.
    {
        // Here the first operand is a multivector rather than an id list; only col_ids is checked,
        // and the mask the library writes comes back as an id list through MaskIds.
        const auto col_ids = py::arg("col_ids");
        const auto left_to_right = py::arg_v("left_to_right", true), complete = py::arg_v("complete", false);
        m.def("product_blade_mask_gp", &PredictFromMultivector<&GA::EvalProductBladeMask_GP<T, Blade>>, a, col_ids,
              left_to_right, complete, "Predict output blade ids of geometric product A*X (or X*A).");
        m.def("product_blade_mask_ip", &PredictFromMultivector<&GA::EvalProductBladeMask_IP<T, Blade>>, a, col_ids,
              left_to_right, complete, "Predict output blade ids of inner product A|X (or X|A).");
        m.def("product_blade_mask_op", &PredictFromMultivector<&GA::EvalProductBladeMask_OP<T, Blade>>, a, col_ids,
              left_to_right, complete, "Predict output blade ids of outer product A^X (or X^A).");
    }

    // NumPy conversions: python/bodies_numpy.h.
    const auto blade_ids = py::arg("blade_ids"), arr = py::arg("arr");
    m.def("to_matrix", &ToMatrixColumn, a, blade_ids,
          "Extract coefficient column of a as a (n,1) numpy array.");
    // to_matrix_batch takes its list under mvs, while from_matrix_batch takes its array under arr,
    // one multivector per column.
    m.def("to_matrix_batch", &ToMatrixBatch, py::arg("mvs"), blade_ids,
          "Extract coefficients of a list of MVs into an (n_blades, n_mvs) array.");
    m.def("from_matrix", &FromMatrix, arr, blade_ids,
          "Reconstruct a DynMV from a (n,1) numpy array and blade_ids.");
    m.def("from_matrix_batch", &FromMatrixBatch, arr, blade_ids,
          "Reconstruct a list of DynMV from an (n_blades, n_mvs) array.");
    // Product matrices: python/bodies_matrices.h.
    {
        // The product matrices name their output ids row_ids where the inverse predictions used
        // c_ids.
        const auto a_ids = py::arg("a_ids"), col_ids = py::arg("col_ids"), row_ids = py::arg("row_ids");
        const auto left_to_right = py::arg_v("left_to_right", true);
        // left_inv and right_inv default to "id"; for the product matrices DecodeInvolution maps
        // "rev" to 1, "conj" to 2 and any other text, a misspelling included, to the identity 0
        // without an error.
        const auto left_inv = py::arg_v("left_inv", "id"), right_inv = py::arg_v("right_inv", "id");
        m.def("product_matrix_gp", &ProductMatrix<&GA::EvalProductMatrix_GP<T, Blade>>, a, col_ids, row_ids,
              left_to_right, left_inv, right_inv, "Build geometric product matrix M: M*vec(X)=vec(A*X) (or X*A).");
        m.def("product_matrix_ip", &ProductMatrix<&GA::EvalProductMatrix_IP<T, Blade>>, a, col_ids, row_ids,
              left_to_right, left_inv, right_inv, "Build inner product matrix M: M*vec(X)=vec(A|X) (or X|A).");
        m.def("product_matrix_op", &ProductMatrix<&GA::EvalProductMatrix_OP<T, Blade>>, a, col_ids, row_ids,
              left_to_right, left_inv, right_inv, "Build outer product matrix M: M*vec(X)=vec(A^X) (or X^A).");
        // The masked forms add a_ids after a, restricting which of a's blades take part; the
        // unmasked forms use every blade of a.
        m.def("product_matrix_gp_masked", &MaskedProductMatrix<&GA::EvalProductMatrix_GP<T, Blade>>, a, a_ids,
              col_ids, row_ids, left_to_right, left_inv, right_inv,
              "Build geometric product matrix restricting which blades of A participate.");
        m.def("product_matrix_ip_masked", &MaskedProductMatrix<&GA::EvalProductMatrix_IP<T, Blade>>, a, a_ids,
              col_ids, row_ids, left_to_right, left_inv, right_inv,
              "Build inner product matrix restricting which blades of A participate.");
        m.def("product_matrix_op_masked", &MaskedProductMatrix<&GA::EvalProductMatrix_OP<T, Blade>>, a, a_ids,
              col_ids, row_ids, left_to_right, left_inv, right_inv,
              "Build outer product matrix restricting which blades of A participate.");
        const auto mvs = py::arg("mvs");
        // The stacked forms take a list under mvs and neither involution keyword.
        m.def("product_matrix_array_gp", &StackedProductMatrix<&GA::EvalProductMatrixArray_GP<T, Blade>>, mvs,
              col_ids, row_ids, left_to_right, "Build stacked geometric product matrix from list of MVs.");
        m.def("product_matrix_array_ip", &StackedProductMatrix<&GA::EvalProductMatrixArray_IP<T, Blade>>, mvs,
              col_ids, row_ids, left_to_right, "Build stacked inner product matrix from list of MVs.");
        m.def("product_matrix_array_op", &StackedProductMatrix<&GA::EvalProductMatrixArray_OP<T, Blade>>, mvs,
              col_ids, row_ids, left_to_right, "Build stacked outer product matrix from list of MVs.");
        const auto mask_ids = py::arg("mask_ids");
        // product_matrix_rev and product_matrix_conj need only mask_ids, since their diagonal
        // depends on the blades alone, not on a multivector.
        m.def("product_matrix_rev", &ReverseMatrix, mask_ids,
              "Build diagonal reverse product matrix: M[i,i] = +-1 by grade.");
        m.def("product_matrix_conj", &ConjugateMatrix, mask_ids,
              "Build diagonal conjugate product matrix: M[i,i] = +-1 by grade and signature.");
    }
    // python/bodies_modular.h
#if KIV_INTEGER_BUILD
    m.def("solve_mod", &SolveMod, py::arg("wA"), py::arg("wY"), py::arg("col_ids"), py::arg("row_ids"),
          py::arg("modulus"), "Solve A*X = Y modulo modulus using Gaussian elimination.");
#endif
    // Product tensors: python/bodies_tensors.h; the three names differ only in
    // the default of `_product`.
    {
        // The tensor functions add b_ids to the id lists; all three bind the same
        // EvalProductTensor.
        const auto a_ids = py::arg("a_ids"), b_ids = py::arg("b_ids"), c_ids = py::arg("c_ids");
        const auto left_to_right = py::arg_v("left_to_right", true);
        const auto left_inv = py::arg_v("left_inv", "id"), right_inv = py::arg_v("right_inv", "id");
        // c_inv applies a third involution sign to each output blade; like left_inv and right_inv
        // it must be "id", "rev" or "conj", and any other text raises RuntimeError through
        // RejectSelector.
        const auto c_inv = py::arg_v("c_inv", "id");
        // _product is an ordinary keyword, so product_tensor_gp(..., _product="op") builds the
        // outer tensor; an unknown name raises RuntimeError only after the ids and the three
        // involutions pass. The shape is (C count, A count, B count): for A = [1], B = [2], C =
        // [3] the single entry O[0,0,0] is ±1 if the product of blades 1 and 2 is admitted and
        // lands on id 3, and 0 otherwise.
        m.def("product_tensor_gp", &EvalProductTensor, a_ids, b_ids, c_ids, left_to_right, left_inv, right_inv, c_inv,
              py::arg_v("_product", "gp"), "Build the 3D geometric-product tensor O[k,i,j] from blade masks.");
        m.def("product_tensor_ip", &EvalProductTensor, a_ids, b_ids, c_ids, left_to_right, left_inv, right_inv, c_inv,
              py::arg_v("_product", "ip"), "Build the 3D inner-product tensor O[k,i,j] from blade masks.");
        m.def("product_tensor_op", &EvalProductTensor, a_ids, b_ids, c_ids, left_to_right, left_inv, right_inv, c_inv,
              py::arg_v("_product", "op"), "Build the 3D outer-product tensor O[k,i,j] from blade masks.");
    }
}
