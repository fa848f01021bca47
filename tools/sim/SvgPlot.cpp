/*
 * Builds the whole chart as one string. A first pass over the series finds the longest one and the
 * highest value on each axis; the axis tops are then rounded up to whole ticks, and small mappings
 * from index and value to pixels place everything that follows. SVG paints in document order, so
 * the grid comes before the lines and points. Series must be added before the chart is asked for,
 * and drawing leaves them unchanged.
 */
#include "tools/sim/SvgPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kWidth = 920, kHeight = 480;
// The margins leave a plot area of 920 - 70 - 320 = 530 by 480 - 40 - 60 = 380. The right one is
// wide because it holds both the right axis and the legend.
constexpr double kLeft = 70, kRight = 320, kTop = 40, kBottom = 60;

// Works in a single pass over the input, so the ampersands it writes are not escaped again. Quotes
// matter because colours go inside double-quoted attributes.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A round step that gives about five ticks up to top.
double tickStep(double top) {
    // Needs top above zero for the logarithm. For 730, raw is 146 and power is 100; 1 * 100 is too
    // small, 2 * 100 is enough, so the step is 200.
    double raw = top / 5;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (raw <= factor * power) return factor * power;
    return 10 * power;
}

}  // namespace

std::string SvgPlot::svg() const {
    std::size_t points = 0;
    // Starting from 1 keeps both tops positive when an axis has no values or only zeros, as
    // tickStep and the division in yOn require.
    double tops[2] = {1, 1};
    for (const Series& series : series_) {
        points = std::max(points, series.values.size());
        // The flag doubles as the index: false is 0 for the left axis, true is 1 for the right.
        for (double value : series.values) tops[series.right] = std::max(tops[series.right], value);
    }
    double steps[2];
    for (int axis = 0; axis < 2; ++axis) {
        steps[axis] = tickStep(tops[axis]);
        // Rounding up puts the last tick on the upper edge: 730 with step 200 becomes 800.
        tops[axis] = std::ceil(tops[axis] / steps[axis]) * steps[axis];
    }
    double step = steps[0], top = tops[0];
    double plotWidth = kWidth - kLeft - kRight, plotHeight = kHeight - kTop - kBottom;
    // Counts the gaps between points. A lone point gets 1 to avoid dividing by zero and sits at
    // the left edge.
    double span = points > 1 ? double(points - 1) : 1;
    auto xOf = [&](std::size_t i) { return kLeft + plotWidth * double(i) / span; };
    // SVG's y grows downwards, hence the 1 - value / top: zero lands at 420 and the top at 40.
    // With a top of 800, 200 lands at 40 + 380 * 0.75 = 325.
    auto yOn = [&](bool right, double value) { return kTop + plotHeight * (1 - value / tops[right]); };
    auto yOf = [&](double value) { return yOn(false, value); };
    bool anyRight = false;
    for (const Series& series : series_) anyRight = anyRight || series.right;

    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(kWidth) + "\" height=\"" +
                      number(kHeight) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out += "<text x=\"" + number(kWidth / 2) + "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">" +
           escape(title_) + "</text>\n";
    // Axes, ticks and grid lines.
    out += "<line x1=\"" + number(kLeft) + "\" y1=\"" + number(kTop + plotHeight) + "\" x2=\"" +
           number(kLeft + plotWidth) + "\" y2=\"" + number(kTop + plotHeight) + "\" stroke=\"black\"/>\n";
    out += "<line x1=\"" + number(kLeft) + "\" y1=\"" + number(kTop) + "\" x2=\"" + number(kLeft) +
           "\" y2=\"" + number(kTop + plotHeight) + "\" stroke=\"black\"/>\n";
    // The half step of slack keeps the top tick when repeated addition drifts slightly above it.
    for (double value = 0; value <= top + step / 2; value += step) {
        double y = yOf(value);
        out += "<line x1=\"" + number(kLeft) + "\" y1=\"" + number(y) + "\" x2=\"" +
               number(kLeft + plotWidth) + "\" y2=\"" + number(y) + "\" stroke=\"#ddd\"/>\n";
        out += "<text x=\"" + number(kLeft - 6) + "\" y=\"" + number(y + 4) + "\" text-anchor=\"end\">" +
               std::to_string(long(value)) + "</text>\n";
    }
    if (anyRight) {
        double x = kLeft + plotWidth;
        out += "<line x1=\"" + number(x) + "\" y1=\"" + number(kTop) + "\" x2=\"" + number(x) + "\" y2=\"" +
               number(kTop + plotHeight) + "\" stroke=\"black\"/>\n";
        // The right axis gets labels but no grid lines, as its step is worked out separately and
        // its ticks need not line up with the left ones.
        for (double value = 0; value <= tops[1] + steps[1] / 2; value += steps[1])
            out += "<text x=\"" + number(x + 6) + "\" y=\"" + number(yOn(true, value) + 4) + "\">" +
                   std::to_string(long(value)) + "</text>\n";
        out += "<text transform=\"translate(" + number(x + 48) + "," + number(kTop + plotHeight / 2) +
               ") rotate(90)\" text-anchor=\"middle\">" + escape(rightLabel_) + "</text>\n";
    }
    // Thins the labels of long runs: 30 points give 2, so 1, 3, 5 and so on up to 29. Below 12
    // points the division gives 0, and without the minimum of 1 the loop would never advance.
    std::size_t every = std::max<std::size_t>(1, points / 12);
    for (std::size_t i = 0; i < points; i += every) {
        out += "<text x=\"" + number(xOf(i)) + "\" y=\"" + number(kTop + plotHeight + 18) +
               "\" text-anchor=\"middle\">" + std::to_string(i + 1) + "</text>\n";
    }
    out += "<text x=\"" + number(kLeft + plotWidth / 2) + "\" y=\"" + number(kHeight - 16) +
           "\" text-anchor=\"middle\">" + escape(xLabel_) + "</text>\n";
    out += "<text transform=\"translate(18," + number(kTop + plotHeight / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + escape(yLabel_) + "</text>\n";
    // The series and the legend.
    for (std::size_t s = 0; s < series_.size(); ++s) {
        const Series& series = series_[s];
        out +=
            "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + escape(series.colour) + "\" points=\"";
        // A series shorter than the longest simply ends early, because xOf spaces all of them by
        // the shared span.
        for (std::size_t i = 0; i < series.values.size(); ++i)
            out += number(xOf(i)) + "," + number(yOn(series.right, series.values[i])) + " ";
        out += "\"/>\n";
        // The circles also make a one-point series visible, which a polyline alone would not.
        for (std::size_t i = 0; i < series.values.size(); ++i)
            out += "<circle r=\"3\" fill=\"" + escape(series.colour) + "\" cx=\"" + number(xOf(i)) +
                   "\" cy=\"" + number(yOn(series.right, series.values[i])) + "\"/>\n";
        // Legend rows are 22 apart, at 50, 72, 94, in the order the series were added. They start
        // at x = 670, past the right axis label at 648.
        double y = kTop + 10 + 22 * double(s);
        double x = kWidth - kRight + 70;
        out += "<line x1=\"" + number(x) + "\" y1=\"" + number(y) + "\" x2=\"" + number(x + 24) + "\" y2=\"" +
               number(y) + "\" stroke-width=\"2\" stroke=\"" + escape(series.colour) + "\"/>\n";
        std::string label = series.label + (series.right ? " (right)" : "");
        out +=
            "<text x=\"" + number(x + 30) + "\" y=\"" + number(y + 4) + "\">" + escape(label) + "</text>\n";
    }
    return out + "</svg>\n";
}
