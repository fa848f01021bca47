#pragma once

#include <string>
#include <vector>

// A line chart as an SVG document, for a browser: one polyline per series over a shared x axis,
// both axes labelled with their ticks, and a legend.
class SvgPlot {
public:
    struct Series {
        std::string label;
        std::string colour;
        std::vector<double> values;
    };

    SvgPlot(std::string title, std::string xLabel, std::string yLabel)
        : title_(std::move(title)), xLabel_(std::move(xLabel)), yLabel_(std::move(yLabel)) {}

    // Point i of every series sits at x = i + 1.
    void add(Series series) { series_.push_back(std::move(series)); }
    std::string svg() const;

private:
    std::string title_;
    std::string xLabel_;
    std::string yLabel_;
    std::vector<Series> series_;
};
