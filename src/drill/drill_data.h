#pragma once

namespace kuru::drill {

struct DrillData {
};

}  // namespace kuru::drill
