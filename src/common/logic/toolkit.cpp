#include "toolkit.h"

#include <cmath>

namespace kuru {

int drawOneTo(Toolkit& toolkit, int n)
{
    return int(std::floor(toolkit.random() * n + 1));
}

} // namespace kuru
