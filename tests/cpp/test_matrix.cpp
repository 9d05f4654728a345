/*
 * Exercises CMatrix for long and double through the typed MatrixTest suite: sizing with SetSize
 * and SetSize3D, Resize keeping the overlapping block, transposed views with swapped rowAxis and
 * colAxis, MaterializeTranspose, stride iterators and overflowing shapes. SetSize is expected to
 * reread the stored elements in row-major order, while Resize keeps each element at its row and
 * column. ExpectEmpty fixes the one empty state that every zero-sized path must reach. Counting2x3
 * supplies known values to trace. Failures are compared as FailureText strings, innermost frame
 * first.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "algebra/matrix.h"
#include "tests/cpp/support.h"

using KivTest::FailureText;
using KivTest::Matrix;
using KivTest::TransposedView;
using KivTest::View;
using Kiv::CMatrix;
using Kiv::CStrideIterator;
using Kiv::CStrideIteratorConst;

namespace {

// Checks every field rather than size alone, so a matrix emptied from 2 x 3 that still carries
// dims, strides or data fails here.
template <class T>
void ExpectEmpty(const CMatrix<T>& m)
{
    EXPECT_EQ(m.size, 0u);
    EXPECT_EQ(m.ndims, 0u);
    EXPECT_TRUE(m.dims.empty());
    EXPECT_TRUE(m.strides.empty());
    EXPECT_TRUE(m.data.empty());
    EXPECT_EQ(m.RowCount(), 0u);
    EXPECT_EQ(m.ColCount(), 0u);
}

// A 2 x 3 storage holding 1..6, row by row.
template <class T>
CMatrix<T> Counting2x3()
{
    CMatrix<T> m;
    m.SetSize(2, 3);
    // iota starts at 1, so element (r, c) holds 3r + c + 1; for example (1, 1) holds 5, which is
    // where the Resize expectations below come from.
    std::iota(m.data.begin(), m.data.end(), T(1));
    return m;
}

using Elements = ::testing::Types<long, double>;
template <class T>
class MatrixTest : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixTest, Elements);

} // namespace

// Each shape starts from a filled 2 x 3 so that leftovers would show; a zero on any axis must give
// the full empty state, not a 0 x 5 shape.
TYPED_TEST(MatrixTest, ZeroLengthAxisGivesTheEmptyMatrix)
{
    for (auto [rows, cols] : {std::pair<std::size_t, std::size_t>{0, 5}, {5, 0}, {0, 0}}) {
        CMatrix<TypeParam> m = Counting2x3<TypeParam>();
        m.SetSize(rows, cols);
        ExpectEmpty(m);
    }
    for (auto [a, b, c] : {std::tuple{0u, 2u, 2u}, {2u, 0u, 2u}, {2u, 2u, 0u}}) {
        CMatrix<TypeParam> m = Counting2x3<TypeParam>();
        m.SetSize3D(a, b, c);
        ExpectEmpty(m);
    }
}

TYPED_TEST(MatrixTest, SetSizeKeepsStoredElementsInPlace)
{
    CMatrix<TypeParam> m;
    m.SetSize(2, 3);
    // A fresh matrix is zero-filled, and its strides are {cols, 1}: stepping one row skips 3
    // elements.
    EXPECT_EQ(m.data, std::vector<TypeParam>(6, 0));
    EXPECT_EQ(m.strides, (std::vector<std::size_t>{3, 1}));
    std::iota(m.data.begin(), m.data.end(), TypeParam(1));

    m.SetSize(3, 2);
    EXPECT_EQ(m.strides, (std::vector<std::size_t>{2, 1}));
    // The six values stay at their offsets and are reread with rows of 2, so nothing is moved.
    EXPECT_EQ(View(m), (std::vector<std::vector<TypeParam>>{{1, 2}, {3, 4}, {5, 6}}));

    m.SetSize(2, 4); // grows: new elements at the end are 0
    // Eight elements now: the old six keep their offsets, so (1, 0) reads 5, not 4.
    EXPECT_EQ(m.data, (std::vector<TypeParam>{1, 2, 3, 4, 5, 6, 0, 0}));
}

TYPED_TEST(MatrixTest, SetSizeOfATransposedViewSizesTheView)
{
    CMatrix<TypeParam> m = TransposedView<TypeParam>();
    m.SetSize(2, 5);
    // dims stay in storage order, so the requested 2 x 5 view is stored as 5 x 2, while RowCount
    // and ColCount report the view's shape.
    EXPECT_EQ(m.dims, (std::vector<std::size_t>{5, 2}));
    EXPECT_EQ(m.RowCount(), 2u);
    EXPECT_EQ(m.ColCount(), 5u);
    // View (1, 4) is storage (4, 1), offset 4 * 2 + 1 = 9, the last of ten elements, so the view
    // reaches the end of its storage and no further.
    EXPECT_EQ(m.GetElementAddress(1, 4), m.data.data() + m.data.size() - 1);
}

TYPED_TEST(MatrixTest, SetSize3DStrides)
{
    CMatrix<TypeParam> m;
    m.SetSize3D(2, 3, 4);
    EXPECT_EQ(m.ndims, 3u);
    EXPECT_EQ(m.size, 24u);
    EXPECT_EQ(m.dims, (std::vector<std::size_t>{2, 3, 4}));
    // Each stride is the product of the later dims: 3 * 4 = 12, then 4, then 1.
    EXPECT_EQ(m.strides, (std::vector<std::size_t>{12, 4, 1}));
}

// Resize keeps element (r, c) wherever both shapes have it and zero-fills the rest; from 1..6 the
// 3 x 2 case keeps 1, 2, 4, 5 and adds a zero row, and the 2 x 3 case checks that the same shape
// changes nothing.
TYPED_TEST(MatrixTest, ResizeKeepsTheOverlappingBlock)
{
    using Rows = std::vector<std::vector<TypeParam>>;
    struct Case {
        std::size_t rows, cols;
        Rows expected;
    };
    const Case cases[] = {
        {3, 2, {{1, 2}, {4, 5}, {0, 0}}},
        {2, 4, {{1, 2, 3, 0}, {4, 5, 6, 0}}},
        {1, 1, {{1}}},
        {2, 3, {{1, 2, 3}, {4, 5, 6}}},
    };
    for (const Case& c : cases) {
        CMatrix<TypeParam> m = Counting2x3<TypeParam>();
        m.Resize(c.rows, c.cols);
        EXPECT_EQ(View(m), c.expected) << c.rows << "x" << c.cols;
        EXPECT_EQ(m.size, c.rows * c.cols);
    }
}

// Resizing to a zero axis must reach the same empty state as SetSize, and from that state there is
// no block to keep.
TYPED_TEST(MatrixTest, ResizeToOrFromEmpty)
{
    CMatrix<TypeParam> m = Counting2x3<TypeParam>();
    m.Resize(0, 4);
    ExpectEmpty(m);
    m.Resize(2, 2); // from empty: plain sizing
    EXPECT_EQ(View(m), (std::vector<std::vector<TypeParam>>{{0, 0}, {0, 0}}));
}

TYPED_TEST(MatrixTest, ResizeOfThreeAxesFailsWrapped)
{
    CMatrix<TypeParam> m;
    m.SetSize3D(2, 2, 2);
    // The inner failure comes first, then the frame that Resize adds around it.
    EXPECT_EQ(FailureText([&] { m.Resize(2, 2); }),
              "Resize, line 228: Can only resize to array of same dimension\n"
              "Resize, line 124: Error resizing matrix:");
}

TYPED_TEST(MatrixTest, TransposedViewReadsResizesAndMaterializes)
{
    using Rows = std::vector<std::vector<TypeParam>>;
    CMatrix<TypeParam> m = TransposedView(Counting2x3<TypeParam>());
    EXPECT_EQ(View(m), (Rows{{1, 4}, {2, 5}, {3, 6}}));
    // View row 2 is {3, 6}: it starts at storage element 3, and its next element lies one storage
    // row of dims[1] = 3 further on.
    EXPECT_EQ(*m.GetRowStart(2), 3);
    EXPECT_EQ(m.GetRowStart(2)[m.dims[1]], 6);

    CMatrix<TypeParam> resized = TransposedView(Counting2x3<TypeParam>());
    resized.Resize(2, 3); // the view shape becomes 2 x 3, still transposed
    EXPECT_EQ(resized.rowAxis, 1u);
    // Resize works in view coordinates and keeps the view transposed: the 3 x 2 view {{1, 4}, {2,
    // 5}, {3, 6}} loses its last row and gains a zero column.
    EXPECT_EQ(View(resized), (Rows{{1, 4, 0}, {2, 5, 0}}));

    m.MaterializeTranspose();
    EXPECT_EQ(m.rowAxis, 0u);
    EXPECT_EQ(m.colAxis, 1u);
    EXPECT_EQ(m.dims, (std::vector<std::size_t>{3, 2}));
    EXPECT_EQ(m.strides, (std::vector<std::size_t>{2, 1}));
    // The storage is rewritten so that it reads row-major in view order: 1, 4, then 2, 5, then 3,
    // 6.
    EXPECT_EQ(m.data, (std::vector<TypeParam>{1, 4, 2, 5, 3, 6}));
    EXPECT_EQ(*m.GetRowStart(1), 2);
}

TYPED_TEST(MatrixTest, MaterializeSingleRowAndEmpty)
{
    // One storage row: the direct-copy branch, both strides are 1.
    CMatrix<TypeParam> row = TransposedView(Matrix<TypeParam>({{7, 8, 9}}));
    row.MaterializeTranspose();
    EXPECT_EQ(row.dims, (std::vector<std::size_t>{3, 1}));
    EXPECT_EQ(row.data, (std::vector<TypeParam>{7, 8, 9}));

    CMatrix<TypeParam> empty = TransposedView<TypeParam>();
    empty.MaterializeTranspose();
    ExpectEmpty(empty);
    // Materializing an empty view also clears the transposed axis flag.
    EXPECT_EQ(empty.rowAxis, 0u);
}

TYPED_TEST(MatrixTest, BeginWalksTheLastAxis)
{
    CMatrix<TypeParam> m;
    m.SetSize3D(2, 2, 3);
    std::iota(m.data.begin(), m.data.end(), TypeParam(0));
    CStrideIterator<TypeParam> it = m.Begin({1, 1, 0});
    // In 2 x 2 x 3 with values 0..11, position {1, 1, 0} is offset 1 * 6 + 1 * 3 = 9, and the
    // iterator steps along the last axis to 10.
    EXPECT_EQ(*it, 9);
    EXPECT_EQ(*++it, 10);
    EXPECT_EQ(FailureText([&] { m.Begin({1, 1}); }),
              "Begin, line 629: Position array is not of correct size");
    CMatrix<TypeParam> empty;
    // The empty position list matches the zero axes, so Begin's size check passes, and the failure
    // comes from the iterator refusing a zero stride.
    EXPECT_EQ(FailureText([&] { empty.Begin({}); }),
              "CStrideIterator, line 71: Stride must not be zero.");
}

TYPED_TEST(MatrixTest, StrideIteratorsRefuseZeroStride)
{
    TypeParam values[4] = {1, 2, 3, 4};
    EXPECT_EQ(FailureText([&] { CStrideIterator<TypeParam>(values, 0); }),
              "CStrideIterator, line 71: Stride must not be zero.");
    EXPECT_EQ(FailureText([&] { CStrideIteratorConst<TypeParam>(values, 0); }),
              "CStrideIteratorConst, line 243: Stride must not be zero.");
    CStrideIteratorConst<TypeParam> it(values, 3);
    // A stride of 3 steps from values[0] to values[3].
    EXPECT_EQ(*++it, 4);
}

TEST(Matrix, SizeProductOverflowIsRefused)
{
    CMatrix<long> m;
    // 2^31 cubed is 2^93 and 2^40 squared is 2^80, both past a 64-bit size_t, where a wrapped
    // product could read as 0 or a small size; each overload refuses with its own exception type.
    EXPECT_THROW(m.SetSize3D(1u << 31, 1u << 31, 1u << 31), std::length_error);
    EXPECT_THROW(m.SetSize(std::size_t(1) << 40, std::size_t(1) << 40), std::runtime_error);
}
