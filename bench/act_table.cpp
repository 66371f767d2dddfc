// The show's acts as the timeline cuts them, for the benchmarks that measure
// per act (bench/web_acts.sh), one a line:
//   act NAME orders FIRST-LAST
#include <cstdio>

#include "demo/timeline.h"

int main() {
    for (const ActStretch& act : ActStretches())
        std::printf("act %s orders %d-%d\n", act.name.c_str(), act.first_order, act.last_order);
    return 0;
}
