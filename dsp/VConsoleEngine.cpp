#include "VConsoleEngine.h"

#include "ConsoleCurves.h"

#include <cmath>

namespace
{
// Analogue prototypes (q2, q1, q0, p2, p1, p0) of H(s) = (q2 s^2 + q1 s + q0) / (p2 s^2 + p1 s + p0).
constexpr std::array<double, 6> emphasisPrototype { 0.0, -9.09964714693e-7, -3.69618162641e-4,
                                                    0.0, 9.09982913988e-7, 3.1715977106e-3 };
constexpr std::array<double, 6> outputPrototype1 { -9.50317046031e-11, -1.21157561613e-6, -3.51832443759e-3,
                                                   9.59628094259e-11, 1.21159984765e-6, 3.51839480407e-3 };
constexpr std::array<double, 6> outputPrototype2 { -9.71992211298e-11, -1.066737652e-6, -1.77619411899e-3,
                                                   9.72011651143e-11, 1.06675898675e-6, 1.76502175425e-3 };

struct Curve
{
    const std::array<float, 200>& table;
    double scale;
    double endMagnitude;
};

const Curve post { vc::kPOST_pos, 281.471, 0.017379280179739 };
const Curve transferPositive { vc::kM0_neg, 142.143, 0.2058735191822052 };
const Curve transferNegative { vc::kM0_pos, 142.143, 0.19317404925823212 };

double lookup (const Curve& curve, double u) noexcept
{
    const double index = std::abs (u) * curve.scale;
    double magnitude = curve.endMagnitude;
    // Compared before truncating, so a non-finite argument saturates instead of indexing out of bounds.
    if (index < (double) (curve.table.size() - 1))
    {
        const auto row = (int) index;
        const double f = index - row;
        magnitude = (1.0 - f) * (double) curve.table[(size_t) row] + f * (double) curve.table[(size_t) row + 1];
    }
    return u < 0.0 ? -magnitude : magnitude;
}

StereoSample lookup (const Curve& curve, StereoSample u) noexcept
{
    return StereoSample { lookup (curve, u[0]), lookup (curve, u[1]) };
}

// The transfer curve has a table for each sign.
StereoSample transfer (StereoSample u) noexcept
{
    const auto side = [] (double x) { return lookup (x >= 0.0 ? transferPositive : transferNegative, x); };
    return StereoSample { side (u[0]), side (u[1]) };
}
} // namespace

void VConsoleEngine::Biquad::setFromPrototype (const std::array<double, 6>& prototype, double fs) noexcept
{
    // Bilinear transform without pre-warping, kept unnormalised.
    const auto [q2, q1, q0, p2, p1, p0] = prototype;
    const double k = 2.0 * fs, kk = 4.0 * fs * fs;
    a0 = p0 + k * p1 + kk * p2;
    a1 = 2.0 * p0 - 2.0 * kk * p2;
    a2 = p0 - k * p1 + kk * p2;
    b0 = q0 + k * q1 + kk * q2;
    b1 = 2.0 * q0 - 2.0 * kk * q2;
    b2 = q0 - k * q1 + kk * q2;
    x1 = x2 = y1 = y2 = StereoSample {};
}

StereoSample VConsoleEngine::Biquad::process (StereoSample x) noexcept
{
    const StereoSample y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void VConsoleEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    drive = 2.0897351889304727;
    outputGain = 211.34890398366477;
    offset = 1.0e-15;
    emphasis.setFromPrototype (emphasisPrototype, sampleRate);
    output1.setFromPrototype (outputPrototype1, sampleRate);
    output2.setFromPrototype (outputPrototype2, sampleRate);
}

StereoSample VConsoleEngine::process (StereoSample x) noexcept
{
    offset = -offset;
    const StereoSample distorted = x + lookup (post, emphasis.process (x));
    const StereoSample u = distorted * drive;
    const StereoSample v = lookup (post, transfer (u)) / drive;
    const StereoSample y = output2.process (output1.process (v));
    return y * outputGain - offset;
}
