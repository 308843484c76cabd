// The scene benchmark's measuring processes: each measurement runs in a
// process of its own (this program again as a child, or a start-up probe,
// this tree's or an earlier build's) that leaves its fields in a result
// file, which the parent reads back.
#pragma once

#include <string>
#include <vector>

namespace bench {

// This program, the probe beside it, and the content file beside a probe
// (where its scene window finds it).
std::string ProgramPath();
std::string ProbePath();
std::string ProbeDataPath(const std::string &probe);

// Runs program with arguments and a result file, waits for it and reads
// its fields (none when it could not start or wrote none).
std::vector<double> RunProgram(const std::string &program, const std::string &args);

// This program as a child measuring mode, full screen or in the preview,
// with more arguments after those.
std::vector<double> RunChild(const std::string &mode, bool preview,
                             const std::vector<std::string> &more = {});

// The probe measuring what ("startup", "memory", "frames"), full screen or
// in the preview, on the monitors given ("1920x1080,1920x1080"; none: the
// screen).
std::vector<double> RunProbe(const std::string &probe, const char *what, bool preview,
                             const std::string &monitors = "");

}  // namespace bench
