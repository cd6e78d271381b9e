#include "VConsoleEngine.h"

#include "ConsoleCurves.h"
#include "MemoryPeak.h"

#include <algorithm>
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

using CurveTable = std::array<float, 200>;

struct Curve
{
    const CurveTable& table;
    double scale;
    double endMagnitude;
};

const Curve post { vc::kPOST_pos, 281.471, 0.017379280179739 };
const Curve transferPositive { vc::kM0_neg, 142.143, 0.2058735191822052 };
const Curve transferNegative { vc::kM0_pos, 142.143, 0.19317404925823212 };

using Rows = int __attribute__ ((vector_size (2 * sizeof (int))));

// Per lane: the magnitude at |u|, read between two rows of that lane's table
// (beyond the last row, the end magnitude), with u's sign.
StereoSample lookup (const std::array<const float*, 2>& tables, double scale, StereoSample endMagnitude, StereoSample u) noexcept
{
    constexpr double lastRow = (double) (std::tuple_size_v<CurveTable> - 1);
    const StereoSample index = (u < 0.0 ? -u : u) * scale;
    // Compared before truncating, so a non-finite argument saturates instead of indexing out of bounds.
    const auto inside = index < lastRow;
    const StereoSample clamped = inside ? index : StereoSample {};
    const Rows rows = __builtin_convertvector (clamped, Rows);
    const StereoSample f = clamped - __builtin_convertvector (rows, StereoSample);
    const StereoSample lower { (double) tables[0][rows[0]], (double) tables[1][rows[1]] };
    const StereoSample upper { (double) tables[0][rows[0] + 1], (double) tables[1][rows[1] + 1] };
    const StereoSample magnitude = inside ? (1.0 - f) * lower + f * upper : endMagnitude;
    return u < 0.0 ? -magnitude : magnitude;
}

StereoSample lookup (const Curve& curve, StereoSample u) noexcept
{
    return lookup ({ curve.table.data(), curve.table.data() }, curve.scale, StereoSample {} + curve.endMagnitude, u);
}

// The transfer curve has a table for each sign (not-positive for NaN, as it saturates the same way).
StereoSample transfer (StereoSample u) noexcept
{
    const std::array<const float*, 2> bySign { transferPositive.table.data(), transferNegative.table.data() };
    const bool leftNegative = ! (u[0] >= 0.0), rightNegative = ! (u[1] >= 0.0);
    const StereoSample ends = u >= 0.0 ? StereoSample {} + transferPositive.endMagnitude : StereoSample {} + transferNegative.endMagnitude;
    return lookup ({ bySign[leftNegative], bySign[rightNegative] }, transferPositive.scale, ends, u);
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
    clear();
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
    for (size_t i = 0; i < floorPattern.size(); ++i)
        floorPattern[i] = (float) (i % 2 == 0 ? offset : -offset);
    emphasis.setFromPrototype (emphasisPrototype, sampleRate);
    output1.setFromPrototype (outputPrototype1, sampleRate);
    output2.setFromPrototype (outputPrototype2, sampleRate);
}

void VConsoleEngine::processChunk (StereoSample* frames, int numFrames) noexcept
{
    for (int i = 0; i < numFrames; ++i)
        emphasised[(size_t) i] = emphasis.process (frames[i]);

    for (int i = 0; i < numFrames; ++i)
    {
        const StereoSample distorted = frames[i] + lookup (post, emphasised[(size_t) i]);
        const StereoSample u = distorted * drive;
        frames[i] = lookup (post, transfer (u)) / drive;
    }

    for (int i = 0; i < numFrames; ++i)
    {
        offset = -offset;
        const StereoSample y = output2.process (output1.process (frames[i]));
        frames[i] = y * outputGain - offset;
    }
}

void VConsoleEngine::process (StereoSample* frames, int numFrames) noexcept
{
    for (int start = 0; start < numFrames; start += chunk)
        processChunk (frames + start, std::min (chunk, numFrames - start));
}

void VConsoleEngine::clearMemories() noexcept
{
    for (auto* filter : { &emphasis, &output1, &output2 })
        filter->clear();
}

float VConsoleEngine::memoryPeak() const noexcept
{
    float peak = 0.0f;
    for (const auto* filter : { &emphasis, &output1, &output2 })
        peak = std::max ({ peak, peakMagnitudeOfEach (std::array { filter->x1, filter->x2, filter->y1, filter->y2 }) });
    return peak;
}

// Silence through cleared filters comes out as exactly 0, so each output is the
// offset alone: the sign it had before the frame, then the other, in turn.
void VConsoleEngine::processSilence (float* left, float* right, int numFrames) noexcept
{
    static_assert (chunk % 2 == 0);
    const float* pattern = floorPattern.data() + (offset > 0.0 ? 0 : 1);
    for (int start = 0; start < numFrames; start += chunk)
        std::copy_n (pattern, std::min (chunk, numFrames - start), left + start);
    if (right != left)
        std::copy_n (left, numFrames, right);
    if (numFrames % 2 == 1)
        offset = -offset;
}
