/*
 * Tests product matrices: for a multivector A and masks of column and row blades, a builder fills
 * M so that M times the column of X's coefficients gives the product of A and X read on the row
 * blades. Kinds bundles, per product, the plain builder, the masked one taking a mask of A's
 * blades, the stacked one for a list of multivectors, and the product kernel.
 * CheckDefiningProperty ties all of them to the kernels under involution codes and in both orders.
 * Further tests pin explicit entries for e1, shapes on empty masks, signed zeros, failure frames,
 * transposed-view targets, and the reverse and conjugate diagonals.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "algebra/product_matrix.h"
#include "algebra/products.h"
#include "tests/cpp/support.h"

using namespace KivTest;
namespace GA = Kiv::GA;
using Kiv::CMatrix;

namespace {

template <class MV>
using Mask = GA::CBladeMask<typename MV::blade_type>;

template <class MV>
Mask<MV> MaskOf(const std::vector<BladeId>& ids)
{
    return GA::ToBladeMask<typename MV::blade_type>(ids);
}

// Reads elements through GetElementAddress, so a transposed view is followed the same way; each
// row sums left to right from T(0).
template <class T>
std::vector<T> Times(const CMatrix<T>& M, const std::vector<T>& x)
{
    std::vector<T> y(M.RowCount(), T(0));
    for (std::size_t r = 0; r < M.RowCount(); ++r)
        for (std::size_t c = 0; c < M.ColCount(); ++c)
            y[r] = y[r] + *M.GetElementAddress(r, c) * x[c];
    return y;
}

// Same elements, -0.0 told apart from 0.0.
template <class T>
bool SameBits(const CMatrix<T>& a, const CMatrix<T>& b)
{
    // Compares raw storage, so -0.0 and 0.0 differ, and the layout must agree as well as the
    // values read through the view.
    return a.RowCount() == b.RowCount() && a.ColCount() == b.ColCount() &&
           std::memcmp(a.data.data(), b.data.data(), a.data.size() * sizeof(T)) == 0;
}

template <class MV>
MV Involuted(const MV& m, int code)
{
    MV out(m);
    // Each coefficient of the copy is multiplied, through ApplySign, by the sign that
    // InvolutionCodeSign gives its blade under code.
    for (auto& [id, v] : out.coefficients)
        v = Kiv::ApplySign(GA::InvolutionCodeSign<typename MV::blade_type>(code, id), v);
    return out;
}

template <class MV>
struct Kind {
    using T = typename MV::value_type;
    using B = typename MV::blade_type;
    const char* name;
    void (*plain)(CMatrix<T>&, const MV&, const Mask<MV>&, const Mask<MV>&, bool, int, int);
    void (*masked)(CMatrix<T>&, const MV&, const Mask<MV>&, const Mask<MV>&, const Mask<MV>&, bool, int, int);
    void (*stacked)(CMatrix<T>&, const std::vector<MV>&, const Mask<MV>&, const Mask<MV>&, bool);
    void (*kernel)(MV&, const MV&, const MV&);
};

template <class MV>
std::vector<Kind<MV>> Kinds()
{
    using T = typename MV::value_type;
    using B = typename MV::blade_type;
    // plain and masked name the same overloaded builder; the member's pointer type picks the
    // overload.
    return {{"GP", GA::EvalProductMatrix_GP<T, B>, GA::EvalProductMatrix_GP<T, B>, GA::EvalProductMatrixArray_GP<T, B>,
             GA::GeometricProduct<T, B>},
            {"IP", GA::EvalProductMatrix_IP<T, B>, GA::EvalProductMatrix_IP<T, B>, GA::EvalProductMatrixArray_IP<T, B>,
             GA::InnerProduct<T, B>},
            {"OP", GA::EvalProductMatrix_OP<T, B>, GA::EvalProductMatrix_OP<T, B>, GA::EvalProductMatrixArray_OP<T, B>,
             GA::OuterProduct<T, B>}};
}

// M * column(X) = column(P(inv_l(A), inv_r(X))) (or with X on the left), for
// every product, every pair of involution codes and both orders; the masked
// form equals the plain form of A restricted to the mask, zeros stored.
template <class MV>
void CheckDefiningProperty(unsigned blades, unsigned rows)
{
    using T = typename MV::value_type;
    // Seeded from blades, so each configuration draws its own inputs.
    std::mt19937 rng(blades);
    const MV A = RandomMV<MV>(rng, blades), X = RandomMV<MV>(rng, blades);
    std::vector<BladeId> col_ids = RandomIds<MV>(rng, blades / 2);
    for (const auto& [id, v] : X.coefficients)
        col_ids.push_back(id);
    const auto col = MaskOf<MV>(col_ids), row = MaskOf<MV>(RandomIds<MV>(rng, rows));
    const auto a_mask = MaskOf<MV>(RandomIds<MV>(rng, blades));
    MV restricted;
    for (const auto [id, k] : a_mask)
        restricted.coefficients[id] = A.coefficients.count(id) ? A.coefficients.at(id) : T(0);
    CMatrix<T> x;
    GA::ToMatrix(x, X, col);
    for (const auto& kind : Kinds<MV>())
        for (const bool ltr : {true, false})
            for (const int cl : {0, 1, 2, 7})
                for (const int cr : {0, 1, 2, 7}) {
                    const std::string what = std::string(kind.name) + " ltr " + std::to_string(ltr) + " codes " +
                                             std::to_string(cl) + std::to_string(cr);
                    CMatrix<T> M, y;
                    kind.plain(M, A, col, row, ltr, cl, cr);
                    MV product;
                    product.precision = 0;
                    if (ltr)
                        kind.kernel(product, Involuted(A, cl), Involuted(X, cr));
                    else
                        kind.kernel(product, Involuted(X, cr), Involuted(A, cl));
                    GA::ToMatrix(y, product, row);
                    // Compared exactly, for doubles too.
                    ASSERT_EQ(Times(M, x.data), y.data) << what;

                    CMatrix<T> masked, plain;
                    kind.masked(masked, A, a_mask, col, row, ltr, cl, cr);
                    kind.plain(plain, restricted, col, row, ltr, cl, cr);
                    // Compared bitwise, so the masked form must also agree on the sign of zero
                    // entries.
                    ASSERT_TRUE(SameBits(masked, plain)) << what;
                }
}

} // namespace

TEST(ProductMatrix, DefiningPropertyInBothBuilds)
{
    CheckDefiningProperty<IntMV>(40, 300);
    CheckDefiningProperty<RealMV>(6, 8);
}

TEST(ProductMatrix, StackedBlocksAreThePlainMatricesOfEachMultivector)
{
    std::mt19937 rng(5);
    const IntMV first = RandomMV<IntMV>(rng, 20);
    std::vector<IntMV> mvs{first, first, first};
    for (auto& [id, v] : mvs[1].coefficients)
        v = 3 * v + 1;
    mvs[2].coefficients[1000] = 77; // blades beyond mvs[0]'s are ignored
    const auto col = MaskOf<IntMV>(RandomIds<IntMV>(rng, 30)), row = MaskOf<IntMV>(RandomIds<IntMV>(rng, 600));
    for (const auto& kind : Kinds<IntMV>())
        for (const bool ltr : {true, false}) {
            CMatrix<long> stacked;
            kind.stacked(stacked, mvs, col, row, ltr);
            // Each multivector gets a block of R rows: block m spans rows mR to mR + R - 1, so row
            // r of block 2 is row 2R + r.
            const std::size_t R = row.Count();
            ASSERT_EQ(stacked.RowCount(), 3 * R);
            for (std::size_t m = 0; m < 3; ++m) {
                IntMV restricted = mvs[m];
                // Blade 1000 is erased before building the reference block, matching what the
                // stacked form ignores.
                restricted.coefficients.erase(1000);
                CMatrix<long> block;
                // Stacked builders take no involution codes, so the blocks are compared with codes
                // 0 and 0.
                kind.plain(block, restricted, col, row, ltr, 0, 0);
                for (std::size_t r = 0; r < R; ++r)
                    for (std::size_t c = 0; c < col.Count(); ++c)
                        ASSERT_EQ(*stacked.GetElementAddress(m * R + r, c), *block.GetElementAddress(r, c))
                            << kind.name << " block " << m;
            }
        }
}

TEST(ProductMatrix, EntriesOfE1)
{
    struct Case {
        int kind;
        bool ltr;
        int right_code;
        std::vector<long> rows; // the 4 x 4 matrix, row by row
    } cases[] = {
        {0, true, 0, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}},
        {0, false, 0, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, -1, 0, 0, -1, 0}},
        {0, true, 1, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0}},
        {1, true, 0, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {1, false, 0, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0}},
        {2, true, 0, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {2, false, 0, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0}},
    };
    // Rows and columns both list 1, e1, e2 and e12 as ids 0 to 3.
    const auto ids = MaskOf<IntMV>({0, 1, 2, 3});
    for (const auto& c : cases) {
        CMatrix<long> M;
        // Entry (r, c) is the coefficient of blade r in the product with blade c: left to right,
        // row 3 column 2 is 1 because e1 e2 = e12, and with X on the left it is -1 since e2 e1 =
        // -e12. IP keeps the GP entries that lower grade and OP those that raise it. Right code 1
        // negates the one entry of the e12 column.
        Kinds<IntMV>()[c.kind].plain(M, Make<IntMV>({{1, 1}}), ids, ids, c.ltr, 0, c.right_code);
        EXPECT_EQ(M.data, c.rows) << c.kind << " " << c.ltr << " " << c.right_code;
    }
}

TEST(ProductMatrix, ShapesOfEmptyMasksAndMissingRows)
{
    CMatrix<long> M;
    const auto some = MaskOf<IntMV>({0, 1}), none = MaskOf<IntMV>({});
    // An empty column mask gives size 0, whatever the rows.
    GA::EvalProductMatrix_GP(M, Make<IntMV>({{1, 1}}), none, some, true, 0, 0);
    EXPECT_EQ(M.size, 0u);
    // The masked IP with an empty row mask gives size 0 too.
    GA::EvalProductMatrix_IP(M, Make<IntMV>({{1, 1}}), some, some, none, true, 0, 0);
    EXPECT_EQ(M.size, 0u);
    // An empty A still gets its 3 x 2 shape, zero-filled.
    GA::EvalProductMatrix_OP(M, IntMV(), some, MaskOf<IntMV>({0, 1, 2}), true, 0, 0);
    EXPECT_EQ(M.data, std::vector<long>(6, 0));
    EXPECT_EQ(M.RowCount(), 3u);
    // Column e2, row scalar: e1 e2 = e12 falls outside the row mask, so the single entry stays 0.
    GA::EvalProductMatrix_GP(M, Make<IntMV>({{1, 1}}), MaskOf<IntMV>({2}), MaskOf<IntMV>({0}), true, 0, 0);
    EXPECT_EQ(M.data, std::vector<long>{0});
}

TEST(ProductMatrix, NegativeZeroWhereAZeroCoefficientTakesANegativeSign)
{
    const RealMV A = Make<RealMV>({{1, 2.0}, {2, 0.0}});
    CMatrix<double> M;
    GA::EvalProductMatrix_GP(M, A, MaskOf<RealMV>({1}), MaskOf<RealMV>({3}), true, 0, 0); // e2 e1 = -e12
    // The stored zero of e2 times -1 gives -0.0, so a zero keeps the sign of its term.
    EXPECT_TRUE(M.data[0] == 0.0 && std::signbit(M.data[0]));
    GA::EvalProductMatrix_GP(M, A, MaskOf<RealMV>({4}), MaskOf<RealMV>({1}), MaskOf<RealMV>({5}), true, 0, 0);
    EXPECT_TRUE(M.data[0] == 0.0 && std::signbit(M.data[0])) << "e3 is not stored; e3 e1 = -e13";
    GA::EvalProductMatrixArray_GP(M, std::vector<RealMV>{A}, MaskOf<RealMV>({1}), MaskOf<RealMV>({3}), true);
    // The stacked builder keeps the signed zero as well.
    EXPECT_TRUE(std::signbit(M.data[0]));
    // e12 e1 = -e2 on the reversed (negated) zero turns it back to 0.0.
    GA::EvalProductMatrix_GP(M, Make<RealMV>({{3, 0.0}}), MaskOf<RealMV>({1}), MaskOf<RealMV>({2}), true, 1, 0);
    EXPECT_FALSE(std::signbit(M.data[0]));
}

TEST(ProductMatrix, FailureTexts)
{
    const auto all = MaskOf<IntMV>({0, 1, 2, 3});
    const std::string stacked[] = {
        "EvalProductMatrixArray_GP, line 661: Error evaluating product matrix from geometric product",
        "EvalProductMatrixArray_IP, line 781: Error evaluating product matrix from inner product",
        "EvalProductMatrixArray_OP, line 900: Error evaluating product matrix from outer product"};
    // The second multivector lacks blade 2, which the first has.
    const std::vector<IntMV> missing{Make<IntMV>({{1, 2}, {2, 3}}), Make<IntMV>({{1, 4}})};
    for (int k = 0; k < 3; ++k) {
        CMatrix<long> M;
        // An empty list fails before M is sized; the frames run from the check in
        // _EvalProductMatrix out to the stacked builder's own frame.
        EXPECT_EQ(FailureText([&] { Kinds<IntMV>()[k].stacked(M, {}, all, all, true); }),
                  "_EvalProductMatrix, line 331: List of multivectors is empty\n"
                  "_EvalProductMatrix, line 342: Error evaluating product matrix\n" + stacked[k]);
        EXPECT_EQ(M.size, 0u) << "fails before sizing";
        // With column ids {1, 3}, blade 2 of the first multivector is asked of the second, and
        // GetValue's failure is wrapped by the same two outer frames.
        EXPECT_EQ(FailureText([&] { Kinds<IntMV>()[k].stacked(M, missing, MaskOf<IntMV>({1, 3}), all, true); }),
                  "GetValue, line 266: Invalid blade index\n"
                  "_EvalProductMatrix, line 342: Error evaluating product matrix\n" + stacked[k]);
    }

    // The plain builders' frames: a product blade beyond the configuration
    // (a stored id of 9 in N = 3), and a three-axis matrix that Resize refuses.
    const std::string plain[] = {
        "EvalProductMatrix_GP, line 622: Error evaluating product matrix geometric product",
        "EvalProductMatrix_IP, line 743: Error evaluating product matrix from inner product",
        "EvalProductMatrix_OP, line 862: Error evaluating product matrix from outer product"};
    const auto real_all = MaskOf<RealMV>({0, 1, 2, 3});
    for (int k = 0; k < 3; ++k) {
        CMatrix<double> M;
        EXPECT_EQ(FailureText([&] { Kinds<RealMV>()[k].plain(M, Make<RealMV>({{9, 1.0}}), real_all, real_all, true, 0, 0); }),
                  "GetIndex, line 188: Corrupted CBladeMask instance\n"
                  "_EvalProductMatrix, line 275: Error evaluating product matrix\n" + plain[k]);
        CMatrix<double> tensor;
        tensor.SetSize3D(2, 2, 2);
        // A three-axis target: the builder's sizing fails inside Resize, whose two frames sit
        // inside the builder's.
        EXPECT_EQ(FailureText([&] { Kinds<RealMV>()[k].plain(tensor, RealMV(), real_all, real_all, true, 0, 0); }),
                  "Resize, line 228: Can only resize to array of same dimension\n"
                  "Resize, line 124: Error resizing matrix:\n"
                  "_EvalProductMatrix, line 275: Error evaluating product matrix\n" + plain[k]);
    }
}

// The stacked form fills column after column, the first multivector's
// blades within each: blade 2, missing from the second multivector, fails at
// column blade 1, so the column of blade 3 is never written.
TEST(ProductMatrix, StackedFailureLeavesLaterColumnsUntouched)
{
    const std::vector<IntMV> missing{Make<IntMV>({{1, 2}, {2, 3}}), Make<IntMV>({{1, 4}})};
    CMatrix<long> M;
    // Only checks that the call fails; the frames are covered above.
    EXPECT_NE(FailureText([&] {
                  GA::EvalProductMatrixArray_GP(M, missing, MaskOf<IntMV>({1, 3}), MaskOf<IntMV>({0, 1, 2, 3}), true);
              }),
              "<no error>");
    // The storage is 8 x 2 at offset row * 2 + column. At column e1 the first multivector gives 2
    // e1 e1 = 2 at row 0 (offset 0) and 3 e2 e1 = -3 e12 at row 3 (offset 6), and the second gives
    // 4 at row 4 (offset 8). Every odd offset, the e12 column, stays 0.
    EXPECT_EQ(M.data, (std::vector<long>{2, 0, 0, 0, 0, 0, -3, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
}

// Every builder that sizes its matrix with SetSize, handed a transposed
// view with rows != cols: the view takes the builder's shape and elements,
// and every write lies inside the storage (the sanitizers watch).
TEST(ProductMatrix, BuildersSizeATransposedViewInsideItsStorage)
{
    std::mt19937 rng(11);
    const IntMV A = RandomMV<IntMV>(rng, 30);
    const std::vector<IntMV> mvs{A, A};
    const auto a_mask = MaskOf<IntMV>(RandomIds<IntMV>(rng, 30)), col = MaskOf<IntMV>(RandomIds<IntMV>(rng, 7));
    const auto row = MaskOf<IntMV>(RandomIds<IntMV>(rng, 40));
    // Ids for the reverse and conjugate builders.
    const std::vector<BladeId> ids{0, 3, 5};
    using Build = std::function<void(CMatrix<long>&)>;
    const std::pair<const char*, Build> builders[] = {
        {"masked GP", [&](CMatrix<long>& M) { GA::EvalProductMatrix_GP(M, A, a_mask, col, row, true, 1, 0); }},
        {"masked IP", [&](CMatrix<long>& M) { GA::EvalProductMatrix_IP(M, A, a_mask, col, row, false, 0, 2); }},
        {"masked OP", [&](CMatrix<long>& M) { GA::EvalProductMatrix_OP(M, A, a_mask, col, row, true, 0, 0); }},
        {"stacked GP", [&](CMatrix<long>& M) { GA::EvalProductMatrixArray_GP(M, mvs, col, row, true); }},
        {"stacked IP", [&](CMatrix<long>& M) { GA::EvalProductMatrixArray_IP(M, mvs, col, row, false); }},
        {"stacked OP", [&](CMatrix<long>& M) { GA::EvalProductMatrixArray_OP(M, mvs, col, row, true); }},
        {"reverse", [&](CMatrix<long>& M) { GA::EvalProductMatrix_Reverse<IntBlade>(M, ids); }},
        {"conjugate", [&](CMatrix<long>& M) { GA::EvalProductMatrix_Conjugate(M, MaskOf<IntMV>(ids)); }},
        {"ToMatrix", [&](CMatrix<long>& M) { GA::ToMatrix(M, A, row); }},
    };
    for (const auto& [name, build] : builders) {
        // Each builder runs on a fresh matrix and on a transposed view; the view must end with the
        // same shape, the same storage size and the same elements read through it.
        CMatrix<long> plain, view = TransposedView<long>();
        build(plain);
        build(view);
        ASSERT_EQ(view.RowCount(), plain.RowCount()) << name;
        ASSERT_EQ(view.ColCount(), plain.ColCount()) << name;
        ASSERT_EQ(view.data.size(), plain.data.size()) << name;
        ASSERT_EQ(View(view), View(plain)) << name;
    }
}

TEST(ProductMatrix, Diagonals)
{
    CMatrix<double> rev, conj;
    GA::EvalProductMatrix_Reverse<RealBlade>(rev, {7, 3, 1, 0});
    GA::EvalProductMatrix_Conjugate(conj, MaskOf<RealMV>({0, 1, 3, 7}));
    const std::vector<double> expected{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1};
    // The list is given in descending order, yet the diagonal follows ascending ids 0, 1, 3, 7,
    // with reversion signs of grades 0 to 3: +1, +1, -1, -1. The conjugate over the same mask
    // gives the same diagonal.
    EXPECT_EQ(rev.data, expected);
    EXPECT_EQ(conj.data, expected);
    GA::EvalProductMatrix_Reverse<RealBlade>(rev, {3, 0, 3});
    // {3, 0, 3} gives 2 x 2: the repeated 3 counts once, and the order is ascending.
    EXPECT_EQ(rev.data, (std::vector<double>{1, 0, 0, -1}));
    GA::EvalProductMatrix_Reverse<RealBlade>(rev, {});
    GA::EvalProductMatrix_Conjugate(conj, MaskOf<RealMV>({}));
    // An empty list and an empty mask both give size 0.
    EXPECT_EQ(rev.size + conj.size, 0u);
    CMatrix<long> big;
    std::vector<BladeId> every(1024);
    for (BladeId id = 0; id < 1024; ++id)
        every[id] = id;
    GA::EvalProductMatrix_Reverse<IntBlade>(big, every);
    // For ids 0 to 1023, each diagonal entry must equal ReverseSign of its id.
    for (BladeId id = 0; id < 1024; ++id)
        ASSERT_EQ(*big.GetElementAddress(id, id), GA::ReverseSign(id));
}
