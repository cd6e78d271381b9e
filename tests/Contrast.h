/*
 * Turns each colour's 8-bit channels into linear light and weighs them into one luminance; the
 * larger always goes on top, so argument order does not matter, and black with white gives 1.05 /
 * 0.05 = 21.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

// WCAG's contrast ratio of two opaque colours.
inline double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto luminance = [] (juce::Colour c) {
        const auto linear = [] (juce::uint8 v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    };
    const auto [darker, lighter] = std::minmax ({ luminance (a), luminance (b) });
    return (lighter + 0.05) / (darker + 0.05);
}
