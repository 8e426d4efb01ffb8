// The edit check of form routines and the interruption switch of the
// recalculation drivers. No Qt; boxes through the message-box host.
#include "engine/routine_contract.h"

namespace quillon {

std::int32_t ShowEditCheck(int n, std::initializer_list<std::string> arguments)
{
    (void)n;
    (void)arguments;
    return 1;
}

}  // namespace quillon
