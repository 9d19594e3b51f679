// Runs every registered demo content step into the data folder given on the command line.
#include "DemoContent.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
std::vector<DemoContentStep>& steps()
{
    // Built on the first call, so a step can register during static initialisation, before main,
    // whichever file is initialised first.
    static std::vector<DemoContentStep> all;
    return all;
}
} // namespace

bool registerDemoContentStep(DemoContentStep step)
{
    steps().push_back(std::move(step));
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
        return 2;
    }
    wxInitializer toolkit;
    auto& all = steps();
    // Sorting by name makes the run order independent of registration order. It matters because
    // the first failing step ends the run, leaving later names undone.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return std::string(a.name) < b.name; });
    for (const auto& step : all) {
        if (!step.run(argv[1])) {
            std::fprintf(stderr, "demo content: step \"%s\" failed\n", step.name);
            return 1;
        }
    }
    return 0;
}
