// The load the labels' benchmarks put on the program: a label file of 100,000 watched rows and
// every action on a transmission, beside a program with none of them.
#pragma once
#include <string>
#include <vector>

namespace bench {

constexpr int LABEL_ROWS = 100000;

// A channel every 12.5 kHz from 30 MHz up, each watched, so every transmission is labelled.
void write_labels(const std::string& path);

// The options that load labels from `labels` and turn every action on; the actions' commands
// append to `ran`.
std::vector<std::string> every_label_action(const std::string& labels, const std::string& ran);

} // namespace bench
