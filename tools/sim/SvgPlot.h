#pragma once

#include <string>
#include <vector>

// A line chart as an SVG document, for a browser: one polyline per series over a shared x axis,
// a left and, for series that ask for it, a right value axis, every axis labelled with its ticks,
// and a legend.
class SvgPlot {
public:
    struct Series {
        std::string label;
        std::string colour;
        std::vector<double> values;
        // Measured on the right axis, so that small numbers beside large ones stay readable.
        bool right = false;
    };

    SvgPlot(std::string title, std::string xLabel, std::string yLabel, std::string rightLabel = "")
        : title_(std::move(title)),
          xLabel_(std::move(xLabel)),
          yLabel_(std::move(yLabel)),
          rightLabel_(std::move(rightLabel)) {}

    // Point i of every series sits at x = i + 1.
    void add(Series series) { series_.push_back(std::move(series)); }
    std::string svg() const;

private:
    std::string title_;
    std::string xLabel_;
    std::string yLabel_;
    std::string rightLabel_;
    std::vector<Series> series_;
};
