#include "bodies/detail/RandomVectors.h"

#include "platform/time/Random.h"

namespace stompix::detail {

platform::Vec3 RandomInsideUnitSphere() {
    // Rejection from the enclosing cube keeps the distribution uniform; the expected number of
    // draws is below two.
    for (;;) {
        const platform::Vec3 p(platform::Random::Range(-1.0f, 1.0f), platform::Random::Range(-1.0f, 1.0f),
                               platform::Random::Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

} // namespace stompix::detail
