// Printing to PDF from a program without windows (the script driver): the
// desktop's printing surface installed for the driver device, with a Qt
// application on the offscreen platform made at the first print when none
// exists. The header has no Qt, so callers outside platform/ may keep one.
#pragma once

#include <memory>

namespace quillon {

class HeadlessPrinting {
public:
    HeadlessPrinting();
    ~HeadlessPrinting();
    HeadlessPrinting(const HeadlessPrinting&) = delete;
    HeadlessPrinting& operator=(const HeadlessPrinting&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quillon
