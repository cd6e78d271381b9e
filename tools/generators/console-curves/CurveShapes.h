#pragma once

#include <array>

// The console's three transfer curves as measured: exact magnitudes at every
// twentieth row (and the last), and the quartic each curve follows in between.
namespace vc::shapes
{
struct CurveShape
{
    const char* name;
    double scale;                                  // x = row / scale
    std::array<double, 4> polynomial;              // coefficients of x, x^2, x^3, x^4
    double tolerance;                              // largest distance from the polynomial
    std::array<float, 11> tellingMagnitudes;       // rows 0, 20, ..., 180 and 199
};

inline constexpr std::array<int, 11> kTellingRows { 0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 199 };
inline constexpr int kRows = 200;

inline constexpr CurveShape kPost {
    "post", 281.471, { 0.02734027, -0.004056104, 0.0001864696, 0.00004547616 }, 1.1e-6,
    { 0.0f, 0.00192252f, 0.003804274f, 0.005645815f, 0.0074477f, 0.009210486f,
      0.01093473f, 0.01262098f, 0.01426978f, 0.01588168f, 0.01737928f }
};

// Used for positive arguments of the transfer curve.
inline constexpr CurveShape kTransferPositive {
    "transfer+", 142.143, { 0.1444269, 0.002211295, -0.000141514, -0.00007011755 }, 3.3e-7,
    { 0.0f, 0.02036455f, 0.0408142f, 0.06134528f, 0.08195366f, 0.1026347f,
      0.1233832f, 0.1441933f, 0.1650582f, 0.1859706f, 0.2058735f }
};

// Used for negative arguments of the transfer curve.
inline constexpr CurveShape kTransferNegative {
    "transfer-", 142.143, { 0.144425, -0.004575468, -0.00004766655, 0.00002032278 }, 1.1e-7,
    { 0.0f, 0.02023032f, 0.0402789f, 0.06014511f, 0.07982859f, 0.09932923f,
      0.1186471f, 0.1377826f, 0.1567361f, 0.1755081f, 0.193174f }
};

inline double polynomialAt (const CurveShape& shape, int row)
{
    const double x = row / shape.scale;
    const auto& c = shape.polynomial;
    return x * (c[0] + x * (c[1] + x * (c[2] + x * c[3])));
}
} // namespace vc::shapes
